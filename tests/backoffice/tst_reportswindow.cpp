// The reports window driven as the manager would on the demonstration restaurant with a few
// settled bills: the time bar's defaults, each page's query with its footer, printing through the
// shipped layouts (totals on paper equal to the grid's footer), the composite statistics printed
// at once, the chart, the Excel export read back, and the keyword dialog cancelled.

#include "fixtures/scriptedmessages.h"
#include "fixtures/spreadsheetreader.h"
#include "fixtures/testmain.h"
#include "fixtures/uihelpers.h"

#include "backoffice/reporttablemodel.h"
#include "backoffice/tyybbform.h"
#include "report/report.h"
#include "report/reportoutput.h"
#include "widgets/reportpreview.h"
#include "widgets/appcontext.h"
#include "widgets/spreadsheetexport.h"

#include "core/apppaths.h"
#include "core/errors.h"
#include "core/spreadsheet.h"
#include "core/operatorservice.h"
#include "core/session.h"
#include "print/recordingprintdevice.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLineSeries>
#include <QDateEdit>
#include <QInputDialog>
#include <QPushButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::ScriptedMessages;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// Looks up a descendant widget of type T by its object name, so each test can reach the window's
// controls by the names the window gives them; it yields null when no such child exists.
template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

// Wraps a Decimal in a QVariant so amounts can be bound as query parameters alongside the plain
// strings and dates.
QVariant v(Decimal d)
{
    return QVariant::fromValue(d);
}

// The business day every bill, clock reading and expected date string in these tests is built on.
const QDate kDay(2024, 3, 15);

// Holds one reports window over a demo database with three settled bills. Members are built in
// declaration order, so the database exists before loggedIn() runs and the context exists before
// the window is handed it.
struct Window
{
    // The clock stands at 23:30 on the business day, after the default end of 22:30, so the 23:00
    // bill can be seen to fall outside the time bar yet inside the chart, which ignores hours.
    Window()
        : clock(QDateTime(kDay, QTime(23, 30))), session(loggedIn()), window(ctx)
    {
        // Copies the shipped JSON layouts into a private reports folder and points the window
        // there, so printing uses the real layouts without touching the source tree.
        QDir(folder.path()).mkpath(QStringLiteral("reports"));
        for (const QString &f : QDir(QStringLiteral(QYCY_REPORTS_DIR)).entryList({QStringLiteral("*.json")}))
            QFile::copy(QStringLiteral(QYCY_REPORTS_DIR "/") + f, folder.filePath(QStringLiteral("reports/") + f));
        window.setReportsFolder(folder.filePath(QStringLiteral("reports")));
        // Replaces the on-screen preview with a recording print: each report is printed into a
        // RecordingPrintDevice and the lines, layout name and page count of its first document are
        // kept for the assertions. A failed QVERIFY here only leaves the lambda, so later checks
        // on an empty printed list catch it.
        window.setReportShower([this](report::Report &r) {
            RecordingPrintDevice device;
            QString error;
            QVERIFY2(report::printReport(r, device, &error), qPrintable(error));
            printed = device.documents().constFirst().lines();
            layout = r.layout().name;
            pages = device.documents().constFirst().pages;
        });
        // First clears the commission flag and rate on every dish, then gives dish 0007 a rate of
        // 5, so the only commission in the data comes from the 200.00 bill ZD1.
        db->exec(QStringLiteral("update cdxm set sftc = false, tcds = 0"));
        db->exec(QStringLiteral("update cdxm set sftc = true, tcds = :p where cd_bh = '0007'"), {{"p", v(Decimal(5))}});
        // Three bills: 200.00 at 09:00 and 88.00 at 12:00 inside 08:00–22:30, making the time-bar
        // totals 288.00, and 58.00 at 23:00, which only the chart counts, giving 346.00 there.
        bill("ZD1", "A01", QTime(9, 0), Decimal(200), "0007");
        bill("ZD2", "A02", QTime(12, 0), Decimal(88), "0019");
        bill("ZD3", "B01", QTime(23, 0), Decimal(58), "0011"); // after 22:30
        window.show();
    }
    // Builds a back-office session logged in as operator 001 from the seeded data; it dereferences
    // the lookup, so the demo seed must contain that operator.
    Session loggedIn()
    {
        Session s{Program::BackOffice};
        s.setOperator(*OperatorService(db.db()).findByNumber(QStringLiteral("001")));
        return s;
    }
    // Writes one settled bill and its single consumption line, both for the same total and a
    // quantity of 1; the line copies the dish's name, unit, price, category name and commission
    // settings from cdxm at insert time, as a settlement would.
    void bill(const QString &id, const QString &table, QTime at, Decimal total, const QString &dish)
    {
        const QDateTime when(kDay, at);
        db->exec(QStringLiteral("insert into jzjl (jzid, ct_th, xfhj, jsfs, dzbl, xf_ml, js_xj, js_yhk, js_czk, js_djq, js_xyk, "
                                "ssje, gkmc, syy, fpje, jzsj, jzrq, sfhy, lch) values (:id, :th, :t, '0', :dz, 0, :t, 0, 0, 0, 0, "
                                ":t, '', '系统管理员', 0, :at, :d, false, :id)"),
                 {{"id", id}, {"th", table}, {"t", v(total)}, {"dz", v(Decimal(100))}, {"at", when}, {"d", kDay}});
        // As a settlement writes it, with the menu's facts of the moment.
        db->exec(QStringLiteral("insert into xfjl (jzid, ct_th, jzsj, fwybh, fwymc, cd_fl, cd_bh, cd_mc, cd_dw, cd_dj, jf_sl, xfhj, "
                                "tc_sl, tcly, sfzs, xfrq, cdfl_mc, sftc, tcds) select :id, :th, :at, '', '王芳', fl_bh, cd_bh, cd_mc, "
                                "cd_dw, cd_dj, :q, :t, 0, '', false, :d, (select cdfl_mc from cdfl where cdfl_bh = fl_bh), sftc, tcds "
                                "from cdxm where cd_bh = :c"),
                 {{"id", id}, {"th", table}, {"at", when}, {"q", v(Decimal(1))}, {"t", v(total)}, {"d", kDay}, {"c", dish}});
    }

    // Bills as a day at the till leaves them: full bill numbers, times with seconds, five-figure
    // amounts, returns, gifts, a customer's name and a handover with a remark.
    void busyDay()
    {
        // Four bills with 16-character bill numbers ZD20240315001000 to ZD20240315001003, timed
        // 10:04:26, 11:04:27, 12:04:28 and 13:04:29, each 98765.43, with a long customer name, so
        // the widest realistic values reach the printed cells.
        const char *dishes[] = {"0007", "0019", "0015", "0011"};
        for (int i = 0; i < 4; ++i) {
            const QString id = QStringLiteral("ZD2024031500%1").arg(1000 + i);
            bill(id, QStringLiteral("A%1").arg(i + 10), QTime(10 + i, 4, 26 + i), Decimal::parse(QStringLiteral("98765.43")).value(),
                 QString::fromLatin1(dishes[i]));
            db->exec(QStringLiteral("update jzjl set gkmc = '北京青樾餐饮管理有限公司', xf_ml = 12345 where jzid = :id"), {{"id", id}});
        }
        // Marks a returned quantity on the first busy bill's line and flags the second as a gift,
        // so those columns carry values too.
        db->exec(QStringLiteral("update xfjl set tc_sl = 10000 where jzid = 'ZD20240315001000'"));
        db->exec(QStringLiteral("update xfjl set sfzs = true where jzid = 'ZD20240315001001'"));
        // A handover record whose amounts all read 987654.32 and which carries a long remark,
        // filling the shift report's widest columns.
        db->exec(QStringLiteral("insert into jbbb (syy, kssj, jzsj, xfhj, mlhj, jsje, jsyhk, jsczk, jsdjq, jsxyk, ssje, gzje, mdje, "
                                "fpje, jbsj, jbr, bz) values ('系统管理员', :k, :t, :a, 0, :a, :a, :a, :a, :a, :a, :a, 0, :a, :t, "
                                "'收银员', '钱箱零钱不够，已从保险柜取出两百元')"),
                 {{"k", QDateTime(kDay, QTime(8, 0, 15))}, {"t", QDateTime(kDay, QTime(16, 4, 41))},
                  {"a", v(Decimal::parse(QStringLiteral("987654.32")).value())}});
    }

    TestDb db{Seed::Demo};
    FixedClock clock;
    Session session{Program::BackOffice};
    ScriptedMessages messages;
    QTemporaryDir folder;
    AppPaths paths{folder.path()};
    AppContext ctx{db.db(), clock, session, messages, paths};
    // The window under test; it is constructed from ctx, which must already be initialised above
    // it.
    Tyybbform window;
    // What the recording shower captured from the last print: its text lines, the layout's name
    // and the first document's page count.
    QStringList printed;
    QString layout;
    int pages = 0;
};

} // namespace

class TestReportsWindow : public QObject
{
    Q_OBJECT

private slots:
    // Checks the defaults a manager sees on opening: both dates on the business day, a time bar
    // from 8:00 to 22:30, 25 hour entries and 12 minute entries, the operator label, a cashier
    // list led by the "all" entry, and the category list once that page is chosen.
    void opensWithTheTimeBarAndLists()
    {
        Window p;
        Tyybbform &w = p.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("营业报表"));
        QCOMPARE(w.currentPage(), Tyybbform::Start);
        QCOMPARE(child<QDateEdit>(&w, "startDate")->date(), kDay);
        QCOMPARE(child<QDateEdit>(&w, "endDate")->date(), kDay);
        QCOMPARE(child<QComboBox>(&w, "startHour")->currentText(), QStringLiteral("8"));
        QCOMPARE(child<QComboBox>(&w, "startMinute")->currentText(), QStringLiteral("0"));
        QCOMPARE(child<QComboBox>(&w, "endHour")->currentText(), QStringLiteral("22"));
        QCOMPARE(child<QComboBox>(&w, "endMinute")->currentText(), QStringLiteral("30"));
        QCOMPARE(child<QComboBox>(&w, "endHour")->count(), 25);
        QCOMPARE(child<QComboBox>(&w, "endMinute")->count(), 12);
        QCOMPARE(child<QLabel>(&w, "operator")->text(), QStringLiteral("操作人：系统管理员"));
        auto *cashier = child<QComboBox>(&w, "cashier");
        QCOMPARE(cashier->itemText(0), QStringLiteral("所有"));
        QCOMPARE(cashier->count(), 3);
        test::click(w, "category");
        QCOMPARE(w.currentPage(), Tyybbform::Category);
        QCOMPARE(child<QComboBox>(&w, "categoryList")->count(), 7);
        QCOMPARE(child<QComboBox>(&w, "categoryList")->currentText(), QStringLiteral("所有类别"));
    }

    // Each grid page's query, its footer, and its print: the paper's totals are the footer's.
    void queryAndPrintEachPage()
    {
        Window p;
        Tyybbform &w = p.window;
        test::click(w, "bills");
        w.query();
        // Only ZD1 and ZD2 fall between 08:00 and 22:30, so two rows whose amounts sum to 200.00 +
        // 88.00 = 288.00 in the third footer cell.
        QCOMPARE(w.table(Tyybbform::Bills).rows.size(), 2); // the 23:00 bill is outside 08:00–22:30
        QCOMPARE(w.footer(Tyybbform::Bills).at(2), QStringLiteral("288.00"));
        w.print();
        QCOMPARE(p.layout, QStringLiteral("sybb"));
        QVERIFY2(p.printed.join(QLatin1Char('|')).contains(QStringLiteral("288.00")), qPrintable(p.printed.join(QLatin1Char('|'))));
        // The printed paper carries the start of the queried period with its time.
        QVERIFY(p.printed.join(QLatin1Char('|')).contains(QStringLiteral("2024-03-15 08:00")));

        test::click(w, "summary");
        // Changing page drops the bills table that was just queried.
        QCOMPARE(w.table(Tyybbform::Bills).rows.size(), 0); // switching closes every report
        child<QComboBox>(&w, "grouping")->setCurrentIndex(1);
        w.query();
        // With the second grouping the footer's first cell counts the two bills in range.
        QCOMPARE(w.footer(Tyybbform::Summary).first(), QStringLiteral("2"));
        w.print();
        QCOMPARE(p.layout, QStringLiteral("yyhzbb"));
        QVERIFY(p.printed.join(QLatin1Char('|')).contains(QStringLiteral("288.00")));

        test::click(w, "query");
        child<QComboBox>(&w, "item")->setCurrentIndex(2);
        w.query();
        // Dish 0007 is the only one with commission, at a rate of 5 on its 200.00 line: 200.00 × 5
        // / 100 = 10.00.
        QCOMPARE(w.footer(Tyybbform::Query).last(), QStringLiteral("10.00")); // 200.00 at 5 points
        w.print();
        QCOMPARE(p.layout, QStringLiteral("yycxbb"));
        QVERIFY(p.printed.join(QLatin1Char('|')).contains(QStringLiteral("10.00")));

        test::click(w, "category");
        w.query();
        QCOMPARE(w.footer(Tyybbform::Category).last(), QStringLiteral("288.00"));
        child<QComboBox>(&w, "categoryList")->setCurrentIndex(2); // 热菜
        w.query();
        // Narrowing to one category leaves only the 200.00 line of dish 0007, while all categories
        // together give 288.00.
        QCOMPARE(w.footer(Tyybbform::Category).last(), QStringLiteral("200.00"));
        w.print();
        QCOMPARE(p.layout, QStringLiteral("xfflhz"));

        test::click(w, "shifts");
        w.query();
        w.print();
        QCOMPARE(p.layout, QStringLiteral("jbbb"));
        // No page's query or print raised a message, even the shift report with no handover rows
        // in this data.
        QCOMPARE(p.messages.texts(), QStringList());
    }

    // Printing a page that was never queried still yields a one-page report in its layout and no
    // message.
    void printBeforeAnyQuery()
    {
        Window p;
        test::click(p.window, "bills");
        p.window.print();
        QCOMPARE(p.layout, QStringLiteral("sybb"));
        QCOMPARE(p.pages, 1);
        QCOMPARE(p.messages.texts(), QStringList());
    }

    // The statistics button prints its composite report straight away instead of switching page;
    // the paper holds a category name, the 288.00 total and the day.
    void compositeStatisticsPrintAtOnce()
    {
        Window p;
        test::click(p.window, "statistics");
        QCOMPARE(p.window.currentPage(), Tyybbform::Start);
        QCOMPARE(p.layout, QStringLiteral("zhtjbb"));
        const QString paper = p.printed.join(QLatin1Char('|'));
        QVERIFY2(paper.contains(QStringLiteral("热菜")) && paper.contains(QStringLiteral("288.00")), qPrintable(paper));
        QVERIFY(paper.contains(QStringLiteral("2024-03-15")));
    }

    // Querying by dish gives two rows; choosing a single dish asks for a keyword, and a cancelled
    // question leaves the previous two rows untouched, while the keyword 鸡 narrows the table to
    // one.
    void singleDishKeywordCancelled()
    {
        Window p;
        Tyybbform &w = p.window;
        test::click(w, "category");
        child<QRadioButton>(&w, "byDish")->setChecked(true);
        w.query();
        QCOMPARE(w.table(Tyybbform::Category).rows.size(), 2);
        child<QComboBox>(&w, "dishList")->setCurrentIndex(1);
        w.setKeywordAsker([](QString &) { return false; });
        w.query();
        QCOMPARE(w.table(Tyybbform::Category).rows.size(), 2);
        w.setKeywordAsker([](QString &k) {
            k = QStringLiteral("鸡");
            return true;
        });
        w.query();
        QCOMPARE(w.table(Tyybbform::Category).rows.size(), 1);
        QCOMPARE(p.messages.texts(), QStringList());
    }

    void chartAndItsPrint()
    {
        Window p;
        Tyybbform &w = p.window;
        test::click(w, "chart");
        w.query();
        // The chart groups by day only, so one point whose total includes the 23:00 bill: 200 + 88
        // + 58 = 346.00.
        QCOMPARE(w.chartPoints().size(), 1);
        QCOMPARE(w.chartPoints().first().total.toString(2), QStringLiteral("346.00")); // hours ignored: 23:00 included
        // One day is a bar with a dot at its top, in the middle of the chart, not a dot on the axis.
        QChart *chart = child<QChartView>(&w, "chart")->chart();
        // Two series, bars first and then a line with visible markers of at least 8, and one
        // category on the horizontal axis for the single day.
        QCOMPARE(chart->series().size(), 2);
        auto *bars = qobject_cast<QBarSeries *>(chart->series().at(0));
        auto *line = qobject_cast<QLineSeries *>(chart->series().at(1));
        QVERIFY(bars && line);
        QCOMPARE(bars->barSets().first()->at(0), 346.0);
        QVERIFY(line->pointsVisible() && line->markerSize() >= 8);
        QCOMPARE(qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).first())->categories(), QStringList{QStringLiteral("2024-03-15")});
        w.print();
        QCOMPARE(p.pages, 1);
        // The chart prints on a single page whose lines include its title.
        QVERIFY(p.printed.contains(QStringLiteral("营业分析图表")));
    }

    // Every report and the chart, printed from the real preview to a recording printer chosen in
    // its dialog: nothing crashes, and no text is cut by its cell at a busy day's widths.
    void everyReportPrintsWholeThroughThePreview()
    {
        Window p;
        p.busyDay();
        Tyybbform &w = p.window;
        // An empty shower makes print open the real preview, and the print devices the context
        // hands out are Keeping recorders.
        w.setReportShower({});
        auto documents = std::make_shared<QList<RecordedDocument>>();
        // A recorder owned by the preview keeps its output by appending its documents to the
        // shared list as it is destroyed; the shared pointer lets the list outlive every device.
        struct Keeping : RecordingPrintDevice
        {
            explicit Keeping(std::shared_ptr<QList<RecordedDocument>> out) : m_out(std::move(out)) {}
            ~Keeping() override { *m_out += documents(); }
            std::shared_ptr<QList<RecordedDocument>> m_out;
        };
        p.ctx.setPrintDevices([documents] { return std::make_unique<Keeping>(documents); });
        QStringList lines; // of the last document printed
        // Runs one report end to end: the preview handler is registered before open() shows it,
        // notes whether printing is enabled, accepts the printer choice dialog, prints and closes.
        // Afterwards exactly one delivered document must exist, with at least one clipped text,
        // and its lines are kept for the caller.
        auto printed = [&](const char *what, const std::function<void()> &open) {
            documents->clear();
            lines.clear();
            bool enabled = false;
            test::onModal<ReportPreview>([&](ReportPreview *preview) {
                enabled = preview->findChild<QPushButton *>(QStringLiteral("print"))->isEnabled();
                test::onModal<QInputDialog>([](QInputDialog *d) { d->accept(); });
                test::click(preview, "print");
                preview->accept();
            });
            open();
            QVERIFY2(enabled, what);
            QCOMPARE(documents->size(), 1);
            const RecordedDocument &doc = documents->first();
            QVERIFY2(doc.delivered, what);
            int cells = 0;
            for (const DrawnText &t : doc.texts) {
                if (!t.clipped)
                    continue;
                ++cells;
                // Estimates each clipped text's width from its font size, scaled by 203/72: wide
                // characters count a full em and others half, so "ZD20240315001000" at em e
                // measures 8e; the estimate must start and end inside the clip rectangle.
                const double em = t.font.pointSize * 203 / 72.0;
                double width = 0;
                for (const char32_t c : t.text.toUcs4())
                    width += RecordingPrintDevice::isWide(c) ? em : em / 2;
                QVERIFY2(t.pos.x() >= t.clip.left() && t.pos.x() + qRound(width) <= t.clip.right() + 1,
                         qPrintable(QStringLiteral("%1: “%2” cut").arg(QString::fromUtf8(what), t.text)));
            }
            QVERIFY2(cells > 0, what);
            lines = doc.lines();
        };
        const auto page = [&](const char *button) {
            test::click(w, button);
            w.query();
        };
        // Every report is printed through the preview: each of the four summary groupings, each of
        // the three query items, both category modes, the composite statistics, the chart and the
        // shift report.
        printed("收银明细报表", [&] { page("bills"); w.print(); });
        QVERIFY(lines.contains(QStringLiteral("ZD20240315001000")));
        for (int g = 0; g < 4; ++g)
            printed("营业汇总报表", [&] {
                page("summary");
                child<QComboBox>(&w, "grouping")->setCurrentIndex(g);
                w.query();
                w.print();
            });
        for (int item = 0; item < 3; ++item) {
            printed("营业查询报表", [&] {
                page("query");
                child<QComboBox>(&w, "item")->setCurrentIndex(item);
                w.query();
                w.print();
            });
            // Each query item's paper shows the first or second busy bill's time, cut to minutes.
            QVERIFY(lines.contains(QStringLiteral("2024-03-15 10:04")) || lines.contains(QStringLiteral("2024-03-15 11:04")));
        }
        printed("消费分类汇总", [&] { page("category"); w.print(); });
        printed("消费分类汇总（菜单）", [&] {
            page("category");
            child<QRadioButton>(&w, "byDish")->setChecked(true);
            w.query();
            w.print();
        });
        printed("综合统计报表", [&] { test::click(w, "statistics"); });
        printed("营业分析图表", [&] { page("chart"); w.print(); });
        printed("交班记录报表", [&] { page("shifts"); w.print(); });
    }

    // A window that gives the preview no printers: "打印" is off, the PDF still offered.
    void previewWithoutPrinters()
    {
        Window p;
        Tyybbform &w = p.window;
        w.setReportShower({});
        p.ctx.setPrintDevices({});
        bool printOff = false, pdfOn = false;
        test::onModal<ReportPreview>([&](ReportPreview *preview) {
            printOff = !preview->findChild<QPushButton *>(QStringLiteral("print"))->isEnabled();
            pdfOn = preview->findChild<QPushButton *>(QStringLiteral("savePdf"))->isEnabled();
            QVERIFY(!preview->printTo(QStringLiteral("记录打印机")));
            preview->accept();
        });
        test::click(w, "bills");
        w.query();
        w.print();
        QVERIFY(printOff && pdfOn);
        QCOMPARE(p.messages.last(), QStringLiteral("没有可用的打印机。"));
    }

    // A year of lines is millions of rows: the view gets them a batch at a time, while sorting
    // and the footer take every row, loaded into the view or not.
    void gridOfManyRows()
    {
        // Three columns whose footers are a label, a sum and nothing, checked straight on the
        // model without a window.
        ReportTable t;
        t.columns = {{QStringLiteral("菜单名称"), QStringLiteral("cd_mc"), ColumnKind::Text, FooterKind::Label},
                     {QStringLiteral("提成"), QStringLiteral("tc"), ColumnKind::Money, FooterKind::Sum},
                     {QStringLiteral("结账时间"), QStringLiteral("jzsj"), ColumnKind::DateTime, FooterKind::None}};
        t.rows = ReportRows(t.kinds());
        // One row more than two batches, so two fetches after the first batch are needed. Amounts
        // are i hundredths with row 7 empty; dates fall by a minute as i grows. With n = 10001 the
        // footer sums 0.00 to 100.00 less the empty 0.07: 500049.93.
        const int n = 2 * ReportTableModel::kBatch + 1;
        for (int i = 0; i < n; ++i)
            t.rows.append({i % 2 ? QStringLiteral("b") : QStringLiteral("a"),
                           i == 7 ? QVariant() : QVariant::fromValue(Decimal::fromRaw(qint64(i) * 100)),
                           QDateTime(QDate(2024, 3, 15), QTime(0, 0)).addSecs(qint64(n - i) * 60)});
        ReportTableModel m;
        m.setTable(t);
        const auto cell = [&](int row, int column) { return m.data(m.index(row, column)).toString(); };
        // Only the first batch is in the view until fetchMore is called, yet the footer already
        // covers all n rows.
        QCOMPARE(m.rowCount(), ReportTableModel::kBatch);
        while (m.canFetchMore({}))
            m.fetchMore({});
        QCOMPARE(m.rowCount(), n);
        QCOMPARE(m.table().footer(), (QStringList{QStringLiteral("合计："), QStringLiteral("500049.93"), QString()}));

        m.sort(1, Qt::DescendingOrder);
        QCOMPARE(cell(0, 1), QStringLiteral("100.00"));
        // The empty amount sorts after every value in descending order.
        QCOMPARE(cell(n - 1, 1), QString()); // the empty amount last
        m.sort(2, Qt::AscendingOrder);
        // The earliest time is the last row, i = n − 1, one minute after midnight, carrying
        // 100.00.
        QCOMPARE(cell(0, 2), QStringLiteral("2024-03-15 00:01"));
        QCOMPARE(cell(0, 1), QStringLiteral("100.00"));
        // A stable sort: following the previous order, the first "a" is the highest even row
        // (100.00) and the last "b" is row 1 (0.01).
        m.sort(0, Qt::AscendingOrder); // equal names keep the order they had
        QCOMPARE(cell(0, 0), QStringLiteral("a"));
        QCOMPARE(cell(0, 1), QStringLiteral("100.00"));
        QCOMPARE(cell(n - 1, 0), QStringLiteral("b"));
        QCOMPARE(cell(n - 1, 1), QStringLiteral("0.01"));
    }

    void exportReadBack()
    {
        // xlsxName swaps an .xls ending for .xlsx, adds .xlsx to a bare name and keeps an .xlsx
        // ending in any case.
        QCOMPARE(SpreadsheetExport::xlsxName(QStringLiteral("a.xls")), QStringLiteral("a.xlsx"));
        QCOMPARE(SpreadsheetExport::xlsxName(QStringLiteral("a")), QStringLiteral("a.xlsx"));
        QCOMPARE(SpreadsheetExport::xlsxName(QStringLiteral("a.XLSX")), QStringLiteral("a.XLSX"));
        Window p;
        Tyybbform &w = p.window;
        test::click(w, "query");
        child<QComboBox>(&w, "item")->setCurrentIndex(2);
        w.query();
        const QString file = p.folder.filePath(QStringLiteral("提成"));
        w.exporter().setFileChooser([&] { return file; });
        w.exportGrid();
        QVERIFY(QFile::exists(file + QStringLiteral(".xlsx")));
        QStringList rows;
        QString why;
        QVERIFY2(test::readSpreadsheet(file + QStringLiteral(".xlsx"), &rows, &why), qPrintable(why));
        // The commission query has a single line, the 09:00 one, and its footer ends with the
        // 10.00 total.
        QCOMPARE(rows.size(), 3); // titles, the line, the footer
        QVERIFY2(rows.at(1).contains(QStringLiteral("2024-03-15 09:00")), qPrintable(rows.at(1)));
        QVERIFY2(rows.at(2).startsWith(QStringLiteral("合计：")) && rows.at(2).endsWith(QStringLiteral("10.00")), qPrintable(rows.at(2)));
        // More rows than a sheet holds are refused, never cut short.
        const QString big = p.folder.filePath(QStringLiteral("big.xlsx"));
        try {
            // 1048576 data rows plus the title row exceed a sheet's 1048576 rows, so the write
            // throws a UserError quoting the native path, and no file is left behind.
            spreadsheet::write(big, QString(), {QStringLiteral("a")}, QList<QVariantList>(1048576));
            QFAIL("written");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("无法写入文件：%1\n行数超过了 Excel 表格能容纳的 1048575 行，请缩短时间范围后再导出。")
                                   .arg(QDir::toNativeSeparators(big)));
        }
        QVERIFY(!QFile::exists(big));
        // A folder that is not there: said in Chinese, the system's own words only as details.
        const QString bad = p.folder.filePath(QStringLiteral("nowhere/file"));
        w.exporter().setFileChooser([&] { return bad; });
        w.exportGrid();
        QCOMPARE(messagePart(p.messages.last()),
                 QStringLiteral("无法写入文件：%1\n文件夹不存在、没有写入权限，或文件正被其他程序打开。请换一个位置，或关闭该文件后再试。")
                     .arg(QDir::toNativeSeparators(bad + QStringLiteral(".xlsx"))));
        QVERIFY(!detailsPart(p.messages.last()).isEmpty());
        QVERIFY(!p.messages.last().contains(QStringLiteral("[ERROR]")));
    }
};

CY_TEST_MAIN(TestReportsWindow)
#include "tst_reportswindow.moc"
