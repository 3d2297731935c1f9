#pragma once

// What the warehouse services share: the `like` pattern of a typed keyword and the code-and-name
// lists their pages choose from. Each service checks its own right before calling these.

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace cy {

class Database;

namespace warehouselists {

using Choices = QList<std::pair<QString, QString>>;

// A `like` pattern that finds the keyword anywhere, its own % and _ taken as themselves (the
// statement says `escape '\'`).
QString containing(const QString &keyword);
// The first two columns of every row the statement reads, as code and name.
Choices choices(Database &db, const QString &sql);
// The warehouses (ckbh, ckmc) in the order they were added.
Choices warehouses(Database &db);
// The operators (number, name) by number.
Choices operators(Database &db);
// The goods' brands, each once, sorted; empty ones left out.
QStringList brands(Database &db);

} // namespace warehouselists
} // namespace cy
