/*
 * Holds the fixed table of the rights editor's codes, captions and groups. It is built once on
 * first use and handed out by reference; codes lists the code strings in the same order.
 */
#include "rights.h"

#include <QStringList>

namespace cy::rights {

const QList<Right> &all()
{
    // The free-settlement code jzmd is not in this list, so codes() never returns it.
    static const QList<Right> r = {
        {"sy_kd", "顾客开单", "收银点单权限"}, {"sy_dd", "点单管理", "收银点单权限"},
        {"sy_yd", "预订管理", "收银点单权限"}, {"sy_jz", "结账管理", "收银点单权限"},
        {"sy_bb", "营业报表", "收银点单权限"}, {"sy_gj", "菜品改价", "收银点单权限"},
        {"sy_cfxs", "厨房显示", "收银点单权限"},
        {"ck_sp", "商品设置", "仓库管理权限"}, {"ck_ck", "仓库设置", "仓库管理权限"},
        {"ck_cg", "采购入库", "仓库管理权限"}, {"ck_th", "采购退货", "仓库管理权限"},
        {"ck_ll", "领料出库", "仓库管理权限"}, {"ck_cx", "库存查询", "仓库管理权限"},
        {"ck_pd", "库存盘点", "仓库管理权限"}, {"ck_ghs", "供货商设置", "仓库管理权限"},
        {"ck_zm", "往来账目", "仓库管理权限"},
        {"cw_qt", "其它收入", "财务管理权限"}, {"cw_zc", "费用支出", "财务管理权限"},
        {"cw_xjyh", "现金银行", "财务管理权限"}, {"cw_ysyf", "应收应付", "财务管理权限"},
        {"cw_gzgl", "工资管理", "财务管理权限"}, {"cw_xjrjz", "现金日记账", "财务管理权限"},
        {"cw_lr", "利润计算", "财务管理权限"}, {"cw_hzbb", "汇总报表", "财务管理权限"},
        {"xt_ctsz", "餐台设置", "系统设置权限"}, {"xt_cdsz", "菜单设置", "系统设置权限"},
        {"xt_ygsz", "员工设置", "系统设置权限"}, {"xt_hy", "会员设置", "系统设置权限"},
        {"xt_yhsz", "用户设置", "系统设置权限"}, {"xt_dy", "打印设置", "系统设置权限"},
        {"xt_sjgl", "数据管理", "系统设置权限"}, {"xt_qtsz", "管理设置", "系统设置权限"},
    };
    return r;
}

QStringList codes()
{
    QStringList out;
    for (const Right &r : all())
        out << QString::fromLatin1(r.code);
    return out;
}

} // namespace cy::rights
