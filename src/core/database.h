#pragma once

// The program's one database connection (the data module): the embedded SQLite file
// data/cygl.asp, or a PostgreSQL server named in the program folder's database.ini. Statements
// take named parameters (":th"); every value is bound, never pasted into the text. Failures are
// thrown as DbError carrying the engine's own text.

#include "rows.h"

#include "errors.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QSqlDatabase;
struct pg_conn; // libpq's connection

namespace cy {

class AppPaths;

enum class Engine { Sqlite, Postgres };

struct DbConfig
{
    Engine engine = Engine::Sqlite;
    QString sqlitePath;      // the database file (SQLite)
    QString host;            // PostgreSQL
    int port = 5432;
    QString name;
    QString user;

    static DbConfig sqlite(const QString &path);
    // The program folder's choice: database.ini when it names a server, else data/cygl.asp.
    // A settings file that cannot be understood throws DbError naming the file and the fault.
    static DbConfig forProgramFolder(const AppPaths &paths);
    // Writes database.ini for a server (no password: that comes from the engine's own password
    // file or environment).
    static void writeServerSettings(const QString &file, const DbConfig &cfg);
    // "SQLite 文件 /path" or "PostgreSQL 服务器 host:port 数据库 name", for messages.
    QString describe() const;
};

// One named parameter: {"th", "A01"}. A leading colon is optional.
using Params = QList<std::pair<QString, QVariant>>;

// Sees every statement before the engine runs it (commits included). Tests use one to count
// statements or to make one fail by throwing.
class StatementObserver
{
public:
    virtual ~StatementObserver() = default;
    virtual void beforeStatement(const QString &sql) = 0;
    // The same with the values bound to it (a benchmark replays statements from these).
    virtual void beforeBoundStatement(const QString &sql, const Params &params) { beforeStatement(sql); }
};

class Database
{
public:
    explicit Database(DbConfig config);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the connection and checks, without writing anything, that it holds this system's
    // schema; only then applies the connection settings (the write-ahead log of a file). A
    // missing SQLite file is an error, never silently created; a file that is empty or not ours
    // is left as it was. Upgrades an older schema; refuses a newer one.
    void open();
    // Opens and applies the settings without the schema check: for creating a new database
    // (cygl init) and for the server's maintenance database.
    void openRaw(bool createSqliteFile);
    // Opens a SQLite file only to read it (a backup being restored): nothing is ever written to
    // it, not even its journal mode.
    void openReadOnly();
    void close();
    bool isOpen() const;
    // The schema version the database had when open() found it (before any upgrade).
    int versionFound() const { return m_versionFound; }

    Engine engine() const { return m_config.engine; }
    bool isSqlite() const { return m_config.engine == Engine::Sqlite; }
    const DbConfig &config() const { return m_config; }
    QSqlDatabase connection() const;

    // Runs a statement; returns the number of rows it changed.
    int exec(const QString &sql, const Params &params = {});
    // Runs a query and returns all its rows.
    Rows query(const QString &sql, const Params &params = {});
    // The first column of the first row, or a null value when there is no row.
    QVariant scalar(const QString &sql, const Params &params = {});
    // Runs an insert and returns the ID the row received.
    qint64 insert(const QString &sql, const Params &params = {});
    // All rows of a query as text, for large reads where converting every value through the
    // generic row reader would cost more than the engine's own work (the table map). Empty values
    // read as empty text.
    QList<QStringList> texts(const QString &sql, const Params &params = {});
    // The same, handing each row to a function instead of keeping it: text(i) of the row given.
    struct TextRow
    {
        virtual ~TextRow() = default;
        virtual int columns() const = 0;
        virtual QString text(int column) const = 0;
        // The value's UTF-8 bytes, valid until the next row: to compare without making a string.
        virtual QByteArrayView bytes(int column) const = 0;
        // Whether the value is empty (SQL null), which reads as empty text above.
        virtual bool isNull(int column) const = 0;
        // The value when the engine holds it as an integer (amounts are), without making text
        // of it first; false otherwise (then read bytes()).
        virtual bool integer(int column, qint64 *value) const { return false; }
    };
    // On a server the rows are read through the engine's own library a row at a time, as on a
    // file, when the connection is free for it.
    void eachRow(const QString &sql, const Params &params, const std::function<void(const TextRow &)> &fn);

    // A stamp that changes whenever the database may have changed, by this connection or by
    // another till; equal stamps mean nothing changed in between. -1 when it cannot tell (a
    // broken connection), in which case callers must read again. Costs microseconds: SQLite's
    // data version, or on a server the change notices that arrived on this connection.
    qint64 changeStamp();

    // Runs several statements separated by semicolons, without parameters (schema scripts).
    void execScript(const QString &script);

    // Bulk copies on a server (backups of it and restores onto it), through the server's COPY
    // in its text format: one line per row, fields separated by tabs, \N for an empty value.
    // copyOut runs `select` and hands each line (with its new line) to `line`; copyIn adds rows
    // to `table`'s `columns` from the lines `fill` appends to the buffer it is given, until it
    // returns false. A callback that throws ends the copy cleanly before the exception goes on
    // (the transaction, if any, then fails as a whole). Server only.
    void copyOut(const QString &select, const std::function<void(const char *line, qsizetype size)> &line);
    void copyIn(const QString &table, const QStringList &columns, const std::function<bool(QByteArray &buffer)> &fill);

    // Runs `operation` as one write transaction and returns what it returns. This is how every
    // operation that writes runs:
    // - On PostgreSQL the transaction is serializable. When the server refuses it because another
    //   till's transaction overlapped it (a serialization failure or a deadlock), everything is
    //   rolled back and the whole operation runs again from the start, after a short random
    //   pause, a few times; only the last refusal reaches the caller, as a clear message.
    // - When the connection to the server was lost before the commit, the program reconnects and
    //   runs the operation again; a connection lost during the commit is reported (the outcome
    //   is then unknown and is never guessed).
    // So an operation may run more than once: it must only read and write the database and
    // return values. Messages, printing and screen changes come after it returns.
    // Inside another transaction the operation simply joins it; the outermost one retries.
    template<typename F>
    auto transaction(F &&operation) -> decltype(operation());

    // Runs `reading` in one read-only transaction that sees one snapshot of the whole database
    // (repeatable read on PostgreSQL) while tills go on writing: an export of every table.
    template<typename F>
    auto snapshot(F &&reading) -> decltype(reading());

    bool inTransaction() const { return m_txDepth > 0; }

    // Called by Transaction.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();

    // Tests watch or fail statements through an observer; nullptr removes it.
    void setObserver(StatementObserver *observer) { m_observer = observer; }

    // How many times transaction() runs an operation at most.
    static constexpr int kAttempts = 6;

private:
    friend class Transaction;
    struct Cache;
    void connect(bool createSqliteFile, bool readOnly = false);
    void beginSnapshot();
    void prepareAndRun(const QString &sql, const Params &params, bool wantRows, Rows *out, int *affected);
    void runOnce(const QString &sql, const Params &params, bool wantRows, Rows *out, int *affected);
    void beforeStatement(const QString &sql, const Params &params = {});
    // Sends the text as it is, in one go (a server runs several statements of it in turn).
    void execText(const QString &sql);
    // Starts a COPY on the server connection (`in`: from the program), throwing what failed.
    pg_conn *startCopy(const QString &sql, bool in);
    // A failed statement on a server: the lost connection's message when it is gone, else `e`.
    [[noreturn]] void throwFailure(const DbError &e);
    // eachRow on a server; false when the connection cannot be used directly now.
    bool eachServerRow(const QString &sql, const Params &params, const std::function<void(const TextRow &)> &fn);
    QVariant bindValue(const QVariant &v) const;
    void configureSqlite();
    // After a failed statement on a server: whether the connection itself is gone.
    bool connectionBroken() const;
    // A lost connection: remembered, and reported with the one message the cashier sees.
    [[noreturn]] void throwLost(bool duringCommit);
    void reconnect();
    // Whether transaction() runs the operation again after this failure (pausing first); throws
    // the message to show when it gives up.
    bool retryAfter(const DbError &e, int attempt);

    DbConfig m_config;
    QString m_connectionName;
    std::unique_ptr<Cache> m_cache;
    int m_txDepth = 0;
    bool m_rollbackOnly = false;
    bool m_lost = false;       // the server connection broke; the next operation reconnects
    bool m_inCommit = false;
    bool m_listening = false;  // a server connection listens for the other tills' commits
    qint64 m_notices = 0;      // commits of other connections announced so far
    int m_versionFound = 0;
    qint64 m_localChanges = 0; // statements and commits of this connection that may have written
    StatementObserver *m_observer = nullptr;
};

// Scope guard for a transaction: rolls back unless committed. A guard opened while another is
// active joins it; if the inner one is left without commit the whole transaction is rolled back
// when the outer one ends (its commit then throws).
class Transaction
{
public:
    explicit Transaction(Database &db);
    // Takes over a transaction already begun (a read snapshot).
    enum JoinedTag { Joined };
    Transaction(Database &db, JoinedTag) : m_db(db) {}
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
    bool m_outer = false;
};

template<typename F>
auto Database::snapshot(F &&reading) -> decltype(reading())
{
    beginSnapshot();
    Transaction tx(*this, Transaction::Joined);
    if constexpr (std::is_void_v<decltype(reading())>) {
        reading();
        tx.commit();
    } else {
        auto result = reading();
        tx.commit();
        return result;
    }
}

template<typename F>
auto Database::transaction(F &&operation) -> decltype(operation())
{
    if (inTransaction())
        return operation();
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(*this);
            if constexpr (std::is_void_v<decltype(operation())>) {
                operation();
                tx.commit();
                return;
            } else {
                auto result = operation();
                tx.commit();
                return result;
            }
        } catch (const DbError &e) {
            // The guard has rolled back by now.
            if (!retryAfter(e, attempt))
                throw;
        }
    }
}

} // namespace cy
