/*
 * Shift handover window. The upper group takes both operators' passwords, the incoming operator,
 * the counted drawer cash, the takings and remarks, and shows the cash the shift should hold. One
 * keypad types into whichever of the watched fields last had focus. The lower group lists past
 * handovers and filters them by keyword through a proxy model. confirm sends one HandoverRequest
 * that includes the expected figure shown. A changed figure is refreshed and keeps the window
 * open; success clears the fields, reloads the log and accepts.
 */
#include "tformjbgl.h"

#include "widgets/appcontext.h"
#include "widgets/keypad.h"
#include "widgets/messages.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/session.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

QLineEdit *field(QWidget *parent, const char *name, bool masked = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    e->setMinimumHeight(30);
    return e;
}

// Buttons are not auto-default, so Return in a field such as the keyword does not press one of
// them.
QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(80, 40);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFormjbgl::TFormjbgl(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_messages(ctx.messages()), m_service(ctx.service<HandoverService>()),
      m_operator(ctx.session().op().name), m_operatorNumber(ctx.session().op().number)
{
    setWindowTitle(QStringLiteral("交班管理"));
    setObjectName(QStringLiteral("TFormjbgl"));
    auto *outer = new QVBoxLayout(this);

    // The 交班操作 page.
    auto *work = new QGroupBox(QStringLiteral("交班操作"), this);
    auto *row = new QHBoxLayout(work);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    auto *outgoing = new QLabel(m_operator, work);
    outgoing->setObjectName(QStringLiteral("outgoing"));
    m_outPassword = field(work, "outgoingPassword", true);
    m_incoming = new QComboBox(work);
    m_incoming->setObjectName(QStringLiteral("incoming"));
    m_incoming->setMinimumHeight(30);
    m_inPassword = field(work, "incomingPassword", true);
    m_drawerCash = field(work, "drawerCash");
    m_takings = field(work, "takings");
    // Empty until typed (empty counts as 0): what the cashier types is the amount.
    for (QLineEdit *e : {m_drawerCash, m_takings}) {
        e->setPlaceholderText(QStringLiteral("0.00"));
        // The pattern allows digits with an optional point and at most two decimals, and also the
        // empty text. "12.5" is accepted; "12.345" cannot be typed.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(\\.[0-9]{0,2})?")), e));
    }
    // The time is taken once, when the window opens, and does not tick.
    auto *now = new QLabel(ctx.clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), work);
    now->setObjectName(QStringLiteral("openedAt"));
    m_expected = new QLabel(QStringLiteral("0.00"), work);
    m_expected->setObjectName(QStringLiteral("expectedCash"));
    QFont strong = m_expected->font();
    strong.setBold(true);
    strong.setPointSize(strong.pointSize() + 4);
    m_expected->setFont(strong);
    m_expected->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_remarks = field(work, "remarks");
    m_topUps = new QLabel(QStringLiteral("0.00"), work);
    m_topUps->setObjectName(QStringLiteral("topUpCash"));
    m_refunds = new QLabel(QStringLiteral("0.00"), work);
    m_refunds->setObjectName(QStringLiteral("refundCash"));

    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("交班人："), work), r, 0);
    grid->addWidget(outgoing, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("口令："), work), r, 2);
    grid->addWidget(m_outPassword, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("接班人："), work), r, 0);
    grid->addWidget(m_incoming, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("口令："), work), r, 2);
    grid->addWidget(m_inPassword, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("钱箱金额："), work), r, 0);
    grid->addWidget(m_drawerCash, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("营业收款："), work), r, 2);
    grid->addWidget(m_takings, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("当前时间："), work), r, 0);
    grid->addWidget(now, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("应收营业款现金："), work), r, 2);
    grid->addWidget(m_expected, r++, 3);
    // What members' top-ups and refunds moved through the drawer, inside the figure above.
    grid->addWidget(new QLabel(QStringLiteral("会员充值现金："), work), r, 0);
    grid->addWidget(m_topUps, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("会员退款现金："), work), r, 2);
    grid->addWidget(m_refunds, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("备 注："), work), r, 0);
    grid->addWidget(m_remarks, r++, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *ok = button(work, QStringLiteral("确定"), "ok");
    QPushButton *quit = button(work, QStringLiteral("退出"), "quit");
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    grid->addLayout(buttons, r, 0, 1, 4);
    row->addLayout(grid, 1);
    m_keypad = new Keypad(work, QSize(60, 40));
    m_keypad->setObjectName(QStringLiteral("keypad"));
    row->addWidget(m_keypad, 0, Qt::AlignTop);
    outer->addWidget(work);

    // The keypad types into whichever password or amount last had the focus.
    for (QLineEdit *e : {m_outPassword, m_inPassword, m_drawerCash, m_takings})
        e->installEventFilter(this);
    // The keypad starts on the outgoing password, the field that gets focus at the end of the
    // constructor.
    m_keypad->setTarget(m_outPassword);

    // The 交班记录 page.
    auto *history = new QGroupBox(QStringLiteral("交班记录"), this);
    auto *hist = new QVBoxLayout(history);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("按关键字查询："), history));
    m_keyword = field(history, "keyword");
    search->addWidget(m_keyword, 1);
    QPushButton *find = button(history, QStringLiteral("查询"), "find");
    search->addWidget(find);
    hist->addLayout(search);
    m_log = new QStandardItemModel(0, 6, this);
    m_log->setHorizontalHeaderLabels({QStringLiteral("交班时间"), QStringLiteral("交班人"), QStringLiteral("接班人"),
                                      QStringLiteral("钱箱金额"), QStringLiteral("收款金额"), QStringLiteral("备注")});
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setSourceModel(m_log);
    // Column -1 makes the keyword match any column, ignoring case.
    m_filter->setFilterKeyColumn(-1);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_logView = new QTableView(history);
    m_logView->setObjectName(QStringLiteral("log"));
    m_logView->setModel(m_filter);
    m_logView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_logView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_logView->verticalHeader()->hide();
    m_logView->horizontalHeader()->setStretchLastSection(true);
    m_logView->setColumnWidth(0, 160);
    hist->addWidget(m_logView);
    outer->addWidget(history, 1);

    connect(ok, &QPushButton::clicked, this, &TFormjbgl::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(find, &QPushButton::clicked, this, &TFormjbgl::filterLog);
    connect(m_keyword, &QLineEdit::returnPressed, this, &TFormjbgl::filterLog);
    // Picking the incoming operator moves both focus and the keypad to that operator's password.
    connect(m_incoming, &QComboBox::activated, this, [this] {
        m_inPassword->setFocus();
        m_keypad->setTarget(m_inPassword);
    });

    m_messages.run([&] {
        m_incoming->addItems(m_service.operatorNames());
        // Index -1 leaves nobody preselected, and confirm then sends an empty incoming name.
        m_incoming->setCurrentIndex(-1);
    });
    showExpectedCash();
    loadLog();
    resize(760, 600);
    m_outPassword->setFocus();
}

// Only the fields registered in the constructor send events here. On FocusIn the keypad follows
// the field, and every event still goes on to QDialog.
bool TFormjbgl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto *e = qobject_cast<QLineEdit *>(watched))
            m_keypad->setTarget(e);
    return QDialog::eventFilter(watched, event);
}

void TFormjbgl::showExpectedCash()
{
    // A figure that cannot be read says so, as the map's counts do, and the window stays usable
    // without a message box: a failure here is shown in place, not through Messages::run.
    // "确定" checks the cash again in any case.
    m_expectedShown.reset();
    try {
        const ShiftCash cash = m_service.cashOfShift(m_operator, m_operatorNumber);
        // The total is the shift's figure, with top-ups and refunds shown beside it.
        m_expectedShown = cash.total();
        m_expected->setText(m_expectedShown->toString(2));
        m_topUps->setText(cash.topUps.toString(2));
        m_refunds->setText(cash.refunds.toString(2));
    } catch (const DbError &) {
        for (QLabel *l : {m_expected, m_topUps, m_refunds})
            l->setText(QStringLiteral("读取失败"));
    }
}

void TFormjbgl::loadLog()
{
    // The old rows go before the reload. If reading the log fails, the table stays empty.
    m_log->removeRows(0, m_log->rowCount());
    m_messages.run([&] {
        const QList<HandoverEntry> entries = m_service.log();
        for (const HandoverEntry &e : entries) {
            QList<QStandardItem *> items = {
                new QStandardItem(e.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                new QStandardItem(e.outgoing),
                new QStandardItem(e.incoming),
                new QStandardItem(e.drawerCash.toString(2)),
                new QStandardItem(e.takings.toString(2)),
                new QStandardItem(e.remarks),
            };
            items[3]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items[4]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_log->appendRow(items);
        }
    });
    // Applies the keyword still in the field to the fresh rows.
    filterLog();
}

void TFormjbgl::filterLog()
{
    // A fixed string, not a pattern. An empty keyword shows every row.
    m_filter->setFilterFixedString(m_keyword->text().trimmed());
}

void TFormjbgl::confirm()
{
    HandoverRequest request;
    request.outgoing = m_operator;
    request.outgoingNumber = m_operatorNumber;
    request.outgoingPassword = m_outPassword->text();
    // No operator picked gives an empty name, not the combo box's text.
    request.incoming = m_incoming->currentIndex() >= 0 ? m_incoming->currentText() : QString();
    request.incomingPassword = m_inPassword->text();
    request.drawerCash = m_drawerCash->text();
    request.takings = m_takings->text();
    request.remarks = m_remarks->text();
    // Sent back so the service can tell whether the figure the cashier counted against is still
    // current.
    request.expectedShown = m_expectedShown;
    const Messages::Outcome done =
        m_messages.run(this, [&] { m_service.handOver(request); }, QStringLiteral("系统出错,无交班数据。"));
    if (const std::optional<ExpectedCashChanged> changed = done.failure<ExpectedCashChanged>()) {
        // Bills were settled meanwhile: the cashier counts against the figure as it is now.
        showExpectedCash();
        m_expectedShown = changed->figure();
        m_expected->setText(changed->figure().toString(2));
    }
    // Any failure, including a changed figure, keeps the window open with what was typed.
    if (!done)
        return;
    m_messages.info(QStringLiteral("保存成功！"));
    m_outPassword->clear();
    m_inPassword->clear();
    m_remarks->clear();
    m_drawerCash->clear();
    m_takings->clear();
    loadLog();
    // Set before accept, so it is already true when the window is accepted.
    m_handedOver = true;
    accept();
}

} // namespace cy
