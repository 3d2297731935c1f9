/*
 * Builds the warehouse management window: a bold button bar made from kButtons, a stacked widget
 * with one page per Page value plus a start picture, and a status bar showing the operator's name.
 * A button click goes to openPage(). openPage() checks the button's right through OfficeAccess,
 * switches the stack to the page, then calls that page's open(). Stack index and Page value stay
 * equal because the pages are added in Page order, which is what currentPage() and page() rely on.
 * Each page that emits exitRequested goes back to the start picture.
 */
#include "tckglform.h"

#include "goodspage.h"
#include "returnpage.h"
#include "stockinpage.h"
#include "stockoutpage.h"
#include "stockquerypage.h"
#include "stocktakepage.h"
#include "supplierpage.h"
#include "warehousepage.h"
#include "warehousesummarypage.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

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

// Ties each bar button's caption and object name to the right it needs and the page it opens;
// openPage() looks entries up by page.
struct PageButton
{
    const char *text;
    const char *name;
    // The right is held by reference to a rights constant, not copied.
    const QString &right;
    Tckglform::Page page;
};

// In the order of the button bar.
const PageButton kButtons[] = {
    {"采购入库", "pageStockIn", rights::StockIn, Tckglform::StockIn},
    {"采购退货", "pageReturns", rights::SupplierReturns, Tckglform::Returns},
    {"领料出库", "pageStockOut", rights::StockOut, Tckglform::StockOut},
    {"库存查询", "pageStockQuery", rights::StockQueries, Tckglform::StockQuery},
    {"库存盘点", "pageStockTake", rights::StockTake, Tckglform::StockTake},
    {"商品设置", "pageGoods", rights::Goods, Tckglform::Goods},
    {"供货商设置", "pageSuppliers", rights::Suppliers, Tckglform::Suppliers},
    {"往来账目", "pageAccounts", rights::SupplierAccounts, Tckglform::Accounts},
    {"仓库设置", "pageWarehouses", rights::Warehouses, Tckglform::Warehouses},
};

} // namespace

Tckglform::Tckglform(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Tckglform"));
    setWindowTitle(QStringLiteral("仓库管理"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pageButtons"));
    bar->setProperty("panel", true);
    auto *bh = new QHBoxLayout(bar);
    for (const PageButton &b : kButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), bar);
        button->setObjectName(QLatin1String(b.name));
        button->setAutoDefault(false);
        button->setMinimumSize(96, 40);
        QFont f = button->font();
        f.setBold(true);
        button->setFont(f);
        bh->addWidget(button);
        // The page is captured by value, so each button opens its own entry's page.
        connect(button, &QPushButton::clicked, this, [this, page = b.page] { openPage(page); });
    }
    bh->addStretch();
    outer->addWidget(bar);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    // The slots are indexed by Page and added to the stack in index order, which makes stack index
    // equal the Page value; every slot below PageCount is assigned before the loop.
    QWidget *pages[PageCount] = {};
    m_goods = new GoodsPage(ctx, m_pages);
    m_warehouses = new WarehousePage(ctx, m_pages);
    m_suppliers = new SupplierPage(ctx, m_pages);
    pages[Goods] = m_goods;
    pages[Warehouses] = m_warehouses;
    pages[Suppliers] = m_suppliers;
    m_stockIn = new StockInPage(ctx, m_pages);
    pages[StockIn] = m_stockIn;
    m_stockOut = new StockOutPage(ctx, m_pages);
    pages[StockOut] = m_stockOut;
    m_returns = new ReturnPage(ctx, m_pages);
    pages[Returns] = m_returns;
    m_stockTake = new StockTakePage(ctx, m_pages);
    pages[StockTake] = m_stockTake;
    m_stockQuery = new StockQueryPage(ctx, m_pages);
    pages[StockQuery] = m_stockQuery;
    m_accounts = new WarehouseSummaryPage(ctx, m_pages);
    pages[Accounts] = m_accounts;
    auto *start = new QLabel(m_pages);
    start->setObjectName(QStringLiteral("startPicture"));
    start->setAlignment(Qt::AlignCenter);
    start->setPixmap(QPixmap(ctx.paths().text() + QStringLiteral("/ckgl.bmp"))); // a missing picture leaves it empty
    pages[Start] = start;
    for (QWidget *p : pages)
        m_pages->addWidget(p);
    m_pages->setCurrentIndex(Start);
    outer->addWidget(m_pages, 1);
    // A page's 退出 only switches back to the start picture; the page is not reset, and reopening it
    // runs its open() again.
    connect(m_warehouses, &WarehousePage::exitRequested, this, &Tckglform::showStart);
    connect(m_suppliers, &SupplierPage::exitRequested, this, &Tckglform::showStart);
    connect(m_stockIn, &StockInPage::exitRequested, this, &Tckglform::showStart);
    connect(m_stockOut, &StockOutPage::exitRequested, this, &Tckglform::showStart);
    connect(m_returns, &ReturnPage::exitRequested, this, &Tckglform::showStart);
    connect(m_stockTake, &StockTakePage::exitRequested, this, &Tckglform::showStart);
    connect(m_stockQuery, &StockQueryPage::exitRequested, this, &Tckglform::showStart);
    connect(m_accounts, &WarehouseSummaryPage::exitRequested, this, &Tckglform::showStart);

    auto *status = new QStatusBar(this);
    auto *label = new QLabel(QStringLiteral("操作人："), status);
    label->setObjectName(QStringLiteral("operatorCaption"));
    auto *op = new QLabel(ctx.session().op().name, status);
    op->setObjectName(QStringLiteral("operator"));
    op->setMinimumWidth(120);
    status->addWidget(label);
    status->addWidget(op);
    outer->addWidget(status);
    resize(1100, 720);
}

Tckglform::~Tckglform() = default;

bool Tckglform::openPage(Page page)
{
    // Start has no button, so openPage(Start) finds none and returns false without changing the
    // page.
    const PageButton *button = nullptr;
    for (const PageButton &b : kButtons)
        if (b.page == page)
            button = &b;
    if (!button)
        return false;
    // If the right is refused, run reports it and returns false, and the current page stays as it
    // was.
    if (!m_ctx.messages().run([&] { m_ctx.service<OfficeAccess>().require(button->right); }))
        return false;
    // The stack switches before the page's open() runs, so the page shows even if its loading
    // fails.
    m_pages->setCurrentIndex(page);
    switch (page) {
    case Goods: m_goods->open(); break;
    case Warehouses: m_warehouses->open(); break;
    case Suppliers: m_suppliers->open(); break;
    case StockIn: m_stockIn->open(); break;
    case StockOut: m_stockOut->open(); break;
    case Returns: m_returns->open(); break;
    case StockTake: m_stockTake->open(); break;
    case StockQuery: m_stockQuery->open(); break;
    case Accounts: m_accounts->open(); break;
    default: break;
    }
    return true;
}

Tckglform::Page Tckglform::currentPage() const
{
    // This works only because stack indexes equal Page values.
    return Page(m_pages->currentIndex());
}

void Tckglform::showStart()
{
    m_pages->setCurrentIndex(Start);
}

QWidget *Tckglform::page(Page page) const
{
    return m_pages->widget(page);
}

} // namespace cy
