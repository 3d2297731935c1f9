#pragma once

// The store's own facts that windows show: the name in the captions, on bills and tickets.

#include "rows.h"

#include <QString>

namespace cy {

class Database;

class StoreInfo
{
public:
    explicit StoreInfo(Database &db) : m_db(db) {}
    // The store name (bdwxx, first row): empty when there is none or it cannot be read, so a
    // caption or a bill simply goes without it.
    QString name() const;
    // Every column of the store information (bdwxx), the data set reports print the store from;
    // no rows when it cannot be read.
    Rows rows() const;

private:
    Database &m_db;
};

} // namespace cy
