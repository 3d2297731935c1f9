// The warehouse's master data on SQLite: the category tree of 2 000 categories and the goods
// grid of 20 000 goods as the goods page loads them (CategoryTreeLoad), against the raw select of
// the same rows (RawSelect); a short-name search over the 20 000 goods (GoodsSearch).
//
// Stock-in documents on SQLite and on the server CYGL_BENCH_PG_HOST names, in a history of 50 000
// stock rows, 150 000 documents and 1 000 000 lines: saving, deleting and modifying a 30-line
// document against exactly the statements it sent, replayed (StockIn*), with the statements per
// document; the record window's first tab for one month of 3 000 documents (StockInMonth); a
// 500-line voucher laid out to PDF (VoucherPdf).

#include "backoffice/warehouse/goodspage.h"
#include "office/databasesetup.h"
#include "office/goodscategoryservice.h"
#include "office/warehousemasterservice.h"
#include "office/reportprint.h"
#include "office/stockinservice.h"
#include "report/report.h"
#include "report/reportoutput.h"

#include "benchdb.h"

#include "widgets/appcontext.h"
#include "widgets/categorytree.h"
#include "widgets/messages.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QApplication>
#include <ctime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Shows nothing and answers every question yes, so the goods page never waits on a dialog while it
// is measured.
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
        // The pristine file is written into the temporary directory and lives as long as the
        // Warehouse does.
        const QString file = dir.filePath(QStringLiteral("cygl.asp"));
        cy::DatabaseSetup::writePristineFile(file, QStringLiteral("947"));
        db = std::make_unique<cy::Database>(cy::DbConfig::sqlite(file));
        db->open();
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        paths = std::make_unique<cy::AppPaths>(dir.path());
        ctx = std::make_unique<cy::AppContext>(*db, clock, session, messages, *paths);
        // A fixed seed gives the same short names and the same category for each goods on every
        // run.
        QRandomGenerator random(27);
        // Every insert below shares this transaction and is committed at the end.
        cy::Transaction tx(*db);
        // Returns the id of the new category. Top-level categories pass 0 as their parent.
        auto add = [&](const QString &name, qint64 parent) {
            return db->insert(QStringLiteral("insert into spflb (flmc, flid) values (:mc, :fl)"), {{"mc", name}, {"fl", parent}});
        };
        QList<qint64> leaves;
        for (int a = 0; a < 20; ++a) {
            const qint64 top = add(QStringLiteral("大类%1").arg(a), 0);
            for (int b = 0; b < 10; ++b) {
                const qint64 mid = add(QStringLiteral("中类%1-%2").arg(a).arg(b), top);
                // Middle index a * 10 + b runs from 0 to 199. The first 180 middles get 9 leaves
                // and the last 20 get 8, which makes 1,620 + 160 = 1,780 leaves. Adding 20 top and
                // 200 middle categories gives 2,000.
                for (int c = 0; c < (a * 10 + b < 180 ? 9 : 8); ++c)
                    leaves << add(QStringLiteral("小类%1-%2-%3").arg(a).arg(b).arg(c), mid);
            }
        }
        for (int i = 0; i < 20000; ++i) {
            QString shortName;
            for (int k = 0; k < 4; ++k)
                shortName += QChar(u'A' + random.bounded(26));
            // spbh is '20240315' followed by the index counted from 1 in six digits, so the first
            // goods is 20240315000001. spflbh is a random leaf's id written as text.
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

// Made on first use; dropped at the end of main() while the application object still exists.
std::unique_ptr<Warehouse> g_warehouse;

// The Warehouse is built on the first call, inside the first benchmark that needs it, so its load
// time is not part of any measured iteration.
Warehouse &warehouse()
{
    if (!g_warehouse)
        g_warehouse = std::make_unique<Warehouse>();
    return *g_warehouse;
}

// Every row and column of both tables, read as the service reads them.
void BM_RawSelect(benchmark::State &state)
{
    // The baseline for CategoryTreeLoad: the same rows with no tree or grid built from them.
    cy::Database &db = *warehouse().db;
    for (auto _ : state) {
        qint64 n = 0;
        // Categories are read ordered by parent and then ID.
        cy::Rows c = db.query(QStringLiteral("select ID, flmc, flid from spflb order by flid, ID"));
        while (c.next())
            n += c.toInt(0) + c.text(1).size() + c.toInt(2);
        cy::Rows g = db.query(QStringLiteral("select spbh, spflbh, spmc, spjp, pp, gg, jldw, jj, cd, hw, bz from spb order by ID"));
        while (g.next()) {
            // Every goods column except 7 is read as text; column 7, jj, is read as a decimal
            // below. The sizes and raw values are summed only so that the reads cannot be
            // optimized away.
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
    // The tree and the page are built once outside the loop, so each iteration measures a reload
    // into widgets that already exist.
    cy::CategoryTree tree;
    cy::GoodsPage page(*w.ctx);
    // The two parts are timed separately here, while the benchmark's own time covers both
    // together.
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
    // Counted from the last load. The fixture makes 20 top-level categories, and this counter
    // shows how many the tree shows.
    state.counters["top"] = double(tree.topLevelItemCount());
    state.counters["goods"] = double(page.rows().size());
}
BENCHMARK(BM_CategoryTreeLoad)->Unit(benchmark::kMillisecond);

// 查询 of the goods page: short names holding two letters, by the service.
void BM_GoodsSearch(benchmark::State &state)
{
    // The service is taken once and searched on every iteration.
    cy::WarehouseMasterService s = warehouse().ctx->service<cy::WarehouseMasterService>();
    qsizetype found = 0;
    for (auto _ : state)
        found = s.searchGoods(QStringLiteral("KL")).size();
    // The count of matches from the last iteration.
    state.counters["found"] = double(found);
}
BENCHMARK(BM_GoodsSearch)->Unit(benchmark::kMillisecond);

// The history: 50 warehouses W1…W50, 4 000 goods G1…G4000 of which G1…G1000 are in stock in
// every warehouse (50 000 rows), 150 000 documents, 3 000 in each of 50 months from January 2020,
// with 1 000 000 lines.
struct StockHistory
{
    // Built once per engine, on first use, by history(). Every stock-in benchmark then adds its
    // own documents to this history, so later iterations run on a slightly larger one.
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(18, 30))};
    cy::Session session{cy::Program::BackOffice};
    // G1…G1000 have stock rows in every warehouse, so new goods start at 1001. Each enterLines
    // call uses up 15 of them, so G1001…G4000 last for 200 calls.
    int nextNew = 1001; // the next goods never received into W1

    explicit StockHistory(bool server)
    {
        db = cy::bench::pristineDatabase(server, QStringLiteral("cygl_bench_stockin"), dir);
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        cy::Database &d = *db;
        cy::Transaction tx(d);
        // Returns the prefix of a recursive series that yields i = 1…n, to put in front of an
        // insert … select.
        const auto series = [](int n) {
            return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ").arg(n);
        };
        d.exec(QStringLiteral("insert into ckb (ckbh, ckmc, cfzl, cgy, lxdh, lxsj) ") + series(50)
               + QStringLiteral("select 'W' || i, '仓库' || i, '-', '-', '-', '-' from n"));
        d.exec(QStringLiteral("insert into ghs (ghsbh, ghsmc, fzr, lxdh, lxsj, lxdz, gszh, bz) values ('S1', '供货商', '-', '-', '-', '-', '-', '-')"));
        d.exec(QStringLiteral("insert into spb (spbh, spflbh, spmc, spjp, pp, gg, jldw, jj, cd, hw, bz) ") + series(4000)
               + QStringLiteral("select 'G' || i, '1', '商品' || i, 'SP', '品牌', '500g', '袋', 12300, '-', '-', '-' from n"));
        // The cross join pairs each of the 50 warehouses with the goods whose ID is at most 1000,
        // making 50,000 stock rows.
        d.exec(QStringLiteral("insert into kcb (ssck, spbh, spflbh, jldw, jj, sl, hj) select c.ckbh, g.spbh, '1', '袋', 12300, 1000000, "
                              "12300000 from ckb c, spb g where g.ID <= 1000"));
        for (int m = 0; m < 50; ++m) {
            // The documents of month m are dated on its first day at 10:00, starting with January
            // 2020.
            const QDateTime at(QDate(2020, 1, 1).addMonths(m), QTime(10, 0));
            const int first = m * 3000;
            // 3,000 documents a month, all in W2, numbered '2020010101' followed by 100000 + i +
            // first. Month 0 holds suffixes 100001…103000 and month 1 holds 103001…106000.
            d.exec(QStringLiteral("insert into rkzb (rkdh, ysdh, rkrq, ck, rkzje, ghs, jszt, jbr, cgy, bz) ") + series(3000)
                       + QStringLiteral("select '2020010101' || (100000 + i + :f), '-', :d, 'W2', 0, 'S1', true, '001', '001', '-' from n"),
                   {{"f", first}, {"d", at}});
            // 20,000 lines a month, 50 months making 1,000,000. i % 3000 + 1 + first ties each
            // line to one of that month's documents: i = 1 goes to suffix 100002 + first, and i =
            // 3000 wraps round to 100001 + first. Only G1…G1000 appear on these lines.
            d.exec(QStringLiteral("insert into rkjl (rkdh, ysdh, rkrq, spbh, spfl, jj, sl, hj) ") + series(20000)
                       + QStringLiteral("select '2020010101' || (100000 + i % 3000 + 1 + :f), '-', :d, 'G' || (i % 1000 + 1), '1', 12300, 10000, 12300 from n"),
                   {{"f", first}, {"d", at}});
        }
        tx.commit();
        // Refreshes the server's planner statistics after the bulk load. The file engine is left
        // as it is.
        if (server)
            d.execScript(QStringLiteral("analyze"));
    }
    // Each call builds a new service over the same database, clock and session. Lines entered
    // through one instance are found by save through another, and workingIds reads them back from
    // sprk_tmp.
    cy::StockInService service() { return cy::StockInService(*db, clock, session); }
    // 30 working lines: 15 goods in stock in W1 and 15 never received there.
    void enterLines()
    {
        cy::StockInService s = service();
        for (int k = 0; k < 15; ++k) {
            // In-stock and new goods alternate. Even positions get '1.25' and '3', odd positions
            // get '2.5' and '4'.
            s.addLine(QStringLiteral("G%1").arg(k + 1), QStringLiteral("1.25"), QStringLiteral("3"));
            s.addLine(QStringLiteral("G%1").arg(nextNew++), QStringLiteral("2.5"), QStringLiteral("4"));
        }
    }
    // The same lines again, by goods, for the replay.
    void enterSameLines(const QStringList &goods)
    {
        cy::StockInService s = service();
        // Values follow the parity of the position. Goods listed in saved line order therefore
        // repeat enterLines' pairs exactly.
        for (int k = 0; k < goods.size(); ++k)
            s.addLine(goods[k], k % 2 ? QStringLiteral("2.5") : QStringLiteral("1.25"), k % 2 ? QStringLiteral("4") : QStringLiteral("3"));
    }
    QString save()
    {
        cy::StockInService s = service();
        // The document is saved under the number the service previews, and that number is
        // returned.
        return s.save({s.previewNumber(), QStringLiteral("-"), QStringLiteral("供货商"), clock.today(), QStringLiteral("仓库1"), false,
                       QStringLiteral("系统管理员"), QStringLiteral("-")});
    }
    QList<qint64> workingIds()
    {
        QList<qint64> ids;
        cy::Rows r = db->query(QStringLiteral("select ID from sprk_tmp order by ID"));
        while (r.next())
            ids << cy::Rows::toInt64(r.value(0));
        return ids;
    }
};

std::unique_ptr<StockHistory> g_file;
std::unique_ptr<StockHistory> g_server;

// On the server with no host named, the benchmark is skipped with an error and gets nullptr.
// Otherwise the history for that engine is built on first use.
StockHistory *history(benchmark::State &state, bool server)
{
    if (server && qEnvironmentVariableIsEmpty("CYGL_BENCH_PG_HOST")) {
        state.SkipWithError("set CYGL_BENCH_PG_HOST (and _PORT, _USER) to measure on a server");
        return nullptr;
    }
    auto &h = server ? g_server : g_file;
    if (!h)
        h = std::make_unique<StockHistory>(server);
    return h.get();
}

// Every statement an operation sends, with its values, in order.
struct Recorder : cy::StatementObserver
{
    // Only bound statements are kept, each with its values. replay sends the ones without values
    // as scripts.
    QList<std::pair<QString, cy::Params>> statements;
    void beforeStatement(const QString &) override {}
    void beforeBoundStatement(const QString &sql, const cy::Params &params) override { statements.append({sql, params}); }
};

// The CPU time of this thread, in nanoseconds: on a file the engine's work is in it too, and it
// is not disturbed by the other programs of a shared machine as the wall time is.
double threadCpuNs()
{
    // Uses the POSIX clock_gettime call with the calling thread's CPU clock.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Sends recorded statements again with some values replaced; returns the nanoseconds.
double replay(cy::Database &db, QList<std::pair<QString, cy::Params>> statements, const QHash<QString, QString> &texts,
              const QHash<qint64, qint64> &ids, double *cpuNs)
{
    // statements is a copy, so replacing values here leaves the recorder's list unchanged. Integer
    // values found in ids and strings found in texts are swapped; every other value is kept.
    // Substitution happens before the timers start.
    for (auto &[sql, params] : statements)
        for (auto &[name, value] : params) {
            // Only Int and LongLong values are looked up. Any such value equal to a key in ids is
            // swapped, whatever column it is bound to.
            if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
                if (const auto it = ids.constFind(value.toLongLong()); it != ids.cend())
                    value = *it;
            } else if (value.typeId() == QMetaType::QString) {
                if (const auto it = texts.constFind(value.toString()); it != texts.cend())
                    value = *it;
            }
        }
    QElapsedTimer timer;
    timer.start();
    const double cpu = threadCpuNs();
    for (const auto &[sql, params] : std::as_const(statements)) {
        if (params.isEmpty())
            db.execScript(sql); // begin, commit
        else
            db.query(sql, params);
    }
    *cpuNs = threadCpuNs() - cpu;
    return double(timer.nsecsElapsed());
}

// Sorts a copy and takes the element at size / 2, which is the upper middle for an even count: {1,
// 2, 3, 4} gives 3. An empty list gives 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Pairs
{
    std::vector<double> service, raw, serviceCpu, rawCpu;
};

// Ratios are formed within each iteration, service over replay, and the median is taken of those
// ratios rather than of the two totals. Times are reported in microseconds.
void report(benchmark::State &state, const Pairs &p, int statements)
{
    const std::vector<double> &service = p.service;
    const std::vector<double> &raw = p.raw;
    std::vector<double> ratio, cpuRatio;
    for (size_t i = 0; i < service.size(); ++i) {
        ratio.push_back(service[i] / raw[i]);
        cpuRatio.push_back(p.serviceCpu[i] / p.rawCpu[i]);
    }
    state.counters["cpu_ratio"] = median(cpuRatio);
    state.counters["service_us"] = median(service) / 1000;
    state.counters["replay_us"] = median(raw) / 1000;
    state.counters["ratio"] = median(ratio);
    state.counters["statements"] = statements;
}

// The goods of a saved document in line ID order, which is the order enterSameLines needs.
QStringList goodsOf(cy::Database &db, const QString &number)
{
    QStringList out;
    cy::Rows r = db.query(QStringLiteral("select spbh from rkjl where rkdh = :n order by ID"), {{"n", number}});
    while (r.next())
        out << r.text(0);
    return out;
}

// Saving a 30-line stock-in, half new stock rows, half existing, against its statements replayed
// (the same lines entered again, the document under another number).
void stockInSave(benchmark::State &state, bool server)
{
    StockHistory *h = history(state, server);
    if (!h)
        return;
    Pairs p;
    int statements = 0;
    for (auto _ : state) {
        h->enterLines();
        // Working-line ids before the save. Below, they are paired by position with the ids of the
        // lines entered again, so replayed statements that name a working row hit its new
        // counterpart. This relies on both lists being ordered by ID.
        const QList<qint64> before = h->workingIds();
        Recorder recorder;
        h->db->setObserver(&recorder);
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuNs();
        // Only the service's save is observed and timed. Entering lines and the replay stay
        // outside the measured time.
        const QString number = h->save();
        p.serviceCpu.push_back(threadCpuNs() - cpu);
        const double ns = double(timer.nsecsElapsed());
        h->db->setObserver(nullptr);
        h->enterSameLines(goodsOf(*h->db, number));
        const QList<qint64> after = h->workingIds();
        QHash<qint64, qint64> ids;
        for (qsizetype i = 0; i < before.size() && i < after.size(); ++i)
            ids.insert(before[i], after[i]);
        double rawCpu = 0;
        // The saved number maps to the same number plus 'R', so the replay writes a second
        // document. For example, number N becomes NR.
        p.raw.push_back(replay(*h->db, recorder.statements, {{number, number + QStringLiteral("R")}}, ids, &rawCpu));
        p.rawCpu.push_back(rawCpu);
        p.service.push_back(ns);
        statements = int(recorder.statements.size());
        // The service's wall time is given to the benchmark by hand, as UseManualTime requires.
        // The replay and the setup are left out of it.
        state.SetIterationTime(ns / 1e9);
    }
    report(state, p, statements);
}

// Deleting (modify = false) or modifying a 30-line document against its statements replayed on
// a second document of the same lines.
void stockInChange(benchmark::State &state, bool server, bool modify)
{
    StockHistory *h = history(state, server);
    if (!h)
        return;
    Pairs p;
    int statements = 0;
    for (auto _ : state) {
        h->enterLines();
        // Two documents with the same goods. The operation runs on a, and the replay maps a's
        // number to b so that it acts on b. There are no working rows here, so no ids are mapped.
        const QString a = h->save();
        h->enterSameLines(goodsOf(*h->db, a));
        const QString b = h->save();
        cy::StockInService s = h->service();
        const cy::StockInDocument loaded = *s.loadDocument(a);
        QList<cy::StockInLine> lines = loaded.lines;
        // For modify, every line's quantity is raised by 1. Delete ignores these lines.
        for (cy::StockInLine &l : lines)
            l.quantity += cy::Decimal(1);
        Recorder recorder;
        h->db->setObserver(&recorder);
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuNs();
        if (modify)
            s.modifyDocument(loaded, loaded.date.date(), QStringLiteral("100"), lines);
        else
            s.deleteDocument(loaded);
        p.serviceCpu.push_back(threadCpuNs() - cpu);
        const double ns = double(timer.nsecsElapsed());
        h->db->setObserver(nullptr);
        double rawCpu = 0;
        p.raw.push_back(replay(*h->db, recorder.statements, {{a, b}}, {}, &rawCpu));
        p.rawCpu.push_back(rawCpu);
        p.service.push_back(ns);
        statements = int(recorder.statements.size());
        state.SetIterationTime(ns / 1e9);
    }
    report(state, p, statements);
}

void BM_StockInSave_SQLite(benchmark::State &state) { stockInSave(state, false); }
void BM_StockInSave_PostgreSQL(benchmark::State &state) { stockInSave(state, true); }
void BM_StockInDelete_SQLite(benchmark::State &state) { stockInChange(state, false, false); }
void BM_StockInDelete_PostgreSQL(benchmark::State &state) { stockInChange(state, true, false); }
void BM_StockInModify_SQLite(benchmark::State &state) { stockInChange(state, false, true); }
void BM_StockInModify_PostgreSQL(benchmark::State &state) { stockInChange(state, true, true); }
// Iteration counts are fixed because each iteration adds documents to the history and uses up new
// goods: 30 + 20 + 20 enterLines calls per engine stay within the 200 available.
BENCHMARK(BM_StockInSave_SQLite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_StockInSave_PostgreSQL)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_StockInDelete_SQLite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_StockInDelete_PostgreSQL)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_StockInModify_SQLite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_StockInModify_PostgreSQL)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

// The record window's first tab for one month: its 3 000 documents and their 20 000 lines.
void BM_StockInMonth_SQLite(benchmark::State &state)
{
    StockHistory *h = history(state, false);
    cy::StockInService s = h->service();
    // February 2022 is month 25 of the history, so it holds the 3,000 documents dated 2022-02-01
    // and their 20,000 lines.
    const cy::DayPeriod month{QDate(2022, 2, 1), QDate(2022, 2, 28)};
    qsizetype n = 0;
    qint64 docNs = 0, lineNs = 0, cpuDoc = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // std::clock measures the process's CPU time, and it is taken for the document list only.
        const std::clock_t c0 = std::clock();
        n = s.documents(month).size();
        docNs += t.nsecsElapsed();
        cpuDoc += std::clock() - c0;
        t.restart();
        benchmark::DoNotOptimize(s.lines(month).rows.size());
        lineNs += t.nsecsElapsed();
    }
    state.counters["documents"] = double(n);
    state.counters["documents_ms"] = double(docNs) / 1e6 / double(state.iterations());
    state.counters["lines_ms"] = double(lineNs) / 1e6 / double(state.iterations());
    // Clock ticks are turned into milliseconds per iteration.
    state.counters["documents_cpu_ms"] = double(cpuDoc) * 1000.0 / CLOCKS_PER_SEC / double(state.iterations());
}
BENCHMARK(BM_StockInMonth_SQLite)->Unit(benchmark::kMillisecond);

// A 500-line voucher laid out by the renderer to PDF.
void BM_VoucherPdf(benchmark::State &state)
{
    StockHistory *h = history(state, false);
    cy::Database &db = *h->db;
    // V500 is inserted only when it is absent. A second run of this benchmark on the same history
    // therefore reuses it instead of adding the rows again.
    if (db.query(QStringLiteral("select 1 from rkzb where rkdh = 'V500'")).isEmpty()) {
        cy::Transaction tx(db);
        db.exec(QStringLiteral("insert into rkzb (rkdh, ysdh, rkrq, ck, rkzje, ghs, jszt, jbr, cgy, bz) values ('V500', '-', :d, 'W1', "
                               "61500000, 'S1', true, '001', '001', '-')"),
                {{"d", h->clock.now()}});
        // 500 lines, one for each of G1…G500.
        for (int i = 1; i <= 500; ++i)
            db.exec(QStringLiteral("insert into rkjl (rkdh, ysdh, rkrq, spbh, spfl, jj, sl, hj) values ('V500', '-', :d, :g, '1', 12300, "
                                   "100000, 123000)"),
                    {{"d", h->clock.now()}, {"g", QStringLiteral("G%1").arg(i)}});
        tx.commit();
    }
    cy::StockInService s = h->service();
    QTemporaryDir out;
    for (auto _ : state) {
        const cy::ReportTable t = s.voucher(QStringLiteral("V500"));
        // The report 'rkd' is laid out from the reports directory the build defines, filled with
        // the voucher's table, and given czy as a quoted literal.
        std::unique_ptr<cy::report::Report> r =
            cy::makeReport(db, QStringLiteral(QYCY_REPORTS_DIR), QStringLiteral("rkd"), t, {{QStringLiteral("czy"), QStringLiteral("'系统管理员'")}},
                           h->clock.now());
        QString error;
        // Each iteration overwrites the same PDF. A failed export skips the benchmark with the
        // renderer's error text.
        if (!cy::report::exportPdf(*r, out.filePath(QStringLiteral("rkd.pdf")), &error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_VoucherPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace


int main(int argc, char **argv)
{
    // Chooses the offscreen platform unless one is already set, so the widgets can be built
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The goods page and the category tree are widgets, so this benchmark needs a QApplication
    // rather than a QCoreApplication.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fixtures are dropped while the application object still exists, because they hold
    // widgets, databases and temporary directories.
    g_warehouse.reset();
    g_file.reset();
    g_server.reset();
    return 0;
}
