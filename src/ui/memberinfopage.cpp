/*
 * A member maintenance page: a form for one member's fields above a row of buttons, a grid of
 * members and a totals footer. reload fetches every member from MemberService into m_all. filter
 * then keeps the matching members in m_shown and the grid's rows, in the same order, so a grid row
 * indexes m_shown. Clicking a row copies that member into m_current and the form. Saving overlays
 * the form onto m_current, stores the result and reloads, selecting the saved ID. A stored
 * password appears only as a mask and is sent only when it has been typed over or emptied.
 */
#include "memberinfopage.h"

#include "memberparts.h"

#include "widgets/footerrow.h"
#include "widgets/inputdialog.h"
#include "widgets/messages.h"
#include "widgets/optionaldateedit.h"
#include "widgets/textkeyboard.h"
#include "widgets/texttablemodel.h"

#include "core/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

using namespace memberui;

namespace {

// What the password fields show for a card whose password is set: never the password itself.
const QString &passwordMask()
{
    // Eight bullet characters. The textEdited handler strips this character, so the mask never
    // becomes part of a typed password.
    static const QString mask(8, QChar(0x2022));
    return mask;
}

// Member grid columns holding amounts: 当前积分, 累计消费, 卡内金额.
const QSet<int> kMemberAmounts{7, 10, 12};

// Shows a stored value in a pick list; one that is not among its items is added, so that nothing
// the back office wrote is lost on the next save.
void setPick(QComboBox *c, const QString &text)
{
    // An empty stored value leaves nothing chosen, instead of letting the list fall on its first
    // item.
    if (text.isEmpty()) {
        c->setCurrentIndex(-1);
        return;
    }
    // A level such as one written by the back office is appended, so currentText() returns it
    // unchanged when the member is saved.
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
    // Values are compared and added trimmed, and the list grows as it is checked, so duplicates
    // are dropped. For example, usual [可用, 不可用] with data [" 可用", "停用", "停用"] gives [可用, 不可用, 停用].
    for (const QString &v : inData)
        if (!v.trimmed().isEmpty() && !usual.contains(v.trimmed()))
            usual << v.trimmed();
    return usual;
}

} // namespace

MemberInfoPage::MemberInfoPage(MemberService &service, Messages &messages, const Clock &clock, bool backOffice,
                               QWidget *parent)
    : QWidget(parent), m_service(service), m_messages(messages), m_clock(clock)
{
    // kMemberAmounts tells the model which columns (7, 10, 12) hold amounts.
    m_model = new TextTableModel(MemberService::memberColumns(), kMemberAmounts, this);
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(6);

    m_card = edit(QStringLiteral("card"), this);
    m_name = edit(QStringLiteral("name"), this);
    m_initials = edit(QStringLiteral("initials"), this);
    // The event filter watches this field so that focusing it rebuilds the initials; see
    // eventFilter.
    m_initials->installEventFilter(this);
    m_sex = pickList(QStringLiteral("sex"), {QStringLiteral("男"), QStringLiteral("女")}, this);
    m_birthday = datePicker(QStringLiteral("birthday"), this);
    m_phone = edit(QStringLiteral("phone"), this);
    m_level = pickList(QStringLiteral("level"), kLevels, this);
    m_points = amountField(QStringLiteral("points"), this);
    m_validUntil = datePicker(QStringLiteral("validUntil"), this);
    m_status = pickList(QStringLiteral("status"), kStates, this);
    m_cardType = pickList(QStringLiteral("cardType"), {QStringLiteral("折扣卡"), QStringLiteral("储值卡"), QStringLiteral("计次卡")}, this);
    m_innerCode = edit(QStringLiteral("innerCode"), this);
    m_remark = edit(QStringLiteral("remark"), this);
    m_password = edit(QStringLiteral("password"), this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password2 = edit(QStringLiteral("password2"), this);
    m_password2->setEchoMode(QLineEdit::Password);
    // Typing into a field that shows the mask replaces the mask: the dots never become part of a
    // new password.
    for (QLineEdit *f : {m_password, m_password2})
        connect(f, &QLineEdit::textEdited, f, [f](const QString &text) {
            // Typing after the mask yields mask plus the new character. Removing the bullets
            // leaves only what was typed, e.g. "••••••••a" becomes "a".
            if (text.contains(passwordMask().at(0)))
                f->setText(QString(text).remove(passwordMask().at(0)));
        });
    m_perPoint = amountField(QStringLiteral("perPoint"), this);
    m_perPoint->setMaximumWidth(70);
    m_discount = new QCheckBox(QStringLiteral("是否享受折扣"), this);
    m_discount->setObjectName(QStringLiteral("discount"));
    m_autoPoints = new QCheckBox(QStringLiteral("是否自动积分"), this);
    m_autoPoints->setObjectName(QStringLiteral("autoPoints"));

    // Each caption goes in an even grid column and its field in the next odd one. Logical column 3
    // therefore uses grid columns 6 and 7, which is why the ratio row spans 8 columns.
    const auto put = [&](int row, int col, const char *caption, QWidget *w) {
        form->addWidget(new QLabel(QString::fromUtf8(caption), this), row, col * 2, Qt::AlignRight);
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
    ratio->addWidget(new QLabel(QStringLiteral("兑比："), this));
    ratio->addWidget(m_perPoint);
    ratio->addWidget(new QLabel(QStringLiteral("元"), this));
    ratio->addWidget(new QLabel(QStringLiteral("(每积一分消费金额)"), this));
    ratio->addSpacing(16);
    ratio->addWidget(m_discount);
    ratio->addWidget(m_autoPoints);
    ratio->addStretch(1);
    form->addLayout(ratio, 4, 0, 1, 8);

    auto *buttons = new QHBoxLayout;
    // The order of this array matters: the connections below address the buttons by index b[0] to
    // b[5].
    const std::pair<const char *, const char *> names[] = {{"新建", "newMember"}, {"保存", "save"},   {"删除", "remove"},
                                                           {"查询", "search"},    {"导出", "export"}, {"刷新", "refresh"}};
    QList<QPushButton *> b;
    for (const auto &[text, name] : names) {
        b << button(QString::fromUtf8(text), QString::fromLatin1(name), this);
        buttons->addWidget(b.last());
    }
    buttons->addStretch(1);
    connect(b[0], &QPushButton::clicked, this, &MemberInfoPage::newMember);
    connect(b[1], &QPushButton::clicked, this, &MemberInfoPage::saveMember);
    connect(b[2], &QPushButton::clicked, this, &MemberInfoPage::removeMember);
    connect(b[3], &QPushButton::clicked, this, &MemberInfoPage::searchMembers);
    connect(b[4], &QPushButton::clicked, this, &MemberInfoPage::exportMembers);
    connect(b[5], &QPushButton::clicked, this, &MemberInfoPage::refreshMembers);

    m_grid = grid(this, QStringLiteral("memberGrid"), m_model, memberGridWidths());
    m_footer = new FooterRow(m_grid, this);
    m_footer->setObjectName(QStringLiteral("memberFooter"));
    m_footer->setColours(QColor(255, 255, 160), Qt::black);
    // The row number indexes m_shown directly, which holds because filter builds the grid rows and
    // m_shown in the same order.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) { memberClicked(i.row()); });

    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    v->addWidget(m_grid, 1);
    v->addWidget(m_footer);

    if (backOffice) {
        // On the back office's page a ratio of 0 becomes 1 as it is typed; an empty one stays.
        connect(m_perPoint, &QLineEdit::textChanged, this, [this](const QString &text) {
            // Only a field holding exactly "0" (after trimming) is rewritten. Text such as "0.5"
            // is kept.
            if (text.trimmed() == QLatin1String("0"))
                m_perPoint->setText(QStringLiteral("1"));
        });
    }
    // A new member's form: no birthday, a card valid for a year.
    fillForm(m_current);
}

void MemberInfoPage::reload(qint64 select)
{
    // m_current is left as it was; reload only refreshes the list and the pick choices.
    m_all = m_service.list();
    // The levels and states the members hold are offered too, so a member is saved as it was.
    QStringList levels, states;
    for (const MemberRecord &m : std::as_const(m_all)) {
        levels << m.level;
        states << m.status;
    }
    // A list with nothing chosen stays that way. Otherwise the same text is looked up among the
    // new items, and if it is no longer there, nothing is chosen.
    const auto refill = [](QComboBox *c, const QStringList &items) {
        const QString current = c->currentText();
        const int index = c->currentIndex();
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(index < 0 ? -1 : c->findText(current));
    };
    refill(m_level, choicesWith(kLevels, levels));
    refill(m_status, choicesWith(kStates, states));
    // Reloading always shows every member, dropping any keyword from an earlier search.
    filter(QString());
    // A select of 0 skips the loop. Otherwise the row with that ID is selected and loaded into the
    // form.
    for (int r = 0; select && r < m_shown.size(); ++r)
        if (m_shown[r].id == select) {
            m_grid->selectRow(r);
            memberClicked(r);
        }
}

void MemberInfoPage::filter(const QString &keyword)
{
    m_shown.clear();
    QList<QStringList> rows;
    for (const MemberRecord &m : std::as_const(m_all)) {
        // The texts are built once per member and used both for matching and as the grid row.
        QStringList texts = MemberService::memberTexts(m);
        if (!MemberService::matches(texts, keyword))
            continue;
        m_shown.append(m);
        rows.append(std::move(texts));
    }
    m_model->setRows(std::move(rows));
    updateFooter();
}

void MemberInfoPage::updateFooter()
{
    // One cell per column: column 0 holds the label, column 1 the count of members shown, and
    // column 12 the sum of that column over the shown rows.
    QStringList texts(MemberService::memberColumns().size());
    texts[0] = QStringLiteral("合计");
    texts[1] = QString::number(m_shown.size());
    texts[12] = sumOf(m_model->rows(), 12);
    m_footer->setTexts(texts);
}

void MemberInfoPage::memberClicked(int row)
{
    // A row outside m_shown, such as -1 from an invalid index, is ignored.
    if (row < 0 || row >= m_shown.size())
        return;
    m_current = m_shown[row];
    fillForm(m_current);
}

void MemberInfoPage::fillForm(const MemberRecord &m)
{
    m_card->setText(m.cardNumber);
    m_name->setText(m.name);
    m_initials->setText(m.initials);
    setPick(m_sex, m.sex);
    m_birthday->setValue(m.birthday);
    m_phone->setText(m.phone);
    setPick(m_level, m.level);
    // A new member (id 0) shows empty points and an empty ratio rather than 0.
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
    // The confirmation field mirrors the first field, so a form left untouched passes saveMember's
    // comparison.
    m_password2->setText(m_password->text());
    m_perPoint->setText(m.id ? m.perPoint.toPlainString() : QString());
    m_discount->setChecked(m.discount);
    m_autoPoints->setChecked(m.autoPoints);
}

MemberRecord MemberInfoPage::formRecord() const
{
    // Starting from m_current carries over the id, hasPassword and any field the form does not
    // show.
    MemberRecord m = m_current;
    m.cardNumber = m_card->text();
    m.name = m_name->text();
    // An empty or blank initials field is derived from the name.
    m.initials = m_initials->text().trimmed().isEmpty() ? MemberService::initials(m_name->text()) : m_initials->text();
    m.sex = m_sex->currentText();
    m.birthday = m_birthday->value();
    m.phone = m_phone->text();
    m.level = m_level->currentText();
    // Text that does not parse is stored as zero.
    m.points = Decimal::parseOrZero(m_points->text());
    m.validUntil = m_validUntil->value();
    m.status = m_status->currentText();
    m.cardType = m_cardType->currentText();
    m.innerCode = m_innerCode->text();
    m.remark = m_remark->text();
    // The password counts as changed when the field differs from what fillForm put there. An
    // untouched mask is unchanged. Emptying a set password is a change with an empty password. An
    // empty field with no stored password is unchanged.
    m.passwordChanged = m_password->text() != (m.hasPassword ? passwordMask() : QString());
    m.password = m.passwordChanged ? m_password->text() : QString();
    m.perPoint = Decimal::parseOrZero(m_perPoint->text());
    // perPointBlank separates an empty field from a typed 0; both give perPoint 0.
    m.perPointBlank = m_perPoint->text().trimmed().isEmpty();
    m.discount = m_discount->isChecked();
    m.autoPoints = m_autoPoints->isChecked();
    return m;
}

void MemberInfoPage::newMember()
{
    m_current = MemberRecord();
    fillForm(m_current);
    m_grid->clearSelection();
    m_card->setFocus();
}

void MemberInfoPage::saveMember()
{
    // Checked before the record is built. Two untouched masks compare equal and pass.
    if (m_password->text() != m_password2->text()) {
        m_messages.info(QStringLiteral("两次输入的口令不相同。"));
        m_password2->setFocus();
        m_password2->selectAll();
        return;
    }
    const MemberRecord m = formRecord();
    // save returns the stored record, and its id selects the row after reload, so a new member is
    // shown under its new ID.
    m_messages.run(this, [&] { reload(m_service.save(m).id); });
}

void MemberInfoPage::removeMember()
{
    // Id 0 is a member not yet saved, so there is nothing to delete.
    if (m_current.id == 0)
        return;
    if (!m_messages.question(QStringLiteral("确实要删除这条记录吗?")))
        return;
    // The form is cleared and the list reloaded only when the removal ran without failing.
    if (m_messages.run([this] { m_service.remove(m_current.id); })) {
        m_current = MemberRecord();
        fillForm(m_current);
        m_messages.run([this] { reload(); });
    }
}

void MemberInfoPage::searchMembers()
{
    QString keyword;
    // Cancelling the dialog keeps the current filter.
    if (!InputDialog::ask(this, QStringLiteral("关键字查询"), QStringLiteral("输入会员资料关键字查询"), keyword))
        return;
    // The search filters the members already held in m_all; nothing is fetched again.
    filter(keyword.trimmed());
}

void MemberInfoPage::exportMembers()
{
    QFileDialog dialog(this, QStringLiteral("导出"));
    dialog.setObjectName(QStringLiteral("exportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("excel表格 (*.xlsx)"));
    dialog.selectFile(QStringLiteral("文件命名"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The chosen path goes through exportFileName before writing. Only the members the current
    // filter shows are exported.
    const QString file = MemberService::exportFileName(dialog.selectedFiles().constFirst());
    m_messages.run([&] { MemberService::exportMembers(file, m_shown); });
}

void MemberInfoPage::refreshMembers()
{
    // The form is cleared to a new member before reloading, so no stale m_current remains
    // selected.
    m_current = MemberRecord();
    fillForm(m_current);
    m_messages.run([this] { reload(); });
}

void MemberInfoPage::showCurrent()
{
    // Refilling from m_current throws away any edits not yet saved.
    fillForm(m_current);
}

bool MemberInfoPage::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the short-name field builds it from the name.
    if (watched == m_initials && event->type() == QEvent::FocusIn)
        m_initials->setText(MemberService::initials(m_name->text()));
    return QWidget::eventFilter(watched, event);
}

} // namespace cy
