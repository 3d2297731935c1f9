#pragma once

// The right codes of the rights editor, grouped as on its screen, and the one extra code for
// settling a bill free of charge that only other means grant.

#include <QList>
#include <QString>

namespace cy::rights {

struct Right
{
    const char *code;
    const char *caption; // as the editor shows it (UTF-8)
    const char *group;
};

// The 32 codes, in the editor's order.
const QList<Right> &all();
QStringList codes();

// Every code by name, for the operations that require it.
inline const QString OpenTable = QStringLiteral("sy_kd");       // 顾客开单
inline const QString Ordering = QStringLiteral("sy_dd");        // 点单管理
inline const QString Reservations = QStringLiteral("sy_yd");    // 预订管理
inline const QString Checkout = QStringLiteral("sy_jz");        // 结账管理
inline const QString SalesReports = QStringLiteral("sy_bb");    // 营业报表
inline const QString ChangePrice = QStringLiteral("sy_gj");     // 菜品改价
inline const QString KitchenDisplay = QStringLiteral("sy_cfxs"); // 厨房显示
inline const QString Goods = QStringLiteral("ck_sp");           // 商品设置
inline const QString Warehouses = QStringLiteral("ck_ck");      // 仓库设置
inline const QString StockIn = QStringLiteral("ck_cg");         // 采购入库
inline const QString SupplierReturns = QStringLiteral("ck_th"); // 采购退货
inline const QString StockOut = QStringLiteral("ck_ll");        // 领料出库
inline const QString StockQueries = QStringLiteral("ck_cx");    // 库存查询
inline const QString StockTake = QStringLiteral("ck_pd");       // 库存盘点
inline const QString Suppliers = QStringLiteral("ck_ghs");      // 供货商设置
inline const QString SupplierAccounts = QStringLiteral("ck_zm");// 往来账目
inline const QString OtherIncome = QStringLiteral("cw_qt");     // 其它收入
inline const QString Expenses = QStringLiteral("cw_zc");        // 费用支出
inline const QString CashAndBank = QStringLiteral("cw_xjyh");   // 现金银行
inline const QString Receivables = QStringLiteral("cw_ysyf");   // 应收应付
inline const QString Wages = QStringLiteral("cw_gzgl");         // 工资管理
inline const QString CashJournal = QStringLiteral("cw_xjrjz");  // 现金日记账
inline const QString Profit = QStringLiteral("cw_lr");          // 利润计算
inline const QString FinanceSummary = QStringLiteral("cw_hzbb");// 汇总报表
inline const QString TablesSetup = QStringLiteral("xt_ctsz");   // 餐台设置
inline const QString MenuSetup = QStringLiteral("xt_cdsz");     // 菜单设置
inline const QString Employees = QStringLiteral("xt_ygsz");     // 员工设置
inline const QString Members = QStringLiteral("xt_hy");         // 会员设置
inline const QString Operators = QStringLiteral("xt_yhsz");     // 用户设置
inline const QString Printers = QStringLiteral("xt_dy");        // 打印设置
inline const QString DataManagement = QStringLiteral("xt_sjgl");// 数据管理
inline const QString HouseSettings = QStringLiteral("xt_qtsz"); // 管理设置
// Settling a bill free of charge: granted by other means than the editor.
inline const QString FreeOfCharge = QStringLiteral("jzmd");

} // namespace cy::rights
