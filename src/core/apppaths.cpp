/*
 * Resolves every program path against one root, which is made absolute and cleaned once at
 * construction, so each folder accessor is only a relative join.
 */
#include "apppaths.h"

#include <QCoreApplication>
#include <QDir>

namespace cy {

AppPaths AppPaths::fromApplication()
{
    return AppPaths(QCoreApplication::applicationDirPath());
}

// A relative root is taken against the current working folder, and cleanPath removes "." and ".."
// steps, so "/opt/cy/bin/.." becomes "/opt/cy".
AppPaths::AppPaths(const QString &root) : m_root(QDir::cleanPath(QDir(root).absolutePath())) {}

QString AppPaths::file(const QString &relative) const
{
    // For example, with root "/opt/cy", file("data/cygl.asp") gives "/opt/cy/data/cygl.asp", and a
    // trailing slash in the relative part is dropped.
    return QDir::cleanPath(m_root + QLatin1Char('/') + relative);
}

QString AppPaths::data() const { return file(QStringLiteral("data")); }
QString AppPaths::database() const { return file(QStringLiteral("data/cygl.asp")); }
QString AppPaths::firstData() const { return file(QStringLiteral("firstdata")); }
QString AppPaths::pristineDatabase() const { return file(QStringLiteral("firstdata/cygl.asp")); }
QString AppPaths::databak() const { return file(QStringLiteral("databak")); }
QString AppPaths::text() const { return file(QStringLiteral("text")); }
QString AppPaths::images() const { return file(QStringLiteral("images")); }
QString AppPaths::reports() const { return file(QStringLiteral("reports")); }
QString AppPaths::serverSettings() const { return file(QStringLiteral("database.ini")); }

} // namespace cy
