/*
 * Replays a recorded list of SQL statements and their named values straight on the native engine
 * beneath a Qt connection: on SQLite through sqlite3 statements, on PostgreSQL through libpq named
 * prepared statements. The constructor takes the native handle from the Qt driver. prepare() turns
 * each statement into a Step that points at a Text, which is prepared once per distinct SQL text
 * and kept in a cache until the replay is destroyed. execute() then runs the plan and records
 * rows, changed rows and the first returned value in one Outcome per statement, which rowsOf and
 * changedOf sum by prefix. Calls go mapKeys, then prepare, then execute, because the key flags are
 * computed in prepare and execute clears them. Any failure stores the message with the SQL, resets
 * the statements and rolls back an open transaction.
 */
#include "rawreplay.h"

#include "core/decimal.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <algorithm>
#include <cstdlib>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace cy::bench {

namespace {

// Server statements are named per replay, so that two replays on one connection never meet.
QAtomicInt g_names;

// What the statement starts with, in lower case: its first word.
QString firstWord(const QString &sql)
{
    // Leading whitespace is skipped and only letters are taken, so "  SELECT x" gives "select",
    // while text that opens with "(" or a digit gives an empty word.
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    qsizetype end = i;
    while (end < sql.size() && sql.at(end).isLetter())
        ++end;
    return sql.mid(i, end - i).toLower();
}

// Statements that read or write rows; everything else (begin, commit, notices, locks, settings)
// runs on a server as it is.
bool readsOrWrites(const QString &word)
{
    // "with" and "values" count as well because they can return rows, so on a server they are
    // prepared rather than run as plain text.
    return word == QLatin1String("select") || word == QLatin1String("insert") || word == QLatin1String("update")
        || word == QLatin1String("delete") || word == QLatin1String("with") || word == QLatin1String("values");
}

// Only these three words have their changed-row count read after running (from sqlite3_changes or
// PQcmdTuples).
bool changesRows(const QString &word)
{
    return word == QLatin1String("insert") || word == QLatin1String("update") || word == QLatin1String("delete");
}

// This matches only text that ends exactly in " returning ID", in any case, so a trailing
// semicolon or space makes it false.
bool returnsKey(const QString &sql)
{
    return sql.endsWith(QLatin1String(" returning ID"), Qt::CaseInsensitive);
}

// A parameter's name without its colon.
QStringView bare(const QString &name)
{
    return name.startsWith(QLatin1Char(':')) ? QStringView(name).mid(1) : QStringView(name);
}

// A statement's named values (":name", outside quoted text; "::" is a cast) as the server's
// numbered ones; `names` receives the names, without colon, in their numbers' order.
QByteArray numbered(const QString &sql, QStringList *names)
{
    // The output grows as the numbered text is built; the loop copies every character except the
    // names it replaces.
    QString out;
    out.reserve(sql.size());
    // The open quote character is remembered, so a double quote inside single-quoted text stays
    // text, and a doubled '' closes and reopens the quote.
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            if (quote.isNull())
                quote = c;
            else if (c == quote)
                quote = QChar();
        } else if (quote.isNull() && c == QLatin1Char(':') && i + 1 < sql.size()) {
            // A "::" cast is copied whole and both characters are skipped, so the type after it is
            // never read as a name.
            if (sql.at(i + 1) == QLatin1Char(':')) {
                out += QLatin1String("::");
                ++i;
                continue;
            }
            // Only a letter or underscore after the colon starts a name; any other colon is copied
            // as it is.
            if (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_')) {
                qsizetype end = i + 1;
                while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_')))
                    ++end;
                const QString name = sql.mid(i + 1, end - i - 1);
                // A repeated name reuses its number: "a = :x or b = :x and c = :y" becomes "a = $1
                // or b = $1 and c = $2" with names [x, y].
                qsizetype n = names->indexOf(name);
                if (n < 0) {
                    names->append(name);
                    n = names->size() - 1;
                }
                out += QLatin1Char('$') + QString::number(n + 1);
                // The index is set to end - 1 because the loop's ++i moves it onto the first
                // character after the name.
                i = end - 1;
                continue;
            }
        }
        out += c;
    }
    return out.toUtf8();
}

// A value as the engine receives it from the program (see Database::bindValue).
struct EngineValue
{
    // The bytes field holds Text and Blob contents; on a server it also receives the printed
    // Integer or Real before sending.
    enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;
};

void engineValue(const QVariant &v, bool server, EngineValue &out)
{
    // The bytes are cleared first because one EngineValue is reused for every value of a step.
    out.bytes.clear();
    if (v.isNull() || !v.isValid()) {
        out.kind = EngineValue::Null;
        return;
    }
    const int type = v.typeId();
    // Decimal is a user type that the switch below cannot name, so it is checked first and sent as
    // its raw() integer.
    if (type == qMetaTypeId<Decimal>()) {
        out.kind = EngineValue::Integer;
        out.integer = v.value<Decimal>().raw();
        return;
    }
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        out.kind = EngineValue::Integer;
        out.integer = v.toLongLong();
        return;
    case QMetaType::Bool:
        // A server receives booleans as the text "true"/"false", while SQLite stores 1 or 0;
        // fromRawData points at the literals without copying them.
        if (server) {
            out.kind = EngineValue::Text;
            out.bytes = QByteArray::fromRawData(v.toBool() ? "true" : "false", v.toBool() ? 4 : 5);
        } else {
            out.kind = EngineValue::Integer;
            out.integer = v.toBool() ? 1 : 0;
        }
        return;
    case QMetaType::Double:
        out.kind = EngineValue::Real;
        out.real = v.toDouble();
        return;
    case QMetaType::QByteArray:
        out.kind = EngineValue::Blob;
        out.bytes = v.toByteArray();
        return;
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        // An invalid date-time is bound as NULL and not as an empty string.
        out.kind = t.isValid() ? EngineValue::Text : EngineValue::Null;
        if (t.isValid())
            out.bytes = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        out.kind = d.isValid() ? EngineValue::Text : EngineValue::Null;
        if (d.isValid())
            out.bytes = d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        return;
    }
    default:
        // Every other type is sent as its string form in UTF-8.
        out.kind = EngineValue::Text;
        out.bytes = v.toString().toUtf8();
        return;
    }
}

} // namespace

// A text prepared once: on a file its statements (a text may hold several), on a server its
// prepared statement's name and the order of its values, or nothing when it runs as it is.
struct RawReplay::Text
{
    // On a file only statements is used. On a server a non-empty name means a prepared statement
    // whose $1, $2… follow names; an empty name means utf8 runs through PQexec.
    std::vector<sqlite3_stmt *> statements;
    QByteArray name;
    QStringList names;
    QByteArray utf8; // a server text that runs as it is
    bool changes = false;
};

struct RawReplay::Sqlite
{
    // The handle is borrowed from the Qt driver; the destructor only finalizes the cached
    // statements and deletes the Texts.
    sqlite3 *handle = nullptr;
    QHash<QString, Text *> texts;
    ~Sqlite()
    {
        for (Text *t : std::as_const(texts)) {
            for (sqlite3_stmt *st : t->statements)
                sqlite3_finalize(st);
            delete t;
        }
    }
};

struct RawReplay::Server
{
    PGconn *conn = nullptr;
    QHash<QString, Text *> texts;
    ~Server()
    {
        for (Text *t : std::as_const(texts)) {
            // Only named texts are deallocated, and only while the connection is still up.
            if (!t->name.isEmpty() && PQstatus(conn) == CONNECTION_OK)
                PQclear(PQexec(conn, "deallocate " + t->name));
            delete t;
        }
    }
};

RawReplay::RawReplay(Database &db)
{
    // The driver's handle is a QVariant that holds the native pointer, so its type name decides
    // which engine pointer is read out of it.
    const QVariant handle = db.connection().driver()->handle();
    const char *type = handle.isValid() ? handle.typeName() : "";
    if (db.isSqlite() && qstrcmp(type, "sqlite3*") == 0) {
        m_sqlite = std::make_unique<Sqlite>();
        m_sqlite->handle = *static_cast<sqlite3 *const *>(handle.data());
    } else if (!db.isSqlite() && (qstrcmp(type, "PGconn*") == 0 || qstrcmp(type, "pg_conn*") == 0)) {
        m_server = std::make_unique<Server>();
        m_server->conn = *static_cast<PGconn *const *>(handle.data());
    }
    // A recognized type that carries a null pointer drops both engines, leaving the replay with
    // none.
    if ((m_sqlite && !m_sqlite->handle) || (m_server && !m_server->conn)) {
        m_sqlite.reset();
        m_server.reset();
    }
    if (!usable())
        m_error = QStringLiteral("the connection's handle (%1) is not one the replay knows").arg(QString::fromLatin1(type));
}

RawReplay::~RawReplay() = default;

// The result is always false so callers can write "return fail(...)". Every cached statement is
// reset so none stays mid-step, and any open transaction is rolled back.
bool RawReplay::fail(const QString &message, const QString &sql)
{
    m_error = message + QLatin1Char('\n') + sql;
    if (m_sqlite) {
        for (Text *t : std::as_const(m_sqlite->texts))
            for (sqlite3_stmt *st : t->statements)
                sqlite3_reset(st);
        if (!sqlite3_get_autocommit(m_sqlite->handle))
            sqlite3_exec(m_sqlite->handle, "rollback", nullptr, nullptr, nullptr);
    } else if (m_server) {
        const PGTransactionStatusType s = PQtransactionStatus(m_server->conn);
        if (s == PQTRANS_INTRANS || s == PQTRANS_INERROR)
            PQclear(PQexec(m_server->conn, "rollback"));
    }
    return false;
}

// The strings are only stored here; prepare reads them to flag steps, and execute clears them
// after its run.
void RawReplay::mapKeys(const QString &insert, const QList<qint64> &serviceKeys, const QString &use)
{
    m_keyInsert = insert;
    m_serviceKeys = serviceKeys;
    m_keyUse = use;
}

bool RawReplay::prepare(const QList<Statement> &statements)
{
    // Plan and outcomes start over, while the text cache survives, so a text seen by an earlier
    // prepare is not prepared again.
    m_plan.clear();
    m_outcomes.clear();
    if (!usable())
        return false;
    m_plan.reserve(size_t(statements.size()));
    m_outcomes.reserve(size_t(statements.size()));
    for (const Statement &s : statements) {
        const QString &sql = s.first;
        // The cache is keyed by the exact SQL text, so texts that differ only in spacing or case
        // are prepared separately.
        QHash<QString, Text *> &texts = m_sqlite ? m_sqlite->texts : m_server->texts;
        Text *text = texts.value(sql);
        if (!text) {
            auto made = std::make_unique<Text>();
            const QString word = firstWord(sql);
            made->changes = changesRows(word);
            if (m_sqlite) {
                const QByteArray utf8 = sql.toUtf8();
                const char *at = utf8.constData();
                const char *end = at + utf8.size();
                // One text may hold several statements: each prepare returns a tail after the
                // statement just read, and a null statement (only whitespace or a comment) is
                // skipped.
                while (at < end) {
                    sqlite3_stmt *st = nullptr;
                    const char *tail = nullptr;
                    if (sqlite3_prepare_v3(m_sqlite->handle, at, int(end - at), SQLITE_PREPARE_PERSISTENT, &st, &tail) != SQLITE_OK) {
                        // The partly made Text is not in the cache yet, so its statements are
                        // finalized here; the unique_ptr deletes the Text itself.
                        for (sqlite3_stmt *p : made->statements)
                            sqlite3_finalize(p);
                        return fail(QString::fromUtf8(sqlite3_errmsg(m_sqlite->handle)), sql);
                    }
                    if (st)
                        made->statements.push_back(st);
                    at = tail ? tail : end;
                }
            } else if (readsOrWrites(word)) {
                // An atomic counter numbers the names, so replays that share one connection never
                // reuse a prepared name.
                made->name = QStringLiteral("cy_replay_%1").arg(g_names.fetchAndAddRelaxed(1)).toLatin1();
                const QByteArray numberedText = numbered(sql, &made->names);
                PGresult *r = PQprepare(m_server->conn, made->name.constData(), numberedText.constData(), 0, nullptr);
                const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
                const QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(m_server->conn)).trimmed();
                PQclear(r);
                if (!ok)
                    return fail(message, sql);
            } else {
                // Plain texts run through PQexec, which takes no parameters, so values on such a
                // statement are an error.
                if (!s.second.isEmpty())
                    return fail(QStringLiteral("a statement with values that the server cannot prepare"), sql);
                made->utf8 = sql.toUtf8();
            }
            text = made.release();
            texts.insert(sql, text);
        }
        Step step;
        // This points into the caller's list, so that list must stay alive and unchanged until
        // execute has run.
        step.statement = &s;
        step.text = text;
        // A step yields a key only when it starts with the mapped insert text and ends in "
        // returning ID".
        step.givesKey = !m_keyInsert.isEmpty() && sql.startsWith(m_keyInsert, Qt::CaseInsensitive) && returnsKey(sql);
        step.usesKeys = !m_keyUse.isEmpty() && sql.contains(m_keyUse, Qt::CaseInsensitive);
        m_plan.push_back(step);
        // Each outcome starts at zero counts and keeps its SQL, which rowsOf and changedOf match
        // against.
        m_outcomes.push_back({0, 0, 0, sql});
    }
    return true;
}

// Only Int and LongLong values are exchanged, and only when the recorded key was seen in m_keys.
bool RawReplay::exchanged(const QVariant &value, qint64 *key) const
{
    const int type = value.typeId();
    if (type != QMetaType::LongLong && type != QMetaType::Int)
        return false;
    const auto it = m_keys.constFind(value.toLongLong());
    if (it == m_keys.cend())
        return false;
    *key = *it;
    return true;
}

// The n-th key a run receives replaces the n-th recorded service key; with serviceKeys [10, 11], a
// first insert that returns 57 maps 10 to 57. Keys past the list's end are ignored.
void RawReplay::received(qint64 key)
{
    if (m_keysTaken < m_serviceKeys.size())
        m_keys.insert(m_serviceKeys.at(m_keysTaken++), key);
}

bool RawReplay::execute()
{
    // Counts are zeroed because executeFile adds to rows and changed, so repeated runs would
    // otherwise accumulate.
    for (Outcome &o : m_outcomes)
        o.rows = o.changed = o.returned = 0;
    m_keys.clear();
    m_keysTaken = 0;
    const bool ok = m_sqlite ? executeFile() : m_server ? executeServer() : false;
    m_keyInsert.clear();
    m_keyUse.clear();
    m_serviceKeys.clear();
    return ok;
}

bool RawReplay::executeFile()
{
    sqlite3 *h = m_sqlite->handle;
    EngineValue value;
    // The buffer holds ':', the name and a terminating zero, so names of up to 126 characters fit.
    char name[128];
    for (size_t i = 0; i < m_plan.size(); ++i) {
        const Step &step = m_plan[i];
        const Params &params = step.statement->second;
        Outcome &o = m_outcomes[i];
        for (sqlite3_stmt *st : step.text->statements) {
            for (const auto &[key, v] : params) {
                // ":name" as the engine names it, without making a string of it.
                const QStringView n = bare(key);
                if (n.size() + 2 > qsizetype(sizeof name))
                    return fail(QStringLiteral("a value's name is too long: %1").arg(key), step.statement->first);
                name[0] = ':';
                for (qsizetype c = 0; c < n.size(); ++c)
                    name[c + 1] = char(n.at(c).unicode());
                name[n.size() + 1] = '\0';
                // Index 0 means this statement does not use the name (in a multi-statement text
                // each statement takes only its own values), so the value is skipped.
                const int index = sqlite3_bind_parameter_index(st, name);
                if (index == 0)
                    continue;
                qint64 mapped;
                if (step.usesKeys && exchanged(v, &mapped)) {
                    value.kind = EngineValue::Integer;
                    value.integer = mapped;
                } else {
                    engineValue(v, false, value);
                }
                int rc = SQLITE_OK;
                switch (value.kind) {
                case EngineValue::Null: rc = sqlite3_bind_null(st, index); break;
                case EngineValue::Integer: rc = sqlite3_bind_int64(st, index, value.integer); break;
                case EngineValue::Real: rc = sqlite3_bind_double(st, index, value.real); break;
                case EngineValue::Text:
                    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because value
                    // is overwritten for the next parameter.
                    rc = sqlite3_bind_text64(st, index, value.bytes.constData(), sqlite3_uint64(value.bytes.size()), SQLITE_TRANSIENT,
                                             SQLITE_UTF8);
                    break;
                case EngineValue::Blob:
                    rc = sqlite3_bind_blob64(st, index, value.bytes.constData(), sqlite3_uint64(value.bytes.size()), SQLITE_TRANSIENT);
                    break;
                }
                if (rc != SQLITE_OK)
                    return fail(QString::fromUtf8(sqlite3_errmsg(h)), step.statement->first);
            }
            const int columns = sqlite3_column_count(st);
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                // rows counts over all statements of the text; returned comes from the first row
                // ever seen, and only if its first column is an integer.
                if (o.rows++ == 0 && columns > 0 && sqlite3_column_type(st, 0) == SQLITE_INTEGER)
                    o.returned = sqlite3_column_int64(st, 0);
                for (int c = 0; c < columns; ++c) {
                    switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER: m_sink += sqlite3_column_int64(st, c); break;
                    case SQLITE_FLOAT: m_sink += qint64(sqlite3_column_double(st, c)); break;
                    case SQLITE_TEXT:
                        // Text adds its first byte plus its length, so each column is read without
                        // making a string.
                        m_sink += *sqlite3_column_text(st, c) + sqlite3_column_bytes(st, c);
                        break;
                    case SQLITE_BLOB:
                        m_sink += reinterpret_cast<qintptr>(sqlite3_column_blob(st, c)) + sqlite3_column_bytes(st, c);
                        break;
                    default: break;
                    }
                }
            }
            if (rc != SQLITE_DONE)
                return fail(QString::fromUtf8(sqlite3_errmsg(h)), step.statement->first);
            if (step.text->changes)
                o.changed += sqlite3_changes(h);
            // Reset and cleared bindings leave the statement ready for the next step or run and
            // keep no stale values.
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
        // The key is received only after every statement of the text has run.
        if (step.givesKey && o.rows > 0)
            received(o.returned);
    }
    return true;
}

bool RawReplay::executeServer()
{
    PGconn *conn = m_server->conn;
    // A run is refused while the Qt side still has a statement in flight on this connection.
    if (PQisBusy(conn) || PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return fail(QStringLiteral("the connection is still busy with a statement of the program"), QString());
    // These buffers are reused across steps and only resized to each statement's parameter count.
    std::vector<EngineValue> values;
    std::vector<const char *> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (size_t i = 0; i < m_plan.size(); ++i) {
        const Step &step = m_plan[i];
        const Text &text = *step.text;
        const Params &params = step.statement->second;
        Outcome &o = m_outcomes[i];
        PGresult *r;
        if (text.name.isEmpty()) {
            r = PQexec(conn, text.utf8.constData());
        } else {
            const qsizetype n = text.names.size();
            values.resize(size_t(n));
            pointers.resize(size_t(n));
            lengths.resize(size_t(n));
            formats.resize(size_t(n));
            for (qsizetype k = 0; k < n; ++k) {
                const QString &wanted = text.names.at(k);
                const QVariant *v = nullptr;
                // Each numbered name is matched against the step's values by a linear search, with
                // colons stripped on both sides.
                for (const auto &[key, value] : params)
                    if (bare(key) == wanted) {
                        v = &value;
                        break;
                    }
                if (!v)
                    return fail(QStringLiteral("no value for :%1").arg(wanted), step.statement->first);
                EngineValue &e = values[size_t(k)];
                qint64 mapped;
                if (step.usesKeys && exchanged(*v, &mapped)) {
                    e.kind = EngineValue::Integer;
                    e.integer = mapped;
                } else {
                    engineValue(*v, true, e);
                }
                switch (e.kind) {
                // Everything goes in text format except blobs, which are sent as binary; 17
                // significant digits let a double be read back exactly.
                case EngineValue::Integer: e.bytes = QByteArray::number(e.integer); break;
                case EngineValue::Real: e.bytes = QByteArray::number(e.real, 'g', 17); break;
                default: break;
                }
                // A null pointer is how libpq receives an SQL NULL, and its length is ignored.
                pointers[size_t(k)] = e.kind == EngineValue::Null ? nullptr : e.bytes.constData();
                lengths[size_t(k)] = int(e.bytes.size());
                formats[size_t(k)] = e.kind == EngineValue::Blob ? 1 : 0;
            }
            r = PQexecPrepared(conn, text.name.constData(), int(n), pointers.data(), lengths.data(), formats.data(), 0);
        }
        const ExecStatusType status = PQresultStatus(r);
        // Statements that return rows and statements that return none are both success.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
            PQclear(r);
            return fail(message, step.statement->first);
        }
        const int rows = PQntuples(r);
        const int columns = PQnfields(r);
        o.rows = rows;
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < columns; ++c)
                if (!PQgetisnull(r, row, c))
                    m_sink += *PQgetvalue(r, row, c) + PQgetlength(r, row, c);
        if (rows > 0 && columns > 0 && !PQgetisnull(r, 0, 0))
            o.returned = std::strtoll(PQgetvalue(r, 0, 0), nullptr, 10);
        if (text.changes)
            o.changed = std::strtoll(PQcmdTuples(r), nullptr, 10);
        PQclear(r);
        if (step.givesKey && o.rows > 0)
            received(o.returned);
    }
    return true;
}

namespace {

// The sum of one count over the statements whose text starts with `start`.
qint64 sumOver(const std::vector<RawReplay::Outcome> &outcomes, const QString &start, qint64 RawReplay::Outcome::*count)
{
    // The member pointer picks which count is summed; the prefix match ignores case, so "insert
    // into" covers every insert.
    qint64 n = 0;
    for (const RawReplay::Outcome &o : outcomes)
        if (o.sql.startsWith(start, Qt::CaseInsensitive))
            n += o.*count;
    return n;
}

} // namespace

qint64 RawReplay::rowsOf(const QString &start) const
{
    return sumOver(m_outcomes, start, &Outcome::rows);
}

qint64 RawReplay::changedOf(const QString &start) const
{
    return sumOver(m_outcomes, start, &Outcome::changed);
}

// The vector is taken by value, so sorting leaves the caller's copy alone. An empty vector gives
// 0, and an even size gives the upper middle: [1, 2, 3, 4] gives 3.
double Pairs::median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace cy::bench
