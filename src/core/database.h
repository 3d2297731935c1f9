#pragma once

// The program's one database connection (the data module): the embedded SQLite file
// data/cygl.asp, or a PostgreSQL server named in the program folder's database.ini. Statements
// take named parameters (":th"); every value is bound, never pasted into the text. Failures are
// thrown as DbError carrying the engine's own text.

#include "rows.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

class QSqlDatabase;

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

class Database
{
public:
    explicit Database(DbConfig config);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the connection and checks that it holds this system's schema. A missing SQLite file is
    // an error, never silently created. Upgrades an older schema; refuses a newer one.
    void open();
    // Opens without the schema check: for creating a new database (cygl init).
    void openRaw(bool createSqliteFile);
    void close();
    bool isOpen() const;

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
    };
    void eachRow(const QString &sql, const Params &params, const std::function<void(const TextRow &)> &fn);

    // A stamp that changes whenever the database may have changed, by this connection or by
    // another till; equal stamps mean nothing changed in between. -1 where the engine cannot tell
    // (a server), in which case callers must read again.
    qint64 changeStamp();

    // Runs several statements separated by semicolons, without parameters (schema scripts).
    void execScript(const QString &script);

    bool inTransaction() const { return m_txDepth > 0; }

    // Called by Transaction.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();

    // Number of statements run since the connection opened (for benchmarks and checks).
    qint64 statementCount() const { return m_statements; }

    // A test can make the n-th statement from now fail, to show that a half-done operation
    // leaves nothing written. 0 switches it off.
    void failAfterStatements(int n) { m_failAfter = n; }

private:
    friend class Transaction;
    struct Cache;
    void prepareAndRun(const QString &sql, const Params &params, bool wantRows, Rows *out, int *affected);
    QVariant bindValue(const QVariant &v) const;
    void configureSqlite();
    void checkSchema();

    DbConfig m_config;
    QString m_connectionName;
    std::unique_ptr<Cache> m_cache;
    int m_txDepth = 0;
    bool m_rollbackOnly = false;
    qint64 m_statements = 0;
    qint64 m_localChanges = 0; // statements and commits of this connection that may have written
    int m_failAfter = 0;
};

// Scope guard for a transaction: rolls back unless committed. A guard opened while another is
// active joins it; if the inner one is left without commit the whole transaction is rolled back
// when the outer one ends (its commit then throws).
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
    bool m_outer = false;
};

} // namespace cy
