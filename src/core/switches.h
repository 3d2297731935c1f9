#pragma once

// The system switches (table xmcs): one row per switch code. A missing row reads as off.

#include <QString>

namespace cy {

class Database;

// The switch codes (xmcs.xmbh) and what each allows when on.
namespace switches {
inline const QString FastMode = QStringLiteral("fastmode");        // start in fast-food (takeout) mode
inline const QString AutoClick = QStringLiteral("autoclick");      // straight to ordering after opening
inline const QString Gifts = QStringLiteral("zscz");               // giving dishes away
inline const QString ChangePrice = QStringLiteral("updj");         // changing a dish price
inline const QString FreeSettlement = QStringLiteral("mdmode");    // settling free of charge
inline const QString Credit = QStringLiteral("gzgn");              // settling on credit
inline const QString Discount = QStringLiteral("zkgn");            // discounting at checkout
inline const QString MinimumCharge = QStringLiteral("zdxf");       // a bill below the minimum charge is made up to it
} // namespace switches

class Switches
{
public:
    explicit Switches(Database &db) : m_db(db) {}

    // The switch's value; off when there is no row. A failing read throws DbError.
    bool isOn(const QString &code) const;

private:
    Database &m_db;
};

} // namespace cy
