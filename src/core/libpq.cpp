/*
 * Loads the PostgreSQL client library at run time and resolves the functions the program calls
 * into one Functions table. The load runs on the first call to functions, through a function-local
 * static, and its outcome is kept: every later call returns the same table, or throws DbError
 * again with the stored problem, since a failed load is never retried.
 */
#include "libpq.h"

#include "errors.h"

#include <QLibrary>

namespace cy::libpq {

namespace {

struct Loaded
{
    Functions f{};
    QString problem; // empty when every function was found
};

Loaded load()
{
    Loaded out;
    // libpq.so.5 on Linux; libpq.dll elsewhere. Never unloaded.
    static QLibrary lib(QStringLiteral("pq"), 5);
    // Tries the versioned library name first, then the plain libpq file name; only the second
    // attempt's error text is kept as the problem.
    if (!lib.load()) {
        lib.setFileName(QStringLiteral("libpq"));
        if (!lib.load()) {
            out.problem = lib.errorString();
            return out;
        }
    }
    const auto find = [&](auto &fn, const char *name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lib.resolve(name));
        // Keeps only the first name that did not resolve, while every other lookup still runs, so
        // the problem names where resolution first failed.
        if (!fn && out.problem.isEmpty())
            out.problem = QStringLiteral("libpq: %1 not found").arg(QLatin1String(name));
    };
#define CY_FIND(name) find(out.f.name, #name)
    CY_FIND(PQbackendPID);
    CY_FIND(PQcancel);
    CY_FIND(PQclear);
    CY_FIND(PQcmdTuples);
    CY_FIND(PQconsumeInput);
    CY_FIND(PQerrorMessage);
    CY_FIND(PQexec);
    CY_FIND(PQexecPrepared);
    CY_FIND(PQfname);
    CY_FIND(PQfreeCancel);
    CY_FIND(PQfreemem);
    CY_FIND(PQftype);
    CY_FIND(PQgetCancel);
    CY_FIND(PQgetCopyData);
    CY_FIND(PQgetResult);
    CY_FIND(PQgetisnull);
    CY_FIND(PQgetlength);
    CY_FIND(PQgetvalue);
    CY_FIND(PQisBusy);
    CY_FIND(PQnfields);
    CY_FIND(PQnotifies);
    CY_FIND(PQntuples);
    CY_FIND(PQprepare);
    CY_FIND(PQputCopyData);
    CY_FIND(PQputCopyEnd);
    CY_FIND(PQresultErrorField);
    CY_FIND(PQresultErrorMessage);
    CY_FIND(PQresultStatus);
    CY_FIND(PQsendQuery);
    CY_FIND(PQsendQueryPrepared);
    CY_FIND(PQsetSingleRowMode);
    CY_FIND(PQstatus);
    CY_FIND(PQtransactionStatus);
    CY_FIND(PQunescapeBytea);
#undef CY_FIND
    return out;
}

} // namespace

const Functions &functions()
{
    static const Loaded loaded = load();
    if (!loaded.problem.isEmpty())
        throw DbError(QStringLiteral("无法使用数据库服务器的客户端库"), loaded.problem);
    return loaded.f;
}

} // namespace cy::libpq
