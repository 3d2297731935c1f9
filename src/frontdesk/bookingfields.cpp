/*
 * Builds the booking group's fields and keeps them consistent while the cashier edits. The booking
 * date and hour are copied into the hold fields, a chosen meal period presets both hours, and
 * Enter walks through the text fields. start and fill load values with the booking-time widgets'
 * signals blocked, so loading neither recopies the hold time nor emits timeTouched or timeChanged.
 * into, at and holdUntil read the fields back, joining each date, hour and minute into one
 * QDateTime.
 */
#include "bookingfields.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include "widgets/textkeyboard.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace cy {

namespace {

// The meal periods and the hour each presets.
const QList<std::pair<const char *, int>> kPeriods = {{"上午", 7}, {"中午", 11}, {"下午", 14}, {"晚上", 18}, {"凌晨", 23}};

QLineEdit *line(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumHeight(28);
    return e;
}

QSpinBox *spin(QWidget *parent, const char *name, int max, int step)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, max);
    s->setSingleStep(step);
    s->setMinimumHeight(28);
    return s;
}

QDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setMinimumHeight(28);
    return d;
}

// The date, hour and minute sit in one margin-free row so it lines up with the single fields in
// the grid; the date takes any spare width.
QWidget *timeRow(QWidget *parent, QDateEdit *date, QSpinBox *hour, QSpinBox *minute)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(date, 1);
    h->addWidget(hour);
    h->addWidget(new QLabel(QStringLiteral("点"), w));
    h->addWidget(minute);
    h->addWidget(new QLabel(QStringLiteral("分"), w));
    return w;
}

QDateTime joined(const QDateEdit *date, const QSpinBox *hour, const QSpinBox *minute)
{
    // The hour and minute are added as seconds to midnight of the chosen date: hour 18 and minute
    // 30 add 18*3600 + 30*60 = 66600 seconds.
    return QDateTime(date->date(), QTime(0, 0)).addSecs(hour->value() * 3600 + minute->value() * 60);
}

} // namespace

BookingFields::BookingFields(QWidget *parent) : QGroupBox(QStringLiteral("预订记录"), parent)
{
    setObjectName(QStringLiteral("bookingFields"));
    m_name = line(this, "name");
    m_phone = line(this, "phone");
    m_guests = line(this, "guests");
    m_standard = new QComboBox(this);
    m_standard->setObjectName(QStringLiteral("standard"));
    m_standard->addItems({QStringLiteral("标准"), QStringLiteral("套餐"), QStringLiteral("婚宴")});
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("period"));
    // The blank first entry means no period; periodChosen relies on index 0 being this blank and
    // on indexes 1 to 5 matching kPeriods.
    m_period->addItem(QString());
    for (const auto &[name, hour] : kPeriods)
        m_period->addItem(QString::fromUtf8(name));
    m_date = dateEdit(this, "bookingDate");
    m_hour = spin(this, "bookingHour", 23, 1);
    m_minute = spin(this, "bookingMinute", 59, 5);
    m_holdDate = dateEdit(this, "holdDate");
    m_holdHour = spin(this, "holdHour", 23, 1);
    m_holdMinute = spin(this, "holdMinute", 59, 5);

    auto *g = new QGridLayout(this);
    g->setVerticalSpacing(6);
    int row = 0;
    // Each call puts a right-aligned caption in column 0 and the field in column 1 of the next
    // row.
    auto add = [&](const QString &label, QWidget *w) {
        auto *l = new QLabel(label, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(l, row, 0);
        g->addWidget(w, row++, 1);
    };
    // On-screen keyboards for the till without keys.
    add(QStringLiteral("顾客姓名："), keyboardField(m_name));
    add(QStringLiteral("联系电话："), keyboardField(m_phone));
    add(QStringLiteral("就餐人数："), keyboardField(m_guests));
    add(QStringLiteral("订餐标准："), m_standard);
    add(QStringLiteral("就餐时段:"), m_period);
    add(QStringLiteral("预定时间："), timeRow(this, m_date, m_hour, m_minute));
    add(QStringLiteral("保留时间："), timeRow(this, m_holdDate, m_holdHour, m_holdMinute));

    // Enter in each text field moves to the next; choosing a standard moves to the meal period.
    connect(m_name, &QLineEdit::returnPressed, m_phone, [this] { m_phone->setFocus(); });
    connect(m_phone, &QLineEdit::returnPressed, m_guests, [this] { m_guests->setFocus(); });
    connect(m_guests, &QLineEdit::returnPressed, m_standard, [this] { m_standard->setFocus(); });
    connect(m_standard, &QComboBox::activated, m_period, [this] { m_period->setFocus(); });
    connect(m_period, &QComboBox::activated, this, &BookingFields::periodChosen);

    // A new booking date is carried to the hold date. The hold widgets have no handlers here, so
    // editing them directly emits nothing and does not reread tables.
    connect(m_date, &QDateEdit::dateChanged, this, [this](QDate d) {
        m_holdDate->setDate(d);
        emit timeChanged();
    });
    // Only the hour is carried to the hold time; a minute change just emits the two signals.
    connect(m_hour, &QSpinBox::valueChanged, this, [this](int h) {
        m_holdHour->setValue(h);
        emit timeTouched();
        emit timeChanged();
    });
    connect(m_minute, &QSpinBox::valueChanged, this, [this] {
        emit timeTouched();
        emit timeChanged();
    });
}

void BookingFields::start(const QDateTime &now)
{
    // Blocking the three booking widgets stops their handlers from firing while they are seeded,
    // so nothing emits timeTouched or timeChanged. The hold widgets are set explicitly in the same
    // loops instead.
    const QSignalBlocker b1(m_date), b2(m_hour), b3(m_minute);
    for (QDateEdit *d : {m_date, m_holdDate})
        d->setDate(now.date());
    for (QSpinBox *s : {m_hour, m_holdHour})
        s->setValue(now.time().hour());
    for (QSpinBox *s : {m_minute, m_holdMinute})
        s->setValue(now.time().minute());
}

void BookingFields::fill(const Booking &b)
{
    const QSignalBlocker b1(m_date), b2(m_hour), b3(m_minute);
    m_name->setText(b.name);
    m_phone->setText(b.phone);
    m_guests->setText(QString::number(b.guests));
    // A standard missing from the list is appended and selected, so the booking's value shows
    // unchanged. An empty, unknown standard leaves the current choice as it is.
    const int standard = m_standard->findText(b.standard);
    if (standard >= 0)
        m_standard->setCurrentIndex(standard);
    else if (!b.standard.isEmpty()) {
        m_standard->addItem(b.standard);
        m_standard->setCurrentIndex(m_standard->count() - 1);
    }
    // The period works the same way, except that an empty period matches the blank first entry. A
    // value that is not found is appended, and a later fill with the same value finds it instead
    // of adding it again.
    const int period = m_period->findText(b.period);
    if (period >= 0)
        m_period->setCurrentIndex(period);
    else {
        m_period->addItem(b.period);
        m_period->setCurrentIndex(m_period->count() - 1);
    }
    m_date->setDate(b.at.date());
    m_hour->setValue(b.at.time().hour());
    m_minute->setValue(b.at.time().minute());
    m_holdDate->setDate(b.holdUntil.date());
    m_holdHour->setValue(b.holdUntil.time().hour());
    m_holdMinute->setValue(b.holdUntil.time().minute());
}

// Guests go across as the typed text without parsing; the request's tables are left to the caller.
void BookingFields::into(BookingRequest &r) const
{
    r.name = m_name->text();
    r.phone = m_phone->text();
    r.guests = m_guests->text();
    r.standard = m_standard->currentText();
    r.period = m_period->currentText();
    r.at = at();
    r.holdUntil = holdUntil();
}

QDateTime BookingFields::at() const
{
    return joined(m_date, m_hour, m_minute);
}

QDateTime BookingFields::holdUntil() const
{
    return joined(m_holdDate, m_holdHour, m_holdMinute);
}

void BookingFields::periodChosen(int index)
{
    // Index 0 is the blank entry, and indexes past kPeriods are values that fill appended; neither
    // changes the hours. Choosing 晚上 (index 4) reads kPeriods[3] and sets both hours to 18.
    if (index <= 0 || index > kPeriods.size())
        return;
    const int hour = kPeriods.at(index - 1).second;
    // Setting m_hour also fires its valueChanged handler when the hour actually changes, which
    // copies the hour to the hold hour again and emits timeTouched and timeChanged.
    m_hour->setValue(hour);
    m_holdHour->setValue(hour);
}

} // namespace cy
