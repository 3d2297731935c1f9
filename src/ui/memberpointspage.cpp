/*
 * Shows the member page's grid beside labels for one member's points and consumption, and
 * exchanges typed points through the member service. The grid shares the member page's model, so
 * its row numbers index that page's shown() list. A click copies that member into the labels and
 * m_heldPoints, typing recomputes the points left, and a confirmed exchange either asks for the
 * window to close or reloads the member page and selects the same card again.
 */
#include "memberpointspage.h"

#include "memberinfopage.h"
#include "memberparts.h"

#include "widgets/messages.h"
#include "widgets/textkeyboard.h"
#include "widgets/texttablemodel.h"

#include "sales/memberservice.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

using namespace memberui;

MemberPointsPage::MemberPointsPage(MemberService &service, Messages &messages, MemberInfoPage &members,
                                   bool closeOnExchange, QWidget *parent)
    : QWidget(parent), m_service(service), m_messages(messages), m_members(members),
      m_closeOnExchange(closeOnExchange)
{
    // The model is the member page's own, so rows here line up with m_members.shown(), which
    // memberClicked relies on.
    m_grid = grid(this, QStringLiteral("pointsGrid"), members.model(), memberGridWidths());
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) { memberClicked(i.row()); });

    auto *info = new QGroupBox(QStringLiteral("会员信息"), this);
    auto *fields = new QFormLayout(info);
    // Each label is created empty; memberClicked fills it in.
    const auto label = [info](const char *name) {
        auto *l = new QLabel(info);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(100);
        return l;
    };
    m_card = label("pointsCard");
    m_name = label("pointsName");
    m_held = label("pointsHeld");
    m_consumption = label("pointsConsumption");
    fields->addRow(QStringLiteral("会员卡号："), m_card);
    fields->addRow(QStringLiteral("会员姓名："), m_name);
    fields->addRow(QStringLiteral("会员积分："), m_held);
    fields->addRow(QStringLiteral("累计消费："), m_consumption);

    m_exchange = edit(QStringLiteral("exchange"), this);
    m_remaining = edit(QStringLiteral("remaining"), this, true);
    m_remark = edit(QStringLiteral("exchangeRemark"), this);
    // textEdited fires only on typing, so the clear() calls after an exchange do not recompute the
    // remaining points.
    connect(m_exchange, &QLineEdit::textEdited, this, &MemberPointsPage::updateRemaining);
    auto *exchange = new QFormLayout;
    exchange->addRow(QStringLiteral("兑换积份："), keyboardField(m_exchange));
    exchange->addRow(QStringLiteral("剩余积分："), m_remaining);
    exchange->addRow(QStringLiteral("备注："), keyboardField(m_remark));
    auto *ok = button(QStringLiteral("确定"), QStringLiteral("confirmExchange"), this);
    auto *quit = button(QStringLiteral("退出"), QStringLiteral("closePoints"), this);
    connect(ok, &QPushButton::clicked, this, &MemberPointsPage::confirmExchange);
    connect(quit, &QPushButton::clicked, this, &MemberPointsPage::closeRequested);

    // As the window always did: this page's 查询 runs the top-up records' search with that page's
    // keyword (the window connects it); its own keyword field is not read.
    auto *keyword = edit(QStringLiteral("pointsKeyword"), this);
    auto *search = button(QStringLiteral("查询"), QStringLiteral("pointsSearch"), this);
    connect(search, &QPushButton::clicked, this, &MemberPointsPage::searchRequested);

    auto *side = new QVBoxLayout;
    side->addWidget(info);
    side->addLayout(exchange);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    side->addLayout(buttons);
    auto *bar = new QHBoxLayout;
    bar->addWidget(keyword);
    bar->addWidget(search);
    side->addLayout(bar);
    side->addStretch(1);

    auto *h = new QHBoxLayout(this);
    h->addWidget(m_grid, 1);
    h->addLayout(side);
}

void MemberPointsPage::memberClicked(int row)
{
    const QList<MemberRecord> &shown = m_members.shown();
    // A click outside the shown list, such as one made while a reload was under way, leaves the
    // labels unchanged.
    if (row < 0 || row >= shown.size())
        return;
    const MemberRecord &m = shown[row];
    m_card->setText(m.cardNumber);
    m_name->setText(m.name);
    // Kept as a Decimal so updateRemaining and the exchange work from the value instead of the
    // label's text.
    m_heldPoints = m.points;
    m_held->setText(m.points.toPlainString());
    m_consumption->setText(m.consumption.toString(2));
    // Computed again so that any amount already typed is measured against the newly picked
    // member's points.
    updateRemaining();
}

void MemberPointsPage::updateRemaining()
{
    // With 120 held and "30" typed, the field shows 90. Text that does not parse leaves the
    // field's previous text in place.
    if (const std::optional<Decimal> typed = Decimal::parse(m_exchange->text()))
        m_remaining->setText((m_heldPoints - *typed).toPlainString());
}

void MemberPointsPage::confirmExchange()
{
    Decimal left;
    // The raw texts are passed to the service. When run reports a failure, everything typed stays
    // as it was.
    if (!m_messages.run(this, [&] { left = m_service.exchangePoints(m_card->text(), m_exchange->text(), m_remark->text()); }))
        return;
    // The balance the service returns replaces the held points.
    m_heldPoints = left;
    m_held->setText(left.toPlainString());
    m_exchange->clear();
    m_remaining->clear();
    m_remark->clear();
    if (m_closeOnExchange) {
        emit closeRequested();
        return;
    }
    // The card is copied now so the lambda can find that card's row again once the reload refills
    // the shared model.
    const QString card = m_card->text();
    m_messages.run([&] {
        // The member page keeps the member its form edits selected. If the reload throws, run
        // catches it and no row is selected.
        m_members.reload(m_members.currentId());
        const QList<MemberRecord> &shown = m_members.shown();
        // Every matching row is selected in turn, so when a card appears twice the later row ends
        // up selected.
        for (int r = 0; r < shown.size(); ++r)
            if (shown[r].cardNumber == card)
                m_grid->selectRow(r);
    });
}

} // namespace cy
