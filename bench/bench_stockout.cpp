// Stock-outs and returns on a database of 50 000 stock rows and 1 000 000 stock-out lines: saving
// a 30-line stock-out through its service against its own statements replayed through the
// engine's own library on the same connection (SaveStockOut), and a return (SaveReturn); the
// stock picker's queries by warehouse
// and by keyword (PickerByWarehouse, PickerByKeyword); and the concurrency run (ConcurrencyRun):
// two tills each saving 200 stock-outs of the same 10 goods while a third receives them, with the
// final stock, the failures and what `cygl check` finds as counters. SQLite by default; the server
// of CYGL_BENCH_PG_HOST when it is set.

#include "benchdb.h"
#include "rawreplay.h"

#include "office/returnservice.h"
#include "office/stockinservice.h"
#include "office/stockledger.h"
#include "office/stockoutservice.h"
#include "office/stockpickservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/integritycheck.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

bool onServer()
{
    return !qEnvironmentVariableIsEmpty("CYGL_BENCH_PG_HOST");
}

QVariant dec(cy::Decimal d)
{
    return QVariant::fromValue(d);
}

// One warehouse W1, 50 000 goods G1… each with a stock row of a large quantity at 2.00, a supplier,
// and 1 000 000 stock-out lines in documents of 30 lines.
struct Store
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(18, 30))};
    cy::Session session{cy::Program::BackOffice};
    QString handler;

    explicit Store(int goods, qint64 lines, const QString &name)
    {
        db = cy::bench::pristineDatabase(onServer(), name, dir);
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        handler = session.op().name;
        cy::Transaction tx(*db);
        db->exec(QStringLiteral("insert into ckb (ckbh, ckmc) values ('W1', '一号仓库')"));
        db->exec(QStringLiteral("insert into ghs (ghsbh, ghsmc) values ('S1', '供货商')"));
        db->exec(QStringLiteral("insert into zzbmb (bmbh, bmmc) values ('B1', '厨房')"));
        const QString category = QString::number(db->insert(QStringLiteral("insert into spflb (flmc, flid) values ('分类', 0)")));
        const QString goodsNumber = db->isSqlite() ? QStringLiteral("'G' || i") : QStringLiteral("'G' || i::text");
        db->exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < :n) "
                                "insert into spb (spbh, spflbh, spmc, spjp, pp, gg, jldw, jj, cd, hw, bz) "
                                "select %1, :c, '商品' || %1, 'SP' || %1, '品牌', '500g', '袋', :jj, '-', '-', '-' from n")
                     .arg(goodsNumber),
                 {{"n", goods}, {"c", category}, {"jj", dec(cy::Decimal(2))}});
        db->exec(QStringLiteral("insert into kcb (ssck, spbh, spflbh, jldw, jj, sl, hj) select 'W1', spbh, spflbh, jldw, jj, :sl, :hj from spb"),
                 {{"sl", dec(cy::Decimal(1000000))}, {"hj", dec(cy::Decimal(2000000))}});
        if (lines > 0) {
            // Numbers of the series' own shape, on a day long past.
            const QString doc = db->isSqlite() ? QStringLiteral("'2023010101' || substr('000000' || (i / 30), -6)")
                                               : QStringLiteral("'2023010101' || lpad((i / 30)::text, 6, '0')");
            const QString item = db->isSqlite() ? QStringLiteral("'G' || (1 + i % :g)") : QStringLiteral("'G' || (1 + i % :g)::text");
            db->exec(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < :n) "
                                    "insert into ckjl (ckdh, ysdh, ckrq, spbh, spfl, jj, sl, hj, ckfl, ssck) "
                                    "select %1, '-', :d, %2, :c, :jj, :sl, :jj, '1', 'W1' from n")
                         .arg(doc, item),
                     {{"n", lines}, {"g", goods}, {"c", category}, {"d", QDateTime(QDate(2023, 1, 1), QTime(8, 0))}, {"jj", dec(cy::Decimal(2))},
                      {"sl", dec(cy::Decimal(1))}});
            db->exec(QStringLiteral("insert into ckzb (ckdh, ysdh, ckrq, ckzje, lhbm, lhr, cgy, ckfl, bz) "
                                    "select ckdh, '-', min(ckrq), sum(hj), '厨房', '张丽', '001', '1', '-' from ckjl group by ckdh"));
        }
        tx.commit();
        if (!db->isSqlite())
            db->execScript(QStringLiteral("analyze"));
    }
};

// Made on first use; dropped at the end of main() while the application object still exists.
std::unique_ptr<Store> g_store;

Store &store()
{
    if (!g_store)
        g_store = std::make_unique<Store>(
            50000, qEnvironmentVariableIntValue("CYGL_BENCH_LINES") ? qEnvironmentVariableIntValue("CYGL_BENCH_LINES") : 1000000,
            QStringLiteral("bench_stockout"));
    return *g_store;
}

// 30 working lines of different goods, picked outside the measured time.
void pick30(Store &s, bool isReturn, int round)
{
    for (int k = 0; k < 30; ++k) {
        const QString g = QStringLiteral("G%1").arg(1 + (round * 30 + k) % 50000);
        if (isReturn)
            cy::ReturnService(*s.db, s.clock, s.session).pickLine(QStringLiteral("W1"), g, QStringLiteral("1"));
        else
            cy::StockOutService(*s.db, s.clock, s.session).pickLine(QStringLiteral("W1"), g, QStringLiteral("1"));
    }
}

// The keys of the working lines picked so far, in order.
QList<qint64> workLines(Store &s)
{
    QList<qint64> ids;
    cy::Rows r = s.db->query(QStringLiteral("select ID from ckjl_tmp order by ID"));
    while (r.next())
        ids << cy::Rows::toInt64(r.value(0));
    return ids;
}

// A 30-line stock-out saved, against its replay. After each the document goes, the 30 stock rows
// get back the unit at 2.00 each issued, and the same goods are picked again; the replay is given
// the new working lines' keys.
void BM_SaveStockOut(benchmark::State &state)
{
    Store &s = store();
    const int round = 0;
    QString number;
    auto restore = [&] {
        s.db->transaction([&] {
            s.db->exec(QStringLiteral("delete from ckjl where ckdh = :n"), {{"n", number}});
            s.db->exec(QStringLiteral("delete from ckzb where ckdh = :n"), {{"n", number}});
            for (int k = 0; k < 30; ++k)
                s.db->exec(QStringLiteral("update kcb set sl = sl + :q, hj = hj + :a where ssck = 'W1' and spbh = :g"),
                           {{"q", dec(cy::Decimal(1))}, {"a", dec(cy::Decimal(2))}, {"g", QStringLiteral("G%1").arg(1 + (round * 30 + k) % 50000)}});
        });
        pick30(s, false, round);
    };
    // Each run starts from no working lines and leaves none.
    const QString clear = QStringLiteral("delete from ckjl_tmp");
    s.db->exec(clear);
    pick30(s, false, round);
    QList<qint64> current = workLines(s); // the working lines the next run takes
    QList<qint64> served;                 // those the service took
    cy::bench::againstReplay(
        state, *s.db,
        [&] {
            served = current;
            cy::StockOutService out(*s.db, s.clock, s.session);
            number = out.save({out.previewNumber(), QStringLiteral("-"), QStringLiteral("厨房"), s.clock.today(), QStringLiteral("张丽"),
                               QStringLiteral("-")});
        },
        [&] {
            restore();
            current = workLines(s);
        },
        [&](QList<cy::bench::Statement> &statements, cy::bench::RawReplay &) {
            QHash<qint64, qint64> keys;
            for (qsizetype i = 0; i < served.size() && i < current.size(); ++i)
                keys.insert(served[i], current[i]);
            for (auto &[sql, params] : statements)
                for (auto &[name, value] : params)
                    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
                        value = keys.value(value.toLongLong(), value.toLongLong());
        },
        [](const cy::bench::RawReplay &replay) {
            return replay.changedOf(QStringLiteral("insert into ckjl ")) == 30 && replay.changedOf(QStringLiteral("update kcb")) == 30
                && replay.changedOf(QStringLiteral("delete from ckjl_tmp")) == 30;
        });
    s.db->exec(clear);
}
BENCHMARK(BM_SaveStockOut)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveReturn(benchmark::State &state)
{
    Store &s = store();
    int round = 500;
    for (auto _ : state) {
        state.PauseTiming();
        pick30(s, true, round++);
        cy::ReturnService ret(*s.db, s.clock, s.session);
        state.ResumeTiming();
        ret.save({ret.previewNumber(), QStringLiteral("供货商"), QStringLiteral("-"), s.clock.today(), s.handler, QStringLiteral("-")});
    }
}
BENCHMARK(BM_SaveReturn)->Unit(benchmark::kMillisecond);

void BM_PickerByWarehouse(benchmark::State &state)
{
    Store &s = store();
    cy::StockPickService p(*s.db, s.session, cy::PickFor::StockOut);
    qsizetype found = 0;
    for (auto _ : state)
        found = p.inWarehouse(QStringLiteral("W1")).size();
    state.counters["rows"] = double(found);
}
BENCHMARK(BM_PickerByWarehouse)->Unit(benchmark::kMillisecond);

void BM_PickerByKeyword(benchmark::State &state)
{
    Store &s = store();
    cy::StockPickService p(*s.db, s.session, cy::PickFor::StockOut);
    qsizetype found = 0;
    for (auto _ : state)
        found = p.search(cy::StockPickService::By::ShortName, QStringLiteral("SPG123")).size();
    state.counters["rows"] = double(found);
}
BENCHMARK(BM_PickerByKeyword)->Unit(benchmark::kMillisecond);

// Two tills each save 200 stock-outs of goods G1…G10 (one of each) while a third receives 200
// stock-ins of the same goods at the stock price; the stock must come to received − issued.
void BM_ConcurrencyRun(benchmark::State &state)
{
    for (auto _ : state) {
        Store s(10, 0, QStringLiteral("bench_stockout_race"));
        // The second issuing till is operator 002, so each till saves its own working lines.
        s.db->exec(QStringLiteral("insert into yhb (BH, czyxm, czyzt) values ('002', '仓管员', :on)"), {{"on", true}});
        s.db->exec(QStringLiteral("insert into passxm (BH, yhm, xmbh, qx) values ('002', '', 'ck_ll', :on)"), {{"on", true}});
        // The starting stock comes from a stock-in of its own, so every movement is on record.
        s.db->exec(QStringLiteral("delete from kcb"));
        {
            cy::StockInService in(*s.db, s.clock, s.session);
            for (int g = 1; g <= 10; ++g)
                in.addLine(QStringLiteral("G%1").arg(g), QStringLiteral("2"), QStringLiteral("1000"));
            in.save({in.previewNumber(), QStringLiteral("-"), QStringLiteral("供货商"), s.clock.today(), QStringLiteral("一号仓库"), true, s.handler,
                     QStringLiteral("-")});
        }
        const cy::DbConfig config = s.db->config();
        std::atomic<int> failures{0}, deadlocks{0}, serialization{0}, refusals{0};
        const auto till = [&](int kind) {
            cy::Database db(config);
            db.open();
            cy::Session me{cy::Program::BackOffice};
            me.setOperator(*cy::OperatorService(db).findByNumber(kind == 1 ? QStringLiteral("002") : QStringLiteral("001")));
            for (int i = 0; i < 200; ++i) {
                try {
                    if (kind == 2) {
                        cy::StockInService in(db, s.clock, me);
                        for (int g = 1; g <= 10; ++g)
                            in.addLine(QStringLiteral("G%1").arg(g), QStringLiteral("2"), QStringLiteral("2"));
                        in.save({in.previewNumber(), QStringLiteral("-"), QStringLiteral("供货商"), s.clock.today(), QStringLiteral("一号仓库"),
                                 true, s.handler, QStringLiteral("-")});
                    } else {
                        cy::StockOutService out(db, s.clock, me);
                        for (int g = 1; g <= 10; ++g)
                            out.pickLine(QStringLiteral("W1"), QStringLiteral("G%1").arg(g), QStringLiteral("1"));
                        out.save({out.previewNumber(), QStringLiteral("-"), QStringLiteral("厨房"), s.clock.today(), QStringLiteral("张丽"),
                                  QStringLiteral("-")});
                    }
                } catch (const cy::UserError &) {
                    ++refusals;
                } catch (const cy::DbError &e) {
                    ++failures;
                    if (e.nativeCode() == QLatin1String("40001"))
                        ++serialization;
                    if (e.nativeCode() == QLatin1String("40P01"))
                        ++deadlocks;
                }
            }
        };
        std::thread a(till, 0), b(till, 1), c(till, 2);
        a.join();
        b.join();
        c.join();
        const cy::Decimal issued = cy::Rows::toDecimal(s.db->scalar(QStringLiteral("select coalesce(sum(sl), 0) from ckjl")));
        const cy::Decimal received = cy::Rows::toDecimal(s.db->scalar(QStringLiteral("select coalesce(sum(sl), 0) from rkjl")));
        const cy::Decimal stock = cy::Rows::toDecimal(s.db->scalar(QStringLiteral("select sum(sl) from kcb")));
        state.counters["issued"] = double(issued.raw()) / cy::Decimal::Scale;
        state.counters["received"] = double(received.raw()) / cy::Decimal::Scale;
        state.counters["stock_off"] = double((stock - (received - issued)).raw()) / cy::Decimal::Scale;
        state.counters["failures"] = double(failures.load());
        state.counters["deadlocks"] = double(deadlocks.load());
        // Saves still in conflict after every re-run the transaction allows.
        state.counters["serialization"] = double(serialization.load());
        state.counters["refusals"] = double(refusals.load());
        state.counters["check_problems"] = double(cy::IntegrityCheck::run(*s.db).size());
    }
}
BENCHMARK(BM_ConcurrencyRun)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_store.reset();
    return 0;
}
