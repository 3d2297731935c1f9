/*
 * Builds the settings dialog: a column of page buttons made from kPages, and a stack whose index 0
 * is the start picture and whose indexes 1 to 8 follow the Page enumeration. openPage checks the
 * page's right through OfficeAccess before it switches the stack and loads that page, so a page's
 * data is read again at each opening. The data page and the member page can close the dialog, the
 * data page also marking a restart. The house page passes the store name on and can send the stack
 * back to the start picture.
 */
#include "tformxtsz.h"

#include "datamanagementpage.h"
#include "employeepage.h"
#include "housesettingspage.h"
#include "menusetuppage.h"
#include "operatorpage.h"
#include "printerpage.h"
#include "tablesetuppage.h"

#include "formfields.h"
#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "ui/tformhygl.h"
#include "office/officeaccess.h"

#include "core/rights.h"
#include "core/session.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

namespace cy {

namespace {

// One page button: its caption, its object name and the right an operator needs to open the page.
struct PageButton
{
    const char *text;
    const char *name;
    // A reference to the right, so each entry points at a rights constant rather than holding a
    // copy of it.
    const QString &right;
};

// In the order of the Page enumeration after the start page.
const PageButton kPages[] = {
    {"餐台设置", "pageTables", rights::TablesSetup},   {"菜单设置", "pageMenu", rights::MenuSetup},
    {"员工设置", "pageEmployees", rights::Employees},  {"会员设置", "pageMembers", rights::Members},
    {"用户设置", "pageOperators", rights::Operators},  {"打印设置", "pagePrinters", rights::Printers},
    {"数据管理", "pageData", rights::DataManagement},  {"管理设置", "pageManagement", rights::HouseSettings},
};

} // namespace

TFormxtsz::TFormxtsz(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormxtsz"));
    setWindowTitle(QStringLiteral("系统设置"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    auto *body = new QHBoxLayout;
    QList<formfields::Tool> buttons;
    for (int i = 0; i < int(std::size(kPages)); ++i)
        buttons.append({kPages[i].text, kPages[i].name, [this, i] { openPage(Page(i + 1)); }});
    body->addWidget(formfields::pageColumn(this, buttons));

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    auto *start = new QLabel(m_pages);
    start->setObjectName(QStringLiteral("startPicture"));
    start->setAlignment(Qt::AlignCenter);
    start->setPixmap(QPixmap(ctx.paths().text() + QStringLiteral("/xtsz.bmp"))); // a missing picture leaves it empty
    m_pages->addWidget(start);
    // The tables page is added right after the start picture so that it sits at index 1. The
    // others are added below in Page order (Menu 2, Employees 3, Members 4, Operators 5, Printers
    // 6, Data 7, Management 8), and openPage and currentPage rely on that order.
    m_tablesPage = new TableSetupPage(ctx, m_pages);
    m_pages->addWidget(m_tablesPage);
    m_dataPage = new DataManagementPage(ctx, m_pages);
    connect(m_dataPage, &DataManagementPage::closeRequested, this, &QDialog::accept);
    connect(m_dataPage, &DataManagementPage::restartRequested, this, [this] {
        m_restartWanted = true;
        accept();
    });
    m_employeePage = new EmployeePage(ctx, m_pages);
    m_operatorPage = new OperatorPage(ctx, m_pages);
    m_printerPage = new PrinterPage(ctx, m_pages);
    m_housePage = new HouseSettingsPage(ctx, m_pages);
    connect(m_housePage, &HouseSettingsPage::storeNameChanged, this, &TFormxtsz::storeNameChanged);
    connect(m_housePage, &HouseSettingsPage::startPageRequested, this, [this] { m_pages->setCurrentIndex(Start); });
    m_memberPage = new TFormhygl(ctx, m_pages);
    // Clearing the window flags makes the member window a plain child widget inside the stack
    // instead of a window of its own.
    m_memberPage->setWindowFlags(Qt::Widget);
    m_memberPage->setObjectName(QStringLiteral("membersPage"));
    connect(m_memberPage, &TFormhygl::closeRequested, this, &QDialog::accept);
    m_menuPage = new MenuSetupPage(ctx, m_pages);
    for (QWidget *page : std::initializer_list<QWidget *>{m_menuPage, m_employeePage, m_memberPage, m_operatorPage,
                                                          m_printerPage, m_dataPage, m_housePage})
        m_pages->addWidget(page);
    body->addWidget(m_pages, 1);
    outer->addLayout(body, 1);

    auto *status = new QStatusBar(this);
    auto *op = new QLabel(QStringLiteral("操作员：") + ctx.session().op().name, status);
    op->setObjectName(QStringLiteral("operator"));
    status->addWidget(op);
    outer->addWidget(status);
    resize(1100, 700);
}

TFormxtsz::~TFormxtsz() = default;

bool TFormxtsz::openPage(Page page)
{
    // Start and PageCount have no button and no right, so they are refused along with any value
    // outside the range.
    if (page <= Start || page >= PageCount)
        return false;
    // kPages is indexed from the first real page: Members (4) checks kPages[3], that is
    // rights::Members. When the check fails, the stack stays on the page it showed.
    if (!m_ctx.messages().run([&] { m_ctx.service<OfficeAccess>().require(kPages[page - 1].right); }))
        return false;
    m_pages->setCurrentIndex(page);
    switch (page) {
    case Tables: m_tablesPage->load(); break;
    case Menu: m_menuPage->load(); break;
    case Employees: m_employeePage->load(); break;
    case Members: m_memberPage->openAsPage(); break;
    case Operators: m_operatorPage->load(); break;
    case Printers: m_printerPage->load(); break;
    case Data: m_dataPage->load(); break;
    // Management is shown as it stands, with nothing reloaded here.
    default: break;
    }
    return true;
}

TFormxtsz::Page TFormxtsz::currentPage() const
{
    // The stack index is the Page value because the pages were added in enumeration order.
    return Page(m_pages->currentIndex());
}

} // namespace cy
