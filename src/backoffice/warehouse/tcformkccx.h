#pragma once

// The stock picker "库存商品选择", placed at the bottom right of the screen, shared by the
// stock-out, return and stock-take pages: three choices (仓库：, 条件： with its keyword, 品牌：)
// and 查询, a category tree (a click lists the stock of the category and every category below
// it, 0 included), the stock grid, and the panel of the row chosen by a double-click with its
// quantity (出库数量, or 盘点数量 for a stock-take) for 添加. A stock-out or return line goes into
// the operator's working lines through its service, tested against the stock; a stock-take hands
// the row and the typed count to its page.

#include "office/stockpickservice.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace cy {

class AppContext;
class CategoryTree;
class TextTableModel;

class TcFormkccx : public QDialog
{
    Q_OBJECT

public:
    TcFormkccx(AppContext &ctx, PickFor page, QWidget *parent = nullptr);
    ~TcFormkccx() override;

    // For a stock-take: what 添加 does with the chosen row and the typed count (a refusal thrown
    // by it keeps the picker open).
    using CountTaker = std::function<void(const StockPick &row, const QString &quantity)>;
    void setCountTaker(CountTaker taker) { m_countTaker = std::move(taker); }

    void search();                 // 查询
    void chooseWarehouse(int index);
    void showCategory(qint64 id);  // a click on a category
    void choose(int row);          // a double-click on a stock row
    void add();                    // 添加
    const QList<StockPick> &listed() const { return m_rows; }

private:
    StockPickService service() const;
    void show(QList<StockPick> rows);

    AppContext &m_ctx;
    PickFor m_page;
    QRadioButton *m_byWarehouse;
    QRadioButton *m_byCondition;
    QRadioButton *m_byBrand;
    QComboBox *m_warehouse;
    QComboBox *m_condition;
    QLineEdit *m_keyword;
    QComboBox *m_brand;
    CategoryTree *m_tree;
    QTableView *m_grid;
    TextTableModel *m_model;
    QLabel *m_footer;
    QLabel *m_goodsNumber;
    QLabel *m_goodsName;
    QLabel *m_goodsBrand;
    QLabel *m_goodsUnit;
    QLabel *m_marker;
    QLineEdit *m_quantity;
    QLineEdit *m_price;
    QList<StockPick> m_rows;
    QString m_warehouseNumber;
    std::optional<StockPick> m_chosen;
    CountTaker m_countTaker;
};

} // namespace cy
