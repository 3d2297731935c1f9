#pragma once

// Two tills at the same moment: two connections on two threads, each running one job per round,
// released together. The race tests run real operations on them round after round.
//
// CYGL_RACE_ROUNDS sets the rounds per pair (a few dozen by default; bench/soak-races runs
// hundreds).

#include "salesfixture.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/integritycheck.h"

#include <QString>
#include <atomic>
#include <barrier>
#include <functional>
#include <thread>

namespace cy::test {

// How an operation ended on its till.
struct Outcome
{
    bool done = false;
    QString refusal;  // UserError text
    QString failure;  // DbError or anything else: never acceptable in these rounds
    qint64 id = 0;    // the line an order wrote
    QString bill;     // the bill a settlement wrote
};

using Job = std::function<void(Database &db, Outcome &out)>;

// Two tills, each a thread with its own connection, that run one job each per round, released
// together.
class Tills
{
public:
    explicit Tills(const DbConfig &config) : m_start(3), m_finish(3)
    {
        for (int i = 0; i < 2; ++i)
            m_threads[i] = std::thread([this, config, i] { work(config, i); });
        m_start.arrive_and_wait(); // both connections are open
    }
    ~Tills()
    {
        m_stop = true;
        m_start.arrive_and_wait();
        for (auto &t : m_threads)
            t.join();
    }

    std::pair<Outcome, Outcome> run(Job a, Job b)
    {
        m_jobs[0] = std::move(a);
        m_jobs[1] = std::move(b);
        m_out[0] = Outcome();
        m_out[1] = Outcome();
        m_start.arrive_and_wait();
        m_finish.arrive_and_wait();
        return {m_out[0], m_out[1]};
    }

private:
    void work(const DbConfig &config, int i)
    {
        Database db(config);
        db.open();
        m_start.arrive_and_wait();
        for (;;) {
            m_start.arrive_and_wait();
            if (m_stop)
                return;
            try {
                m_jobs[i](db, m_out[i]);
                m_out[i].done = true;
            } catch (const UserError &e) {
                m_out[i].refusal = e.text();
            } catch (const DbError &e) {
                m_out[i].failure = e.text();
            } catch (const std::exception &e) {
                m_out[i].failure = QString::fromUtf8(e.what());
            }
            m_finish.arrive_and_wait();
        }
    }

    std::barrier<> m_start;
    std::barrier<> m_finish;
    std::thread m_threads[2];
    Job m_jobs[2];
    Outcome m_out[2];
    std::atomic<bool> m_stop{false};
};

inline int rounds()
{
    const int n = qEnvironmentVariableIntValue("CYGL_RACE_ROUNDS");
    return n > 0 ? n : 20;
}

// The floor of one race: the demonstration restaurant and two tills on it. Each race test adds
// the services and checks of its own.
struct Race
{
    Floor f;
    Tills tills{f.db.config()};

    Database &db() { return f.db.db(); }
    qint64 count(const QString &sql, const Params &p = {}) { return f.count(sql, p); }
};

} // namespace cy::test

// What every round of race r must show, whatever the pair: neither till failed, and the data
// keeps every business rule (the same check as `cygl check`).
#define CHECK_ROUND(r, a, b)                                                                                           \
    do {                                                                                                               \
        QVERIFY2((a).failure.isEmpty(), qPrintable((a).failure));                                                      \
        QVERIFY2((b).failure.isEmpty(), qPrintable((b).failure));                                                      \
        const QStringList broken = cy::IntegrityCheck::run((r).db());                                                  \
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));                                       \
    } while (false)

namespace cy::test {

} // namespace cy::test
