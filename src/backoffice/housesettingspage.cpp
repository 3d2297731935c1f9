/*
 * Builds the settings page as three buttons above a tab widget whose tab bar is hidden, so the
 * buttons alone switch between an empty first tab, the store form and the switch ticks. Showing a
 * tab first reads its values from HouseSettingsService and fills the fields; saving reads the
 * fields back in the same order and hands them to the service. Each service call runs through
 * messages().run, and a false return stops the method before any field, tab or message changes.
 * The switches read last are kept in m_switches, so a save changes only their on flags, which are
 * matched to the ticks by position.
 */
#include "housesettingspage.h"

#include "widgets/appcontext.h"
#include "widgets/helpwindow.h"
#include "widgets/messages.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace cy {

namespace {

// Auto-default is off so Enter in a store field never presses a button; the 96 by 32 minimum is
// raised to 120 by 40 for the top row.
QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumSize(96, 32);
    return b;
}

// Captions and object names pair up by index. The loop below and showStore and saveStore count
// eight entries in each array.
const char *const kStoreCaptions[] = {"企业名称：", "联系电话：", "传真：", "联系地址：",
                                      "法人代表：", "公司账号：", "Email:",   "网址："};
const char *const kStoreNames[] = {"storeName", "storePhone", "storeFax", "storeAddress",
                                   "storeOwner", "storeAccount", "storeEmail", "storeWebsite"};

} // namespace

HouseSettingsPage::HouseSettingsPage(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_helpFile(ctx.paths().file(QStringLiteral("help.html")))
{
    setObjectName(QStringLiteral("managementPage"));
    auto *v = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    auto *store = button(QStringLiteral("企业资料"), QStringLiteral("showStore"), this);
    auto *switchesButton = button(QStringLiteral("参数设置"), QStringLiteral("showSwitches"), this);
    auto *help = button(QStringLiteral("使用帮助"), QStringLiteral("help"), this);
    for (QPushButton *b : {store, switchesButton, help}) {
        b->setMinimumSize(120, 40);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    v->addLayout(buttons);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->tabBar()->hide(); // the buttons choose the tab
    // Tab index 0 is an empty page, the one Empty names, so the enum values match the tab order.
    // This page shows until a button is pressed, and again after 退 出.
    m_tabs->addTab(new QWidget(m_tabs), QString());

    auto *storeTab = new QWidget(m_tabs);
    storeTab->setObjectName(QStringLiteral("storeTab"));
    auto *g = new QGridLayout(storeTab);
    // Row i holds caption i and field i, so m_storeFields keeps the order that showStore and
    // saveStore rely on.
    for (int i = 0; i < 8; ++i) {
        auto *field = new QLineEdit(storeTab);
        field->setObjectName(QString::fromLatin1(kStoreNames[i]));
        field->setMinimumWidth(360);
        g->addWidget(new QLabel(QString::fromUtf8(kStoreCaptions[i]), storeTab), i, 0, Qt::AlignRight);
        g->addWidget(field, i, 1);
        m_storeFields << field;
    }
    auto *storeButtons = new QHBoxLayout;
    auto *ok = button(QStringLiteral("确 定"), QStringLiteral("saveStore"), storeTab);
    auto *leave = button(QStringLiteral("退 出"), QStringLiteral("leaveStore"), storeTab);
    storeButtons->addStretch();
    storeButtons->addWidget(ok);
    storeButtons->addWidget(leave);
    // The buttons take row 8 across both columns; the stretch on row 9 and column 2 keeps the form
    // packed at the top left.
    g->addLayout(storeButtons, 8, 0, 1, 2);
    g->setRowStretch(9, 1);
    g->setColumnStretch(2, 1);
    m_tabs->addTab(storeTab, QStringLiteral("企业资料"));

    auto *switchesTab = new QWidget(m_tabs);
    switchesTab->setObjectName(QStringLiteral("switchesTab"));
    auto *sv = new QVBoxLayout(switchesTab);
    // Only code and caption are used here: each tick is named switch_ plus the code, for example
    // switch_fastmode. Ticks are matched to the service's switches by list position, not by code.
    const QList<SwitchSetting> captions = {
        {QStringLiteral("fastmode"), {}, QStringLiteral("前台营业是否进入快餐模式："), false},
        {QStringLiteral("autoclick"), {}, QStringLiteral("开单后是否自动进入点单页面："), false},
        {QStringLiteral("zscz"), {}, QStringLiteral("前台销售是否允许赠送操作"), false},
        {QStringLiteral("updj"), {}, QStringLiteral("前台销售是否允许改价操作"), false},
        {QStringLiteral("mdmode"), {}, QStringLiteral("收银结账时是否允许免单操作"), false},
        {QStringLiteral("gzgn"), {}, QStringLiteral("收银结账时是否允许挂账操作"), false},
        {QStringLiteral("zkgn"), {}, QStringLiteral("收银结账时是否允许折扣操作"), false},
        {QStringLiteral("zdxf"), {}, QStringLiteral("结账时计入最低消费"), false}};
    for (const SwitchSetting &s : captions) {
        auto *tick = new QCheckBox(s.caption, switchesTab);
        tick->setObjectName(QStringLiteral("switch_") + s.code);
        sv->addWidget(tick);
        m_ticks << tick;
    }
    auto *switchButtons = new QHBoxLayout;
    auto *okSwitches = button(QStringLiteral("确定"), QStringLiteral("saveSwitches"), switchesTab);
    auto *cancel = button(QStringLiteral("取消"), QStringLiteral("cancelSwitches"), switchesTab);
    switchButtons->addStretch();
    switchButtons->addWidget(okSwitches);
    switchButtons->addWidget(cancel);
    sv->addLayout(switchButtons);
    sv->addStretch();
    m_tabs->addTab(switchesTab, QStringLiteral("相关设置"));
    v->addWidget(m_tabs, 1);

    connect(store, &QPushButton::clicked, this, &HouseSettingsPage::showStore);
    connect(switchesButton, &QPushButton::clicked, this, &HouseSettingsPage::showSwitches);
    // If the help window cannot open, the file's path is shown with native separators.
    connect(help, &QPushButton::clicked, this, [this] {
        if (!HelpWindow::open(m_helpFile, this))
            m_ctx.messages().info(QStringLiteral("无法打开帮助文件：%1").arg(QDir::toNativeSeparators(m_helpFile)));
    });
    connect(ok, &QPushButton::clicked, this, &HouseSettingsPage::saveStore);
    // 退 出 only returns to the empty tab; the fields keep what was typed until showStore fills them
    // again.
    connect(leave, &QPushButton::clicked, this, [this] { m_tabs->setCurrentIndex(Empty); });
    connect(okSwitches, &QPushButton::clicked, this, &HouseSettingsPage::saveSwitches);
    // 取消 writes nothing; the click is passed on as the signal for the settings window.
    connect(cancel, &QPushButton::clicked, this, &HouseSettingsPage::startPageRequested);
}

HouseSettingsService HouseSettingsPage::service() const
{
    return m_ctx.service<HouseSettingsService>();
}

void HouseSettingsPage::showStore()
{
    StoreRecord s;
    // On a failed read, the fields and the current tab stay as they were.
    if (!m_ctx.messages().run([&] { s = service().store(); }))
        return;
    const QStringList values = {s.name, s.phone, s.fax, s.address, s.owner, s.account, s.email, s.website};
    // `values` follows the order of kStoreNames, so field i gets the matching member.
    for (int i = 0; i < 8; ++i)
        m_storeFields[i]->setText(values[i]);
    m_tabs->setCurrentIndex(StoreTab);
}

void HouseSettingsPage::saveStore()
{
    // The braces follow StoreRecord's member order, the same order showStore reads: name, phone,
    // fax, address, owner, account, email, website.
    const StoreRecord s{m_storeFields[0]->text(), m_storeFields[1]->text(), m_storeFields[2]->text(),
                        m_storeFields[3]->text(), m_storeFields[4]->text(), m_storeFields[5]->text(),
                        m_storeFields[6]->text(), m_storeFields[7]->text()};
    if (!m_ctx.messages().run([&] { service().saveStore(s); }))
        return;
    // The signal and the message come only after a save that did not fail.
    emit storeNameChanged(s.name);
    m_ctx.messages().info(QStringLiteral("修改成功。"));
}

void HouseSettingsPage::showSwitches()
{
    if (!m_ctx.messages().run([&] { m_switches = service().switches(); }))
        return;
    // Stops at the shorter of the two lists, so any extra switches or ticks are left untouched.
    for (int i = 0; i < m_switches.size() && i < m_ticks.size(); ++i)
        m_ticks[i]->setChecked(m_switches[i].on);
    m_tabs->setCurrentIndex(SwitchesTab);
}

void HouseSettingsPage::saveSwitches()
{
    // If 参数设置 was never opened, the switches are read first so the service gets complete settings
    // rather than bare flags; a failed read stops the save.
    if (m_switches.isEmpty() && !m_ctx.messages().run([&] { m_switches = service().switches(); }))
        return;
    // A copy is changed, so m_switches keeps the values as last read from the service.
    QList<SwitchSetting> settings = m_switches;
    for (int i = 0; i < settings.size() && i < m_ticks.size(); ++i)
        settings[i].on = m_ticks[i]->isChecked();
    if (!m_ctx.messages().run([&] { service().saveSwitches(settings); }))
        return;
    m_ctx.messages().info(QStringLiteral("设置成功。"));
}

} // namespace cy
