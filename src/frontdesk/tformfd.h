#pragma once

// The split window by dishes (caption "按菜品分单"): the table's lines on the left, the new part
// on the right. A tap moves a whole line across; "部分数量" moves part of the selected line
// through the quantity keypad. "确 定" hands the part to the checkout window, which settles it as
// a bill of its own.

#include "sales/checkoutservice.h"
#include "sales/splitcheckout.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QTableWidget;

namespace cy {

class AppContext;

class TFormfd : public QDialog
{
    Q_OBJECT

public:
    TFormfd(AppContext &ctx, const Bill &whole, QWidget *parent = nullptr);

    // The part chosen, once the window was accepted.
    const Bill &part() const { return m_part; }
    // What is taken of each line so far.
    QList<PartLine> taken() const;

    // The actions of the taps and buttons.
    void takeWhole(int leftRow);
    void giveBack(int rightRow);
    // Takes this quantity (as typed) of the line in the left row.
    bool takePartial(int leftRow, const QString &typed);
    void confirm();

private:
    void refresh();
    Decimal left(const OrderLine &l) const { return l.quantity - m_taken.value(l.id); }

    AppContext &m_ctx;
    const Bill m_whole;
    Bill m_part;
    QHash<qint64, Decimal> m_taken;
    QList<qint64> m_leftRows;  // line IDs in the rows shown
    QList<qint64> m_rightRows;
    QTableWidget *m_left;
    QTableWidget *m_right;
    QLabel *m_amount;
};

} // namespace cy
