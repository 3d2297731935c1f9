#pragma once

// The member window (caption "会员管理") that "会员管理" of the system-functions window opens. Five
// pages: editing members, topping up and refunding stored value, the top-up records, the members'
// bills and the points exchange. Every change goes through MemberService; the window shows what
// comes back. A top-up asks for the settlement method before anything is written.

#include "sales/memberservice.h"

#include <QDialog>
#include <functional>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace cy {

class AppContext;
class FooterRow;
class Messages;
class OptionalDateEdit;
class TextTableModel;

class TFormhygl : public QDialog
{
    Q_OBJECT

public:
    TFormhygl(AppContext &ctx, QWidget *parent = nullptr,
              MemberService::Desk desk = MemberService::Desk::FrontDesk);

    // The back office's member page opening: the members read again, both dates today.
    void openAsPage();

signals:
    // 退出 of the stored-value and points pages, and a points exchange made on the back office's
    // page: the window (or the settings window holding the page) closes.
    void closeRequested();

public:

    // The members the grids show now (after a search).
    const QList<MemberRecord> &shownMembers() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildInfoPage();
    QWidget *buildTopUpPage();
    QWidget *buildTopUpRecordsPage();
    QWidget *buildBillsPage();
    QWidget *buildPointsPage();
    QTableView *grid(QWidget *parent, const QString &name, QAbstractItemModel *model, const QList<int> &widths);

    // Member page.
    void reloadMembers(qint64 select = 0);
    void filterMembers(const QString &keyword);
    void memberClicked(int row);
    void fillForm(const MemberRecord &m);
    MemberRecord formRecord() const;
    void newMember();
    void saveMember();
    void removeMember();
    void searchMembers();
    void exportMembers();
    void refreshMembers();
    void updateMemberFooter();

    // Stored-value page.
    void lookUpCard();
    void confirmTopUp();
    void clearTopUp();

    // Records and bills.
    void reloadTopUps();
    void searchTopUps();
    void reloadBills();
    void searchBills();

    // Points page.
    void pointsMemberClicked(int row);
    void updateRemaining();
    void confirmExchange();

    MemberService m_service;
    Messages &m_messages;
    const Clock &m_clock;
    const MemberService::Desk m_desk;
    QTabWidget *m_tabs;

    QList<MemberRecord> m_all;
    QList<MemberRecord> m_shown;
    MemberRecord m_current; // the member the form edits (id 0: a new one)
    TextTableModel *m_memberModel;
    QTableView *m_memberGrid;
    FooterRow *m_memberFooter;
    QLineEdit *m_card, *m_name, *m_initials, *m_phone, *m_points, *m_innerCode, *m_remark, *m_password,
        *m_password2, *m_perPoint;
    QComboBox *m_sex, *m_level, *m_status, *m_cardType;
    OptionalDateEdit *m_birthday, *m_validUntil;
    QCheckBox *m_discount, *m_autoPoints;

    QLineEdit *m_topUpCard, *m_topUpName, *m_topUpType, *m_topUpBalance, *m_paid, *m_credited, *m_topUpRemark;
    QCheckBox *m_refund;

    QList<QStringList> m_topUpRows;
    TextTableModel *m_topUpModel;
    FooterRow *m_topUpFooter;
    QLineEdit *m_topUpKeyword;
    QList<QStringList> m_billRows;
    TextTableModel *m_billModel;
    FooterRow *m_billFooter;
    QLineEdit *m_billKeyword;

    QTableView *m_pointsGrid;
    QLabel *m_pointsCard, *m_pointsName, *m_pointsHeld, *m_pointsConsumption;
    Decimal m_heldPoints;
    QLineEdit *m_exchange, *m_remaining, *m_exchangeRemark, *m_pointsKeyword;
};

} // namespace cy
