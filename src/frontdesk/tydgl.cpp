/*
 * Runs the booking management dialog: a grid of bookings, a search panel that starts hidden, and
 * five buttons, each wired to one member through a table of caption, object name and member
 * pointer. Every action that can alter bookings goes through ReservationService inside
 * messages().run, then either reloads the grid or closes the dialog, and emits changed() so the
 * caller can refresh. reload shows the upcoming bookings, or a keyword search once the search
 * panel is visible, so showSearch must show the panel before reloading. Seating guests with
 * ordering requested stores the table in m_orderAt and accepts, leaving the caller to go on from
 * there.
 */
#include "tydgl.h"

#include "widgets/appcontext.h"

#include "bookinggrid.h"
#include "tformyd.h"
#include "tformydkd.h"
#include "tformydxg.h"

#include "widgets/messages.h"

#include "sales/reservationservice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

Tydgl::Tydgl(AppContext &ctx, const QString &mapTable, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_mapTable(mapTable)
{
    setWindowTitle(QStringLiteral("预订管理"));
    setObjectName(QStringLiteral("Tydgl"));
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);

    m_grid = new BookingGrid(QStringLiteral("预订时间"), this);
    m_grid->setObjectName(QStringLiteral("bookings"));

    m_searchPanel = new QWidget(this);
    m_searchPanel->setObjectName(QStringLiteral("searchPanel"));
    m_search = new QLineEdit(m_searchPanel);
    m_search->setObjectName(QStringLiteral("searchKey"));
    auto *searchLayout = new QHBoxLayout(m_searchPanel);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(new QLabel(QStringLiteral("请输入[餐台号]或[客人姓名]关键字查询："), m_searchPanel));
    searchLayout->addWidget(m_search, 1);
    m_searchPanel->hide();

    auto *buttons = new QHBoxLayout;
    const QList<std::tuple<const char *, const char *, void (Tydgl::*)()>> actions = {
        {"预订", "book", &Tydgl::book},          {"修改", "change", &Tydgl::change},
        {"查询", "search", &Tydgl::showSearch},  {"取消", "cancel", &Tydgl::cancelBooking},
        {"客到", "arrived", &Tydgl::guestsArrived},
    };
    // Each tuple yields one button; adding an action needs only a new row here, in the order the
    // buttons appear left to right.
    for (const auto &[text, name, slot] : actions) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(90, 36);
        // Without this, Enter typed in the search box would press the first button of the dialog
        // and open a new booking.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_grid, 1);
    outer->addWidget(m_searchPanel);
    outer->addLayout(buttons);
    resize(1000, 560);

    // The grid is searched again on every keystroke, so the results follow the key as it is typed.
    connect(m_search, &QLineEdit::textChanged, this, &Tydgl::reload);
    reload();
}

void Tydgl::reload()
{
    m_ctx.messages().run([&] {
        ReservationService s(m_ctx.db(), m_ctx.clock(), m_ctx.session());
        // The visibility of the search panel picks the query: upcoming bookings until "查询" has
        // been pressed, the typed key after that.
        m_grid->setBookings(m_searchPanel->isVisible() ? s.search(m_search->text()) : s.coming());
    });
}

void Tydgl::book()
{
    // The booking right is checked before the form opens; on refusal run returns false and nothing
    // opens.
    if (!m_ctx.messages().run([&] { m_ctx.service<ReservationService>().requireBookingRight(); }))
        return;
    TFormyd booking(m_ctx, m_mapTable, this);
    if (booking.exec() != QDialog::Accepted)
        return;
    // A new booking closes the management window; the map shows it at its refresh.
    emit changed();
    accept();
}

void Tydgl::change()
{
    const std::optional<Booking> b = m_grid->selected();
    if (!b)
        return;
    if (!m_ctx.messages().run([&] { m_ctx.service<ReservationService>().requireBookingRight(); }))
        return;
    TFormydxg changing(m_ctx, *b, this);
    if (changing.exec() == QDialog::Accepted)
        emit changed();
    // Reloaded whether or not the change was accepted, so the grid shows the stored state either
    // way.
    reload();
}

void Tydgl::showSearch()
{
    m_searchPanel->show();
    m_search->setFocus();
    reload();
}

void Tydgl::cancelBooking()
{
    const std::optional<Booking> b = m_grid->selected();
    if (!b)
        return;
    // The question's false argument is passed with every confirmation here, before anything is
    // deleted.
    if (!m_ctx.messages().question(QStringLiteral("您确认要删除 ") + b->table + QStringLiteral(" 预订记录吗?"), false))
        return;
    m_ctx.messages().run([&] { m_ctx.service<ReservationService>().cancel(b->id); });
    reload();
    emit changed();
}

void Tydgl::guestsArrived()
{
    const std::optional<Booking> b = m_grid->selected();
    if (!b)
        return;
    if (!m_ctx.messages().question(QStringLiteral("您确认要客到并开台 ") + b->table + QStringLiteral(" 吗?"), false))
        return;
    BookingOpeningForm form;
    // When preparing the opening fails, the booking may have changed or vanished meanwhile, so the
    // grid is read again before returning.
    if (!m_ctx.messages().run([&] { form = m_ctx.service<ReservationService>().prepareOpening(b->id); })) {
        reload();
        return;
    }
    TFormydkd opening(m_ctx, form, this);
    const bool opened = opening.exec() == QDialog::Accepted;
    // changed() is emitted whether or not the opening window was accepted.
    emit changed();
    if (opened && opening.thenOrder()) {
        // Ordering happens on the map: the management window makes way for it.
        m_orderAt = opening.table();
        accept();
        return;
    }
    reload();
}

} // namespace cy
