/*
 * Helpers for the warehouse record windows. grid and fill put a ReportTable into a read-only table
 * view with its footer text. show builds a report from a layout and either previews it or hands it
 * to a callback. Condition and ConditionGrid pair tick boxes with a list or text field, laid out
 * four to a grid row.
 */
#include "recordgrids.h"

#include "backoffice/formfields.h"
#include "backoffice/reporttablemodel.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"
#include "widgets/reportpreview.h"

#include "office/officeaccess.h"
#include "office/reportprint.h"
#include "report/report.h"

#include "core/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>

namespace cy::recordgrids {

QTableView *grid(const char *name, ReportTableModel *&model, QWidget *parent)
{
    auto *view = formfields::named<QTableView>(name, parent);
    // The model is parented to the view, so it is deleted with it. The caller receives it through
    // the reference so that fill can be called later.
    model = new ReportTableModel(view);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    return view;
}

QString footerText(const ReportTable &t)
{
    QStringList parts;
    const QStringList footer = t.footer();
    for (int c = 0; c < footer.size(); ++c)
        if (!footer.at(c).isEmpty())
            parts << (t.columns.at(c).footer == FooterKind::Sum ? t.columns.at(c).title + QLatin1Char(' ') : QString()) + footer.at(c);
    return parts.join(QStringLiteral("    "));
}

void fill(QTableView *view, ReportTableModel *model, QLabel *footer, ReportTable table)
{
    // The footer text is taken before the table is moved into the model, because table is
    // moved-from afterwards.
    footer->setText(footerText(table));
    model->setTable(std::move(table));
    view->resizeColumnsToContents();
}

QHBoxLayout *periodRow(QWidget *parent, QDateEdit *&from, QDateEdit *&to, const QDate &today)
{
    auto *dates = new QHBoxLayout;
    from = formfields::named<QDateEdit>("from", parent);
    to = formfields::named<QDateEdit>("to", parent);
    for (QDateEdit *d : {from, to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setDate(today);
    }
    dates->addWidget(new QLabel(QStringLiteral("期初日期："), parent));
    dates->addWidget(from);
    dates->addWidget(new QLabel(QStringLiteral("期末日期："), parent));
    dates->addWidget(to);
    dates->addStretch();
    return dates;
}

void placeBottomRight(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        // The full screen geometry is used, not the available area. For example, on a 1920×1080
        // screen a 600×400 window goes to (1320, 650). Without a primary screen the window is left
        // where it is.
        window->move(r.width() - window->width(), r.height() - window->height() - 30);
    }
}

void show(AppContext &ctx, QWidget *parent, const QString &layout, const ReportTable &table, const QVariantMap &variables,
          const std::function<void(report::Report &)> &shower)
{
    std::unique_ptr<report::Report> r;
    QString printer;
    // The report and the printer name are both obtained inside run. If run does not complete,
    // nothing is shown.
    if (!ctx.messages().run(parent, [&] {
            r = makeReport(ctx.db(), ctx.paths().reports(), layout, table, variables, ctx.clock().now());
            printer = ctx.service<OfficeAccess>().reportPrinter();
        }))
        return;
    // When a shower is given, it receives the report and no preview opens.
    if (shower) {
        shower(*r);
        return;
    }
    ReportPreview preview(*r, ctx.messages(), ctx.printDevices(), printer, parent);
    preview.exec();
}

std::optional<QString> Condition::key() const
{
    // A ticked text condition with an empty field yields an empty string, not none.
    if (!tick->isChecked())
        return std::nullopt;
    if (list)
        return list->currentData().toString();
    return text->text();
}

void ConditionGrid::add(Condition &c, const char *caption, const char *name, bool list)
{
    c.tick = formfields::named<QCheckBox>(name, m_parent, QString::fromUtf8(caption));
    // The tick box and its field share a grid row and sit in adjacent columns. For example, the
    // sixth condition (m_at 5) goes in row 1, with the tick in column 2 and the field in column 3.
    m_grid->addWidget(c.tick, m_at / 4, (m_at % 4) * 2);
    QWidget *field;
    if (list)
        field = c.list = formfields::named<QComboBox>((QByteArray(name) + "List").constData(), m_parent);
    else
        field = c.text = formfields::named<QLineEdit>((QByteArray(name) + "Text").constData(), m_parent);
    m_grid->addWidget(field, m_at / 4, (m_at % 4) * 2 + 1);
    ++m_at;
}

} // namespace cy::recordgrids
