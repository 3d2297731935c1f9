/*
 * Builds the change-booking dialog around a copy of the chosen Booking: its table as a label,
 * BookingFields filled from it, a room-type filter and a list of tables to move to. The list is
 * reread from ReservationService::candidates for the current time, room type and label table when
 * the time or room type changes, or when a listed table is clicked, which also makes that table
 * the label's. Confirm sends the label's table and the fields to ReservationService::change under
 * the booking's id.
 */
#include "tformydxg.h"

#include "widgets/appcontext.h"

#include "bookingfields.h"

#include "widgets/messages.h"

#include "core/errors.h"
#include "sales/tablemapservice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

TFormydxg::TFormydxg(AppContext &ctx, const Booking &booking, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_booking(booking)
{
    setWindowTitle(QStringLiteral("预定修改"));
    setObjectName(QStringLiteral("TFormydxg"));
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);

    // The label is the only place the chosen table is kept; table() reads it back for candidates
    // and for confirm.
    m_table = new QLabel(booking.table, this);
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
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

    auto *header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("预订餐台："), this), 0, 0);
    header->addWidget(m_table, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("房间类型："), this), 0, 2);
    header->addWidget(m_roomType, 0, 3);
    header->addWidget(new QLabel(QStringLiteral("更换台号："), this), 1, 0, Qt::AlignTop);
    header->addWidget(m_tables, 1, 1, 1, 3);
    header->setColumnStretch(3, 1);

    m_fields = new BookingFields(this);
    // Filled before timeChanged is connected below, so filling causes no candidate read; the
    // explicit readCandidates call at the end of the constructor does the first one.
    m_fields->fill(booking);

    auto *ok = new QPushButton(QStringLiteral("修改"), this);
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

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(header);
    outer->addWidget(m_fields);
    outer->addLayout(buttons);
    resize(560, 560);

    connect(m_fields, &BookingFields::timeChanged, this, &TFormydxg::readCandidates);
    connect(m_roomType, &QComboBox::currentIndexChanged, this, &TFormydxg::readCandidates);
    connect(m_tables, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { chooseTable(item->text()); });
    connect(ok, &QPushButton::clicked, this, &TFormydxg::confirm);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    readCandidates();
}

QString TFormydxg::table() const
{
    return m_table->text();
}

void TFormydxg::readCandidates()
{
    QStringList list;
    // A failed read returns before clear(), leaving the previous list in place.
    if (!m_ctx.messages().run([&] {
            // table() is read on each call, so after chooseTable the candidates are asked for with
            // the newly chosen table.
            list = m_ctx.service<ReservationService>().candidates(m_fields->at(), m_roomType->currentText(), table());
        }))
        return;
    m_tables->clear();
    // Plain items without check boxes: a click picks a single table instead of ticking several.
    m_tables->addItems(list);
}

QStringList TFormydxg::listedTables() const
{
    QStringList out;
    for (int i = 0; i < m_tables->count(); ++i)
        out << m_tables->item(i)->text();
    return out;
}

void TFormydxg::chooseTable(const QString &table)
{
    // Set before readCandidates, which takes the table from this label.
    m_table->setText(table);
    readCandidates();
}

// Only one table is set on the request; this window has no further tables to tick.
void TFormydxg::confirm()
{
    BookingRequest r;
    r.mainTable = table();
    m_fields->into(r);
    const Messages::Outcome changed =
        m_ctx.messages().run(this, [&] { m_ctx.service<ReservationService>().change(m_booking.id, r); });
    // A booking deleted meanwhile leaves nothing to change.
    if (changed)
        accept();
    else if (changed.failure<Unavailable>())
        reject();
}

} // namespace cy
