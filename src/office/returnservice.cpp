/*
 * Handles supplier returns of stock. The operator's picked lines wait in the cgth_tmp work table,
 * read, added and removed through issuework under the operator's number. save turns them, in one
 * transaction, into a stock issue through StockLedger, writes the line and header records of the
 * stock-out and the return, and posts the negated total to yfhzb. It then deletes the saved
 * working lines. Each public method checks the supplier-return right of the session's operator
 * first, and the listings read saved stock-outs whose ckfl is "2".
 */
#include "returnservice.h"

#include "stockledger.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

namespace cy {

namespace {

// The work table every issuework call here is given, scoped per operator by number.
const QString kWork = QStringLiteral("cgth_tmp");

// Wraps a Decimal for binding as a query parameter.
QVariant dec(Decimal d)
{
    return QVariant::fromValue(d);
}

} // namespace

void ReturnService::requireRight() const
{
    // Checked through the rights store for the session operator's number at each call.
    RightsStore(m_db).require(m_session.op().number, rights::SupplierReturns);
}

QString ReturnService::previewNumber() const
{
    requireRight();
    // Only previews the next number: save draws its own inside the transaction and returns that,
    // and the header's number is only required to be non-empty.
    return Numbering(m_db, m_clock).nextStockOutNumber(m_session.op().number);
}

QList<IssueWorkLine> ReturnService::workingLines() const
{
    requireRight();
    return issuework::read(m_db, kWork, m_session.op().number);
}

void ReturnService::pickLine(const QString &warehouse, const QString &goods, const QString &quantity)
{
    requireRight();
    issuework::pick(m_db, kWork, m_session.op().number, warehouse, goods, quantity);
}

void ReturnService::deleteLine(qint64 id)
{
    requireRight();
    issuework::remove(m_db, kWork, m_session.op().number, id);
}

QString ReturnService::save(const ReturnHeader &h)
{
    requireRight();
    const QString supplierName = h.supplier.trimmed();
    if (supplierName.isEmpty())
        throw FieldError(QStringLiteral("供货商名称不能为空。"), QStringLiteral("supplier"));
    if (h.number.trimmed().isEmpty())
        throw FieldError(QStringLiteral("出库单号不能为空。"), QStringLiteral("number"));
    const QString handlerName = h.handler.trimmed();
    if (handlerName.isEmpty())
        throw FieldError(QStringLiteral("经办人不能为空。"), QStringLiteral("handler"));
    const QString source = h.sourceNumber.trimmed();
    const QString remark = h.remark.trimmed();
    schema::checkText(QStringLiteral("原始单号"), source, QStringLiteral("ckzb"), QStringLiteral("ysdh"));
    schema::checkText(QStringLiteral("备注"), remark, QStringLiteral("ckzb"), QStringLiteral("bz"));
    schema::checkText(QStringLiteral("供货商"), supplierName, QStringLiteral("ckzb"), QStringLiteral("lhbm"));
    const QString me = m_session.op().number;
    // The header's date, or today's when it is invalid, combined with the current time of day.
    const QDateTime when(h.date.isValid() ? h.date : m_clock.today(), m_clock.now().time());
    return m_db.transaction([&] {
        const QList<IssueWorkLine> work = issuework::read(m_db, kWork, me);
        // Working lines are read inside the transaction, so what is saved is exactly what
        // removeSaved deletes at the end.
        if (work.isEmpty())
            throw UserError(QStringLiteral("请选择货品信息。"));
        const Lookups look = Lookups::strictly(m_db);
        // The supplier's code is looked up by name. ckzb keeps the name, while thzb and yfhzb get
        // this code.
        const QString supplier = look.supplierCodeByName(supplierName);
        if (supplier.isEmpty())
            throw FieldError(QStringLiteral("该供货商已不存在，请重新选择。"), QStringLiteral("supplier"));
        const std::optional<QString> handler = look.operatorNumberByName(handlerName);
        // Both a missing handler and one with an empty number are rejected.
        if (!handler || handler->isEmpty())
            throw FieldError(QStringLiteral("该经办人已不存在，请重新选择。"), QStringLiteral("handler"));
        const QString number = Numbering(m_db, m_clock).nextStockOutNumber(me);
        // Stock is issued for all working lines before any record is written; an exception here
        // rolls back the whole transaction.
        StockLedger(m_db).issue(issuework::stockLines(work));
        for (const IssueWorkLine &w : work) {
            // One parameter set serves both inserts below: ckjl adds the kind "2" and the
            // warehouse.
            const Params line{{"a", number},
                              {"b", source},
                              {"c", when},
                              {"d", w.goods},
                              {"e", w.category},
                              {"f", dec(w.price)},
                              {"g", dec(Decimal::fromUnits(w.quantity))},
                              {"h", dec(w.amount)}};
            m_db.exec(QStringLiteral("insert into ckjl (ckdh, ysdh, ckrq, spbh, spfl, jj, sl, hj, ckfl, ssck) "
                                     "values (:a, :b, :c, :d, :e, :f, :g, :h, :i, :j)"),
                      line + Params{{"i", QStringLiteral("2")}, {"j", w.warehouse}});
            m_db.exec(QStringLiteral("insert into cgth (thdh, ysdh, thrq, spbh, spfl, jj, sl, hj) values (:a, :b, :c, :d, :e, :f, :g, :h)"),
                      line);
        }
        const Decimal total = issuework::total(work);
        // The stock-out header stores the supplier name in lhbm and the kind "2" that lines()
        // filters on.
        m_db.exec(QStringLiteral("insert into ckzb (ckdh, ysdh, ckrq, ckzje, lhbm, lhr, cgy, ckfl, bz) "
                                 "values (:a, :b, :c, :d, :e, :f, :g, :h, :i)"),
                  {{"a", number},
                   {"b", source},
                   {"c", when},
                   {"d", dec(total)},
                   {"e", supplierName},
                   {"f", *handler},
                   {"g", me},
                   {"h", QStringLiteral("2")},
                   {"i", remark}});
        // The return header starts with jszt false and uses the supplier code.
        m_db.exec(QStringLiteral("insert into thzb (thdh, ysdh, thrq, thzje, ghs, jbr, cgy, jszt, bz) "
                                 "values (:a, :b, :c, :d, :e, :f, :g, :h, :i)"),
                  {{"a", number},
                   {"b", source},
                   {"c", when},
                   {"d", dec(total)},
                   {"e", supplier},
                   {"f", *handler},
                   {"g", me},
                   {"h", false},
                   {"i", remark}});
        // The total goes in negated, dated to the day of the return.
        m_db.exec(QStringLiteral("insert into yfhzb (fsrq, khmc, rkdh, ysdh, zje, zy, jbr, czr) values (:a, :b, :c, :d, :e, :f, :g, :h)"),
                  {{"a", when.date()},
                   {"b", supplier},
                   {"c", number},
                   {"d", source},
                   {"e", dec(-total)},
                   {"f", remark},
                   {"g", *handler},
                   {"h", me}});
        issuework::removeSaved(m_db, kWork, work);
        return number;
    });
}

QList<IssueListEntry> ReturnService::returns(const DayPeriod &period) const
{
    requireRight();
    return issuework::documents(m_db, period, IssueKind::Return);
}

ReportTable ReturnService::lines(const DayPeriod &period) const
{
    requireRight();
    // Midnight of the first day up to midnight of period.until(), exclusive, and only stock-outs
    // of kind "2".
    return issuework::lineTable(m_db, QStringLiteral("b.ckrq >= :a and b.ckrq < :b and b.ckfl = :c"),
                                {{"a", QDateTime(period.first, QTime(0, 0))},
                                 {"b", QDateTime(period.until(), QTime(0, 0))},
                                 {"c", QStringLiteral("2")}});
}

ReportTable ReturnService::documentLines(const QString &number) const
{
    requireRight();
    // The lines of one stock-out by its number, without a kind filter.
    return issuework::lineTable(m_db, QStringLiteral("b.ckdh = :n"), {{"n", number}});
}

} // namespace cy
