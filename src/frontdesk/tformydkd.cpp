/*
 * Builds the dialog that opens a table from a booking, filled once from a BookingOpeningForm. The
 * table, code, room type and guest details are read-only. Guests, minimum charge, standard and
 * waiter stay editable, beside a tickable list of the booking's other tables, a remark and the
 * go-on-to-ordering check. Confirm copies the edited texts as typed into a BookingOpeningRequest
 * under the form's bookingId and hands it to ReservationService::openFromBooking. Success accepts,
 * an Unavailable failure rejects, and any other failure keeps the window open for correction.
 */
#include "tformydkd.h"

#include "widgets/appcontext.h"

#include "widgets/messages.h"

#include "core/errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

namespace {

// Read-only fields also take NoFocus, so tabbing skips them, and the grey background marks them as
// display only.
QLineEdit *field(QWidget *parent, const char *name, const QString &text, bool readOnly)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumHeight(28);
    e->setMinimumWidth(170);
    if (readOnly) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(QStringLiteral("background: #f0f0f0;"));
    }
    return e;
}

// An unset time shows as an empty field rather than a formatted date.
QString shown(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
}

} // namespace

TFormydkd::TFormydkd(AppContext &ctx, const BookingOpeningForm &form, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_form(form)
{
    setWindowTitle(QStringLiteral("预订开单"));
    setObjectName(QStringLiteral("TFormydkd"));
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);

    auto *tableRow = new QHBoxLayout;
    tableRow->addWidget(field(this, "mainTable", form.table, true));
    tableRow->addWidget(field(this, "tableCode", form.tableCode, true));
    // Shown as text and sent back as text by confirm, so whatever is typed here reaches
    // openFromBooking unconverted.
    m_guests = field(this, "guests", QString::number(form.guests), false);
    // Two decimals, so a minimum charge of 300 shows as "300.00".
    m_minimum = field(this, "minimumCharge", form.minimumCharge.toString(2), false);
    m_standard = field(this, "chargingStandard", form.chargingStandard, false);
    m_waiter = new QComboBox(this);
    m_waiter->setObjectName(QStringLiteral("waiter"));
    // Editable, so currentText can be a name outside form.waiters, and confirm sends it exactly as
    // typed.
    m_waiter->setEditable(true);
    m_waiter->addItems(form.waiters);
    m_waiter->setCurrentText(form.waiter);

    auto *table = new QFormLayout;
    table->setLabelAlignment(Qt::AlignRight);
    table->addRow(QStringLiteral("主单台号："), tableRow);
    table->addRow(QStringLiteral("房间类型："), field(this, "roomType", form.roomTypeName, true));
    table->addRow(QStringLiteral("就餐人数："), m_guests);
    table->addRow(QStringLiteral("最低消费："), m_minimum);
    table->addRow(QStringLiteral("计费标准："), m_standard);
    table->addRow(QStringLiteral("服务人员："), m_waiter);

    auto *others = new QGroupBox(QStringLiteral("同时预定餐台"), this);
    m_others = new QListWidget(others);
    m_others->setObjectName(QStringLiteral("otherTables"));
    m_others->setFlow(QListView::LeftToRight);
    m_others->setWrapping(true);
    m_others->setSpacing(2);
    m_others->setMinimumHeight(70);
    for (const QString &t : form.otherTables) {
        auto *item = new QListWidgetItem(t, m_others);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Every other table starts unticked; only those the operator ticks go into the request's
        // ticked list.
        item->setCheckState(Qt::Unchecked);
    }
    m_remark = new QPlainTextEdit(others);
    m_remark->setObjectName(QStringLiteral("remark"));
    m_remark->setMaximumHeight(70);
    auto *othersLayout = new QVBoxLayout(others);
    othersLayout->addWidget(m_others);
    othersLayout->addWidget(m_remark);

    auto *guest = new QGroupBox(QStringLiteral("预订顾客信息"), this);
    auto *guestLayout = new QFormLayout(guest);
    guestLayout->setLabelAlignment(Qt::AlignRight);
    guestLayout->addRow(QStringLiteral("顾客姓名："), field(guest, "guestName", form.name, true));
    guestLayout->addRow(QStringLiteral("联系电话："), field(guest, "guestPhone", form.phone, true));
    guestLayout->addRow(QStringLiteral("预订时间："), field(guest, "bookedFor", shown(form.at), true));
    guestLayout->addRow(QStringLiteral("订台时间："), field(guest, "bookedAt", shown(form.takenAt), true));

    m_thenOrder = new QCheckBox(QStringLiteral("开单后直接 [点单]"), this);
    m_thenOrder->setObjectName(QStringLiteral("thenOrder"));
    m_thenOrder->setChecked(form.thenOrder);
    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto *back = new QPushButton(QStringLiteral("返 回"), this);
    back->setObjectName(QStringLiteral("back"));
    for (QPushButton *b : {ok, back}) {
        b->setMinimumSize(96, 40);
        b->setAutoDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_thenOrder);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);

    auto *right = new QVBoxLayout;
    right->addWidget(others);
    right->addWidget(guest);
    auto *top = new QHBoxLayout;
    top->addLayout(table);
    top->addSpacing(12);
    top->addLayout(right);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(buttons);
    // The window takes the size of its contents and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &TFormydkd::confirm);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    m_guests->setFocus();
    // With the count selected, the first digits typed replace it.
    m_guests->selectAll();
}

bool TFormydkd::thenOrder() const
{
    return m_thenOrder->isChecked();
}

QStringList TFormydkd::listedTables() const
{
    QStringList out;
    for (int i = 0; i < m_others->count(); ++i)
        out << m_others->item(i)->text();
    return out;
}

// Only the bookingId is taken from the form; all other request fields come from the widgets as
// they stand at the click.
void TFormydkd::confirm()
{
    BookingOpeningRequest r;
    r.bookingId = m_form.bookingId;
    r.guests = m_guests->text();
    r.minimumCharge = m_minimum->text();
    r.chargingStandard = m_standard->text();
    r.waiter = m_waiter->currentText();
    r.remark = m_remark->toPlainText();
    for (int i = 0; i < m_others->count(); ++i)
        if (m_others->item(i)->checkState() == Qt::Checked)
            r.ticked << m_others->item(i)->text();
    // A figure to correct keeps the window open on it; a booking gone or a table taken closes it.
    const Messages::Outcome opened =
        m_ctx.messages().run(this, [&] { m_ctx.service<ReservationService>().openFromBooking(r); });
    // The Outcome tests true on success. An Unavailable failure ends with reject(), which gives
    // the same dialog result as "返 回".
    if (opened)
        accept();
    else if (opened.failure<Unavailable>())
        reject();
}

} // namespace cy
