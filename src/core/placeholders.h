#pragma once

// A list of values for "… in (…)", every value bound: the placeholders written once here for
// every service that selects or claims a set of tables, lines or codes.

#include "database.h"

#include <QList>
#include <QString>

namespace cy {

// "(:t3, :t4, …)": one placeholder for each value, and each value added to `params` under its
// name: `prefix` and the number of values `params` held before it, so that no name repeats in the
// statement whatever was bound first.
template<typename T>
QString placeholderList(const QList<T> &values, Params &params, QLatin1String prefix = QLatin1String("t"))
{
    QString in;
    in.reserve(2 + values.size() * (prefix.size() + 5));
    in += QLatin1Char('(');
    params.reserve(params.size() + values.size());
    for (const T &v : values) {
        const QString name = prefix + QString::number(params.size());
        if (in.size() > 1)
            in += QLatin1String(", ");
        in += QLatin1Char(':');
        in += name;
        params.append({name, QVariant::fromValue(v)});
    }
    in += QLatin1Char(')');
    return in;
}

} // namespace cy
