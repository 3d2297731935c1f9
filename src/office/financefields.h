#pragma once

// What the finance services share: the operators a handler is chosen from, the reading of an
// amount typed into a finance field, and the period of a finance list.

#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace cy {

class Database;

// An operator who may handle money: the number written into the rows, the name shown.
struct Handler
{
    QString number; // yhb.BH
    QString name;   // yhb.czyxm
};

// Every operator, by number.
QList<Handler> handlers(Database &db);

// The amount typed into a finance field. Empty text, a lone ".", 0 and less are refused with
// `empty` naming the field `focus` (FieldError); so is text that is not an amount; an amount
// beyond what a restaurant moves is refused as InputRange says ("金额超出范围，…").
Decimal typedAmount(const QString &text, const QString &empty, const QString &focus);

// The days of a list, both included: every row dated from `first` 00:00 up to (but not
// including) the day after `last` 00:00, so a row stored with a time of day on the last day
// counts too.
struct DayPeriod
{
    QDate first;
    QDate last;
    // The first moment after the period: the day after `last`.
    QDate until() const { return last.addDays(1); }
};

} // namespace cy
