#pragma once

// Runs a write of the back office's master data. When a unique index refuses its row because
// another back office wrote the same name or code in the meantime (`taken` says so once the
// transaction is over), the operator gets the same refusal as when the check inside the write
// had found it.

#include "core/database.h"
#include "core/errors.h"

#include <functional>
#include <utility>

namespace cy {

template<typename F, typename Refusal>
auto refusingDuplicates(Database &db, F &&write, const std::function<bool()> &taken, const Refusal &refusal)
{
    try {
        return db.transaction(std::forward<F>(write));
    } catch (const DbError &e) {
        if (e.isUniqueViolation() && taken())
            throw refusal;
        throw;
    }
}

} // namespace cy
