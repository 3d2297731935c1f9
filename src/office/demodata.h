#pragma once

// The demonstration restaurant that a new user sees on first start: a store, room types,
// tables (a few of them open with dishes ordered, one reserved), a menu with its kitchen
// routing, employees, a front-desk operator, a few members, and the warehouse's category tree,
// goods, warehouses and suppliers.

namespace cy {

class Clock;
class Database;

class DemoData
{
public:
    // Adds the demonstration rows to a pristine database, in one transaction.
    static void populate(Database &db, const Clock &clock);
};

} // namespace cy
