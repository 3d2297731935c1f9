/*
 * Configures three kinds of NamePickList, each of which lists names from WarehouseMasterService.
 * GoodsValueLookup takes its caption and object name from the kValueLookups table, keyed by the
 * goods column, and always loads that column's full value list. TFormghscx and TFormygcx pass the
 * typed keyword on to the service, for suppliers and for handlers respectively. Each static pick()
 * builds one modal window, placed relative to the calling button, runs it, and returns chosen()
 * only when the window was accepted.
 */
#include "warehouselookups.h"

#include "widgets/appcontext.h"

namespace cy {

namespace {

struct ValueLookup
{
    GoodsValue column;
    const char *name;
    const char *caption;
};

const ValueLookup kValueLookups[] = {
    {GoodsValue::Unit, "TFormdwcx", "单位查询"},     {GoodsValue::Brand, "TFormppcx", "品牌查询"},
    {GoodsValue::Spec, "TFormggcx", "规格查询"},     {GoodsValue::Origin, "TFormcdcx", "产地查询"},
    {GoodsValue::Location, "TFormhwcx", "货位查询"}, {GoodsValue::Remark, "TFormbzcx", "备注查询"},
};

// A linear search of the six entries. A column that has no entry falls back to the first entry,
// the Unit one, so the caption and object name are never left unset.
const ValueLookup &lookupOf(GoodsValue column)
{
    for (const ValueLookup &l : kValueLookups)
        if (l.column == column)
            return l;
    return kValueLookups[0];
}

template<typename W, typename K>
std::optional<QString> pickWith(AppContext &ctx, K kind, QWidget *button)
{
    // The window's parent is the button's top-level window, or none when no button is given. It
    // lives on the stack only for the duration of exec().
    W window(ctx, kind, button, button ? button->window() : nullptr);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.chosen();
}

} // namespace

// The loader ignores the keyword, so every call returns the whole value list of the column. It
// captures ctx by reference, so the context must outlive the window.
GoodsValueLookup::GoodsValueLookup(AppContext &ctx, GoodsValue column, QWidget *button, QWidget *parent)
    : NamePickList(ctx, QString::fromUtf8(lookupOf(column).caption), QString::fromLatin1(lookupOf(column).name),
                   [&ctx, column](const QString &) { return ctx.service<WarehouseMasterService>().goodsValues(column); },
                   false, button, QPoint(170, 52), parent)
{
}

std::optional<QString> GoodsValueLookup::pick(AppContext &ctx, GoodsValue column, QWidget *button)
{
    return pickWith<GoodsValueLookup>(ctx, column, button);
}

TFormghscx::TFormghscx(AppContext &ctx, NameLookupFor page, QWidget *button, QWidget *parent)
    : NamePickList(ctx, QStringLiteral("供货商查询"), QStringLiteral("TFormghscx"),
                   [&ctx, page](const QString &keyword) {
                       // Both the keyword and the page that opened the lookup go to the service,
                       // which picks and filters the supplier names.
                       return ctx.service<WarehouseMasterService>().supplierNames(page, keyword);
                   },
                   true, button, QPoint(185, 60), parent)
{
}

std::optional<QString> TFormghscx::pick(AppContext &ctx, NameLookupFor page, QWidget *button)
{
    return pickWith<TFormghscx>(ctx, page, button);
}

TFormygcx::TFormygcx(AppContext &ctx, NameLookupFor kind, QWidget *button, QWidget *parent)
    : NamePickList(ctx, QStringLiteral("经办人查询"), QStringLiteral("TFormygcx"),
                   [&ctx, kind](const QString &keyword) {
                       // kind is forwarded unchanged, and the service decides which people to list
                       // for it.
                       return ctx.service<WarehouseMasterService>().handlerNames(kind, keyword);
                   },
                   true, button, QPoint(175, 150), parent)
{
}

std::optional<QString> TFormygcx::pick(AppContext &ctx, NameLookupFor kind, QWidget *button)
{
    return pickWith<TFormygcx>(ctx, kind, button);
}

} // namespace cy
