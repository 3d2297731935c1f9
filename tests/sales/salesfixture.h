#pragma once

// The front-desk service tests: the demonstration restaurant's floor and the refusal an operation
// threw.

#include "fixtures/floor.h"

#include "core/errors.h"

#include <functional>

namespace cy::test {

// The text of the refusal an operation threw (payment refusals and approvals needed included),
// empty when it went through.
inline QString refusal(const std::function<void()> &f)
{
    try {
        f();
    } catch (const UserError &e) {
        return e.text();
    }
    return QString();
}

} // namespace cy::test
