#include "tformhygl.h"

#include "widgets/amountedit.h"
#include "widgets/appcontext.h"
#include "widgets/footerrow.h"
#include "widgets/inputdialog.h"
#include "widgets/messages.h"
#include "widgets/optionaldateedit.h"
#include "widgets/textkeyboard.h"
#include "widgets/texttablemodel.h"
#include "widgets/tjsfsform.h"

#include "core/clock.h"
#include "core/errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

// What the password fields show for a card whose password is set: never the password itself.
const QString &passwordMask()
{
    static const QString mask(8, QChar(0x2022));
    return mask;
}

// Member grid columns holding amounts: 当前积分, 累计消费, 卡内金额.
const QSet<int> kMemberAmounts{7, 10, 12};

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(72);
    return b;
}

QLineEdit *edit(const QString &name, QWidget *parent, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

QComboBox *pickList(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

// Shows a stored value in a pick list; one that is not among its items is added, so that nothing
// the back office wrote is lost on the next save.
void setPick(QComboBox *c, const QString &text)
{
    if (text.isEmpty()) {
        c->setCurrentIndex(-1);
        return;
    }
    if (c->findText(text) < 0)
        c->addItem(text);
    c->setCurrentIndex(c->findText(text));
}

const QStringList kLevels = {QStringLiteral("无卡客户"), QStringLiteral("普通会员"), QStringLiteral("中级会员"),
                             QStringLiteral("高级会员")};
const QStringList kStates = {QStringLiteral("可用"), QStringLiteral("不可用")};

// A date that may stay empty (a birthday not given), as the employee form keeps it.
OptionalDateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *d = new OptionalDateEdit(parent);
    d->setObjectName(name);
    return d;
}

// The choices of a pick list: the usual ones, then any other the members' data holds.
QStringList choicesWith(QStringList usual, const QStringList &inData)
{
    for (const QString &v : inData)
        if (!v.trimmed().isEmpty() && !usual.contains(v.trimmed()))
            usual << v.trimmed();
    return usual;
}

// A field of an amount (or of points): digits and one "." with at most two decimals.
QLineEdit *amountField(const QString &name, QWidget *parent)
{
    auto *e = new AmountEdit(parent);
    e->setObjectName(name);
    return e;
}

QString sumOf(const QList<QStringList> &rows, int column)
{
    Decimal sum;
    for (const QStringList &r : rows)
        sum += Decimal::parseOrZero(r.value(column));
    return sum.toString(2);
}

QList<QStringList> keep(const QList<QStringList> &rows, const QString &keyword)
{
    QList<QStringList> out;
    for (const QStringList &r : rows)
        if (MemberService::matches(r, keyword))
            out.append(r);
    return out;
}

} // namespace

TFormhygl::TFormhygl(AppContext &ctx, QWidget *parent, MemberService::Desk desk)
    : QDialog(parent), m_service(ctx.db(), ctx.clock(), ctx.session(), desk), m_messages(ctx.messages()),
      m_clock(ctx.clock()), m_desk(desk)
{
    setWindowTitle(QStringLiteral("会员管理"));
    setObjectName(QStringLiteral("TFormhygl"));
    resize(980, 640);

    m_memberModel = new TextTableModel(MemberService::memberColumns(), kMemberAmounts, this);
    m_topUpModel = new TextTableModel(MemberService::topUpColumns(), {3, 4}, this);
    m_billModel = new TextTableModel(MemberService::memberBillColumns(), {4, 5, 6, 7, 8, 9, 10}, this);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pages"));
    m_tabs->addTab(buildInfoPage(), QStringLiteral("会员信息管理"));
    m_tabs->addTab(buildTopUpPage(), QStringLiteral("会员储值管理"));
    m_tabs->addTab(buildTopUpRecordsPage(), QStringLiteral("会员储值记录"));
    m_tabs->addTab(buildBillsPage(), QStringLiteral("会员消费查询"));
    m_tabs->addTab(buildPointsPage(), QStringLiteral("会员积分管理"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(m_tabs);

    if (m_desk == MemberService::Desk::FrontDesk) {
        connect(this, &TFormhygl::closeRequested, this, &QDialog::reject);
        m_messages.run([this] {
            reloadMembers();
            reloadTopUps();
            reloadBills();
        });
    } else {
        // On the back office's page a ratio of 0 becomes 1 as it is typed; an empty one stays.
        connect(m_perPoint, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (text.trimmed() == QLatin1String("0"))
                m_perPoint->setText(QStringLiteral("1"));
        });
    }
    // A new member's form: no birthday, a card valid for a year.
    fillForm(m_current);
}

void TFormhygl::openAsPage()
{
    m_messages.run([this] {
        reloadMembers();
        reloadTopUps();
        reloadBills();
    });
    fillForm(m_current);
}

QTableView *TFormhygl::grid(QWidget *parent, const QString &name, QAbstractItemModel *model, const QList<int> &widths)
{
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->hide();
    for (int c = 0; c < widths.size(); ++c)
        view->setColumnWidth(c, widths[c]);
    return view;
}

// The 会员信息管理 page.

QWidget *TFormhygl::buildInfoPage()
{
    auto *page = new QWidget;
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(6);

    m_card = edit(QStringLiteral("card"), page);
    m_name = edit(QStringLiteral("name"), page);
    m_initials = edit(QStringLiteral("initials"), page);
    m_initials->installEventFilter(this);
    m_sex = pickList(QStringLiteral("sex"), {QStringLiteral("男"), QStringLiteral("女")}, page);
    m_birthday = datePicker(QStringLiteral("birthday"), page);
    m_phone = edit(QStringLiteral("phone"), page);
    m_level = pickList(QStringLiteral("level"), kLevels, page);
    m_points = amountField(QStringLiteral("points"), page);
    m_validUntil = datePicker(QStringLiteral("validUntil"), page);
    m_status = pickList(QStringLiteral("status"), kStates, page);
    m_cardType = pickList(QStringLiteral("cardType"), {QStringLiteral("折扣卡"), QStringLiteral("储值卡"), QStringLiteral("计次卡")}, page);
    m_innerCode = edit(QStringLiteral("innerCode"), page);
    m_remark = edit(QStringLiteral("remark"), page);
    m_password = edit(QStringLiteral("password"), page);
    m_password->setEchoMode(QLineEdit::Password);
    m_password2 = edit(QStringLiteral("password2"), page);
    m_password2->setEchoMode(QLineEdit::Password);
    // Typing into a field that shows the mask replaces the mask: the dots never become part of a
    // new password.
    for (QLineEdit *f : {m_password, m_password2})
        connect(f, &QLineEdit::textEdited, f, [f](const QString &text) {
            if (text.contains(passwordMask().at(0)))
                f->setText(QString(text).remove(passwordMask().at(0)));
        });
    m_perPoint = amountField(QStringLiteral("perPoint"), page);
    m_perPoint->setMaximumWidth(70);
    m_discount = new QCheckBox(QStringLiteral("是否享受折扣"), page);
    m_discount->setObjectName(QStringLiteral("discount"));
    m_autoPoints = new QCheckBox(QStringLiteral("是否自动积分"), page);
    m_autoPoints->setObjectName(QStringLiteral("autoPoints"));

    const auto put = [&](int row, int col, const char *caption, QWidget *w) {
        form->addWidget(new QLabel(QString::fromUtf8(caption), page), row, col * 2, Qt::AlignRight);
        form->addWidget(w, row, col * 2 + 1);
    };
    put(0, 0, "会员卡号：", keyboardField(m_card));
    put(0, 1, "姓名：", keyboardField(m_name));
    put(0, 2, "简拼：", m_initials);
    put(0, 3, "性别：", m_sex);
    put(1, 0, "生日：", m_birthday);
    put(1, 1, "电话：", keyboardField(m_phone));
    put(1, 2, "会员等级：", m_level);
    put(1, 3, "当前积分：", m_points);
    put(2, 0, "有效期：", m_validUntil);
    put(2, 1, "会员状态：", m_status);
    put(2, 2, "卡类型：", m_cardType);
    put(2, 3, "卡内码：", m_innerCode);
    put(3, 0, "卡密码：", keyboardField(m_password));
    put(3, 1, "确认密码：", keyboardField(m_password2));
    put(3, 2, "备注：", keyboardField(m_remark));
    auto *ratio = new QHBoxLayout;
    ratio->addWidget(new QLabel(QStringLiteral("兑比："), page));
    ratio->addWidget(m_perPoint);
    ratio->addWidget(new QLabel(QStringLiteral("元"), page));
    ratio->addWidget(new QLabel(QStringLiteral("(每积一分消费金额)"), page));
    ratio->addSpacing(16);
    ratio->addWidget(m_discount);
    ratio->addWidget(m_autoPoints);
    ratio->addStretch(1);
    form->addLayout(ratio, 4, 0, 1, 8);

    auto *buttons = new QHBoxLayout;
    const std::pair<const char *, const char *> names[] = {{"新建", "newMember"}, {"保存", "save"},   {"删除", "remove"},
                                                           {"查询", "search"},    {"导出", "export"}, {"刷新", "refresh"}};
    QList<QPushButton *> b;
    for (const auto &[text, name] : names) {
        b << button(QString::fromUtf8(text), QString::fromLatin1(name), page);
        buttons->addWidget(b.last());
    }
    buttons->addStretch(1);
    connect(b[0], &QPushButton::clicked, this, &TFormhygl::newMember);
    connect(b[1], &QPushButton::clicked, this, &TFormhygl::saveMember);
    connect(b[2], &QPushButton::clicked, this, &TFormhygl::removeMember);
    connect(b[3], &QPushButton::clicked, this, &TFormhygl::searchMembers);
    connect(b[4], &QPushButton::clicked, this, &TFormhygl::exportMembers);
    connect(b[5], &QPushButton::clicked, this, &TFormhygl::refreshMembers);

    m_memberGrid = grid(page, QStringLiteral("memberGrid"), m_memberModel,
                        {80, 70, 64, 40, 84, 96, 70, 64, 84, 64, 70, 60, 70, 90, 84});
    m_memberFooter = new FooterRow(m_memberGrid, page);
    m_memberFooter->setObjectName(QStringLiteral("memberFooter"));
    m_memberFooter->setColours(QColor(255, 255, 160), Qt::black);
    connect(m_memberGrid, &QTableView::clicked, this, [this](const QModelIndex &i) { memberClicked(i.row()); });

    auto *v = new QVBoxLayout(page);
    v->addLayout(form);
    v->addLayout(buttons);
    v->addWidget(m_memberGrid, 1);
    v->addWidget(m_memberFooter);
    return page;
}

void TFormhygl::reloadMembers(qint64 select)
{
    m_all = m_service.list();
    // The levels and states the members hold are offered too, so a member is saved as it was.
    QStringList levels, states;
    for (const MemberRecord &m : std::as_const(m_all)) {
        levels << m.level;
        states << m.status;
    }
    const auto refill = [](QComboBox *c, const QStringList &items) {
        const QString current = c->currentText();
        const int index = c->currentIndex();
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(index < 0 ? -1 : c->findText(current));
    };
    refill(m_level, choicesWith(kLevels, levels));
    refill(m_status, choicesWith(kStates, states));
    filterMembers(QString());
    for (int r = 0; select && r < m_shown.size(); ++r)
        if (m_shown[r].id == select) {
            m_memberGrid->selectRow(r);
            memberClicked(r);
        }
}

void TFormhygl::filterMembers(const QString &keyword)
{
    m_shown.clear();
    QList<QStringList> rows;
    for (const MemberRecord &m : std::as_const(m_all)) {
        QStringList texts = MemberService::memberTexts(m);
        if (!MemberService::matches(texts, keyword))
            continue;
        m_shown.append(m);
        rows.append(std::move(texts));
    }
    m_memberModel->setRows(std::move(rows));
    updateMemberFooter();
}

void TFormhygl::updateMemberFooter()
{
    QStringList texts(MemberService::memberColumns().size());
    texts[0] = QStringLiteral("合计");
    texts[1] = QString::number(m_shown.size());
    texts[12] = sumOf(m_memberModel->rows(), 12);
    m_memberFooter->setTexts(texts);
}

void TFormhygl::memberClicked(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    m_current = m_shown[row];
    fillForm(m_current);
}

void TFormhygl::fillForm(const MemberRecord &m)
{
    m_card->setText(m.cardNumber);
    m_name->setText(m.name);
    m_initials->setText(m.initials);
    setPick(m_sex, m.sex);
    m_birthday->setValue(m.birthday);
    m_phone->setText(m.phone);
    setPick(m_level, m.level);
    m_points->setText(m.id ? m.points.toPlainString() : QString());
    // A new card is valid for a year from today; a stored member shows what is stored.
    m_validUntil->setValue(m.id || m.validUntil.isValid() ? m.validUntil : m_clock.today().addYears(1));
    setPick(m_status, m.status);
    setPick(m_cardType, m.cardType);
    m_innerCode->setText(m.innerCode);
    m_remark->setText(m.remark);
    // A stored password is never shown: the fields hold a mask that leaves it as it is unless
    // it is typed over (or emptied, which removes it).
    m_password->setText(m.hasPassword ? passwordMask() : QString());
    m_password2->setText(m_password->text());
    m_perPoint->setText(m.id ? m.perPoint.toPlainString() : QString());
    m_discount->setChecked(m.discount);
    m_autoPoints->setChecked(m.autoPoints);
}

MemberRecord TFormhygl::formRecord() const
{
    MemberRecord m = m_current;
    m.cardNumber = m_card->text();
    m.name = m_name->text();
    m.initials = m_initials->text().trimmed().isEmpty() ? MemberService::initials(m_name->text()) : m_initials->text();
    m.sex = m_sex->currentText();
    m.birthday = m_birthday->value();
    m.phone = m_phone->text();
    m.level = m_level->currentText();
    m.points = Decimal::parseOrZero(m_points->text());
    m.validUntil = m_validUntil->value();
    m.status = m_status->currentText();
    m.cardType = m_cardType->currentText();
    m.innerCode = m_innerCode->text();
    m.remark = m_remark->text();
    m.passwordChanged = m_password->text() != (m.hasPassword ? passwordMask() : QString());
    m.password = m.passwordChanged ? m_password->text() : QString();
    m.perPoint = Decimal::parseOrZero(m_perPoint->text());
    m.perPointBlank = m_perPoint->text().trimmed().isEmpty();
    m.discount = m_discount->isChecked();
    m.autoPoints = m_autoPoints->isChecked();
    return m;
}

void TFormhygl::newMember()
{
    m_current = MemberRecord();
    fillForm(m_current);
    m_memberGrid->clearSelection();
    m_card->setFocus();
}

void TFormhygl::saveMember()
{
    if (m_password->text() != m_password2->text()) {
        m_messages.info(QStringLiteral("两次输入的口令不相同。"));
        m_password2->setFocus();
        m_password2->selectAll();
        return;
    }
    const MemberRecord m = formRecord();
    m_messages.run(this, [&] { reloadMembers(m_service.save(m).id); });
}

void TFormhygl::removeMember()
{
    if (m_current.id == 0)
        return;
    if (!m_messages.question(QStringLiteral("确实要删除这条记录吗?")))
        return;
    if (m_messages.run([this] { m_service.remove(m_current.id); })) {
        m_current = MemberRecord();
        fillForm(m_current);
        m_messages.run([this] { reloadMembers(); });
    }
}

void TFormhygl::searchMembers()
{
    QString keyword;
    if (!InputDialog::ask(this, QStringLiteral("关键字查询"), QStringLiteral("输入会员资料关键字查询"), keyword))
        return;
    filterMembers(keyword.trimmed());
}

void TFormhygl::exportMembers()
{
    QFileDialog dialog(this, QStringLiteral("导出"));
    dialog.setObjectName(QStringLiteral("exportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("excel表格 (*.xlsx)"));
    dialog.selectFile(QStringLiteral("文件命名"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = MemberService::exportFileName(dialog.selectedFiles().constFirst());
    m_messages.run([&] { MemberService::exportMembers(file, m_shown); });
}

void TFormhygl::refreshMembers()
{
    m_current = MemberRecord();
    fillForm(m_current);
    m_messages.run([this] { reloadMembers(); });
}

// The 会员储值管理 page.

QWidget *TFormhygl::buildTopUpPage()
{
    auto *page = new QWidget;
    m_topUpCard = edit(QStringLiteral("topUpCard"), page);
    m_topUpCard->installEventFilter(this);
    m_topUpName = edit(QStringLiteral("topUpName"), page, true);
    m_topUpType = edit(QStringLiteral("topUpType"), page, true);
    m_topUpBalance = edit(QStringLiteral("topUpBalance"), page, true);
    m_paid = amountField(QStringLiteral("paid"), page);
    m_paid->setPlaceholderText(QStringLiteral("0.00"));
    m_credited = amountField(QStringLiteral("credited"), page);
    m_credited->setPlaceholderText(QStringLiteral("0.00"));
    m_topUpRemark = edit(QStringLiteral("topUpRemark"), page);
    // What is paid is credited unless the operator raises the credit (a top-up bonus).
    connect(m_paid, &QLineEdit::textEdited, m_credited, &QLineEdit::setText);
    connect(m_topUpCard, &QLineEdit::returnPressed, this, &TFormhygl::lookUpCard);
    connect(m_paid, &QLineEdit::returnPressed, m_credited, qOverload<>(&QWidget::setFocus));
    connect(m_credited, &QLineEdit::returnPressed, m_topUpRemark, qOverload<>(&QWidget::setFocus));

    m_refund = new QCheckBox(QStringLiteral("退还储值"), page);
    m_refund->setObjectName(QStringLiteral("refund"));
    auto *receipt = new QCheckBox(QStringLiteral("打印小票"), page);
    receipt->setObjectName(QStringLiteral("printReceipt"));
    receipt->setEnabled(false); // no receipt is printed for a top-up
    auto *ok = button(QStringLiteral("确 定"), QStringLiteral("confirmTopUp"), page);
    auto *quit = button(QStringLiteral("退 出"), QStringLiteral("closeTopUp"), page);
    connect(ok, &QPushButton::clicked, this, &TFormhygl::confirmTopUp);
    connect(quit, &QPushButton::clicked, this, &TFormhygl::closeRequested);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("会员卡号："), keyboardField(m_topUpCard));
    form->addRow(QStringLiteral("会员姓名："), m_topUpName);
    form->addRow(QStringLiteral("会员类型："), m_topUpType);
    form->addRow(QStringLiteral("储值余额："), m_topUpBalance);
    form->addRow(QStringLiteral("本次实充值："), keyboardField(m_paid));
    form->addRow(QStringLiteral("相当于储值："), keyboardField(m_credited));
    form->addRow(QStringLiteral("备注："), keyboardField(m_topUpRemark));
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_refund);
    checks->addWidget(receipt);
    checks->addStretch(1);
    form->addRow(QString(), checks);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    form->addRow(QString(), buttons);

    auto *box = new QWidget(page);
    box->setLayout(form);
    box->setMaximumWidth(420);
    auto *h = new QHBoxLayout(page);
    h->addStretch(1);
    h->addWidget(box);
    h->addStretch(1);
    return page;
}

void TFormhygl::lookUpCard()
{
    std::optional<MemberRecord> m;
    if (!m_messages.run([&] { m = m_service.find(m_topUpCard->text()); }))
        return;
    if (!m) {
        m_topUpName->clear();
        m_topUpType->clear();
        m_topUpBalance->clear();
        m_messages.info(QStringLiteral("没有该会员，请重新录入。"));
        m_topUpCard->setFocus();
        m_topUpCard->selectAll();
        return;
    }
    m_topUpName->setText(m->name);
    m_topUpType->setText(m->cardType);
    m_topUpBalance->setText(m->storedValue.toString(2));
    m_paid->setFocus();
}

void TFormhygl::confirmTopUp()
{
    TopUpRequest q{m_topUpCard->text(), m_paid->text(), m_credited->text(), m_topUpRemark->text(), {}};
    if (!m_messages.run(this, [&] { MemberService::checkAmounts(q); }))
        return;
    QStringList accounts;
    if (!m_messages.run([&] { accounts = m_service.bankAccounts(); }))
        return;
    // Asked before anything is written; cancelling writes nothing.
    const std::optional<Settlement> to = Tjsfsform::choose(this, m_messages, accounts);
    if (!to)
        return;
    q.settlement = *to;
    const bool refund = m_refund->isChecked();
    // A failure of the database is told with the engine's own text after the window's sentence.
    const bool done = m_messages.run(
        this,
        [&] {
            if (refund)
                m_service.refund(q);
            else
                m_service.topUp(q);
        },
        QStringLiteral("系统出错，充值失败。"));
    if (!done)
        return;
    m_messages.info(refund ? QStringLiteral("退还成功。") : QStringLiteral("充值成功。"));
    clearTopUp();
    m_messages.run([this] {
        reloadMembers(m_current.id);
        reloadTopUps();
    });
}

void TFormhygl::clearTopUp()
{
    for (QLineEdit *e : {m_topUpCard, m_topUpName, m_topUpType, m_topUpBalance, m_paid, m_credited})
        e->clear();
    m_topUpCard->setFocus();
}

// The 会员储值记录 and 会员消费查询 pages.

QWidget *TFormhygl::buildTopUpRecordsPage()
{
    auto *page = new QWidget;
    m_topUpKeyword = edit(QStringLiteral("topUpKeyword"), page);
    auto *search = button(QStringLiteral("查询"), QStringLiteral("topUpSearch"), page);
    connect(search, &QPushButton::clicked, this, &TFormhygl::searchTopUps);
    connect(m_topUpKeyword, &QLineEdit::returnPressed, this, &TFormhygl::searchTopUps);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("录入关键字查询："), page));
    bar->addWidget(m_topUpKeyword);
    bar->addWidget(search);
    bar->addStretch(1);
    auto *view = grid(page, QStringLiteral("topUpGrid"), m_topUpModel, {90, 90, 90, 90, 90, 80, 200});
    m_topUpFooter = new FooterRow(view, page);
    m_topUpFooter->setObjectName(QStringLiteral("topUpFooter"));
    m_topUpFooter->setColours(QColor(255, 255, 160), Qt::black);
    m_topUpFooter->setAlignment(3, Qt::AlignRight);
    auto *v = new QVBoxLayout(page);
    v->addLayout(bar);
    v->addWidget(view, 1);
    v->addWidget(m_topUpFooter);
    return page;
}

void TFormhygl::reloadTopUps()
{
    m_topUpRows = m_service.topUps();
    searchTopUps();
}

void TFormhygl::searchTopUps()
{
    m_topUpModel->setRows(keep(m_topUpRows, m_topUpKeyword->text().trimmed()));
    QStringList texts(MemberService::topUpColumns().size());
    texts[0] = QStringLiteral("合计");
    texts[1] = QString::number(m_topUpModel->rowCount());
    texts[3] = sumOf(m_topUpModel->rows(), 3);
    m_topUpFooter->setTexts(texts);
}

QWidget *TFormhygl::buildBillsPage()
{
    auto *page = new QWidget;
    m_billKeyword = edit(QStringLiteral("billKeyword"), page);
    auto *search = button(QStringLiteral("查询"), QStringLiteral("billSearch"), page);
    connect(search, &QPushButton::clicked, this, &TFormhygl::searchBills);
    connect(m_billKeyword, &QLineEdit::returnPressed, this, &TFormhygl::searchBills);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("录入会员名称查询："), page));
    bar->addWidget(m_billKeyword);
    bar->addWidget(search);
    bar->addStretch(1);
    auto *view = grid(page, QStringLiteral("billGrid"), m_billModel, {80, 50, 84, 64, 70, 70, 70, 70, 76, 76, 76, 64});
    m_billFooter = new FooterRow(view, page);
    m_billFooter->setObjectName(QStringLiteral("billFooter"));
    m_billFooter->setColours(QColor(255, 255, 160), Qt::black);
    for (int c = 4; c <= 10; ++c)
        m_billFooter->setAlignment(c, Qt::AlignRight);
    auto *v = new QVBoxLayout(page);
    v->addLayout(bar);
    v->addWidget(view, 1);
    v->addWidget(m_billFooter);
    return page;
}

void TFormhygl::reloadBills()
{
    m_billRows = m_service.memberBills();
    searchBills();
}

void TFormhygl::searchBills()
{
    m_billModel->setRows(keep(m_billRows, m_billKeyword->text().trimmed()));
    QStringList texts(MemberService::memberBillColumns().size());
    texts[0] = QStringLiteral("合计");
    texts[1] = QString::number(m_billModel->rowCount());
    for (int c = 4; c <= 10; ++c)
        texts[c] = sumOf(m_billModel->rows(), c);
    m_billFooter->setTexts(texts);
}

// The 会员积分管理 page.

QWidget *TFormhygl::buildPointsPage()
{
    auto *page = new QWidget;
    m_pointsGrid = grid(page, QStringLiteral("pointsGrid"), m_memberModel,
                        {80, 70, 64, 40, 84, 96, 70, 64, 84, 64, 70, 60, 70, 90, 84});
    connect(m_pointsGrid, &QTableView::clicked, this, [this](const QModelIndex &i) { pointsMemberClicked(i.row()); });

    auto *info = new QGroupBox(QStringLiteral("会员信息"), page);
    auto *fields = new QFormLayout(info);
    const auto label = [info](const char *name) {
        auto *l = new QLabel(info);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(100);
        return l;
    };
    m_pointsCard = label("pointsCard");
    m_pointsName = label("pointsName");
    m_pointsHeld = label("pointsHeld");
    m_pointsConsumption = label("pointsConsumption");
    fields->addRow(QStringLiteral("会员卡号："), m_pointsCard);
    fields->addRow(QStringLiteral("会员姓名："), m_pointsName);
    fields->addRow(QStringLiteral("会员积分："), m_pointsHeld);
    fields->addRow(QStringLiteral("累计消费："), m_pointsConsumption);

    m_exchange = edit(QStringLiteral("exchange"), page);
    m_remaining = edit(QStringLiteral("remaining"), page, true);
    m_exchangeRemark = edit(QStringLiteral("exchangeRemark"), page);
    connect(m_exchange, &QLineEdit::textEdited, this, &TFormhygl::updateRemaining);
    auto *exchange = new QFormLayout;
    exchange->addRow(QStringLiteral("兑换积份："), keyboardField(m_exchange));
    exchange->addRow(QStringLiteral("剩余积分："), m_remaining);
    exchange->addRow(QStringLiteral("备注："), keyboardField(m_exchangeRemark));
    auto *ok = button(QStringLiteral("确定"), QStringLiteral("confirmExchange"), page);
    auto *quit = button(QStringLiteral("退出"), QStringLiteral("closePoints"), page);
    connect(ok, &QPushButton::clicked, this, &TFormhygl::confirmExchange);
    connect(quit, &QPushButton::clicked, this, &TFormhygl::closeRequested);

    // As the window always did: this page's 查询 runs the top-up records' search with that page's
    // keyword; its own keyword field is not read.
    m_pointsKeyword = edit(QStringLiteral("pointsKeyword"), page);
    auto *search = button(QStringLiteral("查询"), QStringLiteral("pointsSearch"), page);
    connect(search, &QPushButton::clicked, this, &TFormhygl::searchTopUps);

    auto *side = new QVBoxLayout;
    side->addWidget(info);
    side->addLayout(exchange);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    side->addLayout(buttons);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_pointsKeyword);
    bar->addWidget(search);
    side->addLayout(bar);
    side->addStretch(1);

    auto *h = new QHBoxLayout(page);
    h->addWidget(m_pointsGrid, 1);
    h->addLayout(side);
    return page;
}

void TFormhygl::pointsMemberClicked(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    const MemberRecord &m = m_shown[row];
    m_pointsCard->setText(m.cardNumber);
    m_pointsName->setText(m.name);
    m_heldPoints = m.points;
    m_pointsHeld->setText(m.points.toPlainString());
    m_pointsConsumption->setText(m.consumption.toString(2));
    updateRemaining();
}

void TFormhygl::updateRemaining()
{
    if (const std::optional<Decimal> typed = Decimal::parse(m_exchange->text()))
        m_remaining->setText((m_heldPoints - *typed).toPlainString());
}

void TFormhygl::confirmExchange()
{
    Decimal left;
    if (!m_messages.run(this, [&] { left = m_service.exchangePoints(m_pointsCard->text(), m_exchange->text(), m_exchangeRemark->text()); }))
        return;
    m_heldPoints = left;
    m_pointsHeld->setText(left.toPlainString());
    m_exchange->clear();
    m_remaining->clear();
    m_exchangeRemark->clear();
    // On the back office's page a successful exchange closes the settings window.
    if (m_desk == MemberService::Desk::BackOffice) {
        emit closeRequested();
        return;
    }
    const QString card = m_pointsCard->text();
    m_messages.run([&] {
        reloadMembers(m_current.id);
        for (int r = 0; r < m_shown.size(); ++r)
            if (m_shown[r].cardNumber == card)
                m_pointsGrid->selectRow(r);
    });
}

// What the pages share:

bool TFormhygl::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the short-name field builds it from the name.
    if (watched == m_initials && event->type() == QEvent::FocusIn)
        m_initials->setText(MemberService::initials(m_name->text()));
    // The down-arrow key looks the card up as Enter does.
    if (watched == m_topUpCard && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        lookUpCard();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace cy
