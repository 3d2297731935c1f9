#pragma once

// The stock-in goods picker "入库选择货品", placed at the bottom right of the screen: the category
// tree (a click lists the goods of the category and every category below it), the goods grid
// with its search by 简拼, 编号, 名称, 规格 or 品牌, 批量添加 of every listed goods at its purchase
// price and the batch quantity, and the panel of the goods chosen by a double-click with its
// 进价 and 入库数量 for 添加. Both add buttons put the lines into the operator's working lines and
// close the picker. The number fields take digits, one decimal point and Backspace; Enter moves on.

#include "office/stockinservice.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace cy {

class AppContext;
class CategoryTree;
class TextTableModel;

class Tformspxz : public QDialog
{
    Q_OBJECT

public:
    explicit Tformspxz(AppContext &ctx, QWidget *parent = nullptr);
    ~Tformspxz() override;

    void showCategory(qint64 id);  // a click on a category
    void search();                 // 查询
    void choose(int row);          // a double-click on a goods row
    void add();                    // 添加
    void addAll();                 // 批量添加
    const QList<GoodsRecord> &listed() const { return m_goods; }

private:
    void show(QList<GoodsRecord> goods);

    AppContext &m_ctx;
    CategoryTree *m_tree;
    QTableView *m_grid;
    TextTableModel *m_model;
    QLabel *m_footer;
    QLineEdit *m_keyword;
    QComboBox *m_condition;
    QLineEdit *m_batch;
    QLabel *m_goodsNumber;
    QLabel *m_goodsName;
    QLabel *m_marker;
    QLineEdit *m_price;
    QLineEdit *m_quantity;
    QList<GoodsRecord> m_goods;
    bool m_queried = false;
};

// Lets a line edit take only digits and one decimal point, and Enter move the focus on.
void numberField(QLineEdit *field);

} // namespace cy
