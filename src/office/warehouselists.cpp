/*
 * Builds the escaped `like` pattern for a keyword, and reads code-and-name lists and the list of
 * distinct brands straight from the database for the warehouse services' pages.
 */
#include "warehouselists.h"

#include "core/database.h"

namespace cy::warehouselists {

QString containing(const QString &keyword)
{
    QString k = keyword;
    // The backslash is doubled before % and _ are escaped, so the backslashes added for them are
    // not doubled again; for example "a%b_" becomes "%a\%b\_%".
    k.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    k.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    k.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + k + QLatin1Char('%');
}

Choices choices(Database &db, const QString &sql)
{
    Choices out;
    Rows r = db.query(sql);
    while (r.next())
        out.append({r.text(0), r.text(1)});
    return out;
}

Choices warehouses(Database &db)
{
    return choices(db, QStringLiteral("select ckbh, ckmc from ckb order by ID"));
}

Choices operators(Database &db)
{
    return choices(db, QStringLiteral("select BH, czyxm from yhb order by BH"));
}

QStringList brands(Database &db)
{
    QStringList out;
    Rows r = db.query(QStringLiteral("select distinct pp from spb where pp <> '' order by pp"));
    while (r.next())
        out << r.text(0);
    return out;
}

} // namespace cy::warehouselists
