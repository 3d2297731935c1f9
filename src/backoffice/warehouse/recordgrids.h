#pragma once

// Pieces the warehouse's record windows and queries share: a read-only grid over a report table,
// the text of its footer, the placement at the bottom right of the screen, a report shown in the
// preview (or handed to a test), and the ticked query conditions of the record windows.

#include "office/reportservice.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDate;
class QDateEdit;
class QHBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;

namespace cy {

class AppContext;
class ReportTableModel;
namespace report {
class Report;
}

namespace recordgrids {

QTableView *grid(const char *name, ReportTableModel *&model, QWidget *parent);
QString footerText(const ReportTable &t);
// Shows the table in the grid with its footer text below, the columns fitted to their contents.
void fill(QTableView *view, ReportTableModel *model, QLabel *footer, ReportTable table);
// The row "期初日期：" [from] "期末日期：" [to] of a record window, both dates starting at `today`.
QHBoxLayout *periodRow(QWidget *parent, QDateEdit *&from, QDateEdit *&to, const QDate &today);
// left = screen width − the window's width, top = screen height − its height − 30.
void placeBottomRight(QWidget *window);
// The layout filled with the table (and the variables), in the preview or handed to `shower`.
void show(AppContext &ctx, QWidget *parent, const QString &layout, const ReportTable &table, const QVariantMap &variables,
          const std::function<void(report::Report &)> &shower);

// A query condition: a tick box and either a list (its current item's code) or a text field.
struct Condition
{
    QCheckBox *tick = nullptr;
    QComboBox *list = nullptr;
    QLineEdit *text = nullptr;
    // The condition's value when ticked; none when not.
    std::optional<QString> key() const;
};

// Lays conditions out four to a row: each tick box with its caption, then its field, named
// `name` and `name` + "List" or "Text".
class ConditionGrid
{
public:
    ConditionGrid(QGridLayout *grid, QWidget *parent) : m_grid(grid), m_parent(parent) {}
    void add(Condition &c, const char *caption, const char *name, bool list);

private:
    QGridLayout *m_grid;
    QWidget *m_parent;
    int m_at = 0;
};

} // namespace recordgrids

} // namespace cy
