#pragma once

// A refusal of what was typed that names the field the window puts the focus on (the field's
// object name in the window), so the service decides the message and the window only follows it.

#include "core/errors.h"

namespace cy {

class FieldError : public UserError
{
public:
    FieldError(const QString &text, const QString &field) : UserError(text), m_field(field) {}
    const QString &field() const { return m_field; }

private:
    QString m_field;
};

} // namespace cy
