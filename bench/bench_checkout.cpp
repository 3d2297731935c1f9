// Settling a table of 30 lines against the very statements it sends, replayed through the
// engine's own library, on the embedded file and, when CYGL_BENCH_PG_HOST names a server, on
// PostgreSQL.

#include "benchdb.h"
#include "rawreplay.h"

#include "office/databasesetup.h"
#include "sales/checkoutservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/schema.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(19, 0))};
    cy::Session session{cy::Program::FrontDesk};
    int round = 0;

    explicit Setup(bool server)
    {
        db = cy::bench::pristineDatabase(server, QStringLiteral("cygl_bench"), dir);
        session.setOperator(*cy::OperatorService(*db).findByNumber(QStringLiteral("001")));
        db->exec(QStringLiteral("insert into ygxx (fwybh, fwyxm) values ('01', 'waiter')"));
        for (int d = 1; d <= 30; ++d)
            db->exec(QStringLiteral("insert into cdxm (cd_bh, cd_mc, fl_bh, cd_dw, cd_dj) values (:bh, :mc, '01', 'p', :dj)"),
                     {{"bh", QStringLiteral("%1").arg(d, 4, 10, QLatin1Char('0'))},
                      {"mc", QStringLiteral("dish %1").arg(d)},
                      {"dj", QVariant::fromValue(cy::Decimal(10 + d))}});
        db->exec(QStringLiteral("insert into ctdw (ct_bh, ct_th, ct_zt, ct_fwybh) values ('1', 'T1', '0', '01')"));
    }

    // A table opened with 30 lines, as ordering leaves it.
    void seat()
    {
        cy::Transaction tx(*db);
        db->exec(QStringLiteral("update ctdw set ct_zt = '3' where ct_th = 'T1'"));
        db->exec(QStringLiteral("insert into ktjl (ct_th, ktsj, sfzt) values ('T1', :t, :y)"), {{"t", clock.now()}, {"y", true}});
        for (int d = 1; d <= 30; ++d)
            db->exec(QStringLiteral("insert into dcqrjl (ddid, ct_th, cd_bh, cd_mc, cd_jg, cd_sl, sc_qr, js_sl, hj, fwymc) "
                                    "values (:id, 'T1', :bh, :mc, :jg, :sl, :y, :sl, :jg, 'waiter')"),
                     {{"id", QStringLiteral("%1-%2").arg(++round).arg(d)},
                      {"bh", QStringLiteral("%1").arg(d, 4, 10, QLatin1Char('0'))},
                      {"mc", QStringLiteral("dish %1").arg(d)},
                      {"jg", QVariant::fromValue(cy::Decimal(10 + d))},
                      {"sl", QVariant::fromValue(cy::Decimal(1))},
                      {"y", true}});
        tx.commit();
    }
};

// Made on first use; dropped before the application object goes, with the connections.
std::unique_ptr<Setup> g_file;
std::unique_ptr<Setup> g_server;

Setup &setup(bool server)
{
    auto &s = server ? g_server : g_file;
    if (!s)
        s = std::make_unique<Setup>(server);
    return *s;
}

// The next number of a running number at the end of a text: ZD20240315000007 → ZD20240315000008.
QString following(const QString &number)
{
    qsizetype digits = 0;
    while (digits < number.size() && number.at(number.size() - 1 - digits).isDigit())
        ++digits;
    const qint64 n = number.right(digits).toLongLong() + 1;
    return number.left(number.size() - digits) + QStringLiteral("%1").arg(n, int(digits), 10, QLatin1Char('0'));
}

// Settling a table of 30 lines (opening the checkout's bill included) against exactly the
// statements it sent, replayed through the engine's own library on the same connection: the same
// texts, the same values but the new lines' IDs and the next bill and meal numbers. Service and
// replay alternate in pairs, so a change of disk speed touches both alike; the counters give the
// medians and the ratio per pair.
void settleAgainstReplay(benchmark::State &state, bool server)
{
    if (server && qEnvironmentVariableIsEmpty("CYGL_BENCH_PG_HOST")) {
        state.SkipWithError("set CYGL_BENCH_PG_HOST (and _PORT, _USER) to measure on a server");
        return;
    }
    Setup &s = setup(server);
    cy::Database &db = *s.db;
    cy::CheckoutService checkout(db, s.clock, s.session);
    auto lineIds = [&db] {
        QList<qint64> ids;
        cy::Rows r = db.query(QStringLiteral("select ID from dcqrjl where ct_th = 'T1' order by ID"));
        while (r.next())
            ids << cy::Rows::toInt64(r.value(0));
        return ids;
    };
    cy::bench::RawReplay replay(db);
    if (!replay.usable()) {
        state.SkipWithError(qPrintable(replay.error()));
        return;
    }
    cy::bench::Pairs pairs;
    for (auto _ : state) {
        s.seat();
        const QList<qint64> oldIds = lineIds();
        cy::bench::Recorder recorder;
        db.setObserver(&recorder);
        QElapsedTimer timer;
        timer.start();
        const cy::Bill bill = checkout.prepare(QStringLiteral("T1"));
        cy::Payment p;
        p.settlement = bill.amountDue;
        p.cash = bill.amountDue;
        p.customerName = QStringLiteral("普通客户");
        const cy::SettledBill settled = checkout.settle(bill, p);
        const double serviceNs = double(timer.nsecsElapsed());
        db.setObserver(nullptr);

        s.seat();
        const QList<qint64> newIds = lineIds();
        QHash<qint64, qint64> idMap;
        for (qsizetype i = 0; i < oldIds.size() && i < newIds.size(); ++i)
            idMap.insert(oldIds[i], newIds[i]);
        const QString bill2 = following(settled.billNumber);
        const QString meal2 = following(settled.mealNumber);
        QList<cy::bench::Statement> statements = recorder.statements;
        for (auto &[sql, params] : statements)
            for (auto &[name, value] : params) {
                if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
                    const auto it = idMap.constFind(value.toLongLong());
                    if (it != idMap.cend())
                        value = *it;
                } else if (value.typeId() == QMetaType::QString) {
                    if (value.toString() == settled.billNumber)
                        value = bill2;
                    else if (value.toString() == settled.mealNumber && name.contains(QLatin1String("lch")))
                        value = meal2;
                }
            }
        if (!replay.prepare(statements)) {
            state.SkipWithError(qPrintable(replay.error()));
            return;
        }
        timer.restart();
        const bool ran = replay.execute();
        const double replayNs = double(timer.nsecsElapsed());
        if (!ran) {
            state.SkipWithError(qPrintable(replay.error()));
            return;
        }
        // The replay did what the settlement did: the new lines went with a bill of its own.
        if (cy::Rows::toInt64(db.scalar(QStringLiteral("select count(*) from dcqrjl where ct_th = 'T1'"))) != 0
            || cy::Rows::toInt64(db.scalar(QStringLiteral("select count(*) from xfjl where jzid = :jzid"), {{"jzid", bill2}})) != 30) {
            state.SkipWithError("the replay did not repeat the settlement");
            return;
        }
        state.SetIterationTime(serviceNs / 1e9);
        pairs.add(serviceNs, replayNs);
    }
    pairs.report(state);
}

void BM_SettleAgainstReplay_SQLite(benchmark::State &state) { settleAgainstReplay(state, false); }
void BM_SettleAgainstReplay_PostgreSQL(benchmark::State &state) { settleAgainstReplay(state, true); }
BENCHMARK(BM_SettleAgainstReplay_SQLite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_SettleAgainstReplay_PostgreSQL)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_file.reset();
    g_server.reset();
    return 0;
}
