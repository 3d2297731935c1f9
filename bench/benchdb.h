#pragma once

// The databases the benchmarks run on: a pristine file in a temporary folder, or a database made
// anew on the server that CYGL_BENCH_PG_HOST (and _PORT, _USER) names.

#include "office/databasesetup.h"

#include "core/database.h"
#include "core/schema.h"

#include <QTemporaryDir>
#include <memory>

namespace cy::bench {

// The benchmark server's maintenance database.
inline DbConfig serverAdmin()
{
    DbConfig admin;
    admin.engine = Engine::Postgres;
    admin.host = qEnvironmentVariable("CYGL_BENCH_PG_HOST");
    admin.port = qEnvironmentVariableIntValue("CYGL_BENCH_PG_PORT") ? qEnvironmentVariableIntValue("CYGL_BENCH_PG_PORT") : 5432;
    admin.user = qEnvironmentVariable("CYGL_BENCH_PG_USER", QStringLiteral("postgres"));
    admin.name = QStringLiteral("postgres");
    return admin;
}

// A benchmark's database on the server: its name after CYGL_BENCH_PG_PREFIX, so that two people
// measuring on one server keep apart.
inline QString serverDatabaseName(const QString &name)
{
    return qEnvironmentVariable("CYGL_BENCH_PG_PREFIX") + name;
}

// Makes the database `name` (after the prefix) anew, empty, on the benchmark server; returns how
// to reach it.
inline DbConfig freshServerDatabase(const QString &name)
{
    const DbConfig admin = serverAdmin();
    const QString full = serverDatabaseName(name);
    {
        Database a(admin);
        a.openRaw(false);
        a.execScript(QStringLiteral("drop database if exists %1 with (force)").arg(full));
        a.execScript(QStringLiteral("create database %1").arg(full));
    }
    DbConfig c = admin;
    c.name = full;
    return c;
}

// A pristine database (operator 001 with password 947): on the server under `name`, or the file
// cygl.asp in `dir`.
inline std::unique_ptr<Database> pristineDatabase(bool server, const QString &name, const QTemporaryDir &dir)
{
    std::unique_ptr<Database> db;
    if (server) {
        db = std::make_unique<Database>(freshServerDatabase(name));
        db->openRaw(false);
        schema::create(*db);
        DatabaseSetup::seedPristine(*db, QStringLiteral("947"));
    } else {
        const QString file = dir.filePath(QStringLiteral("cygl.asp"));
        DatabaseSetup::writePristineFile(file, QStringLiteral("947"));
        db = std::make_unique<Database>(DbConfig::sqlite(file));
        db->open();
    }
    return db;
}

} // namespace cy::bench
