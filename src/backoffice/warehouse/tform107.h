#pragma once

// The stock-in document editor "入库单编辑", opened by the stock-in record window for one
// document: its number, source number, date, total (入库合计, editable only in the modify mode),
// remark and lines. 删除 deletes the document; 修改模式 lets the operator change or remove lines
// through the grid's context menu (修改该行 opens the line editor; the last line stays) and the
// total, and 确定 saves the modification. Both work on the document as it was loaded here: one
// changed or deleted meanwhile by another till is refused.

#include "office/stockinservice.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace cy {

class AppContext;

class TForm107 : public QDialog
{
    Q_OBJECT

public:
    TForm107(AppContext &ctx, const QString &number, QWidget *parent = nullptr);
    ~TForm107() override;

    // Whether the document was deleted or modified (the record window then empties its lists).
    bool changed() const { return m_changed; }

    void deleteDocument(); // 删除
    void modifyMode();     // 修改模式
    void editRow(int row); // 修改该行
    void removeRow(int row); // 删除该行
    void confirm();        // 确定
    QTableWidget *grid() const { return m_grid; }
    QMenu *menu() const { return m_menu; }

private:
    void load(const QString &number);
    void showLines(const QList<StockInLine> &lines);
    QList<StockInLine> visibleLines() const;
    bool complete() const;
    void sumLines();

    AppContext &m_ctx;
    std::optional<StockInDocument> m_loaded;
    QLineEdit *m_number;
    QLineEdit *m_source;
    QDateEdit *m_date;
    QLineEdit *m_total;
    QLineEdit *m_remark;
    QTableWidget *m_grid;
    QPushButton *m_delete;
    QPushButton *m_modify;
    QPushButton *m_confirm;
    QMenu *m_menu;
    bool m_changed = false;
};

} // namespace cy
