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
    // The store name (bdwxx, first row): empty when there is none.
    QString name() const;
    // The same for a caption or a bill that simply goes without it when it cannot be read.
    QString nameOrEmpty() const;
    // Every column of the store information (bdwxx), the data set reports print the store from.
    Rows rows() const;

private:
    Database &m_db;
};

} // namespace cy
