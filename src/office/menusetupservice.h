#pragma once

// The manager's menu: categories (cdfl), dishes (cdxm), units (cddw) and production departments
// (zzbmb) with their printers, and the rows of the printed menu list. Every method requires the
// right "xt_cdsz" of the logged-in operator, whoever calls it. Each change is one transaction
// that checks what it must and writes; codes are drawn inside it, so two back offices adding at
// the same moment get different codes, and a delete only happens while nothing uses the row. A
// refusal of what was typed is a FieldError naming the window's field: code, name, unit (newUnit
// for a unit typed after "+ 添加"), department, price, cost, margin, commissionPoints and
// shortName of the dish windows, categoryCode and categoryName of the category panel, code, name
// and mainPrinter of the department window.

#include "core/decimal.h"
#include "core/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace cy {

class Clock;
class Database;
class Session;

struct MenuCategory
{
    QString code;   // cdfl_bh
    QString name;   // cdfl_mc
    bool purchased = false; // sfcg
    QString colour; // ysfl, as colour text
};

// A dish as the grid and the modify window show it; the picture is read on its own.
struct DishRecord
{
    QString code;         // cd_bh
    QString name;         // cd_mc
    QString categoryCode; // fl_bh
    QString categoryName; // cdfl_mc, empty when the category is gone
    QString unit;         // cd_dw
    Decimal price;        // cd_dj
    Decimal cost;         // yscb
    Decimal margin;       // ysml
    bool runner = false;     // sfcg: needs the kitchen runner
    bool commission = false; // sftc
    QString shortName;       // jpmc
    bool counted = false;    // js
    bool soldOut = false;    // gq
    bool withdrawn = false;  // ty
    bool timed = false;      // sfjs
    bool discountable = false; // sfdz
    QString department;      // zzbm: the department's code
    Decimal commissionPoints; // tcds, per cent
};

// What the dish windows send.
struct DishInput
{
    QString code; // typed under "手动编号" (add) or the dish's code (modify)
    bool manualCode = false;
    QString name;
    QString categoryCode;
    QString unit;
    bool newUnit = false; // typed after "+ 添加": added to the units
    Decimal price;
    Decimal cost;
    Decimal margin;
    bool runner = false;
    bool commission = false;
    Decimal commissionPoints; // stored only while commission is ticked, else 0
    QString shortName;
    bool counted = false;
    bool timed = false;
    bool discountable = false;
    bool soldOut = false;   // modify only
    bool withdrawn = false; // modify only
    QString department;     // the department's code
    // JPEG data of the picture the window shows; nullopt when it shows none (the stored one then
    // stays on modify, and stays empty on add).
    std::optional<QByteArray> picture;
};

struct DepartmentRecord
{
    QString code;    // bmbh
    QString name;    // bmmc
    bool printer = false; // sfdy
    QString mainPrinter;  // dyja
    QString standbyPrinter; // dyjb
    int sendTo = 0;       // cdfs: 0 打印, 1 屏幕, 2 打印和屏幕
    int amberMinutes = 15; // yjfz: a card on the kitchen screens turns amber after these minutes
    int redMinutes = 25;   // csfz: and red after these
    // "打印", "屏幕" or "打印和屏幕".
    QString sendToText() const;
};

struct DepartmentInput
{
    QString code; // the previewed code, or the typed one under "手动编号"
    bool manualCode = false;
    QString name;
    bool printer = false;
    QString mainPrinter;
    QString standbyPrinter;
    int sendTo = 0;
    // The waiting minutes as typed: whole numbers from 1 to 999, the red not below the amber.
    QString amberMinutes = QStringLiteral("15");
    QString redMinutes = QStringLiteral("25");
};

// Which dishes the menu list prints: those the dish grid showed last.
struct MenuListFilter
{
    enum class Kind { All, Category, Search } kind = Kind::All;
    QString value; // the category code or the keyword
};

// One row of the menu list data set "cdlb".
struct MenuListRow
{
    QString category; // cdfl_mc
    QString code;     // cd_bh
    QString name;     // cd_mc
    QString unit;     // cd_dw
    Decimal price;    // cd_dj
};

class MenuSetupService
{
public:
    // The money fields take 0 … 999 999.99, the commission 0 … 100 per cent.
    static Decimal maxMoney();
    static Decimal maxCommission() { return Decimal(100); }

    MenuSetupService(Database &db, const Clock &clock, const Session &session)
        : m_db(db), m_clock(clock), m_session(session)
    {
    }

    // Reading
    QList<MenuCategory> categories() const;
    // Every dish in the order added, or those of one category.
    QList<DishRecord> dishes(const QString &categoryCode = QString()) const;
    // Dishes whose name contains the keyword (bound, never pasted into the statement).
    QList<DishRecord> searchDishes(const QString &keyword) const;
    // The stored picture of a dish (JPEG), empty when it has none.
    QByteArray dishPicture(const QString &code) const;
    QStringList units() const;
    QList<DepartmentRecord> departments() const;
    // The next codes, for showing in the windows; the saved row draws its own.
    QString previewDishCode() const;
    QString previewDepartmentCode() const;
    // The rows of the menu list, grouped by category name.
    QList<MenuListRow> menuList(const MenuListFilter &filter) const;

    // Categories
    void addCategory(const MenuCategory &category);
    // Changes name, purchased and colour of the category with that code.
    void modifyCategory(const MenuCategory &category);
    void deleteCategory(const QString &code);

    // Dishes
    // Returns the code the dish was saved under.
    QString addDish(const DishInput &input);
    void modifyDish(const DishInput &input);
    void deleteDish(const QString &code);
    void sellOutDish(const QString &code);
    void withdrawDish(const QString &code);

    // Departments
    struct DepartmentSaved
    {
        QString code;
        // The main printer is not registered as a kitchen ticket printer (dyjgl, "后厨传菜单"):
        // the department's tickets will not print until it is.
        bool mainPrinterUnregistered = false;
    };
    DepartmentSaved addDepartment(const DepartmentInput &input);
    DepartmentSaved modifyDepartment(const DepartmentInput &input);
    void deleteDepartment(const QString &code);

    // The texts the windows show or compare with.
    static QString deletedMeanwhile() { return QStringLiteral("该记录已被删除，请刷新后重试。"); }
    static QString unregisteredPrinterNotice()
    {
        return QStringLiteral("该打印机还没有登记为后厨传菜单打印机，后厨单将不会打印。");
    }

private:
    void requireRight() const;
    void checkDish(const DishInput &input, bool adding) const;
    void checkDepartment(const DepartmentInput &input) const;
    // A waiting time typed in minutes; FieldError on `field` unless a whole number 1 … 999.
    static int waitingMinutes(const QString &typed, const QString &field);
    bool kitchenPrinterRegistered(const QString &printer) const;
    void addUnit(const QString &unit);
    void requireParents(const DishInput &input) const;

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
};

} // namespace cy
