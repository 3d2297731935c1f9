#pragma once

// The hurry window (caption "催菜单"): the current table's order lines with their ticks. A click
// on any cell of a line ticks or unticks it; "确定" prints the ticked lines as a hurry ticket on
// the kitchen printers and stays open for another; "取消" closes.

#include <QDialog>

class QTableView;

namespace cy {

class AppContext;
class FooterRow;
class FrontDesk;
class Messages;
class OrderLineModel;

class TFormccd : public QDialog
{
    Q_OBJECT

public:
    TFormccd(AppContext &ctx, FrontDesk &desk, QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    QString footerText(int column) const;
    // A click on a line: its tick flips.
    void toggle(int row);
    // "确定".
    void print();

signals:
    // What went where, for the main window's status line ("已送厨房：2 个菜").
    void kitchenSent(const QString &text);

private:
    void reload();

    const AppContext &m_ctx;
    FrontDesk &m_desk;
    Messages &m_messages;
    OrderLineModel *m_model;
    QTableView *m_grid;
    FooterRow *m_footer;
};

} // namespace cy
