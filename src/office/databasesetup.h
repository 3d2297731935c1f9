#pragma once

// Creating databases: the pristine database of a new restaurant (the schema, operator "001"
// with every right, the one-row settings tables) and the working copy of a program folder,
// on the embedded file or on a PostgreSQL server.

#include <QString>

namespace cy {

class AppPaths;
class Clock;
class Database;

class DatabaseSetup
{
public:
    // The password operator "001" starts with unless the command is told another.
    static QString defaultAdminPassword() { return QStringLiteral("947"); }

    struct Options
    {
        QString adminPassword = defaultAdminPassword(); // password of operator "001"
        bool demo = false;  // add the demonstration restaurant to the working database
        bool force = false; // replace an existing working database
    };

    struct Result
    {
        QString pristine; // the pristine file written
        QString working;  // where the working database is (file path or server description)
    };

    // Writes firstdata/cygl.asp and the working database of the program folder (data/cygl.asp,
    // or the server database.ini names). Refuses to replace an existing working database unless
    // forced. Throws UserError or DbError with a message naming what is wrong; on failure
    // nothing of the working database is changed.
    static Result initProgramFolder(const AppPaths &paths, const Options &options, const Clock &clock);

    // Writes a new pristine SQLite database file at path (replacing one that is there).
    static void writePristineFile(const QString &path, const QString &adminPassword);

    // Fills a database that holds the bare schema with the pristine rows.
    static void seedPristine(Database &db, const QString &adminPassword);

    // Drops every table and view of this system from a database (server re-initialisation).
    static void dropAll(Database &db);
};

} // namespace cy
