/*
 * Lays out six labelled fields for a dining table and reacts when the operator picks from the room
 * type or waiter list. reloadLists fills both lists from TableSetupService and stores data on each
 * item: a room type's code and rounded minimum, and a waiter's employee number. roomTypeChosen
 * copies the chosen type's minimum into the minimum field, and input reads every field into a
 * TableInput. The activated signal fires only on a user's pick, so refilling a list never runs
 * roomTypeChosen or waiterChosen, which derived windows may override.
 */
#include "tableform.h"

#include "formfields.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

namespace {

// The code sits in Qt::UserRole because addItem stores its second argument there; the minimum uses
// the next role.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kMinimumRole = Qt::UserRole + 1;

} // namespace

TableForm::TableForm(AppContext &ctx, const QString &caption, QWidget *parent) : RecordForm(ctx, caption, parent)
{
    auto *outer = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    m_roomType = formfields::named<QComboBox>("roomType", this);
    m_number = formfields::named<QLineEdit>("number", this);
    m_waiter = formfields::named<QComboBox>("waiter", this);
    m_minimum = formfields::wholeNumber(QStringLiteral("minimum"), this);
    m_remark = formfields::named<QLineEdit>("remark", this);
    m_seats = formfields::wholeNumber(QStringLiteral("seats"), this);
    // The order of this list is the order of the grid rows, with each label in column 0 and its
    // field in column 1.
    const QList<std::pair<QString, QWidget *>> rows = {
        {QStringLiteral("房间类型名称："), m_roomType}, {QStringLiteral("餐台台号:"), m_number},
        {QStringLiteral("服务员："), m_waiter},         {QStringLiteral("最低消费："), m_minimum},
        {QStringLiteral("备 注："), m_remark},           {QStringLiteral("就餐人数："), m_seats},
    };
    for (int i = 0; i < rows.size(); ++i) {
        form->addWidget(new QLabel(rows[i].first, this), i, 0);
        form->addWidget(rows[i].second, i, 1);
    }
    form->setColumnMinimumWidth(1, 220);
    outer->addLayout(form);

    outer->addStretch();
    outer->addLayout(saveAndExitRow());

    // Enter moves on only from the text fields; from the diner count it goes to the child widget
    // named save.
    formfields::enterMoves(m_number, m_waiter);
    formfields::enterMoves(m_minimum, m_remark);
    formfields::enterMoves(m_seats, findChild<QWidget *>(QStringLiteral("save")));
    connect(m_roomType, &QComboBox::activated, this, [this] { roomTypeChosen(); });
    connect(m_waiter, &QComboBox::activated, this, [this] { waiterChosen(); });
    resize(380, 300);
}

TableSetupService TableForm::service() const
{
    return m_ctx.service<TableSetupService>();
}

void TableForm::reloadLists()
{
    QList<RoomTypeRecord> types;
    QList<Employee> staff;
    m_ctx.messages().run([&] {
        TableSetupService s = service();
        types = s.roomTypes();
        staff = s.employees();
    });
    m_roomType->clear();
    for (const RoomTypeRecord &t : std::as_const(types)) {
        m_roomType->addItem(t.name, t.code);
        // The minimum is stored as a rounded whole number, which roomTypeChosen writes back into
        // the field as an integer.
        m_roomType->setItemData(m_roomType->count() - 1, QVariant::fromValue(t.minimum.roundedUnits()), kMinimumRole);
    }
    // No item is chosen after refilling, so input leaves the code empty until the operator picks
    // one; the waiter list works the same way.
    m_roomType->setCurrentIndex(-1);
    m_waiter->clear();
    for (const Employee &e : std::as_const(staff))
        m_waiter->addItem(e.name, e.number);
    m_waiter->setCurrentIndex(-1);
}

void TableForm::roomTypeChosen()
{
    // With no room type chosen, the minimum field keeps what was typed.
    if (m_roomType->currentIndex() >= 0)
        m_minimum->setText(QString::number(m_roomType->currentData(kMinimumRole).toLongLong()));
}

TableInput TableForm::input() const
{
    TableInput in;
    if (m_roomType->currentIndex() >= 0)
        in.roomTypeCode = m_roomType->currentData(kCodeRole).toString();
    in.number = m_number->text();
    if (m_waiter->currentIndex() >= 0) {
        // The default role holds the employee number given to addItem, so two waiters of one name
        // still give different numbers.
        in.waiterNumber = m_waiter->currentData().toString();
        in.waiterName = m_waiter->currentText();
    }
    in.minimum = formfields::wholeValue(m_minimum);
    in.remark = m_remark->text();
    in.seats = formfields::wholeValue(m_seats);
    return in;
}

} // namespace cy
