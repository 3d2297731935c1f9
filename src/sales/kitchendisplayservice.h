#pragma once

// What a kitchen screen shows and does: the placed order lines of its production departments as
// cards, one per department and sending ("下 单") of a table, oldest first; marking dishes or whole
// cards done (a claim on the line, so two screens never both win), and taking the last done cards
// back. A refresh reads nothing while the database's change stamp says nothing changed.

#include "core/decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace cy {

class Clock;
class Database;
class Session;

// A production department as the screens know it.
struct KitchenDepartment
{
    enum Mode { Print = 0, Screen = 1, PrintAndScreen = 2 };
    QString code;
    QString name;
    int mode = Print;
    int amberMinutes = 15;
    int redMinutes = 25;
    bool onScreen() const { return mode == Screen || mode == PrintAndScreen; }
};

// One dish of a card.
struct KitchenCardLine
{
    qint64 id = 0;
    QString table;      // where the line is now; another table than the card's when it was moved
    QString dishName;
    Decimal quantity;   // what the kitchen is to make; 0 once all of it was returned
    QString request;    // the customer's request on the line, empty for none
    QString notices;    // notices about the dish, empty for none
    Decimal returned;   // the quantity returned lately, shown struck through
    QDateTime returnedAt;
    bool hurried = false;
    bool done = false;  // marked done ("已出菜"); the card stays while others are to be made
};

// One sending of a table for one department.
struct KitchenCard
{
    QString table;      // the table it was sent from
    QString department; // the department's code
    QString departmentName;
    QDateTime sentAt;
    QList<KitchenCardLine> lines; // in the order they were ordered

    bool hurried() const;
    // The table the card's dishes are at now: the table it was sent from, or the one every
    // dish of it was moved to.
    QString currentTable() const;
    // Minutes since it was sent, whole minutes.
    int waitingMinutes(const QDateTime &now) const;
    // The lines a cook still sees at `now`: those with something to make or done, and lines
    // returned within the last minute (struck through). A card without open lines is not shown.
    QList<KitchenCardLine> visibleLines(const QDateTime &now) const;
    // The lines still to be made: what marking the whole card done claims.
    QList<qint64> openLineIds() const;
};

enum class Waiting { Normal, Amber, Red };

class KitchenDisplayService
{
public:
    // How long a returned dish stays struck through on its card.
    static constexpr int returnShownSeconds = 60;

    KitchenDisplayService(Database &db, const Clock &clock, const Session &session);

    // Every production department, in code order.
    QList<KitchenDepartment> departments() const;

    // Reads the cards of the departments when the database changed since the last refresh (or
    // the departments asked for changed); returns whether it read. Cards of departments that
    // no longer send to screens are left out.
    bool refresh(const QStringList &departmentCodes);
    const QList<KitchenCard> &cards() const { return m_cards; }
    // The department facts of the last refresh (thresholds and names), by code.
    const QList<KitchenDepartment> &shownDepartments() const { return m_departments; }
    Waiting waiting(const KitchenCard &card, const QDateTime &now) const;

    // Marks the lines done, each only while it is not done and still on the table it was seen
    // at. Returns the lines this call claimed; the others were settled, returned, moved or taken
    // by another screen meanwhile, and simply go at the next refresh. One transaction.
    struct Seen
    {
        qint64 id = 0;
        QString table;
    };
    struct Done
    {
        QList<qint64> ids;
        QDateTime at;
    };
    Done markDone(const QList<Seen> &lines);
    // Brings back lines this screen marked done at `done.at`, those still done then; returns
    // how many came back.
    int recall(const Done &done);

private:
    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
    QList<KitchenCard> m_cards;
    QList<KitchenDepartment> m_departments;
    QStringList m_readFor;
    qint64 m_readStamp = -1;
};

} // namespace cy
