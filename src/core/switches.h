#pragma once

// The system switches (table xmcs): one row per switch code. A missing row reads as off.

#include <QString>

namespace cy {

class Database;

class Switches
{
public:
    explicit Switches(Database &db) : m_db(db) {}

    // The switch's value; off when there is no row. A failing read throws DbError.
    bool isOn(const QString &code) const;
    // Writes the switch (adds the row with its short name or changes it). False when it failed.
    bool write(const QString &code, const QString &name, bool on);

private:
    Database &m_db;
};

} // namespace cy
