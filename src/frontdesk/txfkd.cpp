/*
 * Opens a table for guests. The form is filled from the opening service's prepared values for the
 * table, and the cashier adjusts guests, minimum charge, standard, waiter and remark. Further
 * tables are added by typing their numbers: each is matched against the prepared candidates and
 * listed with a tick. Confirming gathers the fields and the ticked tables into one opening
 * request. When the service refuses with Unavailable, the table map is re-read: taken associated
 * tables leave the list and the candidates, and a taken main table closes the window as rejected.
 * One keypad serves the three editable fields, following the focus through the event filter.
 */
#include "txfkd.h"

#include "widgets/appcontext.h"

#include "widgets/keypad.h"
#include "widgets/messages.h"

#include "core/errors.h"
#include "sales/tablemapservice.h"
#include "core/tablestate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace cy {

namespace {

// Read-only fields also refuse the focus, so tabbing skips them, and the grey background marks
// them as not editable.
QLineEdit *field(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumHeight(30);
    e->setMinimumWidth(170);
    if (readOnly) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(QStringLiteral("background: #f0f0f0;"));
    }
    return e;
}

} // namespace

Txfkd::Txfkd(AppContext &ctx, const QString &table, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_table(table.trimmed())
{
    setWindowTitle(QStringLiteral("顾客开单"));
    setObjectName(QStringLiteral("Txfkd"));
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);

    m_mainTable = field(this, "mainTable", true);
    m_roomType = field(this, "roomType", true);
    m_guests = field(this, "guests");
    // A whole number of guests, at most three digits; the service refuses what is outside 1..999.
    m_guests->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_guests));
    m_minimum = field(this, "minimumCharge");
    m_standard = field(this, "chargingStandard");
    m_waiter = new QComboBox(this);
    m_waiter->setObjectName(QStringLiteral("waiter"));
    m_waiter->setMinimumHeight(30);
    m_associated = field(this, "associatedBox");
    m_associated->setPlaceholderText(QStringLiteral("输入台号"));

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setVerticalSpacing(8);
    form->addRow(QStringLiteral("主单台号："), m_mainTable);
    form->addRow(QStringLiteral("房间类型："), m_roomType);
    form->addRow(QStringLiteral("就餐人数："), m_guests);
    form->addRow(QStringLiteral("最低消费："), m_minimum);
    form->addRow(QStringLiteral("计费标准："), m_standard);
    form->addRow(QStringLiteral("服务人员："), m_waiter);
    form->addRow(QStringLiteral("关联餐台："), m_associated);

    m_keys = new Keypad(this, QSize(70, 41));
    m_keys->setObjectName(QStringLiteral("keypad"));
    // Starts on the guests field, matching the focus set at the end of the constructor; the event
    // filter moves it later.
    m_keys->setTarget(m_guests);

    m_associatedList = new QListWidget(this);
    m_associatedList->setObjectName(QStringLiteral("associatedList"));
    // Left-to-right flow with wrapping shows the chosen tables as a row of checkable entries that
    // breaks onto new lines as it fills.
    m_associatedList->setFlow(QListView::LeftToRight);
    m_associatedList->setWrapping(true);
    m_associatedList->setSpacing(2);
    // Without focus, clicking an entry to tick or untick it leaves the focus on the field being
    // typed.
    m_associatedList->setFocusPolicy(Qt::NoFocus);
    m_associatedList->setMinimumHeight(90);
    auto *group = new QGroupBox(QStringLiteral("已选关联餐台"), this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(6, 4, 6, 6);
    groupLayout->addWidget(m_associatedList);

    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(QStringLiteral("remark"));

    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(group, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(m_keys, 0, Qt::AlignTop | Qt::AlignHCenter);
    right->addWidget(m_remark, 1);

    m_thenOrder = new QCheckBox(QStringLiteral("开单后直接 [点单]"), this);
    m_thenOrder->setObjectName(QStringLiteral("thenOrder"));
    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    // As the default button, ok is pressed by Enter in a field; back is kept from becoming a
    // default when it is clicked.
    ok->setDefault(true);
    auto *back = new QPushButton(QStringLiteral("返 回"), this);
    back->setObjectName(QStringLiteral("back"));
    back->setAutoDefault(false);
    for (QPushButton *b : {ok, back}) {
        b->setMinimumSize(96, 40);
        // The buttons take no focus, so clicking them does not take the focus away from a field.
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_thenOrder);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);

    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addSpacing(12);
    top->addLayout(right);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addSpacing(6);
    outer->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    for (QLineEdit *e : {m_guests, m_minimum, m_associated})
        e->installEventFilter(this);
    connect(m_associated, &QLineEdit::textChanged, this, &Txfkd::associatedTextChanged);
    connect(ok, &QPushButton::clicked, this, &Txfkd::confirm);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    fill();
    m_guests->setFocus();
    m_guests->selectAll();
}

void Txfkd::fill()
{
    OpeningForm f;
    // If prepare does not go through, f keeps its defaults and the form is filled from them; the
    // window still opens.
    m_ctx.messages().run([&] { f = m_ctx.service<OpeningService>().prepare(m_table); });
    m_mainTable->setText(m_table);
    m_roomType->setText(f.roomTypeName);
    m_guests->setText(QString::number(f.guests));
    m_minimum->setText(f.minimumCharge.toString(2));
    m_standard->setText(f.chargingStandard);
    m_waiter->addItems(f.waiters);
    // findText gives -1 when the prepared waiter is not among the waiters, which leaves the box
    // with no current item and an empty waiter in the request.
    m_waiter->setCurrentIndex(m_waiter->findText(f.waiter));
    // Only these tables can be joined to the party; associatedTextChanged matches typed numbers
    // against them.
    m_candidates = f.candidates;
    // The prefix is part of the remark and is sent with it unless the cashier deletes it.
    m_remark->setPlainText(QStringLiteral("备注："));
    m_thenOrder->setChecked(f.thenOrder);
}

bool Txfkd::thenOrder() const
{
    return m_thenOrder->isChecked();
}

QStringList Txfkd::listedTables() const
{
    QStringList out;
    for (int i = 0; i < m_associatedList->count(); ++i)
        out << m_associatedList->item(i)->text();
    return out;
}

QStringList Txfkd::tickedTables() const
{
    QStringList out;
    // Unticked entries stay listed but are left out, and only what this returns goes into the
    // request.
    for (int i = 0; i < m_associatedList->count(); ++i)
        if (m_associatedList->item(i)->checkState() == Qt::Checked)
            out << m_associatedList->item(i)->text();
    return out;
}

bool Txfkd::eventFilter(QObject *watched, QEvent *event)
{
    // The keypad types into whichever of its three fields last had the focus.
    if (event->type() == QEvent::FocusIn && (watched == m_guests || watched == m_minimum || watched == m_associated))
        m_keys->setTarget(static_cast<QLineEdit *>(watched));
    return QDialog::eventFilter(watched, event);
}

void Txfkd::associatedTextChanged(const QString &text)
{
    // A table number that is not an idle candidate stays in the box for the cashier to correct.
    const QString typed = text.trimmed();
    // The match ignores case and the entry uses the candidate's own spelling, so typing "a3" for
    // candidate "A3" lists "A3".
    const auto match = std::find_if(m_candidates.cbegin(), m_candidates.cend(), [&](const QString &c) {
        return c.compare(typed, Qt::CaseInsensitive) == 0;
    });
    // Checked on every keystroke, so a number is taken as soon as the text typed so far equals a
    // candidate.
    if (typed.isEmpty() || match == m_candidates.cend())
        return;
    const QString table = *match;
    const QList<QListWidgetItem *> listed = m_associatedList->findItems(table, Qt::MatchExactly);
    // Choosing a table again ticks it again rather than listing it twice; other entries keep
    // the tick the cashier gave them.
    QListWidgetItem *item = listed.isEmpty() ? new QListWidgetItem(table, m_associatedList) : listed.first();
    // Entries are enabled and checkable but not selectable, so a click only toggles the tick.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    // Clearing fires textChanged again with empty text, which stops at the empty check above.
    m_associated->clear();
}

void Txfkd::confirm()
{
    OpeningRequest r;
    r.table = m_table;
    r.guests = m_guests->text();
    r.minimumCharge = m_minimum->text();
    r.chargingStandard = m_standard->text();
    r.waiter = m_waiter->currentText();
    r.remark = m_remark->toPlainText();
    r.associated = tickedTables();
    // All fields go as text for the service to check. Any other refusal, or a failed re-read of
    // the map, leaves the window open with the fields as they were.
    const Messages::Outcome opened = m_ctx.messages().run(this, [&] { m_ctx.service<OpeningService>().open(r); });
    // A table of the party taken meanwhile leaves the list; the main table taken ends the opening.
    if (opened.failure<Unavailable>() && dropTakenTables())
        reject();
    else if (opened)
        accept();
}

bool Txfkd::dropTakenTables()
{
    QHash<QString, QString> statuses;
    // If the statuses cannot be read, nothing is dropped and false keeps the window open.
    if (!m_ctx.messages().run([&] { statuses = m_ctx.service<TableMapService>().statuses(); }))
        return false;
    const auto idle = [&statuses](const QString &table) { return tableState(statuses.value(table)) == TableState::Idle; };
    // A taken main table returns at once, leaving the list untouched.
    if (!idle(m_table))
        return true;
    // Walking backwards keeps the indices of entries not yet visited valid as takeItem removes
    // entries. Ticked and unticked entries alike are checked.
    for (int i = m_associatedList->count() - 1; i >= 0; --i) {
        const QString th = m_associatedList->item(i)->text();
        if (!idle(th)) {
            // takeItem hands the removed item to the caller, so it is deleted here.
            delete m_associatedList->takeItem(i);
            // Removed from the candidates too, so typing the number again no longer lists it.
            m_candidates.removeAll(th);
        }
    }
    // The main table is still idle, so confirm keeps the window open for another try with the
    // remaining tables.
    return false;
}

} // namespace cy
