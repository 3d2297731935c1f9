#include "sqlitefile.h"

#include "database.h"
#include "errors.h"
#include "rows.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <QDateTime>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace cy::SqliteFile {

namespace {

struct Closer
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

// A copy between two connections; finishing one that did not complete rolls back what it wrote
// on the target, so a copy given up halfway (a failure, a progress report that throws) leaves the
// target as it was and its lock released.
struct BackupFinisher
{
    void operator()(sqlite3_backup *b) const { sqlite3_backup_finish(b); }
};
using Backup = std::unique_ptr<sqlite3_backup, BackupFinisher>;

Connection openFile(const QString &file, int flags)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, flags, nullptr);
    Connection c(raw);
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("无法打开数据库文件：%1").arg(QDir::toNativeSeparators(file)),
                      raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString());
    sqlite3_busy_timeout(raw, 8000);
    return c;
}

QString engineText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Runs a statement and returns the first column of its rows, joined by new lines.
QString firstColumn(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("读取数据失败"), engineText(db));
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        out << (t ? QString::fromUtf8(t) : QString());
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("读取数据失败"), engineText(db));
    return out.join(QLatin1Char('\n'));
}

void exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = error ? QString::fromUtf8(error) : engineText(db);
        sqlite3_free(error);
        throw DbError(QStringLiteral("数据库操作失败"), text);
    }
}

} // namespace

void writeBeside(const QString &target, const std::function<void(const QString &)> &write)
{
    const QString shownTarget = QDir::toNativeSeparators(target);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw UserError(QStringLiteral("无法写入备份文件：%1").arg(shownTarget));
    const QString tmp = target + QStringLiteral(".tmp");
    QFile::remove(tmp);
    try {
        write(tmp);
        // On the disk once, before it takes the target's place.
        QFile written(tmp);
        if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
            throw DbError(QStringLiteral("备份数据库失败"), written.errorString());
    } catch (const DbError &e) {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
        throw UserError(QStringLiteral("无法写入备份文件：%1\n%2").arg(shownTarget, e.text()));
    } catch (...) {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
        throw;
    }
    QFile::remove(target);
    if (!QFile::rename(tmp, target)) {
        QFile::remove(tmp);
        throw UserError(QStringLiteral("无法写入备份文件：%1").arg(shownTarget));
    }
}

void snapshot(const QString &source, const QString &target, const Progress &progress)
{
    writeBeside(target, [&](const QString &tmp) {
        Connection from = openFile(source, SQLITE_OPEN_READONLY);
        // One read transaction for the whole copy: the snapshot stays the same while tills write
        // (the write-ahead log keeps their pages apart), so the copy never starts over.
        exec(from.get(), "begin");
        firstColumn(from.get(), "select count(*) from sqlite_master");
        Connection to = openFile(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // The copy is a file of its own until it is complete and renamed in: no journal and no
        // waiting for the disk at every step.
        exec(to.get(), "pragma journal_mode = off");
        exec(to.get(), "pragma synchronous = off");
        Backup backup(sqlite3_backup_init(to.get(), "main", from.get(), "main"));
        sqlite3_backup *b = backup.get();
        if (!b)
            throw DbError(QStringLiteral("备份数据库失败"), engineText(to.get()));
        // What each step wrote goes to the disk at once, in the background: a till's durable
        // commit meanwhile then never waits behind the whole copy's data flushed at the end.
        QFile written(tmp);
        const bool flushing = written.open(QIODevice::ReadOnly);
        int rc;
        do {
            rc = sqlite3_backup_step(b, 1024);
            if (flushing)
                ::sync_file_range(written.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
            if (progress) {
                const int total = sqlite3_backup_pagecount(b);
                progress(total - sqlite3_backup_remaining(b), total);
            }
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        backup.reset();
        if (rc != SQLITE_DONE)
            throw DbError(QStringLiteral("备份数据库失败"), QString::fromUtf8(sqlite3_errstr(rc)));
        exec(from.get(), "commit");
        // A backup is one file that opens anywhere, not a database waiting for its log.
        exec(to.get(), "pragma journal_mode = delete");
    });
}

void copyInto(const QString &source, const QString &target, const Progress &progress)
{
    Connection from = openFile(source, SQLITE_OPEN_READONLY);
    Connection to = openFile(target, SQLITE_OPEN_READWRITE);
    Backup backup(sqlite3_backup_init(to.get(), "main", from.get(), "main"));
    sqlite3_backup *b = backup.get();
    if (!b)
        throw DbError(QStringLiteral("恢复数据失败"), engineText(to.get()));
    // The target's write lock is taken at the first step and held to the end, so the pages are
    // replaced as one write: nobody reads a half-restored database.
    int rc;
    int waited = 0;
    do {
        rc = sqlite3_backup_step(b, 256);
        if (progress) {
            const int total = sqlite3_backup_pagecount(b);
            progress(total - sqlite3_backup_remaining(b), total);
        }
        // A till in the middle of a write: wait for it, as its own statements would, then give up.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            sqlite3_sleep(20);
            if ((waited += 20) > 8000)
                break;
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    backup.reset();
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("恢复数据失败"), QString::fromUtf8(sqlite3_errstr(rc)));
}

bool opensAsDatabase(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return false;
    try {
        Connection c = openFile(file, SQLITE_OPEN_READONLY);
        firstColumn(c.get(), "select count(*) from sqlite_master");
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void install(const QString &prepared, const QString &target, const Progress &progress)
{
    if (opensAsDatabase(target)) {
        copyInto(prepared, target, progress);
        QFile::remove(prepared);
        return;
    }
    // Nobody can be using a file that is no database: the prepared one takes its name at once.
    for (const char *side : {"-wal", "-shm", "-journal"})
        QFile::remove(target + QLatin1String(side));
    if (::rename(QFile::encodeName(prepared).constData(), QFile::encodeName(target).constData()) != 0)
        throw DbError(QStringLiteral("恢复数据失败"), QString::fromLocal8Bit(std::strerror(errno)));
    if (progress)
        progress(1, 1);
}

QString integrityCheck(const QString &file)
{
    Connection c = openFile(file, SQLITE_OPEN_READONLY);
    return firstColumn(c.get(), "pragma integrity_check");
}

bool sameDatabase(const QString &a, const QString &b)
{
    auto canonical = [](QString path) {
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            if (path.endsWith(QLatin1String(suffix)))
                path.chop(int(qstrlen(suffix)));
        const QFileInfo info(path);
        return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    };
    return canonical(a) == canonical(b);
}

// Bulk copies between a server and a file

namespace {

struct StatementFinisher
{
    void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinisher>;

Statement prepare(sqlite3 *db, const QString &sql, const QString &failure)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw DbError(failure, engineText(db) + QStringLiteral("\n") + sql);
    return Statement(st);
}

// Rows go to the server in buffers of this many, and are copied in chunks of kChunk rows, each
// chunk one statement on the server.
constexpr int kBatch = 2000;
constexpr qint64 kChunk = 20000;
// Rows a backup writes with each insert into the file, as far as SQLite's limit of bound values
// in one statement allows.
constexpr int kInsertRows = 256;

// The server's COPY text writes a backslash, tab, new line and the like as escapes.
void unescape(const char *f, const char *end, QByteArray &out)
{
    out.clear();
    while (f < end) {
        const char c = *f++;
        if (c != '\\' || f == end) {
            out += c;
            continue;
        }
        const char e = *f++;
        switch (e) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            int v = 0;
            for (int i = 0; i < 2 && f < end && std::isxdigit(static_cast<unsigned char>(*f)); ++i, ++f)
                v = v * 16 + (std::isdigit(static_cast<unsigned char>(*f)) ? *f - '0' : (std::tolower(static_cast<unsigned char>(*f)) - 'a' + 10));
            out += char(v);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int v = e - '0';
                for (int i = 0; i < 2 && f < end && *f >= '0' && *f <= '7'; ++i, ++f)
                    v = v * 8 + (*f - '0');
                out += char(v);
            } else {
                out += e;
            }
        }
    }
}

// The server's select of a column, written as the file keeps it: pictures as plain
// hexadecimal. Times and dates come as they are: in the ISO date style the copy sets, a time of
// whole seconds is the file's "yyyy-MM-dd HH:mm:ss" and a date its "yyyy-MM-dd" (formatting them
// on the server cost it more than the rest of the copy).
QString serverExpression(const schema::Column &c)
{
    switch (c.kind) {
    case schema::Kind::Blob:
        return QStringLiteral("encode(%1, 'hex')").arg(c.name);
    default:
        return c.name;
    }
}

// Binds one field of a server's COPY line to parameter `i` of the file's insert.
void bindServerField(sqlite3_stmt *st, int i, schema::Kind kind, const char *f, const char *end, QByteArray &scratch)
{
    const qsizetype size = end - f;
    if (size == 2 && f[0] == '\\' && f[1] == 'N') {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (kind) {
    case schema::Kind::Id:
    case schema::Kind::Int:
    case schema::Kind::Money:
    case schema::Kind::Number: {
        qint64 v = 0;
        std::from_chars(f, end, v);
        sqlite3_bind_int64(st, i, v);
        return;
    }
    case schema::Kind::Bool:
        sqlite3_bind_int(st, i, size > 0 && f[0] == 't' ? 1 : 0);
        return;
    // The line stays as it is until the row is written: its text is bound without a copy. A
    // time is kept to the second, as the file keeps it.
    case schema::Kind::DateTime:
        sqlite3_bind_text(st, i, f, int(size > 19 && f[19] == '.' ? 19 : size), SQLITE_STATIC);
        return;
    case schema::Kind::Date:
        sqlite3_bind_text(st, i, f, int(size), SQLITE_STATIC);
        return;
    case schema::Kind::Text:
        if (std::memchr(f, '\\', size_t(size))) {
            unescape(f, end, scratch);
            sqlite3_bind_text(st, i, scratch.constData(), int(scratch.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_text(st, i, f, int(size), SQLITE_STATIC);
        }
        return;
    case schema::Kind::Blob:
        scratch = QByteArray::fromHex(QByteArray::fromRawData(f, size));
        // An empty picture stays an empty value, not a missing one.
        if (scratch.isEmpty())
            sqlite3_bind_zeroblob(st, i, 0);
        else
            sqlite3_bind_blob(st, i, scratch.constData(), int(scratch.size()), SQLITE_TRANSIENT);
        return;
    }
}

QVariant fileValue(sqlite3_stmt *st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, c);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
}

void appendNumber(QByteArray &out, qint64 v)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, r.ptr - digits);
}

bool isDigits(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

int number(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

// Whether a file's text is a date ("yyyy-MM-dd") or a time ("yyyy-MM-dd HH:mm:ss") the server
// takes as it stands; anything else is read the way the program reads times.
bool isPlainDate(const char *t, int n)
{
    return n == 10 && isDigits(t, 4) && t[4] == '-' && isDigits(t + 5, 2) && t[7] == '-' && isDigits(t + 8, 2)
        && QDate::isValid(number(t, 4), number(t + 5, 2), number(t + 8, 2));
}

bool isPlainDateTime(const char *t, int n)
{
    return n == 19 && isPlainDate(t, 10) && t[10] == ' ' && isDigits(t + 11, 2) && t[13] == ':' && isDigits(t + 14, 2)
        && t[16] == ':' && isDigits(t + 17, 2) && number(t + 11, 2) < 24 && number(t + 14, 2) < 60 && number(t + 17, 2) < 60;
}

void appendEscaped(QByteArray &out, const char *t, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char c = t[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

// Appends column `c` of the file's row to a server's COPY line, as the server's column takes it.
void appendFileField(QByteArray &out, sqlite3_stmt *st, int c, schema::Kind kind)
{
    const int type = sqlite3_column_type(st, c);
    if (type == SQLITE_NULL) {
        out += "\\N";
        return;
    }
    switch (kind) {
    case schema::Kind::Id:
    case schema::Kind::Int:
    case schema::Kind::Money:
    case schema::Kind::Number:
        appendNumber(out, type == SQLITE_INTEGER ? sqlite3_column_int64(st, c) : Rows::toInt64(fileValue(st, c)));
        return;
    case schema::Kind::Bool:
        out += (type == SQLITE_INTEGER ? sqlite3_column_int64(st, c) != 0 : Rows::toBool(fileValue(st, c))) ? 't' : 'f';
        return;
    case schema::Kind::DateTime:
    case schema::Kind::Date: {
        const bool dateOnly = kind == schema::Kind::Date;
        if (type == SQLITE_TEXT) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            const int n = sqlite3_column_bytes(st, c);
            if (dateOnly ? isPlainDate(t, n) : isPlainDateTime(t, n)) {
                out.append(t, n);
                return;
            }
        }
        const QDateTime at = Rows::toDateTime(fileValue(st, c));
        if (!at.isValid())
            out += "\\N";
        else
            out += (dateOnly ? at.date().toString(QStringLiteral("yyyy-MM-dd")) : at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))).toUtf8();
        return;
    }
    case schema::Kind::Text: {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
        const int n = sqlite3_column_bytes(st, c);
        if (std::memchr(t, 0, size_t(n)))
            throw UserError(QStringLiteral("输入的文字中有无法保存的字符。"));
        bool ascii = true;
        for (int i = 0; i < n && ascii; ++i)
            ascii = static_cast<unsigned char>(t[i]) < 0x80;
        if (!ascii) {
            // A damaged text is kept with its bad bytes replaced, as the program reads it.
            QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = check.decode(QByteArrayView(t, n));
            if (check.hasError()) {
                const QByteArray mended = text.toUtf8();
                appendEscaped(out, mended.constData(), mended.size());
                return;
            }
        }
        appendEscaped(out, t, n);
        return;
    }
    case schema::Kind::Blob: {
        static const char hex[] = "0123456789abcdef";
        const auto *b = static_cast<const unsigned char *>(sqlite3_column_blob(st, c));
        const int n = sqlite3_column_bytes(st, c);
        out += "\\\\x";
        for (int i = 0; i < n; ++i) {
            out += hex[b[i] >> 4];
            out += hex[b[i] & 15];
        }
        return;
    }
    }
}

} // namespace

void fillFromServer(const QString &file, Database &server, const QList<CopiedTable> &tables, const RowsCopied &copied)
{
    // A connection of this thread alone, without SQLite's locking of every call; the file is new
    // and is renamed in only when complete, so nothing is synchronised until the end.
    Connection to = openFile(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    // Times and dates as "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd" (the style the connection opens
    // with, said again: the copy depends on it).
    server.execScript(QStringLiteral("set datestyle to 'ISO'"));
    exec(to.get(), "pragma synchronous = off");
    exec(to.get(), "pragma cache_size = -65536");
    exec(to.get(), "begin");
    QByteArray scratch;
    // The lines of a batch, one after another, and where each starts.
    QByteArray lines;
    std::vector<qsizetype> starts;
    for (const CopiedTable &ct : tables) {
        if (ct.columns.isEmpty())
            continue;
        QStringList select;
        QList<schema::Kind> kinds;
        int idColumn = -1;
        for (const QString &name : ct.columns) {
            const schema::Column *c = ct.table->column(name);
            if (c->kind == schema::Kind::Id && name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                idColumn = int(kinds.size());
            select << serverExpression(*c);
            kinds << c->kind;
        }
        // Many rows to each insert: a statement's own cost (the table's autonumber counter among
        // it) is paid once per batch, not once per row.
        const int bound = sqlite3_limit(to.get(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
        const int perBatch = std::max(1, std::min(kInsertRows, bound / int(kinds.size())));
        const QString row = QLatin1Char('(') + QStringList(kinds.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
        const QString into = QStringLiteral("insert into %1 (%2) values ").arg(ct.table->name, ct.columns.join(QStringLiteral(", ")));
        Statement many = prepare(to.get(), into + QStringList(perBatch, row).join(QStringLiteral(", ")), QStringLiteral("备份数据库失败"));
        Statement one = prepare(to.get(), into + row, QStringLiteral("备份数据库失败"));
        qint64 last = 0;
        // Writes the rows held (all of them through `many`, or one at a time through `one`),
        // their fields bound where they lie in the lines.
        auto write = [&](sqlite3_stmt *st, qsizetype from, qsizetype count) {
            int param = 1;
            for (qsizetype r = from; r < from + count; ++r) {
                const char *p = lines.constData() + starts[std::size_t(r)];
                const char *end = lines.constData() + starts[std::size_t(r) + 1];
                if (end > p && end[-1] == '\n')
                    --end;
                for (int c = 0; c < kinds.size(); ++c) {
                    const char *f = p;
                    while (p < end && *p != '\t')
                        ++p;
                    bindServerField(st, param++, kinds.at(c), f, p, scratch);
                    if (c == idColumn)
                        std::from_chars(f, p, last);
                    ++p;
                }
            }
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE)
                throw DbError(QStringLiteral("备份数据库失败"), engineText(to.get()));
        };
        // The rows held that make no whole batch (at the end of a chunk) go one at a time.
        auto writeRest = [&] {
            for (qsizetype r = 0; r + 1 < qsizetype(starts.size()); ++r)
                write(one.get(), r, 1);
            lines.clear();
            starts.assign(1, 0);
        };
        lines.clear();
        starts.assign(1, 0);
        const QString base = QStringLiteral("select %1 from %2").arg(select.join(QStringLiteral(", ")), ct.table->name);
        // A chunk of rows at a time, in ID order: `copied` hears of each between the server's
        // statements, while the connection is free (a window may then run its own reads).
        for (bool first = true;; first = false) {
            qint64 rows = 0;
            QString sql = base;
            if (idColumn >= 0) {
                if (!first)
                    sql += QStringLiteral(" where ID > %1").arg(last); // our own number, not input
                sql += QStringLiteral(" order by ID limit %1").arg(kChunk);
            }
            server.copyOut(sql, [&](const char *line, qsizetype size) {
                lines.append(line, size);
                starts.push_back(lines.size());
                if (qsizetype(starts.size()) > perBatch) {
                    write(many.get(), 0, perBatch);
                    lines.clear();
                    starts.assign(1, 0);
                }
                ++rows;
            });
            // Every row of the chunk is written before the next chunk starts after the last ID.
            writeRest();
            if (rows && copied)
                copied(rows);
            if (idColumn < 0 || rows < kChunk)
                break;
        }
    }
    exec(to.get(), "commit");
}

void fillServer(Database &server, const QString &file, const QList<CopiedTable> &tables, const RowsCopied &copied)
{
    Connection from = openFile(file, SQLITE_OPEN_READONLY);
    // One read transaction: the file's tables are read as one state.
    exec(from.get(), "begin");
    for (const CopiedTable &ct : tables) {
        if (ct.columns.isEmpty())
            continue;
        QList<schema::Kind> kinds;
        for (const QString &name : ct.columns)
            kinds << ct.table->column(name)->kind;
        Statement read = prepare(from.get(),
                                 QStringLiteral("select %1 from %2 order by ID").arg(ct.columns.join(QStringLiteral(", ")), ct.table->name),
                                 QStringLiteral("恢复数据失败"));
        sqlite3_stmt *st = read.get();
        // A chunk of rows to each of the server's statements: `copied` hears of each between
        // them, while the connection is free.
        for (bool more = true; more;) {
            qint64 rows = 0;
            server.copyIn(ct.table->name, ct.columns, [&](QByteArray &out) {
                int rc = SQLITE_ROW;
                for (int n = 0; n < kBatch && rows < kChunk && (rc = sqlite3_step(st)) == SQLITE_ROW; ++n, ++rows) {
                    for (int c = 0; c < kinds.size(); ++c) {
                        if (c)
                            out += '\t';
                        appendFileField(out, st, c, kinds.at(c));
                    }
                    out += '\n';
                }
                if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                    throw DbError(QStringLiteral("恢复数据失败"), engineText(from.get()));
                if (rc == SQLITE_DONE)
                    more = false; // never stepped again: a finished statement would start over
                return more && rows < kChunk;
            });
            if (rows && copied)
                copied(rows);
        }
    }
    exec(from.get(), "commit");
}

} // namespace cy::SqliteFile
