// Two tills at full speed on separate tables: each on its own connection and thread opens one of
// its own tables, orders three dishes, raises a quantity, settles the bill and clears the table,
// over and over. Operations on different tables share no row, so every transaction the server
// refused for overlapping another one (a serialization failure or deadlock, run again by
// Database::transaction) is a collision on something shared: a numbering series, a counter, a
// predicate lock. The figures: operations a second, transactions run again per hundred, and
// operations that gave up after every attempt.
//
// Usage: bench_twotills [seconds] (default 10). On PostgreSQL when CYGL_BENCH_PG_HOST (and
// _PORT, _USER) name a server, else on a file.

#include "benchdb.h"

#include "sales/checkoutservice.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"
#include "sales/tablemapservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdio>
#include <thread>

namespace {

constexpr int kTablesPerTill = 10;

// Counts the transactions begun on a connection: one more than the operation needed is a run
// again after a conflict. The statement sent last before a transaction begins again is the one
// the server refused (or the commit): counted by its text, it shows where the collisions are.
struct Begins : cy::StatementObserver
{
    qint64 count = 0;
    bool inOperation = false;
    QString last;
    QHash<QString, qint64> refused;
    void beforeStatement(const QString &sql) override
    {
        if (sql.startsWith(QLatin1String("begin"))) {
            if (inOperation && !last.isEmpty())
                ++refused[last.left(90)];
            inOperation = true;
            ++count;
        }
        last = sql;
    }
};

struct Figures
{
    qint64 operations = 0;
    qint64 transactions = 0; // the ones the operations needed
    qint64 begun = 0;        // the ones begun, runs again included
    qint64 gaveUp = 0;       // "其他收银台正在同时修改相同的数据，请稍后重试。"
    qint64 otherFailures = 0;
    QString firstFailure;
    QHash<QString, qint64> refused; // by the statement the server refused
};

QString table(int till, int i)
{
    return QStringLiteral("T%1%2").arg(till).arg(i, 2, 10, QLatin1Char('0'));
}

void prepareData(cy::Database &db)
{
    db.transaction([&] {
        db.exec(QStringLiteral("insert into ygxx (fwybh, fwyxm) values ('01', '小王')"));
        db.exec(QStringLiteral("insert into fwlx (fwlx_bh, fwlx_mc, jfbz) values ('01', '大厅', '标准')"));
        for (int d = 1; d <= 10; ++d)
            db.exec(QStringLiteral("insert into cdxm (cd_bh, cd_mc, fl_bh, cd_dw, cd_dj) values (:bh, :mc, '01', '份', :dj)"),
                    {{"bh", QStringLiteral("%1").arg(d, 4, 10, QLatin1Char('0'))},
                     {"mc", QStringLiteral("菜%1").arg(d)},
                     {"dj", QVariant::fromValue(cy::Decimal(10 + d))}});
        for (int till = 1; till <= 2; ++till)
            for (int i = 1; i <= kTablesPerTill; ++i)
                db.exec(QStringLiteral("insert into ctdw (ct_bh, ct_th, ct_zt, ct_lx, ct_fwybh, ct_rs) values (:bh, :th, '0', '01', '01', 4)"),
                        {{"bh", table(till, i)}, {"th", table(till, i)}});
    });
}

void runTill(const cy::DbConfig &config, int till, std::barrier<> &start, const std::atomic<bool> &stop, Figures &out)
{
    cy::Database db(config);
    db.open();
    Begins begins;
    db.setObserver(&begins);
    cy::SystemClock clock;
    cy::Session session{cy::Program::FrontDesk};
    session.setOperator(*cy::OperatorService(db).findByNumber(QStringLiteral("001")));
    cy::OpeningService opening(db, clock, session);
    cy::OrderingService ordering(db, clock, session);
    cy::CheckoutService checkout(db, clock, session);
    cy::TableMapService map(db, clock);
    start.arrive_and_wait();
    // One operation of one transaction; what it ends with is counted.
    auto operation = [&](const std::function<void()> &run) {
        const qint64 before = begins.count;
        begins.inOperation = false;
        try {
            run();
        } catch (const cy::DbError &e) {
            if (e.text().contains(QStringLiteral("其他收银台正在同时修改相同的数据")))
                ++out.gaveUp;
            else if (++out.otherFailures == 1)
                out.firstFailure = e.text();
        } catch (const cy::UserError &e) {
            if (++out.otherFailures == 1)
                out.firstFailure = e.text();
        }
        ++out.operations;
        ++out.transactions;
        out.begun += begins.count - before;
    };
    for (int round = 0; !stop; ++round) {
        const QString t = table(till, round % kTablesPerTill + 1);
        operation([&] { opening.open({t, QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("小王"), QStringLiteral("标准"), QString(), {}}); });
        qint64 line = 0;
        for (int d = 1; d <= 3; ++d)
            operation([&] { line = ordering.orderDish(t, QStringLiteral("%1").arg(d, 4, 10, QLatin1Char('0'))); });
        operation([&] { ordering.raiseQuantity(line); });
        operation([&] {
            const cy::Bill bill = checkout.prepare(t);
            cy::Payment p;
            p.settlement = bill.amountDue;
            p.cash = bill.amountDue;
            p.customerName = QStringLiteral("普通客户");
            checkout.settle(bill, p);
        });
        operation([&] { map.clearTable(t); });
    }
    db.setObserver(nullptr);
    out.refused = begins.refused;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const bool server = !qEnvironmentVariable("CYGL_BENCH_PG_HOST").isEmpty();
    QTemporaryDir dir;
    cy::DbConfig config;
    {
        std::unique_ptr<cy::Database> db = cy::bench::pristineDatabase(server, QStringLiteral("cygl_bench_twotills"), dir);
        prepareData(*db);
        config = db->config();
    }
    std::barrier<> start(3);
    std::atomic<bool> stop{false};
    Figures figures[2];
    std::thread a(runTill, config, 1, std::ref(start), std::cref(stop), std::ref(figures[0]));
    std::thread b(runTill, config, 2, std::ref(start), std::cref(stop), std::ref(figures[1]));
    start.arrive_and_wait();
    QElapsedTimer timer;
    timer.start();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stop = true;
    a.join();
    b.join();
    const double elapsed = timer.elapsed() / 1000.0;

    Figures all;
    for (const Figures &f : figures) {
        all.operations += f.operations;
        all.transactions += f.transactions;
        all.begun += f.begun;
        all.gaveUp += f.gaveUp;
        all.otherFailures += f.otherFailures;
        if (all.firstFailure.isEmpty())
            all.firstFailure = f.firstFailure;
        for (auto it = f.refused.cbegin(); it != f.refused.cend(); ++it)
            all.refused[it.key()] += it.value();
    }
    const qint64 again = all.begun - all.transactions;
    std::printf("%s, two tills on separate tables, %.1f s\n", server ? "PostgreSQL" : "SQLite", elapsed);
    std::printf("  operations:            %lld (%.0f a second)\n", (long long)all.operations, all.operations / elapsed);
    std::printf("  transactions run again: %lld (%.2f per 100 operations)\n", (long long)again,
                all.operations ? 100.0 * again / all.operations : 0.0);
    std::printf("  gave up after %d attempts: %lld\n", cy::Database::kAttempts, (long long)all.gaveUp);
    std::printf("  other failures:        %lld %s\n", (long long)all.otherFailures, qPrintable(all.firstFailure));
    if (!all.refused.isEmpty()) {
        std::printf("  refused statements (run again from the start):\n");
        QList<std::pair<qint64, QString>> byCount;
        for (auto it = all.refused.cbegin(); it != all.refused.cend(); ++it)
            byCount.append({it.value(), it.key()});
        std::sort(byCount.begin(), byCount.end(), [](const auto &x, const auto &y) { return x.first > y.first; });
        for (const auto &[n, sql] : std::as_const(byCount))
            std::printf("    %6lld  %s\n", (long long)n, qPrintable(sql));
    }
    return 0;
}
