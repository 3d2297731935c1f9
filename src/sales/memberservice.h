#pragma once

// Members: registering and editing them, topping up and refunding stored value in cash or to a
// bank account, exchanging points, and the lists of top-ups and members' bills. Used by the front
// desk's member window and by the back office's member page. Every operation acts for the
// operator logged in to the session; in the back office it needs "xt_hy", at the front desk no
// right. The session says which program it is, never the caller.
//
// The card's stored value, points and total paid change only by expression, and every operation
// that moves money is one transaction that takes the cash-journal lock first (CashLedger): a
// top-up racing a checkout that charges the same card, or a second till's top-up, never loses
// either change, and the journal's running balance stays equal to its sums.

#include "core/cashledger.h"
#include "core/decimal.h"
#include "core/errors.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

// One member (a row of hyzl) as the member page edits it.
struct MemberRecord
{
    qint64 id = 0;           // 0 for a member not saved yet
    QString serial;          // hy_xh
    QString cardNumber;      // hy_bh
    QString name;            // hy_xm
    QString initials;        // hy_jp
    QString sex;             // hy_xb
    QDate birthday;          // hy_sr
    QString phone;           // hy_dh
    QString level;           // hy_hydj
    Decimal points;          // hy_dqjf
    Decimal pointsLoaded;    // hy_dqjf when it was read: a save adds the difference
    QDate registered;        // hy_djrq
    QDate validUntil;        // hy_dqrq
    QString status;          // hy_zt
    Decimal consumption;     // hy_xfzje
    Decimal storedValue;     // hy_kje
    QString cardType;        // hy_klx
    QString innerCode;       // hy_nm
    QString remark;          // hy_bz
    // The card's password (hymm) is kept only as a salted hash, which never leaves the service.
    // Read: hasPassword tells whether one is set. Save: when passwordChanged, `password` is the
    // new password typed (empty removes it); otherwise the stored one stays as it is.
    bool hasPassword = false;
    bool passwordChanged = false;
    QString password;
    bool autoPoints = false; // sfjf
    Decimal perPoint;        // jfdb: consumption amount per point
    bool perPointBlank = false; // the field was left empty: the back office keeps it empty
    Decimal paidIn;          // hy_ljsc: the total paid in for top-ups
    bool discount = false;   // zk
};

// A top-up or refund as the stored-value page asks for it: the texts typed, and where the money
// goes (chosen in the settlement-method window before the operation runs).
struct TopUpRequest
{
    QString cardNumber;
    QString paid;     // "本次实充值：" the amount paid in (or paid back)
    QString credited; // "相当于储值：" the stored value credited (or taken off)
    QString remark;
    Settlement settlement;
};

struct TopUpResult
{
    QString name;
    Decimal balance; // the card's stored value after the operation
};

class MemberService
{
public:
    MemberService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_session(session)
    {
    }

    // Every member in the order registered.
    QList<MemberRecord> list();
    std::optional<MemberRecord> find(const QString &cardNumber);
    // Inserts (id 0) or updates the member and returns it as stored. The name is required; the
    // serial is drawn in the save's own transaction when empty; "兑比" 0 or empty is stored as 1
    // (in the back office an empty one stays empty);
    // the registration date becomes today; an empty card number is stored as null. The money
    // columns are left to top-ups and checkout, and points change by the difference the form made.
    MemberRecord save(MemberRecord member);
    // Refused while the card still holds stored value.
    void remove(qint64 id);

    // Checks the two amounts without writing anything (the window does this before it asks for
    // the settlement method): empty, not a number, paid below 0 or credited not above 0.
    static void checkAmounts(const TopUpRequest &request);
    TopUpResult topUp(const TopUpRequest &request);
    // Takes the credited amount off the card (only while it holds it), lowers the total paid by
    // the paid amount (never below 0), pays the paid amount out and records a negative top-up.
    TopUpResult refund(const TopUpRequest &request);
    // Returns the points left.
    Decimal exchangePoints(const QString &cardNumber, const QString &points, const QString &remark);

    // The bank accounts the settlement-method window offers.
    QStringList bankAccounts();

    // "会员储值记录": 会员编号, 会员姓名, 储值日期, 本次储值, 储值余额, 经办人, 备注.
    QList<QStringList> topUps();
    static QStringList topUpColumns();
    // "会员消费查询": the member bills with their twelve columns.
    QList<QStringList> memberBills();
    // The name a bill's settlement kind (jzjl.jsfs) shows by: 结账, 挂账, 免单.
    static QString settlementName(const QString &jsfs);
    static QStringList memberBillColumns();
    // The member grid's fifteen columns and a member's texts in them.
    static QStringList memberColumns();
    static QStringList memberTexts(const MemberRecord &m);

    // The rows any of whose texts contains the keyword, case ignored (an empty keyword keeps all).
    static bool matches(const QStringList &row, const QString &keyword);
    static QString initials(const QString &name);

    // The file name an export writes: ends in .xlsx (a name ending in .xls gets an x).
    static QString exportFileName(const QString &chosen);
    // Writes the members to a spreadsheet with the grid's columns; throws UserError when the file
    // cannot be written.
    static void exportMembers(const QString &path, const QList<MemberRecord> &members);

private:
    void requireRight() const;
    QString op() const;
    QString opName() const;

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

} // namespace cy
