/*
 * Builds the member window from five pages that share one MemberService and one Messages, and
 * wires the pages to each other. A top-up reloads the info page's current member and the top-up
 * records, and the points page's search drives the top-up records' search. Either page's close
 * request is passed on as the window's own. At the front desk the window reads everything at once
 * and closes itself on closeRequested; in the back office it stays unread until openAsPage, and
 * closing is left to the window that holds it.
 */
#include "tformhygl.h"

#include "memberinfopage.h"
#include "memberpointspage.h"
#include "memberrecordspage.h"
#include "membertopuppage.h"

#include "core/session.h"
#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace cy {

TFormhygl::TFormhygl(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_service(ctx.service<MemberService>()), m_messages(ctx.messages())
{
    const bool backOffice = ctx.session().program() == Program::BackOffice;
    setWindowTitle(QStringLiteral("会员管理"));
    setObjectName(QStringLiteral("TFormhygl"));
    resize(980, 640);

    m_info = new MemberInfoPage(m_service, m_messages, ctx.clock(), backOffice);
    m_topUp = new MemberTopUpPage(m_service, m_messages);
    // The two records pages differ only in their description (a name, the search prompt, the
    // columns, two lists of column indices and the column widths) and in the lambda they read rows
    // through; the lambdas use this window's m_service, which is made before any page.
    m_topUps = new MemberRecordsPage({QStringLiteral("topUp"), QStringLiteral("录入关键字查询："),
                                      MemberService::topUpColumns(), {3, 4}, {3}, {90, 90, 90, 90, 90, 80, 200}},
                                     [this] { return m_service.topUps(); });
    m_bills = new MemberRecordsPage({QStringLiteral("bill"), QStringLiteral("录入会员名称查询："),
                                     MemberService::memberBillColumns(), {4, 5, 6, 7, 8, 9, 10}, {4, 5, 6, 7, 8, 9, 10},
                                     {80, 50, 84, 64, 70, 70, 70, 70, 76, 76, 76, 64}},
                                    [this] { return m_service.memberBills(); });
    // The points page takes the info page by reference, so m_info must already exist here.
    m_points = new MemberPointsPage(m_service, m_messages, *m_info, backOffice);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pages"));
    tabs->addTab(m_info, QStringLiteral("会员信息管理"));
    tabs->addTab(m_topUp, QStringLiteral("会员储值管理"));
    tabs->addTab(m_topUps, QStringLiteral("会员储值记录"));
    tabs->addTab(m_bills, QStringLiteral("会员消费查询"));
    tabs->addTab(m_points, QStringLiteral("会员积分管理"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(tabs);

    connect(m_topUp, &MemberTopUpPage::closeRequested, this, &TFormhygl::closeRequested);
    connect(m_points, &MemberPointsPage::closeRequested, this, &TFormhygl::closeRequested);
    connect(m_points, &MemberPointsPage::searchRequested, m_topUps, &MemberRecordsPage::search);
    // The reload after a top-up runs inside Messages::run, so a failing read is handed to Messages
    // and does not escape the slot.
    connect(m_topUp, &MemberTopUpPage::toppedUp, this, [this] {
        m_messages.run([this] {
            m_info->reload(m_info->currentId());
            m_topUps->reload();
        });
    });

    // Only the front desk reads at construction and rejects the dialog on closeRequested; in the
    // back office reading waits for openAsPage and the holder decides what closing means.
    if (!backOffice) {
        connect(this, &TFormhygl::closeRequested, this, &QDialog::reject);
        m_messages.run([this] { reloadAll(); });
    }
}

// Reads every page again each time the back office opens the page, then calls showCurrent on the
// info page once the read has been attempted.
void TFormhygl::openAsPage()
{
    m_messages.run([this] { reloadAll(); });
    m_info->showCurrent();
}

const QList<MemberRecord> &TFormhygl::shownMembers() const
{
    return m_info->shown();
}

// A throw from the first read skips the later ones, so callers wrap this in Messages::run.
void TFormhygl::reloadAll()
{
    m_info->reload();
    m_topUps->reload();
    m_bills->reload();
}

} // namespace cy
