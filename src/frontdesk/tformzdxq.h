#pragma once

// The bill details window (caption "账单详情"): everything a table, or the joined group it belongs
// to, has ordered so far, read once when the window opens, and its print as a provisional bill.
// It writes nothing.

#include "sales/billprinter.h"
#include "sales/checkoutservice.h"
#include "sales/orderline.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QTableView;
class QTreeWidget;
class QWidget;

namespace cy {

class AppContext;
class FooterRow;
class Messages;
class OrderLineModel;

class TFormzdxq : public QDialog
{
    Q_OBJECT

public:
    // The provisional bill goes through the context's printers; the paper and footers come from
    // the program folder's text/dyj.ini.
    TFormzdxq(AppContext &ctx, const QString &table, QWidget *parent = nullptr);
    ~TFormzdxq() override;

    QString table() const { return m_table; }
    // Whether the table belongs to a joined group (the tree "关联台号" is then shown).
    bool isGroup() const { return m_group; }
    // The lines as the list shows them.
    const QList<OrderLine> &lines() const;
    // The text of the footer row under a column.
    QString footerText(int column) const;
    // The sum of the column 合计, as the footer shows it and the provisional bill prints it.
    Decimal total() const { return m_total; }

    // What "打印" prints: the store name, the table, the lines of the list and their total.
    ProvisionalBill provisionalBill() const;
    // The bill just settled for the table, when it is shown in place of the order (the table is
    // settled and not yet cleared, or takeout has nothing open): "打印" then prints that bill
    // again, as a bill that did not come out of the printer the first time.
    const std::optional<StoredBill> &settledBill() const { return m_settled; }

    // "打印": prints the provisional bill (or the settled bill shown) on the registered bill
    // printer or the first installed one, in the paper of dyj.ini; nothing for any other paper.
    // A print that fails is told: "账单没有打印出来：" and why.
    void print();

    // The bills of the settled table's last sitting (its parts), shown one at a time.
    QStringList bills() const { return m_bills; }
    void showBill(int index);
    // The shares of the bill shown, one text each, when it was paid in shares.
    QStringList shareTexts() const { return m_shareTexts; }

private:
    void load();
    void showLines(QList<OrderLine> lines);

    const AppContext &m_ctx;
    Messages &m_messages;
    QString m_iniFile;
    QString m_table;
    bool m_group = false;
    Decimal m_total;
    std::optional<StoredBill> m_settled;
    QStringList m_bills;
    QStringList m_shareTexts;
    QComboBox *m_billChoice;
    QLabel *m_shares;

    QWidget *m_groupPanel;
    QTreeWidget *m_tree;
    OrderLineModel *m_model;
    QTableView *m_grid;
    FooterRow *m_footer;
};

} // namespace cy
