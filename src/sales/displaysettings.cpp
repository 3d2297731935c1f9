/*
 * Reads and writes the table-button and menu-button display settings kept in ctcdwg. read takes
 * the row with the lowest ID and replaces any out-of-range number with its default. Each save
 * validates only its own fields first. Then, in one transaction, it rereads the current values,
 * changes its own and writes all five back, updating the first row or inserting one when the table
 * is empty.
 */
#include "displaysettings.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/schema.h"

namespace cy {

namespace {

// Keeps an in-range stored value and otherwise gives the default. A stored width of 500 is above
// 400, so it reads as 100.
int within(int value, int low, int high, int fallback)
{
    return value >= low && value <= high ? value : fallback;
}

void require(int value, int low, int high, const QString &field)
{
    // The refusal names the field and its bounds, for example 餐台按钮宽度 between 40 and 400.
    if (value < low || value > high)
        throw UserError(QStringLiteral("%1应在 %2 到 %3 之间。").arg(field).arg(low).arg(high));
}

} // namespace

DisplaySettings::Values DisplaySettings::read() const
{
    Values v;
    Rows r = m_db.query(QStringLiteral("select ctkd, ctgd, cdls, cdmczt, cdmcztys from ctcdwg order by ID limit 1"));
    // Without any row, every value is its default.
    if (!r.first())
        return v;
    const Values defaults;
    v.tableWidth = within(r.toInt(0), minTableWidth, maxTableWidth, defaults.tableWidth);
    v.tableHeight = within(r.toInt(1), minTableHeight, maxTableHeight, defaults.tableHeight);
    v.dishColumns = within(r.toInt(2), minDishColumns, maxDishColumns, defaults.dishColumns);
    v.dishFontSize = within(r.toInt(3), minDishFontSize, maxDishFontSize, defaults.dishFontSize);
    // A blank stored colour leaves the default colour in place.
    const QString colour = r.text(4).trimmed();
    if (!colour.isEmpty())
        v.dishColour = colour;
    return v;
}

void DisplaySettings::save(const std::function<void(Values &)> &change)
{
    m_db.transaction([&] {
        // Reading inside the transaction takes the other window's values as currently stored, so
        // writing the whole row back carries them over.
        Values v = read();
        change(v);
        const Params params{{"ctkd", v.tableWidth},
                            {"ctgd", v.tableHeight},
                            {"cdls", v.dishColumns},
                            {"cdmczt", v.dishFontSize},
                            {"cdmcztys", v.dishColour}};
        // The first row is the one every reader takes; without one, the whole row is written.
        const int changed = m_db.exec(QStringLiteral("update ctcdwg set ctkd = :ctkd, ctgd = :ctgd, cdls = :cdls, "
                                                     "cdmczt = :cdmczt, cdmcztys = :cdmcztys "
                                                     "where ID = (select min(ID) from ctcdwg)"),
                                      params);
        // The update can only miss when ctcdwg has no rows at all. In that case the full set of
        // values is inserted as the first row.
        if (changed == 0)
            m_db.exec(QStringLiteral("insert into ctcdwg (ctkd, ctgd, cdls, cdmczt, cdmcztys) "
                                     "values (:ctkd, :ctgd, :cdls, :cdmczt, :cdmcztys)"),
                      params);
    });
}

void DisplaySettings::saveTableButtons(int width, int height)
{
    require(width, minTableWidth, maxTableWidth, QStringLiteral("餐台按钮宽度"));
    require(height, minTableHeight, maxTableHeight, QStringLiteral("餐台按钮高度"));
    save([&](Values &v) {
        v.tableWidth = width;
        v.tableHeight = height;
    });
}

void DisplaySettings::saveMenuButtons(int columns, int fontSize, const QString &colour)
{
    require(columns, minDishColumns, maxDishColumns, QStringLiteral("菜单按钮列数"));
    require(fontSize, minDishFontSize, maxDishFontSize, QStringLiteral("菜单名称字体"));
    schema::checkText(QStringLiteral("字体颜色"), colour.trimmed(), QStringLiteral("ctcdwg"), QStringLiteral("cdmcztys"));
    save([&](Values &v) {
        v.dishColumns = columns;
        v.dishFontSize = fontSize;
        // A blank colour keeps the current colour instead of clearing it.
        if (!colour.trimmed().isEmpty())
            v.dishColour = colour.trimmed();
    });
}

} // namespace cy
