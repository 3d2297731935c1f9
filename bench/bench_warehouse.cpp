// The warehouse's master data on SQLite: the category tree of 2 000 categories and the goods
// grid of 20 000 goods as the goods page loads them (CategoryTreeLoad), against the raw select of
// the same rows (RawSelect); a short-name search over the 20 000 goods (GoodsSearch).

#include "backoffice/warehouse/goodspage.h"
#include "office/databasesetup.h"
#include "office/goodscategoryservice.h"
#include "office/warehousemasterservice.h"

#include "widgets/appcontext.h"
#include "widgets/categorytree.h"
#include "widgets/messages.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class Silent : public cy::Messages
{
public:
    void info(const QString &) override {}
    bool question(const QString &, bool, Icon) override { return true; }
    void error(const QString &) override {}
};

// 20 top-level categories with 10 below each and 9 below each of those (2 000 in all), and
// 20 000 goods spread over the lowest ones, with short names of four random letters.
struct Warehouse
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(18, 30))};
    cy::Session session{cy::Program::BackOffice};
    Silent messages;
    std::unique_ptr<cy::AppPaths> paths;
    std::unique_ptr<cy::AppContext> ctx;

    Warehouse()
    {
        const QString file = dir.filePath(QStringLiteral("cygl.asp"));
        cy::DatabaseSetup::writePristineFile(file, QStringLiteral("947"));
        db = std::make_unique<cy::Database>(cy::DbConfig::sqlite(file));
        db->open();
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        paths = std::make_unique<cy::AppPaths>(dir.path());
        ctx = std::make_unique<cy::AppContext>(*db, clock, session, messages, *paths);
        QRandomGenerator random(27);
        cy::Transaction tx(*db);
        auto add = [&](const QString &name, qint64 parent) {
            return db->insert(QStringLiteral("insert into spflb (flmc, flid) values (:mc, :fl)"), {{"mc", name}, {"fl", parent}});
        };
        QList<qint64> leaves;
        for (int a = 0; a < 20; ++a) {
            const qint64 top = add(QStringLiteral("大类%1").arg(a), 0);
            for (int b = 0; b < 10; ++b) {
                const qint64 mid = add(QStringLiteral("中类%1-%2").arg(a).arg(b), top);
                for (int c = 0; c < (a * 10 + b < 180 ? 9 : 8); ++c)
                    leaves << add(QStringLiteral("小类%1-%2-%3").arg(a).arg(b).arg(c), mid);
            }
        }
        for (int i = 0; i < 20000; ++i) {
            QString shortName;
            for (int k = 0; k < 4; ++k)
                shortName += QChar(u'A' + random.bounded(26));
            db->exec(QStringLiteral("insert into spb (spbh, spflbh, spmc, spjp, pp, gg, jldw, jj, cd, hw, bz) "
                                    "values (:bh, :fl, :mc, :jp, '品牌', '500g', '袋', 123400, '杭州', 'A-01', '-')"),
                     {{"bh", QStringLiteral("20240315%1").arg(i + 1, 6, 10, QLatin1Char('0'))},
                      {"fl", QString::number(leaves[random.bounded(int(leaves.size()))])},
                      {"mc", QStringLiteral("商品%1").arg(i)},
                      {"jp", shortName}});
        }
        tx.commit();
    }
};

Warehouse &warehouse()
{
    static Warehouse w;
    return w;
}

// Every row and column of both tables, read as the service reads them.
void BM_RawSelect(benchmark::State &state)
{
    cy::Database &db = *warehouse().db;
    for (auto _ : state) {
        qint64 n = 0;
        cy::Rows c = db.query(QStringLiteral("select ID, flmc, flid from spflb order by flid, ID"));
        while (c.next())
            n += c.toInt(0) + c.text(1).size() + c.toInt(2);
        cy::Rows g = db.query(QStringLiteral("select spbh, spflbh, spmc, spjp, pp, gg, jldw, jj, cd, hw, bz from spb order by ID"));
        while (g.next()) {
            for (int k : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10})
                n += g.text(k).size();
            n += g.decimal(7).raw();
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_RawSelect)->Unit(benchmark::kMillisecond);

// The tree built from the service's rows, and the goods page's grid of every goods.
void BM_CategoryTreeLoad(benchmark::State &state)
{
    Warehouse &w = warehouse();
    cy::CategoryTree tree;
    cy::GoodsPage page(*w.ctx);
    qint64 treeNs = 0, gridNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        tree.load(w.ctx->service<cy::GoodsCategoryService>().list());
        treeNs += t.nsecsElapsed();
        t.restart();
        page.records().showAll();
        gridNs += t.nsecsElapsed();
        benchmark::DoNotOptimize(page.rows().size());
    }
    // Milliseconds of each part per load.
    state.counters["tree_ms"] = double(treeNs) / 1e6 / double(state.iterations());
    state.counters["grid_ms"] = double(gridNs) / 1e6 / double(state.iterations());
    state.counters["top"] = double(tree.topLevelItemCount());
    state.counters["goods"] = double(page.rows().size());
}
BENCHMARK(BM_CategoryTreeLoad)->Unit(benchmark::kMillisecond);

// 查询 of the goods page: short names holding two letters, by the service.
void BM_GoodsSearch(benchmark::State &state)
{
    cy::WarehouseMasterService s = warehouse().ctx->service<cy::WarehouseMasterService>();
    qsizetype found = 0;
    for (auto _ : state)
        found = s.searchGoods(QStringLiteral("KL")).size();
    state.counters["found"] = double(found);
}
BENCHMARK(BM_GoodsSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
