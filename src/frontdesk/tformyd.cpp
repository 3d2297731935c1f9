/*
 * Builds the new-booking dialog around the table chosen on the map, a room-type filter, a tickable
 * list of further tables, BookingFields for the guest and times, and a grid of the main table's
 * bookings still to come. The list of further tables is reread from ReservationService::candidates
 * whenever the booking time or the room type changes, and it keeps ticks on tables that stay
 * listed. Confirm gathers the main table, the ticked tables and the fields into a BookingRequest,
 * and the dialog closes only when ReservationService::book succeeds.
 */
#include "tformyd.h"

#include "widgets/appcontext.h"

#include "bookingfields.h"
#include "bookinggrid.h"

#include "widgets/messages.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/lookups.h"
#include "core/tablestate.h"
#include "sales/reservationservice.h"
#include "sales/tablemapservice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace cy {

// The takeout table counts as no table chosen, so m_main is left empty for it, just as for a blank
// name.
TFormyd::TFormyd(AppContext &ctx, const QString &mainTable, QWidget *parent)
    : QDialog(parent), m_ctx(ctx),
      m_main(mainTable.trimmed() == kTakeoutTable ? QString() : mainTable.trimmed())
{
    setWindowTitle(QStringLiteral("预订"));
    setObjectName(QStringLiteral("TFormyd"));
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);

    // Without a table chosen on the map the label keeps its placeholder and books no main table.
    m_mainLabel = new QLabel(m_main.isEmpty() ? QStringLiteral("主单台号") : m_main, this);
    m_mainLabel->setObjectName(QStringLiteral("mainTable"));
    m_mainLabel->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    m_roomType = new QComboBox(this);
    m_roomType->setObjectName(QStringLiteral("roomType"));
    m_roomType->addItem(QStringLiteral("所有"));
    m_ctx.messages().run([&] {
        for (const RoomType &t : m_ctx.service<TableMapService>().roomTypes())
            m_roomType->addItem(t.name);
    });
    m_tables = new QListWidget(this);
    m_tables->setObjectName(QStringLiteral("tables"));
    m_tables->setFlow(QListView::LeftToRight);
    m_tables->setWrapping(true);
    m_tables->setSpacing(2);
    m_tables->setMinimumHeight(90);
    // Stays disabled until BookingFields emits timeTouched (connected below), so no further table
    // can be ticked before the operator has touched the booking time.
    m_tables->setEnabled(false);

    auto *header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("预订餐台："), this), 0, 0);
    header->addWidget(m_mainLabel, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("房间类型："), this), 0, 2);
    header->addWidget(m_roomType, 0, 3);
    header->addWidget(new QLabel(QStringLiteral("多台预订："), this), 1, 0, Qt::AlignTop);
    header->addWidget(m_tables, 1, 1, 1, 3);
    header->setColumnStretch(3, 1);

    m_fields = new BookingFields(this);

    auto *related = new QGroupBox(QStringLiteral("相关预订记录"), this);
    m_related = new BookingGrid(QStringLiteral("预定到达"), related);
    m_related->setObjectName(QStringLiteral("related"));
    auto *relatedLayout = new QVBoxLayout(related);
    relatedLayout->addWidget(m_related);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto *back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("back"));
    for (QPushButton *b : {ok, back}) {
        b->setMinimumSize(90, 36);
        b->setAutoDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);

    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(header);
    left->addWidget(m_fields);
    top->addLayout(left, 2);
    top->addWidget(related, 3);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(buttons);
    resize(1100, 520);

    // Started before the connections below exist, so the first candidate read is the explicit
    // readCandidates call after them.
    m_fields->start(m_ctx.clock().now());
    connect(m_fields, &BookingFields::timeTouched, m_tables, [this] { m_tables->setEnabled(true); });
    connect(m_fields, &BookingFields::timeChanged, this, &TFormyd::readCandidates);
    // The combo's text goes to candidates as is, including "所有" for the first entry.
    connect(m_roomType, &QComboBox::currentIndexChanged, this, &TFormyd::readCandidates);
    connect(ok, &QPushButton::clicked, this, &TFormyd::confirm);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    readCandidates();
    // Only a real main table has bookings to list; without one, the related grid stays empty.
    if (!m_main.isEmpty())
        m_ctx.messages().run([&] { m_related->setBookings(m_ctx.service<ReservationService>().coming(m_main)); });
    m_fields->findChild<QWidget *>(QStringLiteral("name"))->setFocus();
}

void TFormyd::readCandidates()
{
    // Tables still listed keep their ticks.
    const QStringList ticked = tickedTables();
    QStringList list;
    if (!m_ctx.messages().run([&] {
            list = m_ctx.service<ReservationService>().candidates(m_fields->at(), m_roomType->currentText(), m_main);
        }))
        return;
    m_tables->clear();
    for (const QString &t : list) {
        auto *item = new QListWidgetItem(t, m_tables);
        // Without ItemIsSelectable, a table can be ticked but never selected, so the ticks are the
        // only state the list carries.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.contains(t) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TFormyd::listedTables() const
{
    QStringList out;
    for (int i = 0; i < m_tables->count(); ++i)
        out << m_tables->item(i)->text();
    return out;
}

QStringList TFormyd::tickedTables() const
{
    QStringList out;
    for (int i = 0; i < m_tables->count(); ++i)
        if (m_tables->item(i)->checkState() == Qt::Checked)
            out << m_tables->item(i)->text();
    return out;
}

// When book fails, accept() is skipped and the dialog stays open with everything the operator
// entered.
void TFormyd::confirm()
{
    BookingRequest r;
    r.mainTable = m_main;
    r.ticked = tickedTables();
    m_fields->into(r);
    if (m_ctx.messages().run(this, [&] { m_ctx.service<ReservationService>().book(r); }))
        accept();
}

} // namespace cy
