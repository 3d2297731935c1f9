#pragma once

// Changing single order lines at the front desk: returning part of a line with a reason (and
// its return record), giving a line away within the acting operator's gift ceiling, changing a
// line's price and quantity, the ticks of the hurry ticket and the ticket itself; and the two
// short lists of phrases the windows offer (return reasons, customer requests). Every change is
// one transaction on the locked table of the line, conditional on what the cashier saw, so a
// change another till made meanwhile is refused, never overwritten.

#include "kitchenticketservice.h"
#include "orderingservice.h"

#include "core/decimal.h"
#include "core/errors.h"
#include "core/operatorservice.h"

#include <QList>
#include <QString>
#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

class DishOperationsService
{
public:
    DishOperationsService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_session(session)
    {
    }

    // Which lines 退 菜 takes back: any but a gift (the button), or also a gift (a placed line
    // lowered with the quantity button, which the kitchen must hear about all the same).
    enum class Gifts { Refused, Accepted };

    // Returns `quantity` (as typed) of the line: its quantity goes down, its returned quantity up,
    // its amount follows, and a return record keeps the price, the returned quantity, their
    // product and the reason. The quantity must be a number above 0 and not above the line's
    // (FieldError "退菜数量不正确，请重新录入。" on "quantity"). When the line had been placed, the
    // dish returned is given back for the kitchen's cancel ticket; nothing for a line the kitchen
    // never had.
    std::optional<ReturnedDish> returnDish(qint64 lineId, const QString &quantity, const QString &reason,
                                           Gifts gifts = Gifts::Refused);

    // Gives the line away (amount 0, marked as a gift, the giver recorded) when its amount is
    // within the gift ceiling of the logged-in operator, or of the approver when there is an
    // approval. Beyond it: ApprovalNeeded "你赠送的金额超出权限，请重新录入。" (with an approval: a
    // plain refusal with the same text). Needs the switch "zscz".
    void giveAway(qint64 lineId, const std::optional<Approval> &approval = std::nullopt);

    // Sets the line's price and quantity (and count quantity) as typed; the amount follows.
    // Needs the right "sy_gj" and the switch "updj". `seen` is the line as the window showed it:
    // a line whose price or quantity changed since, or that became a gift, is refused.
    // A price below the menu's price is a discount on the line: within the operator's discount
    // floor, or an approver's (ApprovalNeeded "你输入的折率超出权限，请重新录入。"). A price of 0 gives
    // the line away, within the gift ceiling (as giveAway). A placed line keeps what the kitchen
    // has: more of it goes on a new unplaced line at the new price, and less is a return
    // (ReturnNeeded). Returns the line to show.
    qint64 reprice(qint64 lineId, const QString &price, const QString &quantity, Decimal seenPrice, Decimal seenQuantity,
                   const std::optional<Approval> &approval = std::nullopt);

    // The hurry window: ticks or unticks one line.
    void setTick(qint64 lineId, bool ticked);
    // The hurry ticket of the table's ticked lines on the kitchen printers. The ticks stay.
    static KitchenReport hurry(KitchenTicketService &kitchen, const QString &table);

private:
    // Locks the table of the line, nullopt when the line is gone.
    std::optional<QString> lockLineTable(qint64 lineId);

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

// One of the short lists the front desk offers: return reasons (gktcyy) or customer requests
// (gkyq). A text is kept once; rows are deleted without asking.
class PhraseList
{
public:
    enum class Kind { ReturnReasons, CustomerRequests };
    struct Phrase
    {
        qint64 id = 0;
        QString text;
    };

    PhraseList(Database &db, Kind kind) : m_db(db), m_kind(kind) {}

    QList<Phrase> list() const;
    // Adds the trimmed text. Refused when empty ("内容不能为空。") or already there
    // ("退菜原因已存在，请重新录入。" / "顾客要求已存在，请重新录入。"), also when another till has just
    // added it.
    void add(const QString &text);
    void remove(qint64 id);

private:
    QString table() const;
    QString duplicate() const;

    Database &m_db;
    Kind m_kind;
};

} // namespace cy
