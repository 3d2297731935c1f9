#pragma once

// The floor of a front-desk benchmark: the very statements a service sent, recorded with their
// values, run again through the engine's own C library (sqlite3 or libpq) on the Database's own
// connection. What is left between the service and its replay is the cost of the project's code
// and of the Qt driver, not of the engine.

#include "core/database.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace cy::bench {

using Statement = std::pair<QString, Params>;

// Every statement a Database sends while it observes, with its values, in order; begin, commit
// and notices come with no values.
struct Recorder : StatementObserver
{
    QList<Statement> statements;
    void beforeStatement(const QString &) override {}
    void beforeBoundStatement(const QString &sql, const Params &params) override { statements.append({sql, params}); }
};

// Runs recorded statements through the engine's own interface on `db`'s connection: each text
// prepared once and kept (sqlite3_prepare_v3 with SQLITE_PREPARE_PERSISTENT, values bound by
// name; on a server PQprepare with the named values numbered, then PQexecPrepared), begin, commit
// and notices run as they are. The values are made into the engine's bytes here, as the service
// makes them (an amount as its 64-bit integer, a time as "yyyy-MM-dd HH:mm:ss", a flag as 0/1 on
// a file and true/false on a server), and every row read is looked at, value by value, without
// being converted. Inside or outside a transaction exactly as recorded.
class RawReplay
{
public:
    // What one replayed statement did.
    struct Outcome
    {
        qint64 rows = 0;     // rows read
        qint64 changed = 0;  // rows inserted, updated or deleted
        qint64 returned = 0; // the integer in the first column of its first row (an insert's new key)
        QString sql;
    };

    explicit RawReplay(Database &db);
    ~RawReplay();
    RawReplay(const RawReplay &) = delete;
    RawReplay &operator=(const RawReplay &) = delete;

    // False when the connection's handle is not one this replay knows; error() says why.
    bool usable() const { return m_sqlite || m_server; }

    // Makes ready to run `statements` (kept by the caller until execute() returns): each text
    // found among those prepared before, or prepared now. Nothing of this is the replay's time: a
    // program written on the engine's own interface holds its prepared statements at hand.
    bool prepare(const QList<Statement> &statements);
    // Runs the statements last prepared, in order. On a failure stops, rolls back an open
    // transaction and returns false; error() then holds the engine's message and the statement.
    bool execute();
    bool run(const QList<Statement> &statements) { return prepare(statements) && execute(); }
    const QString &error() const { return m_error; }
    const std::vector<Outcome> &outcomes() const { return m_outcomes; }
    // The rows read, or changed, by the statements that start with `start` (case-insensitive),
    // together.
    qint64 rowsOf(const QString &start) const;
    qint64 changedOf(const QString &start) const;

    // Keys the service's inserts received and later statements used, made the replay's own: the
    // inserts whose text starts with `insert` (and return the new key) receive the keys in
    // `serviceKeys` in that order, and in statements whose text contains `use` an integer value
    // equal to one of those keys is bound as the key the replayed insert received instead. For
    // the next prepare() and execute() only.
    void mapKeys(const QString &insert, const QList<qint64> &serviceKeys, const QString &use);

private:
    struct Sqlite;
    struct Server;
    struct Text;
    bool executeFile();
    bool executeServer();
    bool fail(const QString &message, const QString &sql);
    // Whether the value of a statement that uses keys is a key to be exchanged, and for which.
    bool exchanged(const QVariant &value, qint64 *key) const;
    void received(qint64 key);

    std::unique_ptr<Sqlite> m_sqlite;
    std::unique_ptr<Server> m_server;
    // The statements to run and, for each, its prepared text and whether it takes part in the
    // key mapping.
    struct Step
    {
        const Statement *statement = nullptr;
        Text *text = nullptr;
        bool givesKey = false;
        bool usesKeys = false;
    };
    std::vector<Step> m_plan;
    std::vector<Outcome> m_outcomes;
    QString m_error;
    qint64 m_sink = 0; // what the rows read add up to, so reading them is never left out

    // The key mapping of the next run.
    QString m_keyInsert;
    QString m_keyUse;
    QList<qint64> m_serviceKeys;
    QHash<qint64, qint64> m_keys;
    qsizetype m_keysTaken = 0;
};

// Service and replay timed in pairs, so that a change of the machine's speed touches both alike.
// The counters give the medians of each and the median of the ratio per pair.
class Pairs
{
public:
    void add(double serviceNs, double replayNs)
    {
        m_service.push_back(serviceNs / 1000);
        m_replay.push_back(replayNs / 1000);
        m_ratio.push_back(replayNs > 0 ? serviceNs / replayNs : 0);
    }
    void report(benchmark::State &state) const
    {
        state.counters["service_us"] = median(m_service);
        state.counters["replay_us"] = median(m_replay);
        state.counters["ratio"] = median(m_ratio);
    }
    static double median(std::vector<double> v);

private:
    std::vector<double> m_service, m_replay, m_ratio;
};

// One pair per iteration: `service` runs with a recorder on and is timed (the iteration's time);
// `restore` puts back what it changed (or makes the state the next run needs); the recorded
// statements, as `adapt` makes them fit the restored state, are replayed raw and timed; `check`
// (given the replay) says whether the replay did what the service did; `restore` runs again.
// Any failure of the replay stops the benchmark with the engine's message. The counter
// "statements" gives how many the service sent (its begin and commit included).
template<typename Service, typename Restore, typename Adapt, typename Check>
void againstReplay(benchmark::State &state, Database &db, Service service, Restore restore, Adapt adapt, Check check)
{
    RawReplay replay(db);
    if (!replay.usable()) {
        state.SkipWithError(qPrintable(replay.error()));
        return;
    }
    Pairs pairs;
    qsizetype statements = 0;
    for (auto _ : state) {
        Recorder recorder;
        db.setObserver(&recorder);
        QElapsedTimer timer;
        timer.start();
        service();
        const double serviceNs = double(timer.nsecsElapsed());
        db.setObserver(nullptr);
        statements = recorder.statements.size();
        restore();
        adapt(recorder.statements, replay);
        if (!replay.prepare(recorder.statements)) {
            state.SkipWithError(qPrintable(replay.error()));
            break;
        }
        timer.restart();
        const bool ran = replay.execute();
        const double replayNs = double(timer.nsecsElapsed());
        if (!ran) {
            state.SkipWithError(qPrintable(replay.error()));
            break;
        }
        if (!check(replay)) {
            state.SkipWithError("the replay did not do what the service did");
            break;
        }
        restore();
        state.SetIterationTime(serviceNs / 1e9);
        pairs.add(serviceNs, replayNs);
    }
    pairs.report(state);
    state.counters["statements"] = double(statements);
}

// The same with the statements replayed as recorded.
template<typename Service, typename Restore, typename Check>
void againstReplay(benchmark::State &state, Database &db, Service service, Restore restore, Check check)
{
    againstReplay(state, db, service, restore, [](QList<Statement> &, RawReplay &) {}, check);
}

} // namespace cy::bench
