#pragma once

// 重算简码: the stored short names (简拼) of the dishes, goods and members made again from their
// names by today's rule, for a manager who wants the old ones redone (`cygl shortnames
// --rebuild`). Short names are otherwise never changed once stored.

#include <QString>

namespace cy {

class Database;

struct ShortNameRebuild
{
    struct Count
    {
        int rows = 0;    // names read
        int changed = 0; // short names written anew
    };
    Count dishes;  // cdxm.jpmc
    Count goods;   // spb.spjp
    Count members; // hyzl.hy_jp

    // Reads every name and writes the short names that differ, in one transaction; a row whose
    // name changed meanwhile is left for the next run.
    static ShortNameRebuild run(Database &db);
};

} // namespace cy
