#pragma once

// The tree of goods categories (spflb): every category in the order the tree is built from,
// adding a category beside or below the chosen one, renaming, and deleting a category with every
// category below it. The changes require "ck_sp" (the category window belongs to the goods
// page); reading the tree requires the right of any warehouse page that shows it. Each change is
// one transaction, so a delete and a new goods of the same category never both go through.

#include "core/goodscategory.h"

#include <QList>
#include <QString>

namespace cy {

class Database;
class Session;

class GoodsCategoryService
{
public:
    GoodsCategoryService(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // Every category ordered by flid, then ID.
    QList<GoodsCategory> list() const;
    // The name of the category whose ID is given as text; empty when there is none.
    QString nameOf(const QString &id) const;

    // A new category below `selected`, or beside it (under the same parent); at the top level
    // when `selected` is 0 (nothing chosen, as in an empty tree). The name is trimmed; empty is
    // refused ("分类名称不能为空。", field categoryName). Returns the new category's ID.
    qint64 addChild(qint64 selected, const QString &name);
    qint64 addSibling(qint64 selected, const QString &name);
    // Empty is refused with "请录入分类名称。".
    void rename(qint64 id, const QString &name);
    // Deletes the category and every category below it, unless goods belong to any of them.
    void remove(qint64 id);

    static QString hasGoods() { return QStringLiteral("该分类有商品信息，不能删除。"); }

private:
    void requireRight() const;
    qint64 add(qint64 selected, const QString &name, bool below);

    Database &m_db;
    const Session &m_session;
};

} // namespace cy
