#pragma once

// Reads the whole database and lists every broken business rule, one line each: a table whose
// status disagrees with its open-table record, order lines on a table that is not open, a joined
// table whose main table is not open, a bill whose total differs from its lines or that has no
// lines, stored value below zero, goods whose category is gone, categories whose parent is gone,
// and codes or document numbers that occur twice. Nothing is
// changed. Used by `cygl check` and by the tests that run two tills against each other.

#include <QStringList>

namespace cy {

class Database;

namespace IntegrityCheck {

// Every finding, in a fixed order; empty when the data keeps every rule.
QStringList run(Database &db);

} // namespace IntegrityCheck
} // namespace cy
