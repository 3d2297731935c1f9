#pragma once

// The settings window's page "菜单设置": the categories (edited in a panel beside their grid) and
// the dishes (edited in "菜单添加" and "菜单修改"), a record page each. A click on a category
// lists its dishes; dishes are searched by name, sold out, withdrawn and deleted after a
// question; "部门" opens the production departments and "打印" prints the menu list of the
// dishes the grid showed last.

#include "recordpage.h"

#include "office/menusetupservice.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cy {

class Tcdxgform;
namespace report {
class Report;
}

class MenuSetupPage : public QWidget
{
    Q_OBJECT

public:
    MenuSetupPage(AppContext &ctx, QWidget *parent = nullptr);
    ~MenuSetupPage() override;

    // Opening the page: both lists whole.
    void load();

    // What "打印" does with the menu list: the preview unless replaced (by tests).
    using ReportShower = std::function<void(report::Report &)>;
    void setReportShower(ReportShower shower) { m_showReport = std::move(shower); }

    // The categories' buttons and clicks, as the operator uses them.
    void addCategory();
    void modifyCategory();
    void categoryDoubleClicked(int row); // copies the row into the edit panel
    void confirmCategory();              // 确定
    void cancelCategory();               // 取消
    void deleteCategory();
    void refreshCategories();
    void categoryClicked(int row);       // shows that category's dishes
    void setCategoryColour(const QColor &colour);

    // The dishes' buttons.
    void addDish();
    void modifyDish();
    void deleteDish();
    void findDish();                     // 查询: asks for the keyword
    void searchDishes(const QString &keyword);
    void printMenu();
    void refreshDishes();
    void sellOutDish();
    void withdrawDish();
    void openDepartments();

    const QList<MenuCategory> &categoryRows() const { return m_categories->rows(); }
    const QList<DishRecord> &dishRows() const { return m_dishes->rows(); }
    const MenuListFilter &menuListFilter() const { return m_menuFilter; }
    QString menuFooterText(bool dishes, int column) const;

private:
    MenuSetupService service() const { return m_ctx.service<MenuSetupService>(); }
    QList<RecordField<MenuCategory>> categoryFields();
    QWidget *buildCategoryArea();
    QWidget *buildDishArea();
    // Asks, then runs a change of the current dish and reads the dishes again.
    void changeDish(const QString &question, const std::function<void(MenuSetupService &, const QString &)> &change);

    AppContext &m_ctx;
    ReportShower m_showReport;
    std::unique_ptr<RecordPage<MenuCategory>> m_categories;
    std::unique_ptr<RecordPage<DishRecord>> m_dishes;
    QGroupBox *m_categoryPanel = nullptr;
    QLineEdit *m_categoryCode = nullptr;
    QLineEdit *m_categoryName = nullptr;
    QPushButton *m_categoryColour = nullptr;
    QLabel *m_categoryMode = nullptr;
    QColor m_chosenColour;
    bool m_modifyingCategory = false;
    MenuListFilter m_menuFilter; // which dishes "打印" prints: those the grid showed last
    Tcdxgform *m_dishEditor = nullptr;
};

} // namespace cy
