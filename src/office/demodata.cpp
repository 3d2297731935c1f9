/*
 * Fills a database that already holds the pristine rows with a demonstration restaurant, all
 * written under one transaction and committed at the end. It updates the single unit row and adds
 * a right to operator "001", so it must run after seedPristine. Most keys are the clock's date as
 * yyyyMMdd followed by a zero-padded running number, each table with its own sequence. Open tables
 * and the reservation go through DiningTables, both for their open records and for their state
 * changes. The dishes ordered are named by their running number in menu order, so reordering the
 * menu changes what those tables ordered.
 */
#include "demodata.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/password.h"
#include "core/pinyin.h"
#include "core/tablestate.h"

#include "sales/diningtables.h"
#include "core/rights.h"

#include <QHash>
#include <tuple>

namespace cy {

namespace {

struct Dish
{
    const char *name;
    const char *unit;
    // Whole yuan.
    int price;
};

// One menu category; its code becomes both cdfl_bh and each dish's fl_bh.
struct Category
{
    const char *code;
    const char *name;
    const char *colour;
    // Must match a zzbmb code inserted in populate.
    const char *department; // production department code
    // Sets the dish's sftc and sfdz flags and makes its tcds 2 instead of 0.
    bool discountable;
    QList<Dish> dishes;
};

// Built once on first use. Dish numbers run across categories in this order: 6 cold dishes
// (0001–0006), 12 hot (0007–0018), 6 seafood (0019–0024), 5 staple (0025–0029), 5 soup (0030–0034)
// and 6 drinks (0035–0040).
const QList<Category> &menu()
{
    static const QList<Category> m = {
        {"01", "凉菜", "clGreen", "zz0001", true,
         {{"拍黄瓜", "份", 12}, {"凉拌木耳", "份", 16}, {"夫妻肺片", "份", 32}, {"口水鸡", "份", 38},
          {"皮蛋豆腐", "份", 14}, {"蒜泥白肉", "份", 28}}},
        {"02", "热菜", "clRed", "zz0001", true,
         {{"宫保鸡丁", "份", 38}, {"鱼香肉丝", "份", 32}, {"麻婆豆腐", "份", 22}, {"回锅肉", "份", 36},
          {"水煮牛肉", "份", 58}, {"糖醋排骨", "份", 48}, {"红烧肉", "份", 52}, {"地三鲜", "份", 26},
          {"干煸四季豆", "份", 24}, {"辣子鸡", "份", 46}, {"青椒土豆丝", "份", 16}, {"西红柿炒鸡蛋", "份", 18}}},
        {"03", "海鲜", "clNavy", "zz0001", true,
         {{"清蒸鲈鱼", "条", 88}, {"油焖大虾", "份", 98}, {"蒜蓉扇贝", "份", 68}, {"酸菜鱼", "份", 78},
          {"椒盐皮皮虾", "份", 108}, {"香辣蟹", "份", 128}}},
        {"04", "主食", "clOlive", "zz0001", true,
         {{"米饭", "碗", 2}, {"扬州炒饭", "份", 22}, {"手工水饺", "盘", 28}, {"葱油饼", "个", 12},
          {"担担面", "碗", 16}}},
        {"05", "汤羹", "clTeal", "zz0001", true,
         {{"西湖牛肉羹", "份", 38}, {"番茄蛋汤", "份", 18}, {"酸辣汤", "份", 22}, {"老鸭汤", "份", 68},
          {"玉米排骨汤", "份", 48}}},
        {"06", "酒水", "clPurple", "zz0002", false,
         {{"青岛啤酒", "瓶", 10}, {"可口可乐", "瓶", 6}, {"雪碧", "瓶", 6}, {"鲜榨橙汁", "扎", 28},
          {"王老吉", "罐", 8}, {"矿泉水", "瓶", 3}}},
    };
    return m;
}

// The tables hold UTF-8 byte literals, which are converted here.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Whole yuan as a Decimal.
QVariant money(int yuan)
{
    return QVariant::fromValue(Decimal(yuan));
}

// The warehouse: a small category tree, two warehouses, goods in the leaf categories and three
// suppliers, numbered as the pages number them (the day, then a running number).
void addWarehouse(Database &db, const QString &day)
{
    struct Goods
    {
        const char *name;
        const char *brand;
        const char *spec;
        const char *unit;
        // Turned into a Decimal by fromRaw(cents * 100), whose raw unit is a ten-thousandth, so
        // 180 fen gives raw 18000, that is 1.80.
        int cents; // purchase price in fen
        const char *origin;
        const char *location;
    };
    struct Shelf
    {
        const char *name;
        // A parent must appear earlier in the list; otherwise ids.value yields 0 and the shelf
        // lands at the top level.
        const char *parent; // empty at the top level
        QList<Goods> goods;
    };
    const QList<Shelf> tree = {
        {"饮料", "", {}},
        {"碳酸饮料", "饮料",
         {{"百事可乐", "百事", "330ml", "罐", 180, "上海", "A-01"},
          {"芬达橙味", "可口可乐", "330ml", "罐", 170, "杭州", "A-01"},
          {"七喜", "百事", "500ml", "瓶", 230, "上海", "A-02"}}},
        {"酒水", "饮料",
         {{"青岛啤酒", "青岛", "500ml", "瓶", 450, "青岛", "A-03"},
          {"雪花啤酒", "雪花", "500ml", "瓶", 380, "沈阳", "A-03"},
          {"长城干红", "长城", "750ml", "瓶", 6800, "河北", "A-04"}}},
        {"肉类", "",
         {{"猪里脊", "双汇", "散装", "千克", 3600, "河南", "C-01"},
          {"五花肉", "双汇", "散装", "千克", 3200, "河南", "C-01"},
          {"牛腩", "科尔沁", "散装", "千克", 7800, "内蒙古", "C-02"},
          {"鸡胸肉", "圣农", "1kg", "袋", 2250, "福建", "C-02"}}},
        {"蔬菜", "",
         {{"土豆", "本地", "散装", "千克", 320, "杭州", "C-03"},
          {"青椒", "本地", "散装", "千克", 560, "杭州", "C-03"},
          {"西红柿", "本地", "散装", "千克", 480, "杭州", "C-03"},
          {"黄瓜", "本地", "散装", "千克", 420, "杭州", "C-04"},
          {"大白菜", "本地", "散装", "千克", 260, "杭州", "C-04"}}},
        {"调料", "",
         {{"生抽", "海天", "500ml", "瓶", 980, "佛山", "B-01"},
          {"老抽", "海天", "500ml", "瓶", 1050, "佛山", "B-01"},
          {"食用盐", "中盐", "400g", "袋", 250, "江苏", "B-02"},
          {"白砂糖", "太古", "1kg", "袋", 1190, "广州", "B-02"},
          {"郫县豆瓣", "鹃城", "500g", "袋", 1380, "四川", "B-03"},
          {"花椒", "川珍", "100g", "袋", 1560, "四川", "B-03"}}},
    };
    // Category name mapped to its spflb id, which the children's flid and the goods' spflbh refer
    // to.
    QHash<QString, qint64> ids;
    int goodsNo = 0;
    for (const Shelf &c : tree) {
        // flid 0 marks a top-level category.
        const qint64 id = db.insert(QStringLiteral("insert into spflb (flmc, flid) values (:mc, :fl)"),
                                    {{"mc", u(c.name)}, {"fl", *c.parent ? ids.value(u(c.parent)) : qint64(0)}});
        ids.insert(u(c.name), id);
        for (const Goods &g : c.goods) {
            const QString name = u(g.name);
            // Goods numbers run across all shelves: the day followed by six digits, so the first
            // item is "<day>000001". The category id is stored as text.
            db.exec(QStringLiteral("insert into spb (spbh, spflbh, spmc, spjp, pp, gg, jldw, jj, cd, hw, bz) "
                                   "values (:bh, :fl, :mc, :jp, :pp, :gg, :dw, :jj, :cd, :hw, '-')"),
                    {{"bh", day + QStringLiteral("%1").arg(++goodsNo, 6, 10, QLatin1Char('0'))},
                     {"fl", QString::number(id)},
                     {"mc", name},
                     {"jp", pinyin::shortName(name)},
                     {"pp", u(g.brand)},
                     {"gg", u(g.spec)},
                     {"dw", u(g.unit)},
                     {"jj", QVariant::fromValue(Decimal::fromRaw(qint64(g.cents) * 100))},
                     {"cd", u(g.origin)},
                     {"hw", u(g.location)}});
        }
    }
    // Warehouse numbers are the day followed by three digits.
    const QList<std::tuple<const char *, const char *, const char *, const char *>> warehouses = {
        {"干货仓库", "饮料、酒水、调料", "李强", "0571-88886601"},
        {"冷藏仓库", "肉类、蔬菜", "陈刚", "0571-88886602"}};
    int warehouseNo = 0;
    for (const auto &[name, kinds, keeper, phone] : warehouses)
        db.exec(QStringLiteral("insert into ckb (ckbh, ckmc, cfzl, cgy, lxdh, lxsj) values (:bh, :mc, :zl, :gy, :dh, '')"),
                {{"bh", day + QStringLiteral("%1").arg(++warehouseNo, 3, 10, QLatin1Char('0'))},
                 {"mc", u(name)},
                 {"zl", u(kinds)},
                 {"gy", u(keeper)},
                 {"dh", u(phone)}});
    struct Supplier
    {
        const char *name;
        const char *head;
        const char *phone;
        const char *mobile;
        const char *address;
        const char *account;
    };
    // Supplier numbers are the day followed by four digits.
    const Supplier suppliers[] = {
        {"杭州饮品批发有限公司", "周海", "0571-86001234", "13905710001", "杭州市拱墅区湖墅南路 99 号", "6222 0212 0000 1111"},
        {"西湖肉类加工厂", "孙建", "0571-86005678", "13905710002", "杭州市西湖区留下镇 12 号", "6222 0212 0000 2222"},
        {"城东蔬菜配送中心", "钱芳", "0571-86009012", "13905710003", "杭州市上城区机场路 201 号", "6222 0212 0000 3333"},
    };
    int supplierNo = 0;
    for (const Supplier &g : suppliers)
        db.exec(QStringLiteral("insert into ghs (ghsbh, ghsmc, fzr, lxdh, lxsj, lxdz, gszh, bz) "
                               "values (:bh, :mc, :fzr, :dh, :sj, :dz, :zh, '-')"),
                {{"bh", day + QStringLiteral("%1").arg(++supplierNo, 4, 10, QLatin1Char('0'))},
                 {"mc", u(g.name)},
                 {"fzr", u(g.head)},
                 {"dh", u(g.phone)},
                 {"sj", u(g.mobile)},
                 {"dz", u(g.address)},
                 {"zh", u(g.account)}});
}

} // namespace

void DemoData::populate(Database &db, const Clock &clock)
{
    const QDateTime now = clock.now();
    const QString day = now.date().toString(QStringLiteral("yyyyMMdd"));
    // For example, code(3) gives the day followed by "000003". jfbz, fwlx, ctdw and hyzl each
    // count from 1, so the same code recurs across those tables.
    auto code = [&](int n) { return day + QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); };

    Transaction tx(db);

    // Has no where clause; it changes the single bdwxx row that seedPristine wrote.
    db.exec(QStringLiteral("update bdwxx set dwmc = :mc, lxdh = :dh, lxdz = :dz, email = :em"),
            {{"mc", u("青樾餐厅（示范店）")},
             {"dh", QStringLiteral("0571-88886666")},
             {"dz", u("杭州市西湖区青樾路 18 号")},
             {"em", QStringLiteral("service@qingyue.example")}});

    // Switches: the features a manager usually turns on.
    const QList<std::pair<const char *, const char *>> switches = {
        {"zscz", "zscz"}, {"updj", "updj"}, {"mdmode", "mdcz"}, {"gzgn", "gzgn"}, {"zkgn", "zkgn"},
        {"fastmode", "kcms"}, {"autoclick", "kcms"}};
    for (const auto &[xmbh, xmmc] : switches) {
        // Every switch is stored on except fastmode and autoclick, which are stored off.
        const bool on = QByteArray(xmbh) != "fastmode" && QByteArray(xmbh) != "autoclick";
        db.exec(QStringLiteral("insert into xmcs (xmbh, xmmc, xs) values (:bh, :mc, :xs)"),
                {{"bh", u(xmbh)}, {"mc", u(xmmc)}, {"xs", on}});
    }

    // Charging standards and room types.
    db.exec(QStringLiteral("insert into jfbz (jfbh, jfmc, jfnr, jfjg) values (:bh, :mc, :nr, :jg)"),
            {{"bh", code(1)}, {"mc", u("按菜品计费")}, {"nr", u("按实际点菜金额计费")}, {"jg", money(0)}});
    db.exec(QStringLiteral("insert into jfbz (jfbh, jfmc, jfnr, jfjg) values (:bh, :mc, :nr, :jg)"),
            {{"bh", code(2)}, {"mc", u("包间最低消费")}, {"nr", u("包间消费不足最低消费按最低消费计")}, {"jg", money(500)}});
    struct RoomType
    {
        const char *name;
        const char *prefix;
        int count;
        int seats;
        int minimum;
        const char *standard;
    };
    // Yields 12 + 6 + 6 = 24 tables with codes code(1) to code(24) running across types. Their
    // numbers are the prefix plus two digits: A01–A12, B01–B06 and C01–C06.
    const RoomType types[] = {
        {"大厅", "A", 12, 4, 0, "按菜品计费"},
        {"包间", "B", 6, 10, 500, "包间最低消费"},
        {"雅座", "C", 6, 6, 0, "按菜品计费"},
    };

    // Employees: waiters who serve the tables.
    const QList<std::pair<const char *, const char *>> staff = {
        {"01", "张丽"}, {"02", "王芳"}, {"03", "李强"}, {"04", "赵敏"}, {"05", "陈刚"}};
    for (const auto &[bh, xm] : staff)
        db.exec(QStringLiteral("insert into ygxx (fwybh, fwyxm, xb, lxfs, fwdj, fwzt, bz) "
                               "values (:bh, :xm, :xb, :lx, :dj, :zt, '')"),
                {{"bh", u(bh)},
                 {"xm", u(xm)},
                 {"xb", u(QByteArray(bh) == "03" || QByteArray(bh) == "05" ? "男" : "女")},
                 {"lx", QStringLiteral("1380000%1").arg(u(bh)).leftJustified(11, QLatin1Char('0'))},
                 {"dj", u("一级")},
                 {"zt", u("在岗")}});

    int tableNo = 0;
    int typeNo = 0;
    for (const RoomType &t : types) {
        const QString typeCode = code(++typeNo);
        db.exec(QStringLiteral("insert into fwlx (fwlx_bh, fwlx_mc, zdxf, jfbz) values (:bh, :mc, :xf, :jf)"),
                {{"bh", typeCode}, {"mc", u(t.name)}, {"xf", money(t.minimum)}, {"jf", u(t.standard)}});
        for (int i = 1; i <= t.count; ++i) {
            ++tableNo;
            // Waiters are dealt out in turn: table 1 gets the first employee, table 5 the fifth,
            // and table 6 the first again.
            const auto &waiter = staff[(tableNo - 1) % staff.size()];
            db.exec(QStringLiteral("insert into ctdw (ct_bh, ct_th, ct_jtsj, ct_zt, ct_lx, ct_bz, ct_zdxf, ct_fwybh, "
                                   "ct_fwy, ct_rs) values (:bh, :th, :jt, :zt, :lx, '', :xf, :fwbh, :fwy, :rs)"),
                    {{"bh", code(tableNo)},
                     {"zt", tableStateCode(TableState::Idle)},
                     {"jt", now.date()},
                     {"th", QStringLiteral("%1%2").arg(u(t.prefix)).arg(i, 2, 10, QLatin1Char('0'))},
                     {"lx", typeCode},
                     {"xf", money(t.minimum)},
                     {"fwbh", u(waiter.first)},
                     {"fwy", u(waiter.second)},
                     {"rs", t.seats}});
        }
    }

    // Kitchen: two production departments with their printers.
    db.exec(QStringLiteral("insert into zzbmb (bmbh, bmmc, sfdy, dyja, dyjb) values (:bh, :mc, :dy, :a, :b)"),
            {{"bh", QStringLiteral("zz0001")}, {"mc", u("厨房")}, {"dy", true}, {"a", u("厨房打印机")}, {"b", u("")}});
    db.exec(QStringLiteral("insert into zzbmb (bmbh, bmmc, sfdy, dyja, dyjb) values (:bh, :mc, :dy, :a, :b)"),
            {{"bh", QStringLiteral("zz0002")}, {"mc", u("吧台")}, {"dy", true}, {"a", u("吧台打印机")}, {"b", u("")}});
    // Printers are numbered DY001 and DY002, with pid 0 and 1, because pid is read after the
    // increment.
    int printerNo = 0;
    for (const char *p : {"厨房打印机", "吧台打印机"})
        db.exec(QStringLiteral("insert into dyjgl (pbh, pmc, pfl, pid, pljfs, pip, pdk, dylb) "
                               "values (:bh, :mc, :fl, :id, :lj, '', '', 2)"),
                {{"bh", QStringLiteral("DY%1").arg(++printerNo, 3, 10, QLatin1Char('0'))},
                 {"mc", u(p)},
                 {"fl", u("后厨传菜单")},
                 {"id", printerNo - 1},
                 {"lj", u("网口")}});

    // Menu.
    for (const char *unit : {"份", "例", "盘", "碗", "条", "个", "瓶", "罐", "扎", "斤"})
        db.exec(QStringLiteral("insert into cddw (dwmc) values (:mc)"), {{"mc", u(unit)}});
    // Four-digit dish numbers run across all categories, in the order of menu().
    int dishNo = 0;
    for (const Category &c : menu()) {
        db.exec(QStringLiteral("insert into cdfl (cdfl_bh, cdfl_mc, sfcg, ysfl) values (:bh, :mc, :cg, :ys)"),
                {{"bh", u(c.code)}, {"mc", u(c.name)}, {"cg", true}, {"ys", u(c.colour)}});
        for (const Dish &d : c.dishes) {
            const QString name = u(d.name);
            const Decimal price(d.price);
            // fromRaw(4500) is 0.45. For a price of 38 the cost is 17.10 and the margin 20.90; for
            // 12 the cost is 5.40 and the margin 6.60.
            const Decimal cost = (price * Decimal::fromRaw(4500)).roundedToFen(); // about 45 % of the price
            db.exec(QStringLiteral("insert into cdxm (cd_bh, cd_mc, fl_bh, cd_dw, cd_dj, yscb, ysml, sfcg, sftc, jpmc, "
                                   "js, gq, ty, sfjs, sfdz, zzbm, tcds) values (:bh, :mc, :fl, :dw, :dj, :cb, :ml, "
                                   ":cg, :tc, :jp, :js, :gq, :ty, :sfjs, :dz, :zz, :tcds)"),
                    {{"bh", QStringLiteral("%1").arg(++dishNo, 4, 10, QLatin1Char('0'))},
                     {"mc", name},
                     {"fl", u(c.code)},
                     {"dw", u(d.unit)},
                     {"dj", QVariant::fromValue(price)},
                     {"cb", QVariant::fromValue(cost)},
                     {"ml", QVariant::fromValue(price - cost)},
                     {"cg", true},
                     {"tc", c.discountable},
                     {"jp", pinyin::shortName(name)},
                     {"js", false},
                     {"gq", false},
                     {"ty", false},
                     {"sfjs", false},
                     {"dz", c.discountable},
                     {"zz", u(c.department)},
                     {"tcds", QVariant::fromValue(Decimal(c.discountable ? 2 : 0))}});
        }
    }
    for (const char *r : {"少辣", "不要香菜", "不要葱", "加急", "打包"})
        db.exec(QStringLiteral("insert into gkyq (nr) values (:nr)"), {{"nr", u(r)}});
    for (const char *r : {"上菜太慢", "口味不对", "点错了", "菜品已沽清"})
        db.exec(QStringLiteral("insert into gktcyy (nr) values (:nr)"), {{"nr", u(r)}});

    // A cashier who may only work at the front desk.
    db.exec(QStringLiteral("insert into yhb (BH, czyxm, czymm, zw, czyzt, dlzt, mlsx, dzdx, zssx) "
                           "values (:bh, :xm, :mm, :zw, :zt, 0, :ml, :dz, :zs)"),
            {{"bh", QStringLiteral("002")},
             {"xm", u("收银员小李")},
             {"mm", password::hash(QStringLiteral("123"))},
             {"zw", u("收银员")},
             {"zt", true},
             {"ml", money(5)},
             {"dz", money(90)},
             {"zs", money(30)}});
    // The cashier gets a passxm row for every right code, but only these six are granted.
    const QStringList frontDesk = {rights::OpenTable, rights::Ordering, rights::Reservations, rights::Checkout,
                                   rights::ChangePrice, rights::KitchenDisplay};
    for (const QString &right : rights::codes())
        db.exec(QStringLiteral("insert into passxm (BH, yhm, xmbh, qx) values (:bh, :yhm, :xm, :qx)"),
                {{"bh", QStringLiteral("002")}, {"yhm", u("收银员小李")}, {"xm", right}, {"qx", frontDesk.contains(right)}});
    // The manager may also settle a bill free of charge.
    db.exec(QStringLiteral("insert into passxm (BH, yhm, xmbh, qx) values (:bh, :yhm, :xm, :qx)"),
            {{"bh", QStringLiteral("001")}, {"yhm", u("系统管理员")}, {"xm", rights::FreeOfCharge}, {"qx", true}});

    // Members.
    struct Member
    {
        const char *card;
        const char *name;
        const char *sex;
        const char *phone;
        const char *level;
        int balance;
        int points;
    };
    // Each member's total spending is set to ten times the points (120 points gives 1200). The
    // accumulated top-up equals the balance, and the zk flag is true only for the 金卡 level.
    const Member members[] = {
        {"8001", "刘洋", "男", "13900001111", "金卡", 500, 120},
        {"8002", "孙丽", "女", "13900002222", "银卡", 1200, 860},
        {"8003", "周杰", "男", "13900003333", "普通卡", 0, 15},
        {"8004", "吴婷", "女", "13900004444", "金卡", 300, 42},
    };
    int memberNo = 0;
    for (const Member &m : members) {
        const QString name = u(m.name);
        db.exec(QStringLiteral("insert into hyzl (hy_xh, hy_bh, hy_xm, hy_jp, hy_xb, hy_dh, hy_hydj, hy_dqjf, hy_djrq, "
                               "hy_dqrq, hy_zt, hy_xfzje, hy_kje, hy_klx, hy_nm, hy_bz, hymm, sfjf, jfdb, hy_ljsc, zk) "
                               "values (:xh, :bh, :xm, :jp, :xb, :dh, :dj, :jf, :djrq, :dqrq, :zt, :xf, :kje, :klx, '', "
                               "'', '', :sfjf, :jfdb, :ljsc, :zk)"),
                {{"xh", code(++memberNo)},
                 {"bh", u(m.card)},
                 {"xm", name},
                 {"jp", pinyin::shortName(name)},
                 {"xb", u(m.sex)},
                 {"dh", u(m.phone)},
                 {"dj", u(m.level)},
                 {"jf", QVariant::fromValue(Decimal(m.points))},
                 {"djrq", now.date().addMonths(-6)},
                 {"dqrq", now.date().addYears(2)},
                 {"zt", u("可用")},
                 {"xf", money(m.points * 10)},
                 {"kje", money(m.balance)},
                 {"klx", u("储值卡")},
                 {"sfjf", true},
                 {"jfdb", QVariant::fromValue(Decimal(10))},
                 {"ljsc", money(m.balance)},
                 {"zk", QByteArray(m.level) == "金卡"}});
    }

    // A living floor: a few tables open, some with dishes ordered, one reserved for tonight.
    struct Open
    {
        const char *table;
        int guests;
        int minutesAgo;
        QList<std::pair<int, int>> dishes; // dish number, quantity
    };
    // Dish numbers follow menu order. A02, for example, holds 7, the first hot dish, 29, the last
    // staple, and 35, the first drink, three times. A05 has no dishes.
    const Open open[] = {
        {"A02", 3, 45, {{7, 1}, {9, 1}, {29, 3}, {35, 3}}},
        {"A05", 2, 5, {}},
        {"B01", 8, 70, {{1, 1}, {3, 1}, {11, 1}, {13, 1}, {19, 1}, {34, 1}, {35, 6}}},
        {"C03", 4, 25, {{8, 1}, {17, 1}, {31, 1}}},
    };
    int lineNo = 0;
    for (const Open &o : open) {
        const QString th = u(o.table);
        const QDateTime opened = now.addSecs(-60 * o.minutesAgo);
        // The table number must be one of those generated above, because first() is read without
        // checking for a row.
        Rows t = db.query(QStringLiteral("select a.ct_fwybh, a.ct_fwy, a.ct_zdxf, b.fwlx_mc, b.jfbz from ctdw a "
                                         "join fwlx b on a.ct_lx = b.fwlx_bh where a.ct_th = :th"),
                          {{"th", th}});
        t.first();
        // Opens the table through the front desk's own record writer, stamped minutesAgo before
        // the clock's time.
        DiningTables(db).writeOpenRecord({th, t.text("fwlx_mc"), t.text("ct_fwy"), t.decimal("ct_zdxf"), t.text("jfbz"),
                                          opened, QString(), false, true, QString(), o.guests});
        for (const auto &[dish, qty] : o.dishes) {
            Rows d = db.query(QStringLiteral("select * from cdxm where cd_bh = :bh"),
                              {{"bh", QStringLiteral("%1").arg(dish, 4, 10, QLatin1Char('0'))}});
            d.first();
            const Decimal price = d.decimal("cd_dj");
            const QString ddid = QStringLiteral("%1").arg(++lineNo, 4, 10, QLatin1Char('0')) + th + d.text("cd_bh")
                + opened.addSecs(60).toString(QStringLiteral("yy-MM-dd-hhmm"));
            db.exec(QStringLiteral("insert into dcqrjl (ddid, ct_th, cd_flbh, cd_bh, cd_mc, cd_dw, cd_jg, cd_sl, tc_sl, "
                                   "sc_qr, js_sl, hj, gkyq, fwsbh, fwymc, zt, sfxd, sfzs, tcly) values (:id, :th, :fl, "
                                   ":bh, :mc, :dw, :jg, :sl, :tc, :qr, :js, :hj, '-', :fwbh, :fwy, :zt, :xd, :zs, '')"),
                    {{"id", ddid},
                     {"th", th},
                     {"fl", d.text("fl_bh")},
                     {"bh", d.text("cd_bh")},
                     {"mc", d.text("cd_mc")},
                     {"dw", d.text("cd_dw")},
                     {"jg", QVariant::fromValue(price)},
                     {"sl", QVariant::fromValue(Decimal(qty))},
                     {"tc", QVariant::fromValue(Decimal(0))},
                     {"qr", true},
                     {"js", QVariant::fromValue(Decimal(1))},
                     {"hj", QVariant::fromValue(price * Decimal(qty))},
                     {"fwbh", t.text("ct_fwybh")},
                     {"fwy", t.text("ct_fwy")},
                     {"zt", false},
                     {"xd", true},
                     {"zs", false}});
        }
        // Each table is claimed from Idle only once: with no dishes it becomes Occupied, otherwise
        // Ordering.
        DiningTables(db).claim(th, {TableState::Idle}, o.dishes.isEmpty() ? TableState::Occupied : TableState::Ordering);
    }

    // The current hour rounded down, plus three hours: at 14:37 the guest arrives at 17:00, with
    // the hold (blsj) until 17:30. From 21:00 onward the time rolls into the next day.
    const QDateTime arrival = QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3 * 3600);
    db.exec(QStringLiteral("insert into ctydgl (fwlx, ct_th, gkxm, lxdh, jcrs, dcbz, jcsd, ydsj, blsj, dtsj) "
                           "values (:lx, :th, :xm, :dh, :rs, :bz, :sd, :yd, :bl, :dt)"),
            {{"lx", u("包间")},
             {"th", QStringLiteral("B03")},
             {"xm", u("郑先生")},
             {"dh", QStringLiteral("13700005555")},
             {"rs", 10},
             {"bz", u("每位 150 元")},
             {"sd", u("晚餐")},
             {"yd", arrival},
             {"bl", arrival.addSecs(30 * 60)},
             {"dt", now.addDays(-1)}});
    // The customer's history counts one reservation and no completed one.
    db.exec(QStringLiteral("insert into khydjl (lxdh, gkxm, ydcs, cgcs) values (:dh, :xm, 1, 0)"),
            {{"dh", QStringLiteral("13700005555")}, {"xm", u("郑先生")}});
    // B03 is not among the open tables, so it is still Idle when claimed.
    DiningTables(db).claim(QStringLiteral("B03"), {TableState::Idle}, TableState::Reserved);

    // Inside the same transaction, so the warehouse rows commit together with the rest.
    addWarehouse(db, day);
    tx.commit();
}

} // namespace cy
