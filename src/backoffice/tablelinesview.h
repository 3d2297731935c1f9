#pragma once

// The main window's view of the selected table: its order lines, read-only, with their footer
// (count, quantity, amount), and beside them the table's joined group when it has one.

#include <QWidget>

class QFrame;
class QTableView;
class QTreeWidget;

namespace cy {

class AppContext;
class FooterRow;
class OrderLineModel;

class TableLinesView : public QWidget
{
    Q_OBJECT

public:
    TableLinesView(AppContext &ctx, QWidget *parent);

    // The lines and group of the table; an empty number shows none.
    void showTable(const QString &number);

signals:
    // A double-click on the lines.
    void orderRecordRequested();
    // What could not be read, for the status bar.
    void readFailed(const QString &text);

private:
    void showLines(const QString &number);
    void showGroup(const QString &number);

    AppContext &m_ctx;
    OrderLineModel *m_model;
    QTableView *m_lines;
    FooterRow *m_footer;
    QFrame *m_groupPanel;
    QTreeWidget *m_group;
};

} // namespace cy
