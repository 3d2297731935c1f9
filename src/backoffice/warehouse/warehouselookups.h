#pragma once

// The name lookups of the warehouse: the goods page's six value lookups (one class configured
// for each goods column: TFormdwcx "单位查询", TFormppcx "品牌查询", TFormggcx "规格查询",
// TFormcdcx "产地查询", TFormhwcx "货位查询", TFormbzcx "备注查询"), the supplier lookup
// TFormghscx "供货商查询" and the handler lookup TFormygcx "经办人查询" (operators for a stock-in
// or a return, employees for a stock-out).

#include "namepicklist.h"

#include "office/warehousemasterservice.h"

#include <optional>

namespace cy {

class GoodsValueLookup : public NamePickList
{
    Q_OBJECT

public:
    // Placed 170 pixels right of and 52 below its query button.
    GoodsValueLookup(AppContext &ctx, GoodsValue column, QWidget *button, QWidget *parent = nullptr);
    // The value picked; nullopt when closed without one.
    static std::optional<QString> pick(AppContext &ctx, GoodsValue column, QWidget *button);
};

class TFormghscx : public NamePickList
{
    Q_OBJECT

public:
    // Placed 185 pixels right of and 60 below the calling button.
    TFormghscx(AppContext &ctx, NameLookupFor page, QWidget *button, QWidget *parent = nullptr);
    static std::optional<QString> pick(AppContext &ctx, NameLookupFor page, QWidget *button);
};

class TFormygcx : public NamePickList
{
    Q_OBJECT

public:
    // Placed 175 pixels right of and 150 below the calling button.
    TFormygcx(AppContext &ctx, NameLookupFor kind, QWidget *button, QWidget *parent = nullptr);
    static std::optional<QString> pick(AppContext &ctx, NameLookupFor kind, QWidget *button);
};

} // namespace cy
