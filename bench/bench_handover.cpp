// A shift handover among many bills: 2,000 bills of the outgoing cashier in the shift among
// 300,000 of thirty cashiers over a hundred days, on the embedded file and, when
// CYGL_BENCH_PG_HOST names a server, on PostgreSQL, against its own statements replayed through
// the engine's own library. Also the expected cash the window shows on
// opening, a password check alone (two run before the transaction), and opening and
// closing the notepad with a 1 MB note.

#include "benchdb.h"
#include "rawreplay.h"

#include "office/databasesetup.h"
#include "sales/handoverservice.h"
#include "widgets/messages.h"
#include "widgets/notefile.h"
#include "widgets/tjsbform.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/password.h"
#include "core/schema.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <sodium.h>

namespace {

const QString kCashier = QStringLiteral("收银员");

QString cheapHash(const char *password)
{
    char out[crypto_pwhash_STRBYTES];
    if (sodium_init() < 0
        || crypto_pwhash_str(out, password, std::strlen(password), crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != 0)
        return QString();
    return QString::fromLatin1(out);
}

struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<cy::Database> db;
    cy::FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(22, 0))};

    explicit Setup(bool server)
    {
        db = cy::bench::pristineDatabase(server, QStringLiteral("cygl_bench_handover"), dir);
        // The two operators of the handover get hashes at libsodium's lowest cost, so the handover
        // figures are the database's; password_checks measures the real cost on its own.
        db->exec(QStringLiteral("insert into yhb (BH, czyxm, czymm, czyzt) values ('002', :xm, :mm, :zt)"),
                 {{"xm", kCashier}, {"mm", cheapHash("123")}, {"zt", true}});
        db->exec(QStringLiteral("update yhb set czymm = :mm where BH = '001'"), {{"mm", cheapHash("947")}});
        db->exec(QStringLiteral("insert into yhb (BH, czyxm, czymm, czyzt) values ('003', :xm, :mm, :zt)"),
                 {{"xm", QStringLiteral("收银员乙")}, {"mm", cy::password::hash(QStringLiteral("123"))}, {"zt", true}});
        fill();
        if (!db->isSqlite())
            db->execScript(QStringLiteral("analyze"));
    }

    // 298,000 bills of other cashiers and days, then 2,000 of the cashier today; rows go in 500 at
    // a time.
    void fill()
    {
        cy::Transaction tx(*db);
        const QDateTime today(clock.today(), QTime(8, 0));
        const int total = 300000;
        const int batch = 500;
        for (int start = 0; start < total; start += batch) {
            QString sql = QStringLiteral("insert into jzjl (jzid, jsfs, xfhj, js_xj, ssje, syy, jzsj, jzrq) values ");
            cy::Params params;
            for (int i = start; i < start + batch; ++i) {
                const bool mine = i >= total - 2000;
                const QDateTime at = mine ? today.addSecs(i - (total - 2000)) : today.addDays(-(i % 100)).addSecs(i % 3600);
                const QString n = QString::number(i);
                sql += QStringLiteral("%1(:id%2, :k%2, 1000000, 1000000, 1000000, :s%2, :t%2, :d%2)")
                           .arg(i == start ? QString() : QStringLiteral(","), n);
                params.append({QStringLiteral("id") + n, QStringLiteral("ZD%1").arg(i, 14, 10, QLatin1Char('0'))});
                params.append({QStringLiteral("k") + n, QString::number(i % 3 == 0 ? 1 : 0)});
                params.append({QStringLiteral("s") + n, mine ? kCashier : QStringLiteral("cashier %1").arg(i % 30)});
                params.append({QStringLiteral("t") + n, at});
                params.append({QStringLiteral("d") + n, at.date()});
            }
            db->exec(sql, params);
        }
        tx.commit();
    }
};

std::unique_ptr<Setup> g_file;
std::unique_ptr<Setup> g_server;

Setup &setup(bool server)
{
    auto &s = server ? g_server : g_file;
    if (!s)
        s = std::make_unique<Setup>(server);
    return *s;
}

cy::HandoverRequest request()
{
    cy::HandoverRequest r;
    r.outgoing = kCashier;
    r.outgoingPassword = QStringLiteral("123");
    r.incoming = QStringLiteral("系统管理员");
    r.incomingPassword = QStringLiteral("947");
    r.drawerCash = QStringLiteral("500");
    r.takings = QStringLiteral("300");
    return r;
}

// A whole handover (with cheap password hashes) against its own statements replayed through the
// engine's own library on the same connection, in pairs; the log and summary are taken away after
// each so every round sums the same 2,000 bills.
void handOver(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    cy::HandoverService h(*s.db, s.clock);
    int bills = 0;
    cy::bench::againstReplay(
        state, *s.db, [&] { bills = h.handOver(request()).sums.bills; },
        [&] {
            s.db->exec(QStringLiteral("delete from jbjl"));
            s.db->exec(QStringLiteral("delete from jbbb"));
        },
        [&](const cy::bench::RawReplay &replay) {
            return bills == 2000 && replay.changedOf(QStringLiteral("insert into jbjl")) == 1
                && replay.changedOf(QStringLiteral("insert into jbbb")) == 1;
        });
}

// One password check at the cost real passwords are stored with; a handover makes two, before
// its transaction.
void passwordCheck(benchmark::State &state)
{
    Setup &s = setup(false);
    cy::OperatorService operators(*s.db);
    for (auto _ : state)
        benchmark::DoNotOptimize(operators.verifyByName(QStringLiteral("收银员乙"), QStringLiteral("123")));
}

void expectedCash(benchmark::State &state, bool server)
{
    Setup &s = setup(server);
    s.db->exec(QStringLiteral("delete from jbjl"));
    s.db->exec(QStringLiteral("delete from jbbb"));
    cy::HandoverService h(*s.db, s.clock);
    for (auto _ : state)
        benchmark::DoNotOptimize(h.expectedCash(kCashier));
}

// Lines of mixed Chinese and Latin text that come to 1 MB in the file.
QString megabyteNote()
{
    const QString line = QStringLiteral("2024-03-15 进货：豆腐二十斤，青菜十斤，猪肉五斤。Remember the order.\n");
    const qsizetype lines = 1024 * 1024 / cy::NoteFile::encode(line).size() + 1;
    return line.repeated(lines);
}

// Messages nobody should see: opening and closing an unchanged note asks nothing.
struct Silent : cy::Messages
{
    bool spoke = false;
    void info(const QString &) override { spoke = true; }
    bool question(const QString &, bool, Icon) override { spoke = true; return false; }
    void error(const QString &) override { spoke = true; }
};

// The notepad window with a 1 MB note: opening (reading the file into the text area) or closing
// (writing it back through a temporary file).
void notepad(benchmark::State &state, bool closing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.txt"));
    const QString text = megabyteNote();
    QString error;
    cy::NoteFile(path).save(text, error);
    cy::FixedClock clock;
    Silent messages;
    for (auto _ : state) {
        if (closing)
            state.PauseTiming();
        auto window = std::make_unique<cy::Tjsbform>(clock, messages, path);
        if (closing) {
            state.ResumeTiming();
            window->reject();
        }
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    if (messages.spoke)
        state.SkipWithError("the notepad said something");
}

// The note's file alone: decoding or encoding 1 MB and the file system's part.
void noteFile(benchmark::State &state, bool write)
{
    QTemporaryDir dir;
    cy::NoteFile note(dir.filePath(QStringLiteral("note.txt")));
    const QString text = megabyteNote();
    QString error;
    note.save(text, error);
    for (auto _ : state) {
        if (write) {
            benchmark::DoNotOptimize(note.save(text, error));
        } else {
            QString read;
            benchmark::DoNotOptimize(note.load(read, error));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("handover/file", handOver, false)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("expected_cash/file", expectedCash, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("password_check", passwordCheck)->Unit(benchmark::kMillisecond);
    if (!qEnvironmentVariable("CYGL_BENCH_PG_HOST").isEmpty()) {
        benchmark::RegisterBenchmark("handover/server", handOver, true)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("expected_cash/server", expectedCash, true)->Unit(benchmark::kMillisecond);
    }
    // Fixed rounds: most of a closing round is the untimed opening.
    benchmark::RegisterBenchmark("note_open_1MB", notepad, false)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("note_close_1MB", notepad, true)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("note_file_read_1MB", noteFile, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("note_file_write_1MB", noteFile, true)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_file.reset();
    g_server.reset();
    return 0;
}
