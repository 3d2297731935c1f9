/*
 * Builds the kitchen screen's cards from placed order lines and lets the cook mark dishes done or
 * take that back. refresh reads the chosen departments that are on screen and groups their lines
 * into cards by department, sending table and time sent. It then adds returns of the last
 * returnShownSeconds to the lines they belong to. It keeps the cards, the departments and the
 * change stamp it read at, so a later refresh with the same stamp and codes returns false without
 * reading. markDone stamps lines in one transaction and returns a Done whose time and ids let
 * recall clear only the stamps it wrote.
 */
#include "kitchendisplayservice.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/session.h"

#include <QHash>
#include <QSet>

namespace cy {

bool KitchenCard::hurried() const
{
    // Only a line still to be made hurries the card: a done line, or one whose quantity has
    // dropped to zero, no longer counts.
    for (const KitchenCardLine &l : lines)
        if (l.hurried && !l.done && l.quantity > Decimal())
            return true;
    return false;
}

QString KitchenCard::currentTable() const
{
    // Gives the card's table while any line is still there, and the common table when every line
    // moved to the same other one: for card A3, lines at A5 and A5 give A5, but lines at A5 and A6
    // give A3.
    QString moved;
    for (const KitchenCardLine &l : lines) {
        if (l.table == table)
            return table;
        if (moved.isEmpty())
            moved = l.table;
        else if (moved != l.table)
            return table; // spread over several tables: each dish says where it is
    }
    return moved.isEmpty() ? table : moved;
}

int KitchenCard::waitingMinutes(const QDateTime &now) const
{
    // A sent time later than now, from a till clock running ahead, gives 0 rather than a negative
    // count; 150 seconds gives 2, by integer division.
    return sentAt.isValid() ? int(std::max<qint64>(0, sentAt.secsTo(now)) / 60) : 0;
}

QList<KitchenCardLine> KitchenCard::visibleLines(const QDateTime &now) const
{
    QList<KitchenCardLine> out;
    bool open = false;
    for (const KitchenCardLine &l : lines) {
        // A return counts only while it is younger than returnShownSeconds; after that its count
        // is cleared from the shown copy.
        const bool struck = l.returned > Decimal() && l.returnedAt.isValid()
            && l.returnedAt.secsTo(now) < KitchenDisplayService::returnShownSeconds;
        if (l.quantity > Decimal() && !l.done)
            open = true;
        if (l.quantity > Decimal() || struck) {
            KitchenCardLine shown = l;
            if (!struck)
                shown.returned = Decimal();
            out << shown;
        }
    }
    // True when something is shown but every shown line has no quantity left, that is, only struck
    // returns.
    bool struckOnly = !out.isEmpty();
    for (const KitchenCardLine &l : std::as_const(out))
        if (l.quantity > Decimal())
            struckOnly = false;
    // A card whose every dish is done goes; one whose dishes were all just returned shows them
    // struck through for their minute.
    return open || struckOnly ? out : QList<KitchenCardLine>();
}

QList<qint64> KitchenCard::openLineIds() const
{
    QList<qint64> out;
    for (const KitchenCardLine &l : lines)
        if (!l.done && l.quantity > Decimal())
            out << l.id;
    return out;
}

KitchenDisplayService::KitchenDisplayService(Database &db, const Clock &clock, const Session &session)
    : m_db(db), m_clock(clock), m_session(session)
{
}

QList<KitchenDepartment> KitchenDisplayService::departments() const
{
    QList<KitchenDepartment> out;
    Rows r = m_db.query(QStringLiteral("select bmbh, bmmc, cdfs, yjfz, csfz from zzbmb order by bmbh"));
    while (r.next())
        out.append({r.text(0).trimmed(), r.text(1).trimmed(), r.toInt(2), r.toInt(3), r.toInt(4)});
    return out;
}

bool KitchenDisplayService::refresh(const QStringList &departmentCodes)
{
    // A stamp of -1 never matches, so the lines are reread every time.
    const qint64 stamp = m_db.changeStamp();
    if (stamp != -1 && stamp == m_readStamp && departmentCodes == m_readFor)
        return false;

    QHash<QString, KitchenDepartment> shown;
    m_departments.clear();
    for (const KitchenDepartment &d : departments())
        if (departmentCodes.contains(d.code) && d.onScreen()) {
            shown.insert(d.code, d);
            m_departments << d;
        }

    QList<KitchenCard> cards;
    if (!shown.isEmpty()) {
        QStringList names;
        // One named parameter per shown department, d0, d1 and so on, makes the in list, so the
        // codes stay bound values and are never spliced into the text.
        Params params{{QStringLiteral("xd"), true}};
        int i = 0;
        for (const KitchenDepartment &d : std::as_const(m_departments)) {
            const QString name = QStringLiteral("d%1").arg(i++);
            names << QLatin1Char(':') + name;
            params.append({name, d.code});
        }
        // Every placed line of the departments that is still on a table, done ones included: a
        // card stays while any of its dishes is to be made.
        Rows r = m_db.query(QStringLiteral("select a.ID, a.ddid, a.ct_th, a.xdth, a.xdsj, a.cd_mc, a.cd_sl, a.gkyq, a.zhnr, "
                                           "a.cdsj, a.wcsj, c.zzbm from dcqrjl a join cdxm c on c.cd_bh = a.cd_bh "
                                           "where a.sfxd = :xd and a.xdsj is not null and c.zzbm in (%1) "
                                           "order by a.xdsj, a.xdth, a.ID")
                                .arg(names.join(QStringLiteral(", "))),
                            params);
        QHash<QString, qsizetype> cardOf; // department, table and time sent → index in cards
        QHash<QString, std::pair<qsizetype, qsizetype>> lineOf; // ddid → card and line
        while (r.next()) {
            const QString dept = r.text(11).trimmed();
            const QDateTime sent = r.dateTime(4);
            QString from = r.text(3).trimmed();
            const QString at = r.text(2).trimmed();
            // With no sending table, the line's current table keys the card.
            if (from.isEmpty())
                from = at;
            const QString key = dept + QLatin1Char('\n') + from + QLatin1Char('\n') + sent.toString(Qt::ISODate);
            auto it = cardOf.constFind(key);
            qsizetype index;
            if (it == cardOf.cend()) {
                index = cards.size();
                cardOf.insert(key, index);
                // The query only returns lines whose department code is among the shown ones.
                const KitchenDepartment &d = shown[dept];
                cards.append(KitchenCard{from, dept, d.name, sent, {}});
            } else {
                index = *it;
            }
            KitchenCardLine l;
            l.id = r.toInt64(QStringLiteral("ID"));
            l.table = at;
            l.dishName = r.text(5);
            l.quantity = r.decimal(6);
            const QString request = r.text(7).trimmed();
            l.request = request == QLatin1String("-") ? QString() : request;
            l.notices = r.text(8).trimmed();
            const QDateTime hurriedAt = r.dateTime(9);
            // A hurry stamp from before this sending belongs to an earlier one and does not hurry
            // the line.
            l.hurried = hurriedAt.isValid() && hurriedAt >= sent;
            l.done = !r.isNull(QStringLiteral("wcsj"));
            // A later row with the same ddid replaces the entry, so its returns go to the last
            // such line read.
            lineOf.insert(r.text(1), {index, cards[index].lines.size()});
            cards[index].lines << l;
        }
        // Dishes returned within the last minute, to strike through on their cards.
        if (!lineOf.isEmpty()) {
            Rows back = m_db.query(QStringLiteral("select ddid, tc_sl, ycsj from gktcjl where ycsj >= :since order by ycsj"),
                                   {{"since", m_clock.now().addSecs(-returnShownSeconds)}});
            while (back.next()) {
                const auto it = lineOf.constFind(back.text(0));
                if (it == lineOf.cend())
                    continue;
                KitchenCardLine &l = cards[it->first].lines[it->second];
                // Returns add up: two returns of 1 within the window strike 2. Since rows come
                // ordered by ycsj, returnedAt ends on the latest one.
                l.returned += back.decimal(1);
                l.returnedAt = back.dateTime(2);
            }
        }
    }
    m_cards = std::move(cards);
    m_readFor = departmentCodes;
    m_readStamp = stamp;
    return true;
}

Waiting KitchenDisplayService::waiting(const KitchenCard &card, const QDateTime &now) const
{
    KitchenDepartment d;
    // A card whose department is no longer listed keeps the thresholds of a default-constructed
    // department.
    for (const KitchenDepartment &x : m_departments)
        if (x.code == card.department)
            d = x;
    const int minutes = card.waitingMinutes(now);
    // Red is tested first, so a card past both thresholds shows red.
    if (minutes >= d.redMinutes)
        return Waiting::Red;
    if (minutes >= d.amberMinutes)
        return Waiting::Amber;
    return Waiting::Normal;
}

KitchenDisplayService::Done KitchenDisplayService::markDone(const QList<Seen> &lines)
{
    Done done;
    done.at = m_clock.now();
    done.ids = m_db.transaction([&] {
        QList<qint64> claimed;
        // Each line is claimed only if it is still at the table the screen showed and not yet
        // done. One moved or finished meanwhile updates no row, is skipped, and is left out of the
        // returned ids.
        for (const Seen &s : lines)
            if (m_db.exec(QStringLiteral("update dcqrjl set wcsj = :t, wcczy = :czy where ID = :id and ct_th = :th "
                                         "and sfxd = :xd and wcsj is null"),
                          {{"t", done.at}, {"czy", m_session.op().name}, {"id", s.id}, {"th", s.table}, {"xd", true}})
                == 1)
                claimed << s.id;
        return claimed;
    });
    return done;
}

int KitchenDisplayService::recall(const Done &done)
{
    if (done.ids.isEmpty())
        return 0;
    return m_db.transaction([&] {
        int back = 0;
        // Only rows still carrying this Done's time and the current operator's name are cleared,
        // so a line marked done again since then is kept. The result is the number of rows
        // cleared.
        for (qint64 id : done.ids)
            back += m_db.exec(QStringLiteral("update dcqrjl set wcsj = null, wcczy = null where ID = :id and wcsj = :t "
                                             "and wcczy = :czy"),
                              {{"id", id}, {"t", done.at}, {"czy", m_session.op().name}});
        return back;
    });
}

} // namespace cy
