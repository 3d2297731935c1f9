#pragma once

// The member window (caption "会员管理") that "会员管理" of the system-functions window opens. Five
// pages, one class each: editing members (MemberInfoPage), topping up and refunding stored value
// (MemberTopUpPage), the top-up records and the members' bills (MemberRecordsPage) and the points
// exchange (MemberPointsPage). Every change goes through MemberService; the pages show what comes
// back. The back office's settings window holds this window as its member page.

#include "sales/memberservice.h"

#include <QDialog>


namespace cy {

class AppContext;
class MemberInfoPage;
class MemberPointsPage;
class MemberRecordsPage;
class MemberTopUpPage;
class Messages;

class TFormhygl : public QDialog
{
    Q_OBJECT

public:
    // A window of its own at the front desk; in the back office a page of the settings window
    // (the program is the session's).
    explicit TFormhygl(AppContext &ctx, QWidget *parent = nullptr);

    // The back office's member page opening: the members read again, both dates today.
    void openAsPage();

    // The members the grids show now (after a search).
    const QList<MemberRecord> &shownMembers() const;

signals:
    // 退出 of the stored-value and points pages, and a points exchange made on the back office's
    // page: the window (or the settings window holding the page) closes.
    void closeRequested();

private:
    // Reads the members, the top-ups and the bills again (a failure throws).
    void reloadAll();

    MemberService m_service;
    Messages &m_messages;
    MemberInfoPage *m_info;
    MemberTopUpPage *m_topUp;
    MemberRecordsPage *m_topUps;
    MemberRecordsPage *m_bills;
    MemberPointsPage *m_points;
};

} // namespace cy
