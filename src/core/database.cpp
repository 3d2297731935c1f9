#include "database.h"

#include "apppaths.h"
#include "errors.h"
#include "libpq.h"
#include "schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>

#include <QRandomGenerator>
#include <QThread>

#include <cstdlib>
#include <optional>
#include <vector>

#include <sqlite3.h>

namespace cy {

namespace {

QAtomicInt g_connectionCounter;

QString engineText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

// The channel on which PostgreSQL connections announce their commits to the other tills.
const QString kChangeChannel = QStringLiteral("cygl_changes");

const libpq::Functions &pq()
{
    return libpq::functions();
}

// libpq's connection under the Qt driver, which hands it out under its struct name.
PGconn *serverConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.data());
}

// What a server reported for the result `r`, as a DbError with its state code.
DbError serverError(PGconn *conn, PGresult *r, const QString &sql)
{
    const char *state = r ? pq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    QString text = QString::fromUtf8(r ? pq().PQresultErrorMessage(r) : pq().PQerrorMessage(conn)).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(pq().PQerrorMessage(conn)).trimmed();
    return DbError(QStringLiteral("数据库操作失败"), text + QStringLiteral("\n") + sql, state ? QString::fromLatin1(state) : QString());
}

// Reads the results that end a statement on `conn`; the first failure is kept in `failure`.
void finishResults(PGconn *conn, const QString &sql, std::optional<DbError> &failure)
{
    while (PGresult *r = pq().PQgetResult(conn)) {
        const ExecStatusType st = pq().PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && !failure)
            failure = serverError(conn, r, sql);
        pq().PQclear(r);
    }
}

// Asks the server to stop the statement running on `conn`; its results are still to be read.
void cancelRunning(PGconn *conn)
{
    if (PGcancel *cancel = pq().PQgetCancel(conn)) {
        char message[256];
        pq().PQcancel(cancel, message, int(sizeof message));
        pq().PQfreeCancel(cancel);
    }
}

QString normalizeName(const QString &name)
{
    return name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
}

// The embedded engine's own handle under the Qt driver's connection; null when there is none.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.data()) : nullptr;
}

// Binds a value as Database::bindValue left it: integers as integers, a real as a real, bytes
// as a blob, everything else as UTF-8 text.
int bindSqlite(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    if (v.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray value = v.toString().toUtf8();
        return sqlite3_bind_text64(stmt, index, value.constData(), sqlite3_uint64(value.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

// Writes `n` as `width` digits (zero in front) at `out`.
char *digits(char *out, int n, int width)
{
    for (int i = width - 1; i >= 0; --i, n /= 10)
        out[i] = char('0' + n % 10);
    return out + width;
}

// A date and time as bindValue writes it ("yyyy-MM-dd HH:mm:ss", or "yyyy-MM-dd" without the
// time) for the years 1 to 9999, without going through the locale's formatter; false for any
// other year, which then goes that way.
bool dateText(const QDate &d, const QTime *t, char *out, int *size)
{
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return false;
    char *at = digits(out, d.year(), 4);
    *at++ = '-';
    at = digits(at, d.month(), 2);
    *at++ = '-';
    at = digits(at, d.day(), 2);
    if (t) {
        *at++ = ' ';
        at = digits(at, t->hour(), 2);
        *at++ = ':';
        at = digits(at, t->minute(), 2);
        *at++ = ':';
        at = digits(at, t->second(), 2);
    }
    *size = int(at - out);
    return true;
}

// The values services bind most (amounts, keys, flags, text, times) bound straight from the variant,
// exactly as bindValue followed by bindSqlite would bind them but without making a variant of
// each first; anything else goes that way. `converted` is Database::bindValue.
template<typename Convert>
int bindDirect(sqlite3_stmt *stmt, int index, const QVariant &v, Convert converted)
{
    if (v.isNull())
        return sqlite3_bind_null(stmt, index);
    const int type = v.typeId();
    if (type == qMetaTypeId<Decimal>())
        return sqlite3_bind_int64(stmt, index, static_cast<const Decimal *>(v.constData())->raw());
    switch (type) {
    case QMetaType::Int:
        return sqlite3_bind_int64(stmt, index, *static_cast<const int *>(v.constData()));
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, *static_cast<const qlonglong *>(v.constData()));
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, index, *static_cast<const bool *>(v.constData()) ? 1 : 0);
    case QMetaType::QString: {
        const QString &s = *static_cast<const QString *>(v.constData());
        if (s.contains(QChar(0)))
            return bindSqlite(stmt, index, converted(v)); // refused there, with its message
        const QByteArray value = s.toUtf8();
        return sqlite3_bind_text64(stmt, index, value.constData(), sqlite3_uint64(value.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    case QMetaType::QDateTime: {
        const QDateTime &t = *static_cast<const QDateTime *>(v.constData());
        char text[24];
        int size = 0;
        if (t.isValid()) {
            const QTime time = t.time();
            if (dateText(t.date(), &time, text, &size))
                return sqlite3_bind_text64(stmt, index, text, sqlite3_uint64(size), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        return bindSqlite(stmt, index, converted(v));
    }
    case QMetaType::QDate: {
        char text[16];
        int size = 0;
        if (dateText(*static_cast<const QDate *>(v.constData()), nullptr, text, &size))
            return sqlite3_bind_text64(stmt, index, text, sqlite3_uint64(size), SQLITE_TRANSIENT, SQLITE_UTF8);
        return bindSqlite(stmt, index, converted(v));
    }
    default:
        return bindSqlite(stmt, index, converted(v));
    }
}

// A statement of the embedded engine kept for reuse on its connection, with what every call would
// otherwise make again: the names of its columns (shared by the rows it returns).
struct RawEntry
{
    sqlite3_stmt *stmt = nullptr;
    QString text; // holds the text's buffer, so that its address stays this text's own
    QStringList names;
    int prepared = -1; // the engine's count of preparations when the names were read

    // The engine prepares a statement again by itself after the schema changed (and, for some
    // statements, whenever new values are bound: one a partial index may serve depends on them),
    // and its columns may then be others. The names are checked again when that happened, and
    // kept when they are the same, so the rows go on sharing one list.
    const QStringList &columnNames()
    {
        const int count = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (count != prepared) {
            if (!sameNames())
                names = freshNames(stmt);
            prepared = count;
        }
        return names;
    }
    bool sameNames() const
    {
        if (prepared < 0 || names.size() != sqlite3_column_count(stmt))
            return false;
        for (int i = 0; i < names.size(); ++i)
            if (QAnyStringView::compare(names.at(i), QUtf8StringView(sqlite3_column_name(stmt, i))) != 0)
                return false;
        return true;
    }
    static QStringList freshNames(sqlite3_stmt *stmt)
    {
        const int columns = sqlite3_column_count(stmt);
        QStringList out;
        out.reserve(columns);
        for (int i = 0; i < columns; ++i)
            out << QString::fromUtf8(sqlite3_column_name(stmt, i));
        return out;
    }
};

// The kept statements by their text. A caller that passes the very text an entry holds (a string
// literal, or a string it keeps) finds the entry by the text's address, without hashing the text:
// the entry holds that buffer, so while it lives no other text can sit at the address.
struct RawCache
{
    QHash<QString, RawEntry *> byText;
    QHash<const QChar *, RawEntry *> byAddress;

    RawEntry *find(const QString &sql) const
    {
        if (RawEntry *e = byAddress.value(sql.constData()); e && e->text.size() == sql.size())
            return e;
        return byText.value(sql);
    }
    RawEntry *add(const QString &sql, sqlite3_stmt *stmt)
    {
        auto *e = new RawEntry;
        e->stmt = stmt;
        e->text = sql;
        byText.insert(sql, e);
        if (!byAddress.contains(e->text.constData()))
            byAddress.insert(e->text.constData(), e);
        return e;
    }
    void clear()
    {
        for (RawEntry *e : std::as_const(byText)) {
            sqlite3_finalize(e->stmt);
            delete e;
        }
        byText.clear();
        byAddress.clear();
    }
};

// A statement of the embedded engine, bound and ready to step; reset (or finalized, when it is
// a statement of its own) however the call that holds it ends, so it never holds a read lock.
struct RawStatement
{
    sqlite3 *handle = nullptr;
    sqlite3_stmt *stmt = nullptr;
    RawEntry *entry = nullptr; // the kept statement, unless this one is of its own
    bool owned = false;
    RawStatement() = default;
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;
    ~RawStatement()
    {
        if (!stmt)
            return;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (owned)
            sqlite3_finalize(stmt);
    }
    DbError failure(const QString &what) const
    {
        return DbError(what, QString::fromUtf8(sqlite3_errmsg(handle)), QString::number(sqlite3_extended_errcode(handle)));
    }
    QStringList columnNames() const { return entry ? entry->columnNames() : RawEntry::freshNames(stmt); }
};

// Whether the engine's name of a parameter (":th") is `name` (given with or without its colon).
// Names are compared as the engine holds them, in UTF-8; `ascii` tells whether `name` was plain
// ASCII, else the caller compares the UTF-8 bytes itself.
bool sameName(const char *engine, QStringView name, bool *ascii)
{
    *ascii = true;
    if (!engine || *engine != ':')
        return false;
    const char *at = engine + 1;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80) {
            *ascii = false;
            return false;
        }
        if (*at != char(c.unicode()))
            return false;
        ++at;
    }
    return *at == '\0';
}

// Prepares (or takes from `cache`, by its text) the statement and binds the parameters it names,
// each value as `bind` binds it. One still being read (a caller reading rows asked for the same
// statement again) is left alone: a statement of its own serves this call.
template<typename Bind>
void prepareRaw(RawStatement &st, RawCache &cache, const QString &sql, const Params &params, Bind bind)
{
    RawEntry *entry = cache.find(sql);
    sqlite3_stmt *stmt = entry ? entry->stmt : nullptr;
    const bool inUse = stmt && sqlite3_stmt_busy(stmt);
    if (!stmt || inUse) {
        const QByteArray text = sql.toUtf8();
        const char *tail = nullptr;
        stmt = nullptr;
        if (sqlite3_prepare_v3(st.handle, text.constData(), int(text.size()), inUse ? 0 : SQLITE_PREPARE_PERSISTENT, &stmt, &tail) !=
            SQLITE_OK)
            throw st.failure(QStringLiteral("数据库语句有误"));
        if (!stmt)
            throw DbError(QStringLiteral("数据库语句有误"), QStringLiteral("empty statement"));
        // One statement per call, as the driver allows: what follows the first is never run.
        if (tail && !QByteArrayView(tail, text.constData() + text.size() - tail).trimmed().isEmpty()) {
            sqlite3_finalize(stmt);
            throw DbError(QStringLiteral("数据库语句有误"), QStringLiteral("Unable to execute multiple statements at a time"));
        }
        if (inUse) {
            st.owned = true;
            entry = nullptr;
        } else {
            entry = cache.add(sql, stmt);
        }
    }
    st.stmt = stmt;
    st.entry = entry;
    if (params.isEmpty())
        return;
    const int count = sqlite3_bind_parameter_count(stmt);
    int position = 0;
    for (const auto &p : params) {
        const QStringView bare = p.first.startsWith(QLatin1Char(':')) ? QStringView(p.first).mid(1) : QStringView(p.first);
        // Values usually come in the order their names first appear in the text: the next
        // parameter is tried first, since finding a name by search costs a pass over all names
        // (a statement of many rows has hundreds).
        ++position;
        int index = 0;
        bool ascii = true;
        if (position <= count && sameName(sqlite3_bind_parameter_name(stmt, position), bare, &ascii))
            index = position;
        if (index == 0) {
            char small[64];
            QByteArray large;
            const char *name = small;
            if (ascii && bare.size() + 2 <= qsizetype(sizeof small)) {
                small[0] = ':';
                for (qsizetype c = 0; c < bare.size(); ++c)
                    small[c + 1] = char(bare.at(c).unicode());
                small[bare.size() + 1] = '\0';
            } else {
                large = ':' + bare.toUtf8();
                name = large.constData();
            }
            index = sqlite3_bind_parameter_index(stmt, name);
        }
        if (index == 0)
            continue;
        position = index;
        if (bind(stmt, index, p.second) != SQLITE_OK)
            throw st.failure(QStringLiteral("数据库操作失败"));
    }
}

// Steps the statement to its end; the rows (when wanted) as the Qt driver gives them: integers
// as 64-bit integers, reals as doubles, text as text, a null as a null text.
void runRaw(RawStatement &st, bool wantRows, Rows *out, int *affected)
{
    sqlite3_stmt *stmt = st.stmt;
    const bool keep = wantRows && out;
    int columns = -1;
    QList<QVariantList> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!keep)
            continue;
        // Counted once stepping began: the engine may have prepared the statement again for a
        // changed schema in its first step.
        if (columns < 0)
            columns = sqlite3_column_count(stmt);
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                row.emplaceBack(qlonglong(sqlite3_column_int64(stmt, i)));
                break;
            case SQLITE_FLOAT:
                row.emplaceBack(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_NULL:
                row.emplaceBack(QMetaType::fromType<QString>());
                break;
            case SQLITE_BLOB: {
                const auto *b = static_cast<const char *>(sqlite3_column_blob(stmt, i));
                row.emplaceBack(QByteArray(b, sqlite3_column_bytes(stmt, i)));
                break;
            }
            default: {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                row.emplaceBack(QString::fromUtf8(t, sqlite3_column_bytes(stmt, i)));
                break;
            }
            }
        }
        rows.emplaceBack(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throw st.failure(wantRows ? QStringLiteral("读取数据失败") : QStringLiteral("数据库操作失败"));
    if (affected)
        *affected = sqlite3_changes(st.handle);
    if (keep)
        *out = Rows(st.columnNames(), std::move(rows));
}

QByteArray numberedParameters(const QString &sql, QStringList *order);

// Statements prepared on the server through libpq, kept per connection by their text: the
// statement's name there and the parameters' names in the order of their numbers.
struct ServerStatements
{
    struct Entry
    {
        QByteArray name;
        QStringList order;
        // The names of its result's columns as last read: every result shares the one list (and
        // so the rows' one index of it) while they stay the same.
        QStringList columns;
        const QStringList &columnNames(PGresult *r)
        {
            const int count = pq().PQnfields(r);
            bool same = columns.size() == count;
            for (int c = 0; same && c < count; ++c)
                same = QAnyStringView::compare(columns.at(c), QUtf8StringView(pq().PQfname(r, c))) == 0;
            if (!same) {
                columns.clear();
                columns.reserve(count);
                for (int c = 0; c < count; ++c)
                    columns << QString::fromUtf8(pq().PQfname(r, c));
            }
            return columns;
        }
    };
    QHash<QString, Entry> entries;
    int made = 0;
};

// Whether the value given as `param` ("th" or ":th") is the one for the placeholder ":th".
bool sameName(const QString &param, const QString &placeholder)
{
    if (param.startsWith(QLatin1Char(':')))
        return param == placeholder;
    return placeholder.size() == param.size() + 1 && QStringView(placeholder).sliced(1) == param;
}

// A value as the server reads it in text, after Database::bindValue; false for a kind the Qt
// driver has its own way of sending (bytes, reals), which then keeps sending it.
bool serverText(const QVariant &v, QByteArray *out)
{
    if (v.isNull()) {
        *out = QByteArray();
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        *out = QByteArray(v.toBool() ? "t" : "f");
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
        *out = QByteArray::number(v.toLongLong());
        return true;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        *out = QByteArray::number(v.toULongLong());
        return true;
    case QMetaType::QString: {
        // A null text is sent as a null, as the driver sends it; an empty one as empty text.
        const QString text = v.toString();
        *out = text.isNull() ? QByteArray() : text.toUtf8();
        if (!text.isNull() && out->isNull())
            *out = QByteArray("");
        return true;
    }
    default:
        return false;
    }
}

// A value the server sent as text, as the Qt driver makes it: yes/no, integers, exact numbers as
// text, reals, dates and times, bytes, text; a null keeps its column's kind.
QVariant serverValue(PGresult *r, int row, int column, Oid type)
{
    const bool null = pq().PQgetisnull(r, row, column);
    const char *v = null ? nullptr : pq().PQgetvalue(r, row, column);
    const int size = null ? 0 : pq().PQgetlength(r, row, column);
    switch (type) {
    case 16: // boolean
        return null ? QVariant(QMetaType::fromType<bool>()) : QVariant(*v == 't');
    case 21: // smallint
    case 23: // integer
        return null ? QVariant(QMetaType::fromType<int>()) : QVariant(int(std::strtol(v, nullptr, 10)));
    case 20: // bigint
        return null ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(qlonglong(std::strtoll(v, nullptr, 10)));
    case 1700: // numeric: exact, so kept as text
        return null ? QVariant(QMetaType::fromType<double>()) : QVariant(QString::fromLatin1(v, size));
    case 700: // real
    case 701: // double precision
        return null ? QVariant(QMetaType::fromType<double>()) : QVariant(QByteArrayView(v, size).toDouble());
    case 1082: // date
        return null ? QVariant(QMetaType::fromType<QDate>()) : QVariant(QDate::fromString(QString::fromLatin1(v, size), Qt::ISODate));
    case 1083: // time
        return null ? QVariant(QMetaType::fromType<QTime>()) : QVariant(QTime::fromString(QString::fromLatin1(v, size), Qt::ISODate));
    case 1114: // timestamp: the wall time as written
    case 1184: { // timestamp with time zone: shown in the till's own time
        if (null)
            return QVariant(QMetaType::fromType<QDateTime>());
        QString s = QString::fromLatin1(v, size);
        s.replace(QLatin1Char(' '), QLatin1Char('T'));
        if (type == 1114)
            return QVariant(QDateTime::fromString(s, Qt::ISODate));
        // The server writes the offset as "+08" when it is whole hours.
        const qsizetype sign = std::max(s.lastIndexOf(QLatin1Char('+')), s.lastIndexOf(QLatin1Char('-')));
        if (sign > 10 && s.size() - sign == 3)
            s += QStringLiteral(":00");
        return QVariant(QDateTime::fromString(s, Qt::ISODate).toLocalTime());
    }
    case 17: { // bytea
        if (null)
            return QVariant(QMetaType::fromType<QByteArray>());
        size_t length = 0;
        unsigned char *bytes = pq().PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &length);
        QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(length));
        pq().PQfreemem(bytes);
        return QVariant(out);
    }
    default:
        return null ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromUtf8(v, size));
    }
}

// A statement prepared on the server (from `cache`, or prepared now and kept there) with its values
// as text, ready to send. ready() is false, with nothing sent, when a value is missing or of a
// kind the Qt driver sends its own way (bytes, reals): the driver then runs the statement.
struct ServerCall
{
    ServerStatements::Entry *entry = nullptr; // valid until the next statement is prepared
    std::vector<QByteArray> values;
    std::vector<const char *> pointers;
    bool ready() const { return entry != nullptr; }
    int count() const { return int(pointers.size()); }
};

// What the server reported for `r` (or the connection, when there is no result), as a DbError.
DbError serverFailure(PGconn *conn, PGresult *r, const QString &what)
{
    const char *state = r ? pq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    QString message = QString::fromUtf8(r ? pq().PQresultErrorMessage(r) : pq().PQerrorMessage(conn)).trimmed();
    if (message.isEmpty())
        message = QString::fromUtf8(pq().PQerrorMessage(conn)).trimmed();
    return DbError(what, message, state ? QString::fromLatin1(state) : QString());
}

template<typename Bind>
ServerCall prepareServer(PGconn *conn, ServerStatements &cache, const QString &sql, const Params &params, Bind bind)
{
    ServerCall call;
    auto found = cache.entries.find(sql);
    ServerStatements::Entry fresh;
    QByteArray text;
    if (found == cache.entries.end())
        text = numberedParameters(sql, &fresh.order);
    const QStringList &order = found == cache.entries.end() ? fresh.order : found->order;
    const size_t count = size_t(order.size());
    call.values.resize(count);
    call.pointers.assign(count, nullptr);
    for (size_t i = 0; i < count; ++i) {
        const QString &name = order.at(qsizetype(i));
        // Values usually come in the order their names first appear in the text.
        const std::pair<QString, QVariant> *given = nullptr;
        if (qsizetype(i) < params.size() && sameName(params.at(qsizetype(i)).first, name))
            given = &params.at(qsizetype(i));
        for (qsizetype k = 0; !given && k < params.size(); ++k)
            if (sameName(params.at(k).first, name))
                given = &params.at(k);
        if (!given || !serverText(bind(given->second), &call.values[i]))
            return call;
        if (!call.values[i].isNull())
            call.pointers[i] = call.values[i].constData();
    }
    if (found == cache.entries.end()) {
        fresh.name = "cy_" + QByteArray::number(++cache.made);
        std::unique_ptr<PGresult, void (*)(PGresult *)> prepared(
            pq().PQprepare(conn, fresh.name.constData(), text.constData(), int(count), nullptr), pq().PQclear);
        if (pq().PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
            throw serverFailure(conn, prepared.get(), QStringLiteral("数据库语句有误"));
        found = cache.entries.insert(sql, std::move(fresh));
    }
    call.entry = &found.value();
    return call;
}

// Whether the server connection can take a statement now: open, and not in the middle of another.
bool serverFree(PGconn *conn)
{
    return conn && pq().PQstatus(conn) == CONNECTION_OK && !pq().PQisBusy(conn) &&
           pq().PQtransactionStatus(conn) != PQTRANS_ACTIVE;
}

// Sends `sql` (one statement or several) on a free server connection and reads every result;
// the first failure among them is left in `failure`. False, with nothing sent, when the
// connection is not free for it.
bool sendServerText(PGconn *conn, const QString &sql, std::optional<DbError> &failure)
{
    if (!serverFree(conn))
        return false;
    if (!pq().PQsendQuery(conn, sql.toUtf8().constData()))
        failure = serverError(conn, nullptr, sql);
    else
        finishResults(conn, sql, failure);
    return true;
}

// Runs one statement on the server through a prepared statement kept in `cache`, as the Qt
// driver would (each value bound as `bind` makes it, rows read as it reads them), without the
// driver's cost per statement. False, with nothing sent, when the connection is not free for it
// or the values are not ready (see ServerCall): the driver then runs it. Throws a DbError with the
// server's text and state.
template<typename Bind>
bool runServer(PGconn *conn, ServerStatements &cache, const QString &sql, const Params &params, Bind bind, bool wantRows,
               Rows *out, int *affected)
{
    if (!serverFree(conn))
        return false;
    const ServerCall call = prepareServer(conn, cache, sql, params, bind);
    if (!call.ready())
        return false;
    std::unique_ptr<PGresult, void (*)(PGresult *)> r(
        pq().PQexecPrepared(conn, call.entry->name.constData(), call.count(), call.pointers.data(), nullptr, nullptr, 0), pq().PQclear);
    const ExecStatusType status = pq().PQresultStatus(r.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw serverFailure(conn, r.get(), QStringLiteral("数据库操作失败"));
    if (affected) {
        const char *changed = pq().PQcmdTuples(r.get());
        *affected = changed && *changed ? int(std::strtol(changed, nullptr, 10)) : 0;
    }
    if (wantRows && out) {
        const int columns = pq().PQnfields(r.get());
        const int rows = pq().PQntuples(r.get());
        std::vector<Oid> types(static_cast<size_t>(columns), Oid(0));
        for (int c = 0; c < columns; ++c)
            types[size_t(c)] = pq().PQftype(r.get(), c);
        QList<QVariantList> list;
        list.reserve(rows);
        for (int i = 0; i < rows; ++i) {
            QVariantList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row << serverValue(r.get(), i, c, types[size_t(c)]);
            list << std::move(row);
        }
        *out = Rows(call.entry->columnNames(r.get()), std::move(list));
    }
    return true;
}

} // namespace

DbConfig DbConfig::sqlite(const QString &path)
{
    DbConfig c;
    c.engine = Engine::Sqlite;
    c.sqlitePath = path;
    return c;
}

DbConfig DbConfig::forProgramFolder(const AppPaths &paths)
{
    const QString file = paths.serverSettings();
    if (!QFileInfo::exists(file))
        return sqlite(paths.database());
    QSettings ini(file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw DbError(QStringLiteral("数据库设置文件无法读取：%1").arg(QDir::toNativeSeparators(file)));
    ini.beginGroup(QStringLiteral("database"));
    const QString engine = ini.value(QStringLiteral("engine"), QStringLiteral("sqlite")).toString().trimmed().toLower();
    if (engine == QLatin1String("sqlite") || engine.isEmpty())
        return sqlite(paths.database());
    if (engine != QLatin1String("postgresql"))
        throw DbError(QStringLiteral("数据库设置文件 %1 中的 engine 只能是 sqlite 或 postgresql，现为“%2”。")
                          .arg(QDir::toNativeSeparators(file), engine));
    DbConfig c;
    c.engine = Engine::Postgres;
    c.host = ini.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")).toString().trimmed();
    bool ok = true;
    c.port = ini.value(QStringLiteral("port"), 5432).toInt(&ok);
    if (!ok || c.port <= 0 || c.port > 65535)
        throw DbError(QStringLiteral("数据库设置文件 %1 中的端口号不正确。").arg(QDir::toNativeSeparators(file)));
    c.name = ini.value(QStringLiteral("name"), QStringLiteral("cygl")).toString().trimmed();
    c.user = ini.value(QStringLiteral("user")).toString().trimmed();
    if (c.name.isEmpty())
        throw DbError(QStringLiteral("数据库设置文件 %1 没有指定数据库名（name）。").arg(QDir::toNativeSeparators(file)));
    return c;
}

void DbConfig::writeServerSettings(const QString &file, const DbConfig &cfg)
{
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("database"));
    ini.setValue(QStringLiteral("engine"), QStringLiteral("postgresql"));
    ini.setValue(QStringLiteral("host"), cfg.host);
    ini.setValue(QStringLiteral("port"), cfg.port);
    ini.setValue(QStringLiteral("name"), cfg.name);
    ini.setValue(QStringLiteral("user"), cfg.user);
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw DbError(QStringLiteral("无法写入数据库设置文件：%1").arg(QDir::toNativeSeparators(file)));
}

QString DbConfig::describe() const
{
    if (engine == Engine::Sqlite)
        return QStringLiteral("SQLite 文件 %1").arg(QDir::toNativeSeparators(sqlitePath));
    return QStringLiteral("PostgreSQL 服务器 %1:%2 数据库 %3").arg(host).arg(port).arg(name);
}

// Prepared statements kept for reuse, by their text; each remembers the parameter names it was
// bound with so a later call can never run with a stale value left over from an earlier one.
struct Database::Cache
{
    struct Entry
    {
        QSqlQuery query;
        QSet<QString> names;
    };
    QHash<QString, Entry *> entries;
    RawCache raw; // statements of the embedded engine run directly
    // The texts insert() runs (" returning ID" added), by the address of the text each was made
    // from, which it holds: a caller's text gives the same string every time, which the kept
    // statements then find by its address. Texts made afresh each time come and go.
    QHash<const QChar *, std::pair<QString, QString>> returning;
    ServerStatements server; // statements prepared on the server through libpq
    // The server connection's libpq handle, looked up once for the same reason as the handle below.
    PGconn *conn = nullptr;
    // The embedded engine's handle of the open connection, looked up once: finding the Qt
    // connection by name takes a global lock each time.
    sqlite3 *handle = nullptr;
    ~Cache() { clear(); }
    // The handles, looked up on first use.
    sqlite3 *sqlite(const Database &db)
    {
        if (!handle)
            handle = sqliteHandle(db.connection());
        return handle;
    }
    PGconn *pgconn(const Database &db)
    {
        if (!conn)
            conn = serverConnection(db.connection());
        return conn;
    }
    void clear()
    {
        handle = nullptr;
        conn = nullptr;
        server = ServerStatements();
        qDeleteAll(entries);
        entries.clear();
        raw.clear();
        returning.clear();
    }
};

Database::Database(DbConfig config)
    : m_config(std::move(config)),
      m_connectionName(QStringLiteral("cygl-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1))),
      m_cache(std::make_unique<Cache>())
{
}

Database::~Database()
{
    close();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

void Database::connect(bool createSqliteFile, bool readOnly)
{
    close();
    if (m_config.engine == Engine::Sqlite) {
        const QString path = m_config.sqlitePath;
        const QString shown = QDir::toNativeSeparators(path);
        QFileInfo fi(path);
        if (!fi.exists()) {
            if (!createSqliteFile)
                throw DbError(QStringLiteral("数据库文件不存在：%1").arg(shown));
            if (!QFileInfo(fi.absolutePath()).isDir())
                throw DbError(QStringLiteral("数据库文件夹不存在：%1").arg(QDir::toNativeSeparators(fi.absolutePath())));
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                throw DbError(QStringLiteral("无法创建数据库文件：%1").arg(shown), f.errorString());
            f.close();
        } else if (!fi.isFile()) {
            throw DbError(QStringLiteral("数据库文件不是一个文件：%1").arg(shown));
        } else if (!fi.isReadable()) {
            throw DbError(QStringLiteral("数据库文件无法读取：%1").arg(shown));
        } else if (!readOnly && !fi.isWritable()) {
            throw DbError(QStringLiteral("数据库文件不可写：%1").arg(shown));
        }
        // The write-ahead log lives beside the file, so its folder must be writable too.
        if (!readOnly && !QFileInfo(fi.absolutePath()).isWritable())
            throw DbError(QStringLiteral("数据库所在文件夹不可写：%1").arg(QDir::toNativeSeparators(fi.absolutePath())));

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        if (!db.isValid())
            throw DbError(QStringLiteral("没有找到 SQLite 数据库驱动"));
        db.setDatabaseName(path);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000;QSQLITE_OPEN_READONLY")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000"));
        if (!db.open()) {
            QString err = engineText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw DbError(QStringLiteral("无法打开数据库文件：%1").arg(shown), err);
        }
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        if (!db.isValid())
            throw DbError(QStringLiteral("没有找到 PostgreSQL 数据库驱动"));
        db.setHostName(m_config.host);
        db.setPort(m_config.port);
        db.setDatabaseName(m_config.name);
        if (!m_config.user.isEmpty())
            db.setUserName(m_config.user);
        db.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=cygl"));
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open()) {
            QString err = engineText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw DbError(QStringLiteral("无法连接数据库服务器 %1:%2（数据库 %3）")
                              .arg(m_config.host)
                              .arg(m_config.port)
                              .arg(m_config.name),
                          err);
        }
        execScript(QStringLiteral("set client_min_messages = warning"));
        // The server compiles a statement to machine code when its estimated cost is high, which a
        // grouped report over a year's lines reaches: the compiling alone took about a second,
        // more than the report's own reading. Nothing here runs long enough to win it back. A
        // server too old to know the setting has no such compiler, so a refusal changes nothing.
        try {
            execText(QStringLiteral("set jit = off"));
        } catch (const DbError &) {
        }
    }
}

void Database::openReadOnly()
{
    if (!isSqlite())
        throw DbError(QStringLiteral("只能以只读方式打开数据库文件"));
    connect(false, true);
}

void Database::beginSnapshot()
{
    if (m_txDepth > 0)
        throw DbError(QStringLiteral("读取快照不能在事务中开始"));
    if (m_lost)
        reconnect();
    m_rollbackOnly = false;
    m_txDepth = 1;
    try {
        execScript(isSqlite() ? QStringLiteral("begin") : QStringLiteral("begin isolation level repeatable read read only"));
    } catch (...) {
        m_txDepth = 0;
        throw;
    }
}

void Database::openRaw(bool createSqliteFile)
{
    connect(createSqliteFile);
    if (!isSqlite())
        return;
    try {
        configureSqlite();
    } catch (const DbError &e) {
        close();
        throw DbError(QStringLiteral("数据库文件已损坏或不是数据库：%1").arg(QDir::toNativeSeparators(m_config.sqlitePath)),
                      e.engineText());
    }
}

void Database::configureSqlite()
{
    // Write-ahead log: readers never block the writer; a durable commit per transaction.
    Rows r = query(QStringLiteral("pragma journal_mode = wal"));
    if (!r.first() || r.text(0).toLower() != QLatin1String("wal"))
        throw DbError(QStringLiteral("无法设置数据库日志模式"), r.isEmpty() ? QString() : r.text(0));
    execScript(QStringLiteral("pragma synchronous = full"));
    execScript(QStringLiteral("pragma foreign_keys = off"));
}

void Database::open()
{
    connect(false);
    try {
        // Only reads until the database is known to be ours: a file that is empty or belongs to
        // another program is left exactly as it was.
        schema::Conformance found;
        try {
            // The tables and the version row are read in one snapshot: a till upgrading the
            // database meanwhile must not be seen half done (its new version with the old tables).
            found = snapshot([&] { return schema::conformance(*this); });
        } catch (const DbError &e) {
            if (isSqlite() && !e.engineText().isEmpty())
                throw DbError(QStringLiteral("数据库文件已损坏或不是数据库：%1").arg(QDir::toNativeSeparators(m_config.sqlitePath)),
                              e.engineText());
            throw;
        }
        switch (found.state) {
        case schema::Conformance::State::Ours:
            break;
        case schema::Conformance::State::NoVersion:
            throw DbError(QStringLiteral("该数据库不是本系统的数据库（没有版本记录）：%1").arg(m_config.describe()));
        case schema::Conformance::State::NotVersion:
            throw DbError(QStringLiteral("该数据库不是本系统的数据库（版本记录为“%1”）：%2")
                              .arg(found.versionText.left(20), m_config.describe()));
        case schema::Conformance::State::Newer:
            throw DbError(QStringLiteral("数据库版本（%1）比本程序新（%2），请先升级程序。").arg(found.version).arg(schema::Version));
        case schema::Conformance::State::Incomplete:
            throw DbError(found.missingTables.isEmpty()
                              ? QStringLiteral("该数据库不是本系统完整的数据库，缺少数据列：%1（%2）")
                                    .arg(found.missingColumnsText(), m_config.describe())
                              : QStringLiteral("该数据库不是本系统完整的数据库，缺少数据表：%1（%2）")
                                    .arg(found.missingTablesText(), m_config.describe()));
        }
        m_versionFound = found.version;
        if (isSqlite()) {
            try {
                configureSqlite();
            } catch (const DbError &e) {
                throw DbError(QStringLiteral("数据库文件已损坏或不是数据库：%1").arg(QDir::toNativeSeparators(m_config.sqlitePath)),
                              e.engineText());
            }
        }
        if (m_versionFound < schema::Version)
            schema::upgrade(*this);
        else if (isSqlite())
            schema::ensureIndexes(*this); // a server's backup file put in place as the database
        else // a server database whose tables came another way than the schema's own statements
            execScript(QStringLiteral("create sequence if not exists %1").arg(schema::OrderLineSequence));
    } catch (...) {
        close();
        throw;
    }
}

void Database::close()
{
    m_cache->clear();
    m_txDepth = 0;
    m_rollbackOnly = false;
    m_lost = false;
    m_listening = false;
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QVariant Database::bindValue(const QVariant &v) const
{
    if (v.isNull() || !v.isValid())
        return v;
    const int type = v.typeId();
    if (type == qMetaTypeId<Decimal>())
        return QVariant(qlonglong(v.value<Decimal>().raw()));
    switch (type) {
    case QMetaType::QString:
        // Neither engine stores a NUL character in text (PostgreSQL's driver would cut the
        // statement short); services refuse such input by field first, this is the last guard.
        if (v.toString().contains(QChar(0)))
            throw UserError(QStringLiteral("输入的文字中有无法保存的字符。"));
        return v;
    case QMetaType::QDateTime: {
        QDateTime t = v.toDateTime();
        return t.isValid() ? QVariant(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant(QMetaType(QMetaType::QString));
    }
    case QMetaType::QDate: {
        QDate d = v.toDate();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(QMetaType(QMetaType::QString));
    }
    case QMetaType::Bool:
        if (m_config.engine == Engine::Sqlite)
            return QVariant(v.toBool() ? 1 : 0);
        return v;
    default:
        return v;
    }
}

void Database::beforeStatement(const QString &sql, const Params &params)
{
    // A server connection the driver has given up on (libpq marked it bad, and the driver then
    // reports it closed) is a lost connection like any other: the next operation reconnects.
    if (!m_lost && !isSqlite()) {
        if (m_cache->conn)
            m_lost = pq().PQstatus(m_cache->conn) != CONNECTION_OK;
        else if (QSqlDatabase::contains(m_connectionName) && (!isOpen() || connectionBroken()))
            m_lost = true;
    }
    if (m_lost) {
        // Inside a transaction the lost connection took the transaction with it.
        if (inTransaction())
            throwLost(false);
        reconnect();
    }
    // An embedded connection whose handle was found is open until close() forgets the handle.
    // So is a server connection whose libpq handle was found (the driver keeps it until closed).
    if (!(isSqlite() ? m_cache->handle != nullptr : m_cache->conn != nullptr) && !isOpen())
        throw DbError(QStringLiteral("数据库没有打开"));
    if (m_observer)
        m_observer->beforeBoundStatement(sql, params);
}

void Database::prepareAndRun(const QString &sql, const Params &params, bool wantRows, Rows *out, int *affected)
{
    beforeStatement(sql, params);
    try {
        runOnce(sql, params, wantRows, out, affected);
    } catch (const DbError &e) {
        // A read outside a transaction runs once more on a new connection: the server may have
        // restarted while the till was idle. Writes never run twice here (whether they took
        // effect is unknown); the next operation reconnects.
        if (!e.isConnectionLost() || inTransaction() || !sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            throw;
        reconnect();
        runOnce(sql, params, wantRows, out, affected);
    }
}

void Database::runOnce(const QString &sql, const Params &params, bool wantRows, Rows *out, int *affected)
{
#ifdef CY_DIRECT_SQLITE
    // The embedded engine runs every statement through its own interface on this connection:
    // through the Qt driver each statement cost more than the engine's own work.
    if (isSqlite()) {
        RawStatement st;
        st.handle = m_cache->sqlite(*this);
        if (!st.handle)
            throw DbError(QStringLiteral("无法读取数据库"), QStringLiteral("no SQLite handle"));
        prepareRaw(st, m_cache->raw, sql, params, [this](sqlite3_stmt *stmt, int index, const QVariant &v) {
            return bindDirect(stmt, index, v, [this](const QVariant &value) { return bindValue(value); });
        });
        runRaw(st, wantRows, out, affected);
        return;
    }
#endif
    if (!isSqlite()) {
        // A server runs the statement through libpq's own prepared statements on this
        // connection; the driver's way below cost more per statement than the round trip.
        try {
            if (runServer(m_cache->pgconn(*this), m_cache->server, sql, params, [this](const QVariant &v) { return bindValue(v); },
                          wantRows, out, affected))
                return;
        } catch (const DbError &) {
            if (connectionBroken())
                throwLost(false);
            throw;
        }
    }
    QSet<QString> names;
    for (const auto &p : params)
        names.insert(normalizeName(p.first));

    Cache::Entry *entry = m_cache->entries.value(sql);
    if (entry && entry->names != names)
        entry = nullptr; // same text, other parameters: prepare afresh below, not from the cache
    bool cached = entry != nullptr;
    std::unique_ptr<Cache::Entry> fresh;
    if (!entry) {
        fresh = std::make_unique<Cache::Entry>();
        fresh->query = QSqlQuery(connection());
        fresh->query.setForwardOnly(true);
        if (!fresh->query.prepare(sql)) {
            if (connectionBroken())
                throwLost(false);
            throw DbError(QStringLiteral("数据库语句有误"), engineText(fresh->query.lastError()),
                          fresh->query.lastError().nativeErrorCode());
        }
        fresh->names = names;
        entry = fresh.get();
    }
    QSqlQuery &q = entry->query;
    for (const auto &p : params)
        q.bindValue(normalizeName(p.first), bindValue(p.second));
    if (!q.exec()) {
        QSqlError e = q.lastError();
        q.finish();
        if (connectionBroken())
            throwLost(false);
        throw DbError(QStringLiteral("数据库操作失败"), engineText(e), e.nativeErrorCode());
    }
    if (affected)
        *affected = q.numRowsAffected();
    if (wantRows && out) {
        QSqlRecord rec = q.record();
        QStringList cols;
        cols.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            cols << rec.fieldName(i);
        QList<QVariantList> rows;
        while (q.next()) {
            QVariantList row;
            row.reserve(cols.size());
            for (int i = 0; i < cols.size(); ++i)
                row << q.value(i);
            rows << std::move(row);
        }
        if (q.lastError().isValid()) {
            QSqlError e = q.lastError();
            q.finish();
            throw DbError(QStringLiteral("读取数据失败"), engineText(e), e.nativeErrorCode());
        }
        *out = Rows(std::move(cols), std::move(rows));
    }
    q.finish();
    if (!cached && fresh) {
        // Keep the statement for the next call with the same text.
        delete m_cache->entries.value(sql);
        m_cache->entries.insert(sql, fresh.release());
    }
}

int Database::exec(const QString &sql, const Params &params)
{
    int affected = 0;
    prepareAndRun(sql, params, false, nullptr, &affected);
    ++m_localChanges;
    // A write outside a transaction tells the other tills itself (a transaction does at commit).
    if (!isSqlite() && !inTransaction() && affected > 0)
        execScript(QStringLiteral("notify ") + kChangeChannel);
    return affected;
}

QList<QStringList> Database::texts(const QString &sql, const Params &params)
{
    QList<QStringList> out;
    eachRow(sql, params, [&out](const TextRow &row) {
        QStringList r;
        r.reserve(row.columns());
        for (int c = 0; c < row.columns(); ++c)
            r << row.text(c);
        out << r;
    });
    return out;
}

namespace {

struct RowsTextRow : Database::TextRow
{
    const Rows *rows = nullptr;
    mutable QList<QByteArray> utf8;
    int columns() const override { return rows->columnCount(); }
    QString text(int column) const override { return rows->text(column); }
    bool isNull(int column) const override { return rows->value(column).isNull(); }
    QByteArrayView bytes(int column) const override
    {
        if (utf8.size() <= column)
            utf8.resize(column + 1);
        utf8[column] = rows->text(column).toUtf8();
        return utf8[column];
    }
};

struct SqliteTextRow : Database::TextRow
{
    sqlite3_stmt *stmt = nullptr;
    int count = 0;
    int columns() const override { return count; }
    QString text(int column) const override
    {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return t ? QString::fromUtf8(t, sqlite3_column_bytes(stmt, column)) : QString();
    }
    QByteArrayView bytes(int column) const override
    {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return t ? QByteArrayView(t, sqlite3_column_bytes(stmt, column)) : QByteArrayView();
    }
    bool isNull(int column) const override { return sqlite3_column_type(stmt, column) == SQLITE_NULL; }
    bool integer(int column, qint64 *value) const override
    {
        if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER)
            return false;
        *value = sqlite3_column_int64(stmt, column);
        return true;
    }
};

struct ServerTextRow : Database::TextRow
{
    // The library's functions and which columns are booleans are looked up once per statement,
    // not for every value of every row: a year of lines is millions of values.
    const libpq::Functions &f = pq();
    PGresult *result = nullptr;
    int count = 0;
    std::vector<bool> boolean;

    void setResult(PGresult *r)
    {
        result = r;
        if (!boolean.empty())
            return;
        count = f.PQnfields(r);
        for (int c = 0; c < count; ++c)
            boolean.push_back(f.PQftype(r, c) == kBooleanType);
    }
    int columns() const override { return count; }
    // The server writes a boolean as "t" or "f"; the program reads "1" and "0" as on a file.
    QByteArrayView bytes(int column) const override
    {
        if (f.PQgetisnull(result, 0, column))
            return QByteArrayView();
        const char *v = f.PQgetvalue(result, 0, column);
        if (boolean[std::size_t(column)])
            return QByteArrayView(*v == 't' ? "1" : "0", 1);
        return QByteArrayView(v, f.PQgetlength(result, 0, column));
    }
    QString text(int column) const override { return QString::fromUtf8(bytes(column)); }
    bool isNull(int column) const override { return f.PQgetisnull(result, 0, column) != 0; }

    static constexpr Oid kBooleanType = 16;
};

// A statement's named parameters (":name", outside quotes; "::" is a cast) as the server's
// numbered ones; `order` receives the names in their numbers' order.
QByteArray numberedParameters(const QString &sql, QStringList *order)
{
    QString out;
    out.reserve(sql.size());
    bool quoted = false;
    QChar quote;
    QHash<QString, qsizetype> numbers;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            if (!quoted)
                quote = c;
            if (c == quote)
                quoted = !quoted;
        } else if (!quoted && c == QLatin1Char(':') && i + 1 < sql.size()) {
            if (sql.at(i + 1) == QLatin1Char(':')) {
                out += QStringLiteral("::");
                ++i;
                continue;
            }
            const QChar first = sql.at(i + 1);
            if (first.isLetter() || first == QLatin1Char('_')) {
                qsizetype end = i + 1;
                while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_')))
                    ++end;
                const QString name = sql.mid(i, end - i);
                // A statement of many rows has hundreds of names: found by hash, not by search.
                qsizetype n = numbers.value(name, -1);
                if (n < 0) {
                    order->append(name);
                    n = order->size() - 1;
                    numbers.insert(name, n);
                }
                out += QLatin1Char('$') + QString::number(n + 1);
                i = end - 1;
                continue;
            }
        }
        out += c;
    }
    return out.toUtf8();
}

} // namespace

void Database::eachRow(const QString &sql, const Params &params, const std::function<void(const TextRow &)> &fn)
{
#ifdef CY_DIRECT_SQLITE
    const bool direct = isSqlite();
#else
    const bool direct = false; // the Qt driver uses another SQLite library than the one linked here
#endif
    if (!direct && !isSqlite() && eachServerRow(sql, params, fn))
        return;
    if (!direct) {
        Rows r = query(sql, params);
        RowsTextRow row;
        row.rows = &r;
        while (r.next())
            fn(row);
        return;
    }
    // The embedded engine is read directly through its own interface on this connection,
    // without turning every value into a variant first.
    beforeStatement(sql, params);
    RawStatement st;
    st.handle = m_cache->sqlite(*this);
    if (!st.handle)
        throw DbError(QStringLiteral("无法读取数据库"), QStringLiteral("no SQLite handle"));
    prepareRaw(st, m_cache->raw, sql, params, [this](sqlite3_stmt *stmt, int index, const QVariant &v) {
        return bindDirect(stmt, index, v, [this](const QVariant &value) { return bindValue(value); });
    });
    SqliteTextRow row;
    row.stmt = st.stmt;
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        // Counted once stepping began (the first step may prepare it again for a changed schema).
        if (row.count == 0)
            row.count = sqlite3_column_count(st.stmt);
        fn(row);
    }
    if (rc != SQLITE_DONE)
        throw st.failure(QStringLiteral("读取数据失败"));
}

bool Database::eachServerRow(const QString &sql, const Params &params, const std::function<void(const TextRow &)> &fn)
{
    if (m_lost || !(m_cache->conn || isOpen()))
        return false; // the ordinary path reconnects and reports
    PGconn *conn = m_cache->pgconn(*this);
    if (!serverFree(conn))
        return false;
    std::optional<ServerCall> prepared;
    try {
        prepared = prepareServer(conn, m_cache->server, sql, params, [this](const QVariant &v) { return bindValue(v); });
    } catch (const DbError &e) {
        throwFailure(e);
    }
    const ServerCall &call = *prepared;
    if (!call.ready())
        return false; // a parameter without value (reported there) or bytes: the ordinary path
    beforeStatement(sql, params);
    if (!pq().PQsendQueryPrepared(conn, call.entry->name.constData(), call.count(), call.pointers.data(), nullptr, nullptr, 0)) {
        if (connectionBroken() || pq().PQstatus(conn) != CONNECTION_OK)
            throwLost(false);
        throw DbError(QStringLiteral("数据库操作失败"), QString::fromUtf8(pq().PQerrorMessage(conn)).trimmed());
    }
    pq().PQsetSingleRowMode(conn);
    // Whatever happens, every result is taken off the connection before it is used again. When
    // the caller stops early outside a transaction the rest of the query is cancelled; inside
    // one the rest is read and dropped, since a cancelled statement would fail the transaction.
    struct Drain
    {
        PGconn *conn;
        bool inTransaction;
        bool complete = false;
        ~Drain()
        {
            if (!complete && !inTransaction)
                cancelRunning(conn);
            while (PGresult *r = pq().PQgetResult(conn))
                pq().PQclear(r);
        }
    } drain{conn, inTransaction()};
    QString failure;
    QString code;
    ServerTextRow row;
    while (PGresult *r = pq().PQgetResult(conn)) {
        std::unique_ptr<PGresult, void (*)(PGresult *)> owned(r, pq().PQclear);
        const ExecStatusType status = pq().PQresultStatus(r);
        if (status == PGRES_SINGLE_TUPLE) {
            if (!failure.isEmpty())
                continue;
            row.setResult(r);
            fn(row);
        } else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && failure.isEmpty()) {
            failure = QString::fromUtf8(pq().PQresultErrorMessage(r)).trimmed();
            code = QString::fromLatin1(pq().PQresultErrorField(r, PG_DIAG_SQLSTATE));
        }
    }
    drain.complete = true;
    if (!failure.isEmpty())
        throwFailure(DbError(QStringLiteral("读取数据失败"), failure, code));
    return true;
}

qint64 Database::changeStamp()
{
    if (isSqlite()) {
        // data_version moves when another connection commits; our own writes are counted here.
        const qint64 others = Rows::toInt64(scalar(QStringLiteral("pragma data_version")));
        return (others << 32) ^ m_localChanges;
    }
    // PostgreSQL: every write transaction notifies the change channel when it commits, and the
    // server delivers the notice only after the commit is visible. This connection listens and
    // counts the notices of other connections as they arrive; reading them is a look at the
    // socket, not a statement. A notice that arrives after the caller read the data only makes
    // the next read happen again: a change is never missed.
    if (!m_lost && (m_cache->conn ? connectionBroken() : QSqlDatabase::contains(m_connectionName) && (!isOpen() || connectionBroken())))
        m_lost = true; // the next statement reconnects
    if (m_lost || !(m_cache->conn || isOpen()))
        return -1;
    if (!m_listening) {
        execScript(QStringLiteral("listen ") + kChangeChannel);
        m_listening = true;
        ++m_notices; // whatever happened before listening is unknown
    }
    PGconn *conn = m_cache->pgconn(*this);
    if (!conn || !pq().PQconsumeInput(conn) || pq().PQstatus(conn) != CONNECTION_OK) {
        // The server went away (a restart, a broken network): the next statement reconnects.
        m_lost = true;
        return -1;
    }
    const int self = pq().PQbackendPID(conn);
    while (PGnotify *n = pq().PQnotifies(conn)) {
        if (n->be_pid != self)
            ++m_notices;
        pq().PQfreemem(n);
    }
    return (m_notices << 32) ^ m_localChanges;
}

Rows Database::query(const QString &sql, const Params &params)
{
    Rows rows;
    prepareAndRun(sql, params, true, &rows, nullptr);
    return rows;
}

QVariant Database::scalar(const QString &sql, const Params &params)
{
    Rows r = query(sql, params);
    if (!r.first() || r.columnCount() == 0)
        return QVariant();
    return r.value(0);
}

qint64 Database::insert(const QString &sql, const Params &params)
{
    auto it = m_cache->returning.constFind(sql.constData());
    if (it == m_cache->returning.cend() || it->first.size() != sql.size()) {
        if (m_cache->returning.size() >= 256)
            m_cache->returning.clear();
        it = m_cache->returning.insert(sql.constData(), {sql, sql + QStringLiteral(" returning ID")});
    }
    const QString text = it->second;
    Rows r = query(text, params);
    if (!r.first())
        throw DbError(QStringLiteral("插入记录后没有得到编号"));
    return r.toInt64(QStringLiteral("ID"));
}

void Database::execScript(const QString &script)
{
    // One statement (a transaction's commit) goes as it is: the very text, which the kept
    // statements know by its address.
    if (!script.contains(QLatin1Char(';'))) {
        const QString sql = script.trimmed();
        if (!sql.isEmpty())
            execText(sql.size() == script.size() ? script : sql);
        return;
    }
    const QStringList parts = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString sql = part.trimmed();
        if (!sql.isEmpty())
            execText(sql);
    }
}

void Database::execText(const QString &sql)
{
    beforeStatement(sql);
#ifdef CY_DIRECT_SQLITE
    // On the embedded engine the statement is kept like any other: a transaction's begin and
    // commit then cost no preparing and no driver round of their own.
    if (isSqlite()) {
        RawStatement st;
        st.handle = m_cache->sqlite(*this);
        if (st.handle) {
            try {
                prepareRaw(st, m_cache->raw, sql, {}, [](sqlite3_stmt *, int, const QVariant &) { return SQLITE_OK; });
                runRaw(st, false, nullptr, nullptr);
            } catch (const DbError &e) {
                // Reported as the driver reports a failed statement: the engine's text and the statement.
                throw DbError(QStringLiteral("数据库操作失败"), e.engineText() + QStringLiteral("\n") + sql, e.nativeCode());
            }
            return;
        }
    }
#endif
    // On a server straight through libpq when the connection is free: every result of the text
    // is read, and the first failure among them is the one reported.
    if (!isSqlite()) {
        std::optional<DbError> failure;
        if (sendServerText(m_cache->pgconn(*this), sql, failure)) {
            if (failure) {
                if (connectionBroken())
                    throwLost(m_inCommit);
                throw *failure;
            }
            return;
        }
    }
    QSqlQuery q(connection());
    if (!q.exec(sql)) {
        if (connectionBroken())
            throwLost(m_inCommit);
        throw DbError(QStringLiteral("数据库操作失败"), engineText(q.lastError()) + QStringLiteral("\n") + sql,
                      q.lastError().nativeErrorCode());
    }
}


void Database::copyOut(const QString &select, const std::function<void(const char *, qsizetype)> &line)
{
    const QString sql = QStringLiteral("copy (%1) to stdout").arg(select);
    PGconn *conn = startCopy(sql, false);
    std::optional<DbError> failure;
    std::exception_ptr thrown;
    char *buffer = nullptr;
    int size;
    while ((size = pq().PQgetCopyData(conn, &buffer, 0)) > 0) {
        if (!thrown) {
            try {
                line(buffer, size);
            } catch (...) {
                // The server is asked to stop; what it already sent is read and dropped.
                thrown = std::current_exception();
                cancelRunning(conn);
            }
        }
        pq().PQfreemem(buffer);
    }
    finishResults(conn, sql, failure);
    if (thrown)
        std::rethrow_exception(thrown);
    if (size == -2 || failure)
        throwFailure(failure ? *failure : serverError(conn, nullptr, sql));
}

void Database::copyIn(const QString &table, const QStringList &columns, const std::function<bool(QByteArray &)> &fill)
{
    const QString sql = QStringLiteral("copy %1 (%2) from stdin").arg(table, columns.join(QStringLiteral(", ")));
    ++m_localChanges;
    PGconn *conn = startCopy(sql, true);
    std::optional<DbError> failure;
    QByteArray buffer;
    bool sent = true;
    try {
        for (bool more = true; more && sent;) {
            buffer.clear();
            more = fill(buffer);
            if (!buffer.isEmpty())
                sent = pq().PQputCopyData(conn, buffer.constData(), int(buffer.size())) == 1;
        }
    } catch (...) {
        // Ending the copy with a reason makes the server refuse all of it.
        pq().PQputCopyEnd(conn, "cancelled");
        finishResults(conn, sql, failure);
        throw;
    }
    const bool ended = sent && pq().PQputCopyEnd(conn, nullptr) == 1;
    finishResults(conn, sql, failure);
    if (!ended || failure)
        throwFailure(failure ? *failure : serverError(conn, nullptr, sql));
}

PGconn *Database::startCopy(const QString &sql, bool in)
{
    beforeStatement(sql);
    PGconn *conn = isSqlite() ? nullptr : serverConnection(connection());
    if (!conn)
        throw DbError(QStringLiteral("数据库操作失败"), QStringLiteral("bulk copy needs a server connection"));
    PGresult *start = pq().PQexec(conn, sql.toUtf8().constData());
    const bool started = pq().PQresultStatus(start) == (in ? PGRES_COPY_IN : PGRES_COPY_OUT);
    if (!started) {
        const DbError e = serverError(conn, start, sql);
        pq().PQclear(start);
        throwFailure(e);
    }
    pq().PQclear(start);
    return conn;
}

void Database::throwFailure(const DbError &e)
{
    if (connectionBroken())
        throwLost(false);
    throw e;
}

bool Database::connectionBroken() const
{
    if (isSqlite())
        return false;
    if (m_cache->conn)
        return pq().PQstatus(m_cache->conn) != CONNECTION_OK;
    if (!QSqlDatabase::contains(m_connectionName))
        return false;
    PGconn *conn = serverConnection(connection());
    return conn && pq().PQstatus(conn) != CONNECTION_OK;
}

void Database::throwLost(bool duringCommit)
{
    m_lost = true;
    throw DbError::connectionLost(duringCommit);
}

void Database::reconnect()
{
    // The transaction, if any, went with the old connection; nothing of it is kept.
    const qint64 changes = m_localChanges;
    try {
        connect(false);
    } catch (const DbError &) {
        m_lost = true;
        throw DbError::connectionLost(false);
    }
    m_localChanges = changes + 1; // what was read before may be out of date now
}

bool Database::retryAfter(const DbError &e, int attempt)
{
    if (e.isConnectionLost()) {
        if (e.lostDuringCommit() || attempt >= kAttempts)
            return false;
        reconnect(); // throws the same message while the server is still away
        return true;
    }
    if (e.isBusy())
        throw DbError(QStringLiteral("数据库正忙（其他程序正在写入），请稍后重试。"), QString(), e.nativeCode());
    if (!e.isConcurrencyConflict())
        return false;
    if (attempt >= kAttempts)
        throw DbError(QStringLiteral("其他收银台正在同时修改相同的数据，请稍后重试。"), QString(), e.nativeCode());
    // A short random pause, growing with each attempt, so two tills do not collide again in step.
    QThread::msleep(2 + QRandomGenerator::global()->bounded(5 * attempt * attempt + 5));
    return true;
}

void Database::beginTransaction()
{
    if (m_txDepth > 0) {
        ++m_txDepth;
        return;
    }
    if (m_lost)
        reconnect();
    m_rollbackOnly = false;
    m_txDepth = 1;
    try {
        // SQLite: take the write lock at the start so two tills never deadlock upgrading a read
        // lock. PostgreSQL: serializable, so that an operation that read what another till changed
        // meanwhile is refused and run again instead of writing from a stale read. The server
        // tracks what such a transaction read by the index entries it looked at; a table read
        // from end to end (which its planner prefers for a few dozen rows) counts as read whole,
        // and any other till's write to it would then collide. A write transaction reads the few
        // rows it needs through their indexes.
        execText(isSqlite() ? QStringLiteral("begin immediate")
                            : QStringLiteral("begin isolation level serializable; set local enable_seqscan = off"));
    } catch (...) {
        m_txDepth = 0;
        throw;
    }
}

void Database::commitTransaction()
{
    if (m_txDepth <= 0)
        throw DbError(QStringLiteral("没有进行中的事务"));
    if (m_txDepth > 1) {
        --m_txDepth;
        return;
    }
    if (m_rollbackOnly) {
        rollbackTransaction();
        throw DbError(QStringLiteral("事务中的操作没有完成，已全部撤销"));
    }
    try {
        if (isSqlite()) {
            m_inCommit = true;
            execScript(QStringLiteral("commit"));
        } else {
            // The other tills' maps learn of the change when it commits (see changeStamp). The
            // notice and the commit go to the server as one text, one round trip; the notice is
            // delivered only when the commit succeeds. Observers still see two statements.
            const QString notice = QStringLiteral("notify ") + kChangeChannel;
            beforeStatement(notice);
            beforeStatement(QStringLiteral("commit"));
            m_inCommit = true;
            std::optional<DbError> failure;
            if (!sendServerText(m_cache->conn, notice + QStringLiteral("; commit"), failure)) {
                // Only a connection still busy with another statement, or gone, gets here.
                if (connectionBroken())
                    throwLost(true);
                throw DbError(QStringLiteral("数据库操作失败"), QStringLiteral("the connection is busy with another statement"));
            }
            if (failure) {
                if (connectionBroken())
                    throwLost(true);
                throw *failure;
            }
        }
        m_inCommit = false;
        ++m_localChanges;
    } catch (...) {
        m_inCommit = false;
        rollbackTransaction();
        throw;
    }
    m_txDepth = 0;
}

void Database::rollbackTransaction()
{
    if (m_txDepth <= 0)
        return;
    if (m_txDepth > 1) {
        --m_txDepth;
        m_rollbackOnly = true;
        return;
    }
    m_txDepth = 0;
    m_rollbackOnly = false;
    if (m_lost || !((!isSqlite() && m_cache->conn) || isOpen()))
        return;
    std::optional<DbError> failure;
    if (!isSqlite() && sendServerText(m_cache->conn, QStringLiteral("rollback"), failure)) {
        if (failure && connectionBroken())
            m_lost = true;
        return;
    }
    QSqlQuery q(connection());
    if (!q.exec(QStringLiteral("rollback")) && connectionBroken())
        m_lost = true;
}

Transaction::Transaction(Database &db) : m_db(db)
{
    m_outer = !db.inTransaction();
    db.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollbackTransaction();
}

void Transaction::commit()
{
    if (m_done)
        throw DbError(QStringLiteral("事务已经结束"));
    m_done = true;
    m_db.commitTransaction();
}

} // namespace cy
