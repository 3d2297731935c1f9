#pragma once

// The stock-out document editor "出库单编辑", opened by the stock-out record window for one
// stock-out or return: its number, source number, date, kind (领料单 or 退货单), total (出库合计,
// editable only in the modify mode), remark and lines. 删除 deletes the document; 修改模式 lets
// the operator change lines through the line editor (tested against the stock as stored) or remove
// them (the last line stays) through the grid's context menu, and 确定 saves the modification.
// Both work on the document as loaded here; the window closes after either, as it went.

#include "office/stockoutservice.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace cy {

class AppContext;

class TForm108 : public QDialog
{
    Q_OBJECT

public:
    TForm108(AppContext &ctx, const QString &number, QWidget *parent = nullptr);
    ~TForm108() override;

    // Whether the document was deleted or modified (the record window then empties its lists).
    bool changed() const { return m_changed; }

    void deleteDocument();   // 删除
    void modifyMode();       // 修改模式
    void editRow(int row);   // 修改该行
    void removeRow(int row); // 删除该行
    void confirm();          // 确定
    QTableWidget *grid() const { return m_grid; }
    QMenu *menu() const { return m_menu; }

private:
    void load(const QString &number);
    QList<IssueLine> visibleLines() const;
    bool complete() const;
    void sumLines();
    void setRow(int row, const IssueLine &line);

    AppContext &m_ctx;
    std::optional<IssueDocument> m_loaded;
    QLineEdit *m_number;
    QLineEdit *m_source;
    QDateEdit *m_date;
    QLineEdit *m_kind;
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
