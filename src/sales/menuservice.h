#pragma once

// The dishes of the menu panel: the category tabs, the dishes of a tab, and the search by code
// or pinyin initials.

#include "core/database.h"
#include "core/decimal.h"

#include <QList>
#include <QString>

namespace cy {

struct Dish
{
    QString code;
    QString name;
    QString category;
    QString unit;
    Decimal price;
    bool soldOut = false;
    bool disabled = false;
    QString colour; // the category's display colour (cdfl.ysfl), empty for none
};

struct DishCategory
{
    QString code;
    QString name;
};

class MenuService
{
public:
    explicit MenuService(Database &db) : m_db(db) {}

    // Categories in their order (the tabs after 全部).
    QList<DishCategory> categories() const;
    // Dishes in their order: every dish (disabled ones too) when category is empty and
    // withDisabled is set; the enabled dishes of a category, or of the whole menu, otherwise.
    QList<Dish> dishes(const QString &category = QString(), bool withDisabled = false) const;
    // Dishes whose code or pinyin initials contain the text, letters in any case.
    QList<Dish> search(const QString &text) const;

private:
    QList<Dish> read(const QString &where, const Params &params) const;
    Database &m_db;
};

} // namespace cy
