#include "operatorpage.h"

#include "formfields.h"

#include "widgets/inputdialog.h"
#include "widgets/messages.h"


#include "core/rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cy {

namespace {

QDoubleSpinBox *limit(const QString &name, double max, QWidget *parent)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setDecimals(2);
    s->setRange(0, max);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setAlignment(Qt::AlignRight);
    return s;
}

Decimal valueOf(const QDoubleSpinBox *s)
{
    return Decimal::parseOrZero(s->cleanText());
}

QString shown(Decimal d)
{
    return d.toString(2);
}

} // namespace

OperatorPage::OperatorPage(Database &db, const Session &session, Messages &messages, QWidget *parent)
    : QWidget(parent), m_db(db), m_session(session), m_messages(messages)
{
    setObjectName(QStringLiteral("operatorsPage"));
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("操作员用户信息录入"), this);
    auto *g = new QGridLayout(group);
    auto edit = [&](const QString &name) {
        auto *e = new QLineEdit(group);
        e->setObjectName(name);
        return e;
    };
    m_number = edit(QStringLiteral("number"));
    m_name = edit(QStringLiteral("name"));
    m_password = edit(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm = edit(QStringLiteral("confirm"));
    m_confirm->setEchoMode(QLineEdit::Password);
    m_job = new QComboBox(group);
    m_job->setObjectName(QStringLiteral("job"));
    m_job->setEditable(true);
    m_job->addItems({QStringLiteral("收银员"), QStringLiteral("大堂经理"), QStringLiteral("邻班"), QStringLiteral("经理"),
                     QStringLiteral("总经理"), QStringLiteral("仓管员"), QStringLiteral("财务")});
    m_job->setCurrentIndex(-1);
    m_status = new QComboBox(group);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->addItems({QStringLiteral("可用"), QStringLiteral("停用")});
    m_roundOff = limit(QStringLiteral("roundOffCap"), 999999.99, group);
    m_discount = limit(QStringLiteral("discountFloor"), 100, group);
    m_gift = limit(QStringLiteral("giftCap"), 999999.99, group);
    const QList<std::pair<const char *, QWidget *>> cells = {
        {"编号：", m_number}, {"姓名：", m_name},  {"密码：", m_password},           {"确认：", m_confirm},
        {"职务：", m_job},    {"状态：", m_status}, {"抹零金额上限：", m_roundOff}, {"打折底限（%）:", m_discount},
        {"赠送金额上限：", m_gift}};
    for (int i = 0; i < cells.size(); ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(cells[i].first), group), i / 4, (i % 4) * 2);
        g->addWidget(cells[i].second, i / 4, (i % 4) * 2 + 1);
    }
    // The 31 ticks in their four groups, in the order of the rights.
    auto *groups = new QHBoxLayout;
    QMap<QString, QVBoxLayout *> boxes;
    for (const rights::Right &r : rights::all()) {
        const QString groupName = QString::fromUtf8(r.group);
        if (!boxes.contains(groupName)) {
            auto *box = new QGroupBox(groupName, group);
            auto *layout = new QVBoxLayout(box);
            boxes.insert(groupName, layout);
            groups->addWidget(box);
        }
        auto *tick = new QCheckBox(QString::fromUtf8(r.caption), group);
        tick->setObjectName(QStringLiteral("right_") + QString::fromLatin1(r.code));
        boxes.value(groupName)->addWidget(tick);
        m_ticks.insert(QString::fromLatin1(r.code), tick);
    }
    for (QVBoxLayout *layout : std::as_const(boxes))
        layout->addStretch();
    g->addLayout(groups, 3, 0, 1, 8);
    v->addWidget(group);

    v->addLayout(formfields::toolRow(this, {
        {"保存", "save"}, {"修改", "modify"}, {"删除", "remove"}, {"查找", "find"}, {"刷新", "refresh"}}));
    connect(findChild<QPushButton *>(QStringLiteral("save")), &QPushButton::clicked, this, &OperatorPage::save);
    connect(findChild<QPushButton *>(QStringLiteral("modify")), &QPushButton::clicked, this, &OperatorPage::modify);
    connect(findChild<QPushButton *>(QStringLiteral("remove")), &QPushButton::clicked, this, &OperatorPage::remove);
    connect(findChild<QPushButton *>(QStringLiteral("find")), &QPushButton::clicked, this, &OperatorPage::find);
    connect(findChild<QPushButton *>(QStringLiteral("refresh")), &QPushButton::clicked, this, &OperatorPage::refresh);

    m_grid = new QTableWidget(0, 7, this);
    m_grid->setObjectName(QStringLiteral("operatorGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("职务"),
                                       QStringLiteral("是否可用"), QStringLiteral("抹零上限"), QStringLiteral("打折底限"),
                                       QStringLiteral("增送上限")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(m_grid, 1);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { loadRow(row); });

    formfields::enterMoves(m_number, m_name);
    formfields::enterMoves(m_name, m_password);
    formfields::enterMoves(m_password, m_confirm);
}

OperatorAdminService OperatorPage::service() const
{
    return OperatorAdminService(m_db, m_session);
}

bool OperatorPage::run(const std::function<void()> &operation)
{
    return formfields::runFocusing(m_messages, this, operation);
}

void OperatorPage::load()
{
    m_status->setCurrentIndex(0);
    m_keyword.clear();
    refresh();
}

OperatorRecord OperatorPage::typed() const
{
    OperatorRecord o;
    o.number = m_number->text();
    o.name = m_name->text();
    o.job = m_job->currentText();
    o.usable = m_status->currentIndex() == 0;
    o.roundOffCap = valueOf(m_roundOff);
    o.discountFloor = valueOf(m_discount);
    o.giftCap = valueOf(m_gift);
    for (auto it = m_ticks.cbegin(); it != m_ticks.cend(); ++it)
        if (it.value()->isChecked())
            o.rights.insert(it.key());
    return o;
}

void OperatorPage::show(const QList<OperatorRecord> &rows)
{
    m_rows = rows;
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const OperatorRecord &o = rows[r];
        const QStringList cells = {o.number, o.name, o.job, o.usable ? QStringLiteral("是") : QStringLiteral("否"),
                                   shown(o.roundOffCap), shown(o.discountFloor), shown(o.giftCap)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c >= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
}

void OperatorPage::save()
{
    if (!run([&] { service().add(typed(), m_password->text(), m_confirm->text()); }))
        return;
    // No message follows a save; the fields are emptied for the next operator.
    m_number->clear();
    m_name->clear();
    m_password->clear();
    m_confirm->clear();
    refresh();
}

void OperatorPage::modify()
{
    if (!run([&] { service().modify(typed()); }))
        return;
    m_messages.info(QStringLiteral("修改成功。"));
    refresh();
}

void OperatorPage::remove()
{
    if (!run([&] { service().remove(m_number->text(), m_name->text()); }))
        return;
    m_messages.info(QStringLiteral("删除成功。"));
    refresh();
}

void OperatorPage::find()
{
    QString keyword;
    if (InputDialog::ask(this, QStringLiteral("关键字查询"), QStringLiteral("输入用户名关键字查询"), keyword))
        search(keyword);
}

void OperatorPage::search(const QString &keyword)
{
    m_keyword = keyword;
    refresh();
}

void OperatorPage::refresh()
{
    run([&] { show(service().list(m_keyword)); });
}

void OperatorPage::loadRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const OperatorRecord &o = m_rows[row];
    m_number->setText(o.number);
    m_name->setText(o.name);
    m_job->setCurrentText(o.job);
    m_status->setCurrentIndex(o.usable ? 0 : 1);
    m_roundOff->setValue(o.roundOffCap.toString(2).toDouble());
    m_discount->setValue(o.discountFloor.toString(2).toDouble());
    m_gift->setValue(o.giftCap.toString(2).toDouble());
    QSet<QString> granted;
    run([&] { granted = service().rightsOf(o.number); });
    for (auto it = m_ticks.cbegin(); it != m_ticks.cend(); ++it)
        it.value()->setChecked(granted.contains(it.key()));
}

} // namespace cy
