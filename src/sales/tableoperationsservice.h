#pragma once

// Moving guests between tables: one order line to another table (转台), a whole table to an
// idle one (换台), tables joined into one bill (并台) and taken out again (分台), and the 退 台
// button that drops a table's (or its group's) order. Each operation is one transaction that
// locks the tables it touches, reads them again and claims every row it changes from the state
// it expects, so two tills never leave lines on an idle table, a group member pointing at a main
// table that is no longer a group, or a table billed twice. Refusals are thrown as UserError
// with the text to show; database failures as DbError; nothing is written in either case.
// None of the operations asks for a right, but each acts for the operator logged in to the
// session (who is named on the return records of a cancel) and is refused when no one is.

#include "diningtables.h"
#include "kitchenticketservice.h"
#include "orderline.h"
#include "tablemapservice.h"

#include "core/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

class TableOperationsService
{
public:
    TableOperationsService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_session(session)
    {
    }

    // Moves the line to the target table, which must have dishes on it ('3'). The line moves only
    // while it is still on the source table; its placed-order row stays where it was.
    void transfer(qint64 lineId, const QString &source, const QString &target);

    // Moves the whole source table to the idle target: the target takes the source's status, its
    // lines and its open-table record; a group's main table takes its group along. seenStatus is
    // the source's status as the cashier saw it (empty: as it is now); the source must still be in
    // it.
    void change(const QString &source, const QString &target, const QString &seenStatus = QString());

    // The main table of the table's group, empty when it is in none (the caption of 并台).
    QString groupMain(const QString &table) const;
    // The tables that may join the table's group: open ('2' or '3'), in no group, not the table.
    QStringList mergeCandidates(const QString &table) const;
    // Refuses a table that cannot head or join a group: one without an open-table record
    // ("该餐台还未开单，不能并台。").
    void checkCanMerge(const QString &table) const;
    // Joins the chosen tables to the table's group; a table in no group becomes the main table of
    // a new one. Nothing chosen writes nothing. A chosen table another till joined elsewhere,
    // settled or cancelled meanwhile refuses the whole merge, naming the table.
    void merge(const QString &table, const QStringList &chosen);

    // The group the table belongs to, for the split window; none when it is in no group.
    std::optional<TableGroup> splitMembers(const QString &table) const;
    // Takes the chosen members out of the table's group; when no member is left, the main table
    // becomes a plain table again. Nothing chosen writes nothing.
    void split(const QString &table, const QStringList &chosen);

    // The dishes of one cancelled table the kitchen already had, for its cancel tickets.
    struct Returned
    {
        QString table;
        QList<ReturnedDish> dishes;
    };

    // The lines 退 台 drops: those of the table, or of every table of its group, as they are now.
    QList<OrderLine> cancelLines(const QString &table) const;
    // 退 台: the table, or every table of its group, loses its placed and current order lines and
    // its open-table record and becomes idle (only from '2' or '3'). `seen` are the lines the
    // cashier was asked about (IDs and quantities): exactly those are claimed, and when the lines
    // are not those any more (a dish ordered on a member table since, a quantity changed) nothing
    // is dropped and LinesChanged says so. Every line the kitchen already had is a return: it
    // gets a return record (reason "退台", by the acting operator, now) and is given back in
    // `returned`, so the kitchen can be told. Returns the tables cancelled.
    QStringList cancel(const QString &table, const QList<OrderLine> &seen, QList<Returned> *returned = nullptr);

private:
    // The return records of the claimed lines the kitchen had, by table.
    QList<Returned> recordPlacedReturns(const QList<OrderLine> &lines, const QDateTime &at);
    // The table and the rest of its group, locked; a table that joined while the locks were
    // taken is locked too. Inside a transaction.
    QStringList lockCancelled(const QString &table);
    // The lines of the tables, every one exactly as seen, read under the tables' locks; throws
    // LinesChanged otherwise. What the cancel then drops (and what further records of a cancel
    // are made from).
    QList<OrderLine> claimLines(const QStringList &tables, const QList<OrderLine> &seen);

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

} // namespace cy
