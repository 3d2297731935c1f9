// Stock-takes, the stock query and the warehouse summaries on a database of 50 000 stock rows and
// 2 000 000 stock-in and stock-out lines (CYGL_BENCH_LINES sets the lines per table; 1 000 a day,
// so a month holds about 60 000 of both): 出入库汇总 of one month (Flows), the other summaries
// (Received, Issued, Accounts, SupplierDetail); opening the stock query after 1 000 changed rows
// (QueryOpenAfterChanges) and with nothing to put right (QueryOpenClean); saving a 500-line
// stock-take with the tick (SaveStockTake) and 修正库存 of ten pending stock-takes of 500 lines
// (ApplyPending) against the same statements sent raw (RawSaveStockTake, RawApplyPending); the
// stock invariant of `cygl check` (Check). SQLite by default; the server of CYGL_BENCH_PG_HOST when
// it is set.

#include "benchdb.h"

#include "office/stockledger.h"
#include "office/stockqueryservice.h"
#include "office/stocktakeservice.h"
#include "office/warehousesummaryservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/integritycheck.h"
#include "core/numbering.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds one shared store on first use and runs every benchmark against it. The store is one
// SQLite file or one server database, with 50 000 goods and the generated stock-in and stock-out
// lines. The summary benchmarks time the warehouse summary service over the month that
// store().month() picks. The stock query benchmarks time refreshAmounts() and totals() apart and
// together. The stock-take benchmarks prepare working lines with take500() outside the timed part,
// then time the service's save or applyPending() against the same steps written by hand, with
// Counter counting the statements. Each stock-take benchmark starts at its own round (0, 20, 40 or
// 80), so each begins on its own block of 500 goods.
bool onServer()
{
    // An empty value counts the same as an unset one, so the file is used.
    return !qEnvironmentVariableIsEmpty("CYGL_BENCH_PG_HOST");
}

// Wraps a Decimal in a QVariant so it goes into a parameter list as its own type.
QVariant dec(cy::Decimal d)
{
    return QVariant::fromValue(d);
}

// Counts the statements of the measured part.
struct Counter : cy::StatementObserver
{
    // Registers itself on construction and clears the observer on destruction, so only statements
    // run while a Counter lives are counted.
    explicit Counter(cy::Database &db) : m_db(db) { db.setObserver(this); }
    ~Counter() override { m_db.setObserver(nullptr); }
    // Adds one before each statement runs; the statement text is not looked at.
    void beforeStatement(const QString &) override { ++count; }
    int count = 0;
    // Held by reference, so a Counter must not outlive its Database.
    cy::Database &m_db;
};

const QDate kFirstDay(2022, 1, 1);
const int kPerDay = 1000;

// One warehouse W1, 50 000 goods G1… with a stock row each at 2.00, a supplier, and the lines of
// stock-ins and stock-outs of 30 lines each, kPerDay a day from kFirstDay on.
struct Store
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(18, 30))};
    cy::Session session{cy::Program::BackOffice};
    // Lines per table, which month() uses to find the middle of the dates.
    qint64 lines;

    Store(int goods, qint64 perTable) : lines(perTable)
    {
        db = cy::bench::pristineDatabase(onServer(), QStringLiteral("bench_stocktake"), dir);
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        // All seeding runs in one transaction and is committed at the end.
        cy::Transaction tx(*db);
        db->exec(QStringLiteral("insert into ckb (ckbh, ckmc) values ('W1', '一号仓库')"));
        db->exec(QStringLiteral("insert into ghs (ghsbh, ghsmc) values ('S1', '供货商')"));
        // The new category's key, bound as text to both the goods rows and the lines.
        const QString category = QString::number(db->insert(QStringLiteral("insert into spflb (flmc, flid) values ('分类', 0)")));
        // True on SQLite; it picks the SQL dialect of each generated expression below.
        const bool file = db->isSqlite();
        const QString goodsNumber = file ? QStringLiteral("'G' || i") : QStringLiteral("'G' || i::text");
        // The recursive query counts 1 to :n, so 50 000 goods give G1 to G50000, named 商品G1 and so
        // on, with short name SPG1 and so on.
        db->exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < :n) "
                                "insert into spb (spbh, spflbh, spmc, spjp, pp, gg, jldw, jj, cd, hw, bz) "
                                "select %1, :c, '商品' || %1, 'SP' || %1, '品牌', '500g', '袋', :jj, '-', '-', '-' from n")
                     .arg(goodsNumber),
                 {{"n", goods}, {"c", category}, {"jj", dec(cy::Decimal(2))}});
        // One stock row per goods item, with quantity 1 000 000 and amount 2 000 000, which is the
        // 2.00 unit price of spb.
        db->exec(QStringLiteral("insert into kcb (ssck, spbh, spflbh, jldw, jj, sl, hj) select 'W1', spbh, spflbh, jldw, jj, :sl, :hj from spb"),
                 {{"sl", dec(cy::Decimal(1000000))}, {"hj", dec(cy::Decimal(2000000))}});
        // Cycles the lines through the goods: i = 0 gives G1, i = 49 999 gives G50000, and i = 50
        // 000 gives G1 again.
        const QString item = file ? QStringLiteral("'G' || (1 + i % :g)") : QStringLiteral("'G' || (1 + i % :g)::text");
        const QString day = file ? QStringLiteral("datetime(:d, '+' || (i / %1) || ' days')").arg(kPerDay)
                                 : QStringLiteral("(cast(:d as timestamp) + (i / %1) * interval '1 day')").arg(kPerDay);
        // The same generator fills the stock-in lines (rk) and the stock-out lines (ck), perTable
        // of each.
        for (const char *kind : {"rk", "ck"}) {
            const bool in = QLatin1String(kind) == QLatin1String("rk");
            // The document number is the kind followed by i / 30 padded to six digits, so i = 95
            // gives rk000003 and each document has 30 lines.
            const QString doc = file ? QStringLiteral("'%1' || substr('000000' || (i / 30), -6)").arg(QLatin1String(kind))
                                     : QStringLiteral("'%1' || lpad((i / 30)::text, 6, '0')").arg(QLatin1String(kind));
            // Counting from 0 while i + 1 < :n yields exactly :n rows; each line is one unit at
            // 2.00.
            db->exec(in ? QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < :n) "
                                         "insert into rkjl (rkdh, ysdh, rkrq, spbh, spfl, jj, sl, hj) "
                                         "select %1, '-', %2, %3, :c, :jj, :sl, :jj from n")
                                  .arg(doc, day, item)
                        : QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < :n) "
                                         "insert into ckjl (ckdh, ysdh, ckrq, spbh, spfl, jj, sl, hj, ckfl, ssck) "
                                         "select %1, '-', %2, %3, :c, :jj, :sl, :jj, '1', 'W1' from n")
                                  .arg(doc, day, item),
                     {{"n", perTable}, {"g", goods}, {"c", category}, {"d", QDateTime(kFirstDay, QTime(8, 0))},
                      {"jj", dec(cy::Decimal(2))}, {"sl", dec(cy::Decimal(1))}});
        }
        // One header per document, built from its lines: the earliest date and the sum of the
        // amounts, with the flag set true.
        db->exec(QStringLiteral("insert into rkzb (rkdh, ysdh, rkrq, ck, rkzje, ghs, jszt, jbr, cgy, bz) "
                                "select rkdh, '-', min(rkrq), 'W1', sum(hj), 'S1', :t, '001', '001', '-' from rkjl group by rkdh"),
                 {{"t", true}});
        db->exec(QStringLiteral("insert into ckzb (ckdh, ysdh, ckrq, ckzje, lhbm, lhr, cgy, ckfl, bz) "
                                "select ckdh, '-', min(ckrq), sum(hj), '厨房', '张丽', '001', '1', '-' from ckjl group by ckdh"));
        tx.commit();
        // On a server, statistics are gathered so queries on the freshly loaded tables get
        // realistic plans.
        if (!file)
            db->execScript(QStringLiteral("analyze"));
    }

    // The month in the middle of the lines.
    cy::DayPeriod month() const
    {
        // Half the days the lines span: with 1 000 000 lines a table, 1 000 000 / 1 000 / 2 = 500
        // days after 2022-01-01 is 2023-05-16, giving May 2023.
        const QDate middle = kFirstDay.addDays(int(lines / kPerDay / 2));
        const QDate first(middle.year(), middle.month(), 1);
        // The last day is the first of the next month minus one, so month lengths and leap years
        // come out right.
        return {first, first.addMonths(1).addDays(-1)};
    }
};

Store &store()
{
    // Built on the first call, by whichever benchmark runs first, and shared by all. A
    // CYGL_BENCH_LINES value that is unset, zero or not a number gives 1 000 000 lines per table.
    static Store s(50000, qEnvironmentVariableIntValue("CYGL_BENCH_LINES") ? qEnvironmentVariableIntValue("CYGL_BENCH_LINES") : 1000000);
    return s;
}

void BM_Flows(benchmark::State &state)
{
    Store &s = store();
    // The service is made once outside the loop, so only the query itself is timed.
    const cy::WarehouseSummaryService w(*s.db, s.session);
    qsizetype rows = 0;
    for (auto _ : state)
        rows = w.flows(s.month()).rows.size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_Flows)->Unit(benchmark::kMillisecond);

void BM_Received(benchmark::State &state)
{
    Store &s = store();
    const cy::WarehouseSummaryService w(*s.db, s.session);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.received(s.month(), cy::WarehouseSummaryService::ReceiptBy::Supplier, QStringLiteral("S1")).rows.size());
}
BENCHMARK(BM_Received)->Unit(benchmark::kMillisecond);

void BM_Issued(benchmark::State &state)
{
    Store &s = store();
    const cy::WarehouseSummaryService w(*s.db, s.session);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.issued(s.month()).rows.size());
}
BENCHMARK(BM_Issued)->Unit(benchmark::kMillisecond);

void BM_Accounts(benchmark::State &state)
{
    Store &s = store();
    const cy::WarehouseSummaryService w(*s.db, s.session);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.accounts().rows.size());
}
BENCHMARK(BM_Accounts)->Unit(benchmark::kMillisecond);

void BM_SupplierDetail(benchmark::State &state)
{
    Store &s = store();
    const cy::WarehouseSummaryService w(*s.db, s.session);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.supplierDetail(s.month(), QStringLiteral("S1")).rows.size());
}
BENCHMARK(BM_SupplierDetail)->Unit(benchmark::kMillisecond);

void BM_QueryOpenAfterChanges(benchmark::State &state)
{
    Store &s = store();
    cy::StockQueryService q(*s.db, s.session);
    int changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Raises the amount of every 50th stock row by ID, so those rows no longer match what
        // refreshAmounts() computes. With IDs 1 to 50 000 that is 1 000 rows.
        s.db->exec(QStringLiteral("update kcb set hj = hj + :d where ID % 50 = 0"), {{"d", dec(cy::Decimal(1))}});
        state.ResumeTiming();
        // Returns how many rows it changed; the counter reports the last iteration's count.
        changed = q.refreshAmounts();
        benchmark::DoNotOptimize(q.totals().rows.size());
    }
    state.counters["changed"] = changed;
}
BENCHMARK(BM_QueryOpenAfterChanges)->Unit(benchmark::kMillisecond);

// The two halves of an opening: the amounts looked over, the totals read.
void BM_RefreshClean(benchmark::State &state)
{
    Store &s = store();
    cy::StockQueryService q(*s.db, s.session);
    // A first, untimed call puts right any drift other benchmarks left, so each timed call finds
    // nothing to change.
    q.refreshAmounts();
    for (auto _ : state)
        benchmark::DoNotOptimize(q.refreshAmounts());
}
BENCHMARK(BM_RefreshClean)->Unit(benchmark::kMillisecond);

void BM_Totals(benchmark::State &state)
{
    Store &s = store();
    cy::StockQueryService q(*s.db, s.session);
    for (auto _ : state)
        benchmark::DoNotOptimize(q.totals().rows.size());
}
BENCHMARK(BM_Totals)->Unit(benchmark::kMillisecond);

void BM_QueryOpenClean(benchmark::State &state)
{
    Store &s = store();
    cy::StockQueryService q(*s.db, s.session);
    q.refreshAmounts();
    for (auto _ : state) {
        // After the warm-up, any nonzero count means the stock was changed in between, and the run
        // is reported as an error.
        if (q.refreshAmounts() != 0)
            state.SkipWithError("rows to put right on a clean stock");
        benchmark::DoNotOptimize(q.totals().rows.size());
    }
}
BENCHMARK(BM_QueryOpenClean)->Unit(benchmark::kMillisecond);

// 500 working lines of different goods, each counted, outside the measured time.
QString take500(Store &s, int round)
{
    // Used only for the page number; the working lines are written directly into pdlsb.
    cy::StockTakeService t(*s.db, s.clock, s.session);
    const QString n = t.previewNumber();
    s.db->transaction([&] {
        for (int k = 0; k < 500; ++k) {
            // Round r takes goods G(500r+1) to G(500r+500), wrapping at 50 000: round 0 gives G1
            // to G500, round 20 gives G10001 to G10500.
            const QString g = QStringLiteral("G%1").arg(1 + (round * 500 + k) % 50000);
            // Each line copies the book quantity from kcb and counts one less, so applying it
            // lowers that stock row by one unit.
            s.db->exec(QStringLiteral("insert into pdlsb (pdrq, pddh, hpbh, txm, hpmc, kcsl, pdsl, wcsl, ck, czy) "
                                      "select :d, :n, spbh, spbh, '商品', sl, sl - :one, :minus, 'W1', '001' from kcb where ssck = 'W1' and spbh = :g"),
                       {{"d", s.clock.now()}, {"n", n}, {"g", g}, {"one", dec(cy::Decimal(1))}, {"minus", dec(cy::Decimal(-1))}});
        }
    });
    return n;
}

void BM_SaveStockTake(benchmark::State &state)
{
    Store &s = store();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString n = take500(s, round++);
        cy::StockTakeService t(*s.db, s.clock, s.session);
        state.ResumeTiming();
        // The third field is true here; the ApplyPending setups pass false, which leaves the
        // stock-take for applyPending().
        t.save({n, s.clock.today(), true});
    }
}
BENCHMARK(BM_SaveStockTake)->Unit(benchmark::kMillisecond);

// The statements a save needs, written by hand: the lines, the number, the header, the stock rows
// locked and read on a server, the stock changed, the stored lines, the working lines deleted.
void BM_RawSaveStockTake(benchmark::State &state)
{
    Store &s = store();
    cy::Database &db = *s.db;
    // Starting at round 20 keeps the first runs off the goods that BM_SaveStockTake's first runs
    // changed.
    int round = 20;
    for (auto _ : state) {
        state.PauseTiming();
        const QString page = take500(s, round++);
        state.ResumeTiming();
        db.transaction([&] {
            struct L
            {
                qint64 id;
                QString goods;
                cy::Decimal book, counted;
            };
            QList<L> lines;
            // This page's working lines for operator 001, in key order, which is also the order of
            // the later updates and deletes.
            cy::Rows r = db.query(QStringLiteral("select ID, hpbh, kcsl, pdsl from pdlsb where pddh = :n and czy = '001' order by ID"), {{"n", page}});
            while (r.next())
                lines.append({cy::Rows::toInt64(r.value(0)), r.text(1), r.decimal(2), r.decimal(3)});
            // The number is taken inside the same transaction as the header that stores it.
            const QString number = cy::Numbering(db, s.clock).nextStockTakeNumber(QStringLiteral("001"));
            db.exec(QStringLiteral("insert into kcpd (pdrq, pddh, zt, czy) values (:a, :b, :c, '001')"), {{"a", s.clock.now()}, {"b", number}, {"c", true}});
            QStringList keys;
            cy::Params p;
            for (const L &l : lines) {
                // One named parameter per line (g0, g1 and so on), joined with or, so all 500
                // stock rows come back in a single query.
                keys << QStringLiteral("spbh = :g%1").arg(p.size());
                p.append({QStringLiteral("g%1").arg(p.size()), l.goods});
            }
            // On a server the rows are locked with for update in ssck, spbh order before they
            // change; SQLite gets the same query without the lock clause.
            cy::Rows k = db.query(QStringLiteral("select spbh, jj, sl from kcb where ssck = 'W1' and (%1) order by ssck, spbh%2")
                                      .arg(keys.join(QStringLiteral(" or ")), db.isSqlite() ? QString() : QStringLiteral(" for update")),
                                  p);
            QHash<QString, std::pair<cy::Decimal, cy::Decimal>> rows;
            while (k.next())
                rows.insert(k.text(0), {k.decimal(1), k.decimal(2)});
            for (const L &l : lines) {
                const auto [price, quantity] = rows.value(l.goods);
                // Worked case: price 2.00, quantity 1 000 000, counted minus book −1 gives a
                // quantity of 999 999 and an amount of 1 999 998.
                const cy::Decimal q = quantity + (l.counted - l.book);
                db.exec(QStringLiteral("update kcb set sl = sl + :d, hj = :h where ssck = 'W1' and spbh = :g"),
                        {{"d", dec(l.counted - l.book)}, {"h", dec(price * q)}, {"g", l.goods}});
                db.exec(QStringLiteral("insert into pdjl (pdrq, pddh, hpbh, txm, kcsl, pdsl, wcsl, ck) values (:a, :b, :c, :c, :e, :f, :g, 'W1')"),
                        {{"a", s.clock.now()}, {"b", number}, {"c", l.goods}, {"e", dec(l.book)}, {"f", dec(l.counted)}, {"g", dec(l.counted - l.book)}});
                // Each working line is removed by its key once its stock row and its stored line
                // are written.
                db.exec(QStringLiteral("delete from pdlsb where ID = :id"), {{"id", l.id}});
            }
        });
    }
}
BENCHMARK(BM_RawSaveStockTake)->Unit(benchmark::kMillisecond);

void BM_ApplyPending(benchmark::State &state)
{
    Store &s = store();
    int round = 40;
    for (auto _ : state) {
        state.PauseTiming();
        // Ten stock-takes are saved without the tick outside the timed part, so they are pending
        // when applyPending() runs.
        for (int i = 0; i < 10; ++i) {
            const QString n = take500(s, round++);
            cy::StockTakeService(*s.db, s.clock, s.session).save({n, s.clock.today(), false});
        }
        cy::StockTakeService t(*s.db, s.clock, s.session);
        state.ResumeTiming();
        Counter c(*s.db);
        // applyPending() returns how many stock-takes it applied; anything but 10 is reported as
        // an error.
        if (t.applyPending() != 10)
            state.SkipWithError("not every stock-take applied");
        // The count covers only the applyPending() call, since the Counter is made after the
        // setup.
        state.counters["statements"] = c.count;
    }
}
BENCHMARK(BM_ApplyPending)->Unit(benchmark::kMillisecond);

// 修正库存 by hand: each pending stock-take claimed, its lines read, the stock rows locked and read
// on a server, each row changed.
void BM_RawApplyPending(benchmark::State &state)
{
    Store &s = store();
    cy::Database &db = *s.db;
    int round = 80;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10; ++i) {
            const QString n = take500(s, round++);
            cy::StockTakeService(db, s.clock, s.session).save({n, s.clock.today(), false});
        }
        state.ResumeTiming();
        Counter c(db);
        db.transaction([&] {
            QStringList pending;
            // Pending stock-takes are those with zt false, taken in key order.
            cy::Rows p = db.query(QStringLiteral("select pddh from kcpd where zt = :f order by ID"), {{"f", false}});
            while (p.next())
                pending << p.text(0);
            QList<std::pair<QString, cy::Decimal>> diffs;
            for (const QString &n : pending) {
                // The zt = false condition in the update claims each stock-take only while it is
                // still pending.
                db.exec(QStringLiteral("update kcpd set zt = :t where pddh = :n and zt = :f"), {{"t", true}, {"n", n}, {"f", false}});
                cy::Rows l = db.query(QStringLiteral("select hpbh, kcsl, pdsl from pdjl where pddh = :n order by ID"), {{"n", n}});
                while (l.next())
                    diffs.append({l.text(0), l.decimal(2) - l.decimal(1)});
            }
            // Works in batches of 500 so no lookup query binds more than 500 parameters: 10
            // stock-takes of 500 lines give 5 000 differences and 10 batches.
            for (qsizetype from = 0; from < diffs.size(); from += 500) {
                QStringList keys;
                cy::Params kp;
                for (qsizetype i = from; i < std::min(diffs.size(), from + 500); ++i) {
                    keys << QStringLiteral("spbh = :g%1").arg(kp.size());
                    kp.append({QStringLiteral("g%1").arg(kp.size()), diffs.at(i).first});
                }
                cy::Rows k = db.query(QStringLiteral("select spbh, jj, sl from kcb where ssck = 'W1' and (%1) order by ssck, spbh%2")
                                          .arg(keys.join(QStringLiteral(" or ")), db.isSqlite() ? QString() : QStringLiteral(" for update")),
                                      kp);
                QHash<QString, std::pair<cy::Decimal, cy::Decimal>> rows;
                while (k.next())
                    rows.insert(k.text(0), {k.decimal(1), k.decimal(2)});
                for (qsizetype i = from; i < std::min(diffs.size(), from + 500); ++i) {
                    const auto [price, quantity] = rows.value(diffs.at(i).first);
                    // The amount is recomputed from the price and quantity read for this batch,
                    // plus the difference.
                    db.exec(QStringLiteral("update kcb set sl = sl + :d, hj = :h where ssck = 'W1' and spbh = :g"),
                            {{"d", dec(diffs.at(i).second)}, {"h", dec(price * (quantity + diffs.at(i).second))}, {"g", diffs.at(i).first}});
                }
            }
        });
        state.counters["statements"] = c.count;
    }
}
BENCHMARK(BM_RawApplyPending)->Unit(benchmark::kMillisecond);

void BM_Check(benchmark::State &state)
{
    Store &s = store();
    qsizetype found = 0;
    // Each iteration runs the whole check; the counter reports the problems the last run found.
    for (auto _ : state)
        found = cy::IntegrityCheck::run(*s.db).size();
    state.counters["problems"] = double(found);
}
// The run count is fixed at two.
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // Created before any benchmark runs, so the Qt objects the store and the services use exist
    // when the store is first built.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
