#pragma once

// The warehouse window (caption "仓库管理"): nine buttons across the top, each opening its page
// only for an operator with the page's right, the ten pages in their fixed order in one stack,
// and the status bar "操作人：" with the operator's name. It opens on the blank page 9, which shows
// text/ckgl.bmp of the program folder; every 退出 returns there. The goods, warehouse and
// supplier pages, the document pages, the stock query and the summaries are each a page class.

#include <QDialog>

class QStackedWidget;

namespace cy {

class AppContext;
class GoodsPage;
class ReturnPage;
class StockInPage;
class StockOutPage;
class StockQueryPage;
class StockTakePage;
class SupplierPage;
class WarehousePage;
class WarehouseSummaryPage;

class Tckglform : public QDialog
{
    Q_OBJECT

public:
    enum Page { Goods, Warehouses, StockIn, Returns, StockOut, StockQuery, StockTake, Suppliers, Accounts, Start, PageCount };

    Tckglform(AppContext &ctx, QWidget *parent = nullptr);
    ~Tckglform() override;

    // A page button: the page opens (and reads its data) only with its right. False when refused.
    bool openPage(Page page);
    Page currentPage() const;
    // The blank page, as every 退出 shows it.
    void showStart();
    QWidget *page(Page page) const;

    GoodsPage *goodsPage() const { return m_goods; }
    WarehousePage *warehousePage() const { return m_warehouses; }
    SupplierPage *supplierPage() const { return m_suppliers; }
    StockInPage *stockInPage() const { return m_stockIn; }
    StockOutPage *stockOutPage() const { return m_stockOut; }
    ReturnPage *returnPage() const { return m_returns; }
    StockTakePage *stockTakePage() const { return m_stockTake; }
    StockQueryPage *stockQueryPage() const { return m_stockQuery; }
    WarehouseSummaryPage *accountsPage() const { return m_accounts; }

private:
    AppContext &m_ctx;
    QStackedWidget *m_pages = nullptr;
    GoodsPage *m_goods = nullptr;
    WarehousePage *m_warehouses = nullptr;
    SupplierPage *m_suppliers = nullptr;
    StockInPage *m_stockIn = nullptr;
    StockOutPage *m_stockOut = nullptr;
    ReturnPage *m_returns = nullptr;
    StockTakePage *m_stockTake = nullptr;
    StockQueryPage *m_stockQuery = nullptr;
    WarehouseSummaryPage *m_accounts = nullptr;
};

} // namespace cy
