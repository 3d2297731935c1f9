#pragma once

// The database schema, declared once (tables with their columns in stored order, indexes,
// views) and rendered to each engine's DDL. A version row lets a newer program add to an older
// database without losing its data.

#include <QList>
#include <QString>
#include <QStringList>

namespace cy {

class Database;
enum class Engine;

namespace schema {

// Raise this and add an upgrade step when the declaration changes.
inline constexpr int Version = 21;

enum class Kind {
    Id,       // autonumber
    Text,
    Int,      // whole number
    Money,    // exact, ten-thousandths in a 64-bit integer
    Number,   // quantity or rate, stored like money
    Bool,     // yes/no, never empty, no by default
    DateTime,
    Date,
    Blob,
};

struct Column
{
    QString name;
    Kind kind;
    QString defaultValue; // SQL literal, empty for none
    int width = 0;        // text: the most characters it keeps; 0 for no limit
    int since = 1;        // the schema version that added it
};

struct Index
{
    QStringList columns;
    bool unique = false;
    // Made unique after databases existed: an upgrade keeps it plain where the data holds the
    // same value twice.
    bool plainOnDuplicates = false;
    // A partial index: only the rows this condition holds for (empty for every row).
    QString where;
};

struct Table
{
    QString name;
    QList<Column> columns;
    QList<Index> indexes;
    int since = 1; // the schema version that added it
    const Column *column(const QString &name) const;
};

// On a server the running number that starts an order line's ddid comes from this sequence:
// drawing from it neither waits for nor collides with another till's transaction.
inline const QString OrderLineSequence = QStringLiteral("cygl_ddid");

struct View
{
    QString name;
    QString sql; // the select, valid on both engines
};

const QList<Table> &tables();
const QList<View> &views();
const Table *table(const QString &name);

QString columnDdl(const Column &c, Engine engine);
// Every statement that creates the schema on an empty database; without the indexes for a
// server's backup file, which holds the rows only (see ensureIndexes).
enum class WithIndexes { Yes, No };
QStringList createStatements(Engine engine, WithIndexes indexes = WithIndexes::Yes);

// Refuses text that the column cannot keep, naming the field as the operator knows it: a NUL
// character ("备注中有无法保存的字符。") or more characters than the column's width
// ("备注太长，最多 50 个字。"). Throws UserError.
void checkText(const QString &field, const QString &value, const QString &table, const QString &column);
// Whether a text can be looked for at all: a search for text with a NUL character finds nothing.
bool searchable(const QString &text);

// Creates every table, index and view and records the version, in one transaction.
void create(Database &db, WithIndexes indexes = WithIndexes::Yes);
// Creates the declared indexes a database file lacks, in one transaction: a server's backup
// file is written without them (building them would cost the backup more than copying the rows)
// and gets them where it becomes a working database. A unique index that the data breaks is made
// plain, as an upgrade does. Reads only, when none is missing.
void ensureIndexes(Database &db);
// The version recorded in the database; throws DbError when the database holds no schema of ours.
int storedVersion(Database &db);

// Whether a database is this system's at the version it records, read without writing anything:
// its version row holds a version this program wrote (1 … Version) and every table and column of
// that version is there. Opening a database, `cygl info` and checking a backup before a restore
// all ask this one question. A failing read (a file that is not a database) throws DbError.
struct Conformance
{
    enum class State {
        Ours,
        NoVersion,  // no version table or no row in it: not a database of this system
        NotVersion, // the version row holds something this program never wrote
        Newer,      // a version after this program's
        Incomplete, // a version of ours, but tables or columns of it are missing
    };
    State state = State::NoVersion;
    int version = 0;            // the version recorded (Ours, Newer, Incomplete)
    QString versionText;        // the version row as it reads
    QStringList missingTables;  // of that version, in declaration order
    QStringList missingColumns; // "table.column", of the tables that are there
    bool ours() const { return state == State::Ours; }
    // What is missing, for a message: "ctdw、fwlx" or "ctdw.ct_zt" (the first few, then "等 N 个").
    QString missingTablesText() const;
    QString missingColumnsText() const;
};
Conformance conformance(Database &db);
// Brings an older database up to Version: creates missing tables, columns and indexes, rebuilds
// the views, then records the version; all in one transaction.
void upgrade(Database &db);
// The indexes that are to be unique but stayed plain in this database because its rows already
// repeat a value, one line each naming the table and columns; empty when there are none.
QStringList uniqueIndexesHeldBack(Database &db);
// Names of the tables and views present in the database, lower case.
QStringList existingTables(Database &db);
QStringList existingViews(Database &db);
// Column names of a table as the database stores them, in order, lower case.
QStringList existingColumns(Database &db, const QString &table);

} // namespace schema
} // namespace cy
