/*
 * Carries out the goods-category tree's reads and changes. Each change checks the operator's goods
 * right, validates the typed name, then runs its reads and writes in one database transaction, so
 * the existence check and the write see the same state. Listing accepts any of six warehouse
 * rights instead. Adding works out the parent from the chosen row inside the transaction. Deleting
 * walks the subtree with a recursive query, refuses when any goods points at one of its
 * categories, and removes the whole subtree in one statement.
 */
#include "goodscategoryservice.h"

#include "anyright.h"
#include "core/errors.h"
#include "menusetupservice.h"

#include "core/database.h"
#include "core/lookups.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

namespace cy {

namespace {

// The category :id and every category below it. `union` drops repeats, so a loop in the parents
// of damaged data still ends.
const QString kSubtree = QStringLiteral("with recursive sub(id) as (select ID from spflb where ID = :id "
                                        "union select s.ID from spflb s join sub on s.flid = sub.id) ");

// Trims the typed name and refuses it when empty, using the caller's own message. The schema then
// checks it against spflb.flmc. Any refusal is rethrown as a FieldError on categoryName so the
// page can focus that field.
QString checkedName(const QString &typed, const QString &emptyRefusal)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        throw FieldError(emptyRefusal, QStringLiteral("categoryName"));
    try {
        schema::checkText(QStringLiteral("分类名称"), name, QStringLiteral("spflb"), QStringLiteral("flmc"));
    } catch (const UserError &e) {
        throw FieldError(e.text(), QStringLiteral("categoryName"));
    }
    return name;
}

} // namespace

void GoodsCategoryService::requireRight() const
{
    RightsStore(m_db).require(m_session.op().number, rights::Goods);
}

QList<GoodsCategory> GoodsCategoryService::list() const
{
    requireAnyRight(m_db, m_session.op().number,
                    {rights::Goods, rights::StockIn, rights::SupplierReturns, rights::StockOut, rights::StockTake,
                     rights::StockQueries});
    QList<GoodsCategory> out;
    // Sorted by parent, then ID. Top-level categories, whose flid is 0 as add writes it, come
    // first.
    Rows r = m_db.query(QStringLiteral("select ID, flmc, flid from spflb order by flid, ID"));
    out.reserve(r.count());
    while (r.next())
        out.append({Rows::toInt64(r.value(0)), r.text(1), Rows::toInt64(r.value(2))});
    return out;
}

QString GoodsCategoryService::nameOf(const QString &id) const
{
    return Lookups::strictly(m_db).goodsCategoryNameById(id);
}

qint64 GoodsCategoryService::add(qint64 selected, const QString &typed, bool below)
{
    requireRight();
    const QString name = checkedName(typed, QStringLiteral("分类名称不能为空。"));
    return m_db.transaction([&] {
        // 0 stands for no parent. It stays 0 when nothing is chosen, so the category lands at the
        // top level.
        qint64 parent = 0;
        if (selected != 0) {
            // The chosen row is read inside the transaction. If it was deleted since the tree was
            // shown, the add is refused rather than putting a category under a missing parent.
            Rows r = m_db.query(QStringLiteral("select flid from spflb where ID = :id"), {{"id", selected}});
            if (!r.first())
                throw UserError(MenuSetupService::deletedMeanwhile());
            // Below takes the chosen ID as the parent, and beside copies the chosen row's flid.
            // For example, chosen 7 with flid 3 gives parent 7 or 3.
            parent = below ? selected : Rows::toInt64(r.value(0));
        }
        return m_db.insert(QStringLiteral("insert into spflb (flmc, flid) values (:mc, :fl)"),
                           {{"mc", name}, {"fl", parent}});
    });
}

qint64 GoodsCategoryService::addChild(qint64 selected, const QString &name)
{
    return add(selected, name, true);
}

qint64 GoodsCategoryService::addSibling(qint64 selected, const QString &name)
{
    return add(selected, name, false);
}

void GoodsCategoryService::rename(qint64 id, const QString &typed)
{
    requireRight();
    const QString name = checkedName(typed, QStringLiteral("请录入分类名称。"));
    m_db.transaction([&] {
        // Zero changed rows means the category no longer exists. The throw rolls the transaction
        // back.
        if (m_db.exec(QStringLiteral("update spflb set flmc = :mc where ID = :id"), {{"mc", name}, {"id", id}}) == 0)
            throw UserError(MenuSetupService::deletedMeanwhile());
    });
}

void GoodsCategoryService::remove(qint64 id)
{
    requireRight();
    m_db.transaction([&] {
        // The existence check comes first, so a category deleted meanwhile gets that message
        // instead of a delete that removes nothing.
        if (m_db.query(QStringLiteral("select ID from spflb where ID = :id"), {{"id", id}}).isEmpty())
            throw UserError(MenuSetupService::deletedMeanwhile());
        // Goods of any category of the subtree keep it: they would point at nothing.
        if (!m_db.query(kSubtree + QStringLiteral("select s.spbh from spb s where s.spflbh in "
                                                  "(select cast(id as text) from sub) limit 1"),
                        {{"id", id}})
                 .isEmpty())
            throw UserError(hasGoods());
        // Goods keep their category as text, which is why the check above casts the subtree's IDs.
        // This delete compares the integer IDs directly, and it runs in the same transaction as
        // that check.
        m_db.exec(kSubtree + QStringLiteral("delete from spflb where ID in (select id from sub)"), {{"id", id}});
    });
}

} // namespace cy
