// The menu and the report renderer: adding a dish with an 800 × 600 picture (against a bare
// durable commit and the JPEG encoding on its own), the dish refresh of 2 000 dishes into the
// settings window's grid, the layout of a 300 000-row, 12-column list (with the resident memory it
// added) and its first preview page, and the PDF of the 40-dish menu list.

#include "backoffice/menusetuppage.h"
#include "backoffice/tformxtsz.h"
#include "office/databasesetup.h"
#include "office/demodata.h"
#include "office/menusetupservice.h"
#include "office/pictureimport.h"
#include "report/report.h"
#include "report/reportoutput.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Shows no message and answers yes to every question, so a window driven by a benchmark never
// waits on a dialog.
class Silent : public cy::Messages
{
public:
    void info(const QString &) override {}
    bool question(const QString &, bool, Icon) override { return true; }
    void error(const QString &) override {}
};

struct Restaurant
{
    // Declared first so it is destroyed last: members go in reverse order, so the database below
    // is gone before the folder holding its file is removed.
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    // A fixed moment, so every run stamps its rows with the same date and time.
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(18, 30))};
    cy::Session session{cy::Program::BackOffice};

    // dishes < 0: the demonstration restaurant (its 40 dishes).
    explicit Restaurant(int dishes)
    {
        const QString file = dir.filePath(QStringLiteral("cygl.asp"));
        // Each restaurant starts from a fresh file in its own temporary folder and then opens it.
        cy::DatabaseSetup::writePristineFile(file, QStringLiteral("947"));
        db = std::make_unique<cy::Database>(cy::DbConfig::sqlite(file));
        db->open();
        // The pristine file is expected to hold operator 001: the lookup's result is dereferenced
        // without a check.
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        // A negative count takes the demonstration data and skips the generated departments,
        // categories and dishes below.
        if (dishes < 0) {
            cy::DemoData::populate(*db, clock);
            return;
        }
        // One transaction around all the inserts, so 2 000 dishes cost one commit rather than one
        // each.
        cy::Transaction tx(*db);
        // The single department every generated dish names in zzbm, and the one the added dishes
        // use.
        db->exec(QStringLiteral("insert into zzbmb (bmbh, bmmc, sfdy) values ('zz0001', '厨房', false)"));
        // Twenty categories coded with two digits, 00 to 19.
        for (int c = 0; c < 20; ++c)
            db->exec(QStringLiteral("insert into cdfl (cdfl_bh, cdfl_mc, sfcg, ysfl) values (:bh, :mc, true, 'clRed')"),
                     {{"bh", QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'))}, {"mc", QStringLiteral("分类%1").arg(c)}});
        // Dish i gets code i + 1 padded to four digits and category i % 20, e.g. dish 25 gets code
        // 0026 in category 05.
        for (int i = 0; i < dishes; ++i)
            db->exec(QStringLiteral("insert into cdxm (cd_bh, cd_mc, fl_bh, cd_dw, cd_dj, yscb, ysml, sfcg, sftc, jpmc, js, gq, "
                                    "ty, sfjs, sfdz, zzbm, tcds) values (:bh, :mc, :fl, '份', 380000, 120000, 260000, true, "
                                    "false, 'CM', false, false, false, false, true, 'zz0001', 0)"),
                     {{"bh", QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'))},
                      {"mc", QStringLiteral("菜%1").arg(i)},
                      {"fl", QStringLiteral("%1").arg(i % 20, 2, 10, QLatin1Char('0'))}});
        tx.commit();
    }
    // A new service each call, over the restaurant's shared database, clock and session.
    cy::MenuSetupService service() { return cy::MenuSetupService(*db, clock, session); }
};

// A gradient rather than a flat colour, so the encoder has real content: pixel (300, 10) is (44,
// 10, 54).
QByteArray jpeg800x600()
{
    QImage img(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            img.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 75);
    return out;
}

// Each iteration adds one more dish, so the table grows over the run; category 01 and department
// zz0001 come from Restaurant(40).
void BM_AddDishWithPicture(benchmark::State &state)
{
    Restaurant r(40);
    cy::MenuSetupService s = r.service();
    const QByteArray picture = jpeg800x600();
    // Numbers the names 新菜1, 新菜2 and so on, so no two added dishes share one.
    int n = 0;
    for (auto _ : state) {
        cy::DishInput d;
        d.name = QStringLiteral("新菜%1").arg(++n);
        d.categoryCode = QStringLiteral("01");
        d.unit = QStringLiteral("份");
        d.price = cy::Decimal(38);
        d.department = QStringLiteral("zz0001");
        d.picture = picture;
        s.addDish(d);
    }
}
BENCHMARK(BM_AddDishWithPicture)->Unit(benchmark::kMicrosecond);

// A bare row in its own durable transaction: what any add costs.
void BM_BareDurableCommit(benchmark::State &state)
{
    // The floor for the add above: one tiny row per durable transaction, nothing else.
    Restaurant r(40);
    for (auto _ : state) {
        cy::Transaction tx(*r.db);
        r.db->exec(QStringLiteral("insert into cddw (dwmc) values ('x')"));
        tx.commit();
    }
}
BENCHMARK(BM_BareDurableCommit)->Unit(benchmark::kMicrosecond);

// The picture import alone: a 1024 × 768 BMP read, stretched to 800 × 600 and encoded.
void BM_PictureImport(benchmark::State &state)
{
    // The source is written once outside the loop; each iteration reads it again and overwrites
    // the same dish.jpg.
    QTemporaryDir dir;
    QImage img(1024, 768, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    const QString source = dir.filePath(QStringLiteral("dish.bmp"));
    img.save(source, "BMP");
    for (auto _ : state)
        cy::importDishPicture(source, dir.filePath(QStringLiteral("dish.jpg")), 75, 800, 600);
}
BENCHMARK(BM_PictureImport)->Unit(benchmark::kMillisecond);

// The service's read on its own, to set against the grid refresh that follows.
void BM_DishListRead(benchmark::State &state)
{
    Restaurant r(2000);
    cy::MenuSetupService s = r.service();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.dishes().size());
}
BENCHMARK(BM_DishListRead)->Unit(benchmark::kMillisecond);

// "刷新" in the settings window: read and fill the 14-column grid.
void BM_DishRefreshInGrid(benchmark::State &state)
{
    Restaurant r(2000);
    Silent messages;
    const cy::AppPaths paths(r.dir.path());
    cy::AppContext ctx(*r.db, r.clock, r.session, messages, paths);
    // The menu page is opened before the loop, so only the refresh is timed.
    cy::TFormxtsz window(ctx);
    window.openPage(cy::TFormxtsz::Menu);
    for (auto _ : state)
        window.menuPage()->refreshDishes();
}
BENCHMARK(BM_DishRefreshInGrid)->Unit(benchmark::kMillisecond);

// Rows made on request, so the figure is the renderer's and not the data's.
class GeneratedRows : public cy::report::DataSet
{
public:
    // Nothing is stored: each value is computed from its row and field when asked for.
    explicit GeneratedRows(int rows) : m_rows(rows) {}
    QStringList fields() const override
    {
        QStringList f;
        for (int i = 0; i < 12; ++i)
            f << QStringLiteral("f%1").arg(i);
        return f;
    }
    int rowCount() const override { return m_rows; }
    QVariant value(int row, int field) const override
    {
        // Field 0 changes every 1 000 rows, e.g. row 2500 gives 分组2; 300 000 rows give 300 values.
        if (field == 0)
            return QStringLiteral("分组%1").arg(row / 1000);
        if (field < 4)
            return QStringLiteral("文本%1-%2").arg(row).arg(field);
        // Fields 4 to 11 are decimals from the raw value row × 100 + field: row 3, field 5 gives
        // raw 305.
        return QVariant::fromValue(cy::Decimal::fromRaw(qint64(row) * 100 + field));
    }

private:
    int m_rows;
};

// Twelve columns whose fields f0 to f11 match GeneratedRows; columns 4 onward take the 0.00 format
// and right alignment.
cy::report::Layout bigList()
{
    QList<cy::report::Column> columns;
    for (int i = 0; i < 12; ++i)
        columns << cy::report::Column{QStringLiteral("列%1").arg(i), QStringLiteral("f%1").arg(i), 22,
                                      i >= 4 ? QStringLiteral("0.00") : QString(), i >= 4, i >= 4 ? Qt::AlignRight : Qt::AlignLeft};
    return cy::report::Layout::tabular(QStringLiteral("big"), QStringLiteral("rows"), QStringLiteral("账单列表"), columns,
                                       true, QStringLiteral("f0"));
}

// Resident size in kB from Linux's VmRSS line, e.g. "VmRSS:   123456 kB" gives 123456; 0 when the
// file or line is missing.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void BM_LayoutOf300000Rows(benchmark::State &state)
{
    auto rows = std::make_shared<GeneratedRows>(300000);
    // The largest growth seen over the iterations is the one reported.
    long grown = 0;
    int pages = 0;
    for (auto _ : state) {
        const long before = residentKb();
        cy::report::Report r(bigList());
        r.setDataSet(QStringLiteral("rows"), rows);
        // Asking for the page count makes the report lay out all rows.
        pages = r.pageCount();
        grown = std::max(grown, residentKb() - before);
    }
    state.counters["pages"] = pages;
    // Kilobytes to megabytes.
    state.counters["residentMB"] = double(grown) / 1024;
}
BENCHMARK(BM_LayoutOf300000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstPreviewPageOf300000Rows(benchmark::State &state)
{
    auto rows = std::make_shared<GeneratedRows>(300000);
    for (auto _ : state) {
        cy::report::Report r(bigList());
        r.setDataSet(QStringLiteral("rows"), rows);
        // Page 0 at 96 dpi; its width is kept so the render is not optimised away.
        benchmark::DoNotOptimize(cy::report::renderPage(r, 0, 96).width());
    }
}
BENCHMARK(BM_FirstPreviewPageOf300000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MenuListPdf(benchmark::State &state)
{
    // The demonstration restaurant and its 40 dishes.
    Restaurant r(-1);
    cy::MenuSetupService s = r.service();
    QTemporaryDir dir;
    for (auto _ : state) {
        // The layout is loaded inside the loop, so loading, filling and export are timed together.
        cy::report::Report report(cy::report::Layout::load(QStringLiteral(QYCY_REPORTS_DIR "/cdlb.json")));
        auto list = std::make_shared<cy::report::TableDataSet>(QStringList{"cdfl_mc", "cd_bh", "cd_mc", "cd_dw", "cd_dj"});
        for (const cy::MenuListRow &m : s.menuList({}))
            list->append({m.category, m.code, m.name, m.unit, QVariant::fromValue(m.price)});
        report.setDataSet(QStringLiteral("cdlb"), list);
        QString error;
        // Every iteration writes the same PDF file; the error text is not read.
        cy::report::exportPdf(report, dir.filePath(QStringLiteral("cdlb.pdf")), &error);
    }
}
BENCHMARK(BM_MenuListPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless the caller chose a platform, so the window can be built without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
