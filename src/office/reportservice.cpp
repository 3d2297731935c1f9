/*
 * Builds the back office's sales reports from settled bills (jzjl), their lines (xfjl) and shift
 * handovers (jbbb), letting the database filter, sum and group each one. Each public report method
 * first checks the acting operator's right, then lists its columns and their footers. It then
 * assembles a query whose selected fields match those columns in order, and passes it to read.
 * read streams the rows into ReportRows, optionally finishing each row and reordering by an ID
 * selected after the last column. ReportTable turns the result into field names, titles, cell text
 * and footers.
 */
#include "reportservice.h"
#include "reportreading.h"

#include "core/database.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"

namespace cy {

namespace {

// The keyword anywhere in the field, its own wildcard characters taken literally.
QString containsPattern(const QString &keyword)
{
    // '!' is doubled before '%' and '_' are escaped, so the '!' added in front of them is not
    // doubled again; "5%_off!" becomes "5!%!_off!!" and is returned as "%5!%!_off!!%".
    QString k = keyword;
    k.replace(QLatin1Char('!'), QStringLiteral("!!"));
    k.replace(QLatin1Char('%'), QStringLiteral("!%"));
    k.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + k + QLatin1Char('%');
}

// Appended after each like that takes a containsPattern value, so '!' is the escape character
// those patterns assume.
const QString kEscape = QStringLiteral(" escape '!'");

// The name a category's lines of the window were settled under: that of its latest line there,
// found through the (category, time) index.
QString settledCategoryName(const QString &code)
{
    // A correlated subquery: `code` is an expression of the outer query, and the outer query must
    // bind :a and :b, which limit the name to lines inside the window. Sorting on cd_fl, fixed by
    // the where clause, as well as jzsj matches the (category, time) index.
    return QStringLiteral("select x.cdfl_mc from xfjl x where x.cd_fl = %1 and x.jzsj >= :a and x.jzsj < :b "
                          "order by x.cd_fl desc, x.jzsj desc limit 1")
        .arg(code);
}

// The jsfs codes of the header's enum comment. All has no code and yields an empty string, so
// callers add a jsfs filter only when the kind is not All.
QString kindCode(PaymentKind kind)
{
    switch (kind) {
    case PaymentKind::Cash:
        return QStringLiteral("0");
    case PaymentKind::Credit:
        return QStringLiteral("1");
    case PaymentKind::Free:
        return QStringLiteral("2");
    case PaymentKind::All:
        break;
    }
    return QString();
}

// money and quantity columns sum in the footer. text columns show nothing there unless a footer
// kind is passed.
ReportColumn money(const QString &title, const QString &field)
{
    return {title, field, ColumnKind::Money, FooterKind::Sum};
}

ReportColumn quantity(const QString &title, const QString &field)
{
    return {title, field, ColumnKind::Quantity, FooterKind::Sum};
}

ReportColumn text(const QString &title, const QString &field, FooterKind footer = FooterKind::None)
{
    return {title, field, ColumnKind::Text, footer};
}

// Bound as date-times: start ≤ time < until.
Params period(const ReportPeriod &p)
{
    // Every window query names its bounds :a and :b, so further parameters are appended under
    // other names.
    return {{"a", p.start}, {"b", p.until()}};
}

} // namespace

QDateTime ReportPeriod::at(QDate date, int hour, int minute)
{
    // The offset is added to midnight, so hour 24, minute 0 lands on the next day's 00:00, and
    // hour 9, minute 30 adds 34200 seconds.
    return QDateTime(date, QTime(0, 0)).addSecs(qint64(hour) * 3600 + qint64(minute) * 60);
}

QDateTime ReportPeriod::until() const
{
    const QTime t = end.time();
    // Seconds and milliseconds of end are dropped before the minute is added: an end of 18:30:45
    // gives 18:31:00, the exclusive bound :b.
    return QDateTime(end.date(), QTime(t.hour(), t.minute())).addSecs(60);
}

// In column order. The report methods join these into their select lists, so query columns and
// report columns line up by position.
QStringList ReportTable::fields() const
{
    QStringList out;
    for (const ReportColumn &c : columns)
        out << c.field;
    return out;
}

QStringList ReportTable::titles() const
{
    QStringList out;
    for (const ReportColumn &c : columns)
        out << c.title;
    return out;
}

QList<ColumnKind> ReportTable::kinds() const
{
    QList<ColumnKind> out;
    for (const ReportColumn &c : columns)
        out << c.kind;
    return out;
}

QString ReportTable::display(const QVariant &value, ColumnKind kind)
{
    // A null value shows as empty whatever the kind; text, and any kind not handled below, falls
    // through to QVariant's own text.
    if (value.isNull())
        return QString();
    switch (kind) {
    case ColumnKind::Money:
        return value.value<Decimal>().toString(2);
    case ColumnKind::Quantity:
        return value.value<Decimal>().toPlainString();
    case ColumnKind::DateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case ColumnKind::Date:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case ColumnKind::Text:
        break;
    }
    return value.toString();
}

QStringList ReportTable::footer() const
{
    QStringList out;
    // Built on footerValues so the grid and the spreadsheet footers come from the same values;
    // only the formatting differs here.
    const QVariantList values = footerValues();
    for (int c = 0; c < columns.size(); ++c) {
        const QVariant &v = values.at(c);
        if (v.isNull())
            out << QString();
        else if (columns.at(c).footer != FooterKind::Sum)
            out << v.toString();
        else if (columns.at(c).kind == ColumnKind::Money)
            out << v.value<Decimal>().toString(2);
        else
            out << v.value<Decimal>().toPlainString();
    }
    return out;
}

QVariantList ReportTable::footerValues() const
{
    QVariantList out;
    for (int c = 0; c < columns.size(); ++c) {
        switch (columns.at(c).footer) {
        case FooterKind::None:
            out << QVariant();
            break;
        case FooterKind::Label:
            out << QStringLiteral("合计：");
            break;
        case FooterKind::Count:
            out << QVariant(qlonglong(rows.size()));
            break;
        case FooterKind::Sum:
            // The sum is read only for columns the rows actually have. A table returned before any
            // query ran, as lines and byDish do for an unsearchable keyword, gets a default
            // Decimal instead.
            out << QVariant::fromValue(c < rows.columnCount() ? rows.sum(c) : Decimal());
            break;
        }
    }
    return out;
}

void ReportService::requireRight() const
{
    // Called first by every public report method, so a caller without the right gets no query run.
    m_acting.require(m_db, rights::SalesReports);
}

QStringList ReportService::cashierChoices() const
{
    requireRight();
    // The "所有" entry comes first, followed by the names in the BH order of yhb.
    QStringList out{QStringLiteral("所有")};
    Rows r = m_db.query(QStringLiteral("select czyxm from yhb order by BH"));
    while (r.next())
        out << r.text(0);
    return out;
}

QList<std::pair<QString, QString>> ReportService::categories() const
{
    requireRight();
    QList<std::pair<QString, QString>> out;
    Rows r = m_db.query(QStringLiteral("select cdfl_bh, cdfl_mc from cdfl order by ID"));
    while (r.next())
        out.append({r.text(0), r.text(1)});
    return out;
}

// Reads straight from the engine's text of each value into the compact rows: no variant per
// value, so a year of lines loads in about the time the engine takes to produce them.
ReportTable ReportService::read(const QString &sql, const Params &params, ReportTable t,
                                const std::function<void(ReportRows &, qsizetype)> &finish, bool idLast) const
{
    // The rows are rebuilt from the columns' kinds, so any rows already in t are dropped; t is
    // taken by value and returned filled.
    const QList<ColumnKind> kinds = t.kinds();
    t.rows = ReportRows(kinds);
    ReportRows &rows = t.rows;
    std::vector<std::int64_t> ids;
    // With idLast, the ID is the query column just after the report columns, the one index no
    // report column uses.
    const int idColumn = int(kinds.size());
    m_db.eachRow(sql, params, [&](const Database::TextRow &r) {
        qint64 n = 0;
        if (idLast)
            ids.push_back(r.integer(idColumn, &n) ? n : ReportRows::parseNumber(r.bytes(idColumn)));
        appendReportRow(rows, kinds, r);
        if (finish)
            finish(rows, rows.size() - 1);
    });
    // The engine would sort every whole row in a temporary tree first; the IDs alone sort faster.
    if (idLast)
        rows.orderBy(ids);
    return t;
}

void appendReportRow(ReportRows &rows, const QList<ColumnKind> &kinds, const Database::TextRow &r)
{
    // Cells are written by column index 0..kinds.size()-1, so the query must select at least as
    // many columns as there are kinds, in the same order.
    rows.beginRow();
    for (int c = 0; c < kinds.size(); ++c) {
        qint64 n = 0;
        switch (kinds.at(c)) {
        case ColumnKind::Text:
            rows.setText(c, r.bytes(c));
            break;
        case ColumnKind::Money:
        case ColumnKind::Quantity:
            // Whole numbers come back as integers and are stored directly. Others are parsed from
            // their text, and the null flag keeps an empty sum null rather than zero.
            if (r.integer(c, &n))
                rows.setNumber(c, n);
            else
                rows.setNumberText(c, r.bytes(c), r.isNull(c));
            break;
        case ColumnKind::DateTime:
        case ColumnKind::Date:
            // Both date kinds are parsed from their text, with the null flag passed alongside.
            rows.setDateText(c, r.bytes(c), r.isNull(c));
            break;
        }
    }
}

Decimal ReportService::commission(Decimal total, Decimal points)
{
    // total and points in ten-thousandths: the commission in fen is total × points / 10^8.
    const __int128 product = __int128(total.raw()) * points.raw();
    const __int128 scale = 100000000;
    // The product is 128-bit because two 64-bit raw amounts can exceed 64 bits. 200.00 at 5 points
    // is 2000000 × 50000 = 10^11, which divides by 10^8 to 1000 fen with nothing left over.
    __int128 fen = product / scale;
    const __int128 rest = product % scale;
    // The remainder is half or more, in either sign, so the result rounds away from zero. 33.33 at
    // 3 points gives 333300 × 30000 = 9999000000, which is 99 fen with 99000000 left over; twice
    // that reaches 10^8, so it becomes 100 fen, 1.00.
    if (rest * 2 >= scale)
        ++fen;
    else if (rest * 2 <= -scale)
        --fen;
    // One fen is 100 in ten-thousandths, so 100 fen returns raw 10000, 1.00.
    return Decimal::fromRaw(std::int64_t(fen * 100));
}

ReportTable ReportService::bills(const ReportPeriod &p, const QString &cashier, PaymentKind kind) const
{
    requireRight();
    ReportTable t;
    t.dataSet = QStringLiteral("jzjl");
    // The first column carries the "合计：" label. 打折 is a quantity with no footer, because summing
    // rates means nothing.
    t.columns = {text(QStringLiteral("结账单号"), QStringLiteral("jzid"), FooterKind::Label),
                 text(QStringLiteral("餐台号"), QStringLiteral("ct_th")),
                 money(QStringLiteral("消费合计"), QStringLiteral("xfhj")),
                 {QStringLiteral("打折"), QStringLiteral("dzbl"), ColumnKind::Quantity, FooterKind::None},
                 money(QStringLiteral("抹零"), QStringLiteral("xf_ml")),
                 money(QStringLiteral("计收金额"), QStringLiteral("js_xj")),
                 money(QStringLiteral("银行卡"), QStringLiteral("js_yhk")),
                 money(QStringLiteral("储值卡"), QStringLiteral("js_czk")),
                 money(QStringLiteral("代金券"), QStringLiteral("js_djq")),
                 money(QStringLiteral("实收现金"), QStringLiteral("ssje")),
                 text(QStringLiteral("顾客名称"), QStringLiteral("gkmc")),
                 money(QStringLiteral("发票金额"), QStringLiteral("fpje"))};
    // ID is selected after the report columns so that read can order the bills by it.
    QString sql = QStringLiteral("select %1,ID from jzjl where jzsj >= :a and jzsj < :b").arg(t.fields().join(QLatin1Char(',')));
    Params params = period(p);
    // An empty cashier name adds no filter; any other name must match syy exactly.
    if (!cashier.isEmpty()) {
        sql += QStringLiteral(" and syy = :syy");
        params.append({QStringLiteral("syy"), cashier});
    }
    if (kind != PaymentKind::All) {
        sql += QStringLiteral(" and jsfs = :k");
        params.append({QStringLiteral("k"), kindCode(kind)});
    }
    return read(sql, params, t, {}, true);
}

ReportTable ReportService::salesSummary(const ReportPeriod &p, PaymentKind kind, SummaryGrouping grouping) const
{
    requireRight();
    ReportTable t;
    t.dataSet = QStringLiteral("yyhz");
    QString group;
    // Each grouping names one leading column and the expression grouped on. Its footer counts the
    // groups, one per row.
    switch (grouping) {
    case SummaryGrouping::Table:
        t.columns << text(QStringLiteral("餐台号"), QStringLiteral("ct_th"), FooterKind::Count);
        group = QStringLiteral("b.ct_th");
        break;
    case SummaryGrouping::Cashier:
        t.columns << text(QStringLiteral("收银员"), QStringLiteral("syy"), FooterKind::Count);
        group = QStringLiteral("b.syy");
        break;
    case SummaryGrouping::Waiter:
        t.columns << text(QStringLiteral("服务生"), QStringLiteral("ct_fwy"), FooterKind::Count);
        group = QStringLiteral("a.ct_fwy");
        break;
    case SummaryGrouping::All:
        // One row, the totals themselves: labelled "合计" and not summed again below it.
        t.columns << text(QStringLiteral("项目"), QStringLiteral("xm"));
        // A constant as the first selected value, so the single aggregate row shows "合计" in its 项目
        // cell.
        group = QStringLiteral("'合计'");
        break;
    }
    const QStringList amounts{QStringLiteral("xfhj"), QStringLiteral("xf_ml"), QStringLiteral("js_xj"),
                              QStringLiteral("js_yhk"), QStringLiteral("js_xyk"), QStringLiteral("js_czk"),
                              QStringLiteral("js_djq"), QStringLiteral("ssje"), QStringLiteral("fpje")};
    const QStringList titles{QStringLiteral("清费金额"), QStringLiteral("抹零金额"), QStringLiteral("结算金额"),
                             QStringLiteral("银行卡"), QStringLiteral("信用卡"), QStringLiteral("储值卡"),
                             QStringLiteral("代金卷"), QStringLiteral("实收现金"), QStringLiteral("开发票金额")};
    QStringList select;
    if (!group.isEmpty())
        select << group;
    // The nine amounts become nine money columns and nine sums, so select and columns stay in step
    // position by position.
    for (int i = 0; i < amounts.size(); ++i) {
        t.columns << money(titles.at(i), amounts.at(i));
        if (grouping == SummaryGrouping::All)
            t.columns.last().footer = FooterKind::None;
        select << QStringLiteral("sum(b.%1)").arg(amounts.at(i));
    }
    // Bills go to the waiter their table has now; bills of no table (takeout) drop out there.
    QString sql = QStringLiteral("select %1 from %2 where b.jzsj >= :a and b.jzsj < :b")
                      .arg(select.join(QLatin1Char(',')),
                           grouping == SummaryGrouping::Waiter ? QStringLiteral("ctdw a join jzjl b on a.ct_th = b.ct_th")
                                                               : QStringLiteral("jzjl b"));
    Params params = period(p);
    if (kind != PaymentKind::All) {
        sql += QStringLiteral(" and b.jsfs = :k");
        params.append({QStringLiteral("k"), kindCode(kind)});
    }
    // Without group by, the aggregate always returns exactly one row, with null sums when no bill
    // falls in the window.
    if (grouping != SummaryGrouping::All)
        sql += QStringLiteral(" group by %1 order by %1").arg(group);
    return read(sql, params, t);
}

ReportTable ReportService::lines(const ReportPeriod &p, LineItem item, LineCondition condition, const QString &keyword) const
{
    requireRight();
    ReportTable t;
    t.dataSet = QStringLiteral("yycx");
    // Seven columns shared by every item: the item adds its own columns after these, and ID comes
    // last.
    t.columns = {text(QStringLiteral("结账单号"), QStringLiteral("jzid"), FooterKind::Label),
                 text(QStringLiteral("餐台号"), QStringLiteral("ct_th")),
                 {QStringLiteral("结账时间"), QStringLiteral("jzsj"), ColumnKind::DateTime, FooterKind::None},
                 text(QStringLiteral("菜单编号"), QStringLiteral("cd_bh")),
                 text(QStringLiteral("菜单名称"), QStringLiteral("cd_mc")),
                 text(QStringLiteral("单位"), QStringLiteral("cd_dw")),
                 {QStringLiteral("单价"), QStringLiteral("cd_dj"), ColumnKind::Money, FooterKind::None}};
    QStringList select{QStringLiteral("a.jzid"), QStringLiteral("a.ct_th"), QStringLiteral("a.jzsj"), QStringLiteral("a.cd_bh"),
                       QStringLiteral("a.cd_mc"), QStringLiteral("a.cd_dw"), QStringLiteral("a.cd_dj")};
    QString from = QStringLiteral("xfjl a");
    QString where = QStringLiteral("a.jzsj >= :a and a.jzsj < :b");
    // Only the customer and cashier conditions filter on bill fields, so only they join the bills.
    const bool billJoin = condition == LineCondition::Customer || condition == LineCondition::Cashier;
    switch (item) {
    // Returns lists only lines with a nonzero returned quantity.
    case LineItem::Returns:
        t.columns << quantity(QStringLiteral("退菜数量"), QStringLiteral("tc_sl"));
        select << QStringLiteral("a.tc_sl");
        where += QStringLiteral(" and a.tc_sl <> 0");
        break;
    case LineItem::Gifts:
        t.columns << quantity(QStringLiteral("计费数量"), QStringLiteral("jf_sl")) << money(QStringLiteral("消费合计"), QStringLiteral("xfhj"));
        select << QStringLiteral("a.jf_sl") << QStringLiteral("a.xfhj");
        where += QStringLiteral(" and a.sfzs = true");
        break;
    case LineItem::Commissions:
        // Commissions adds four columns at indices 7 to 10: 计费数量, 消费合计, 提成点数 and 提成. The 提成 cell
        // is selected as the constant 0 and filled in by the callback.
        t.columns << quantity(QStringLiteral("计费数量"), QStringLiteral("jf_sl")) << money(QStringLiteral("消费合计"), QStringLiteral("xfhj"))
                  << ReportColumn{QStringLiteral("提成点数"), QStringLiteral("tcds"), ColumnKind::Quantity, FooterKind::None}
                  << money(QStringLiteral("提成"), QStringLiteral("tc"));
        // The commission itself is worked out below in exact amounts, from the flag and points
        // the line was settled with (not the menu of today).
        select << QStringLiteral("a.jf_sl") << QStringLiteral("a.xfhj") << QStringLiteral("a.tcds") << QStringLiteral("0");
        where += QStringLiteral(" and a.sfzs = false");
        // By customer and by cashier the lines of dishes without commission are listed too.
        if (!billJoin)
            where += QStringLiteral(" and a.sftc = true");
        break;
    }
    // A left join, so a line whose bill has no match in jzjl is still selected; its c fields are
    // null.
    if (billJoin)
        from += QStringLiteral(" left join jzjl c on a.jzid = c.jzid");
    Params params = period(p);
    QString field;
    switch (condition) {
    case LineCondition::Table:
        field = QStringLiteral("a.ct_th");
        break;
    case LineCondition::Waiter:
        field = QStringLiteral("a.fwymc");
        break;
    case LineCondition::Customer:
        field = QStringLiteral("c.gkmc");
        break;
    case LineCondition::Cashier:
        field = QStringLiteral("c.syy");
        break;
    case LineCondition::All:
        break;
    }
    if (!field.isEmpty()) {
        // An unsearchable keyword runs no query and returns the table with no rows.
        if (!schema::searchable(keyword)) {
            t.rows.clear();
            return t;
        }
        where += QStringLiteral(" and %1 like :k").arg(field) + kEscape;
        params.append({QStringLiteral("k"), containsPattern(keyword)});
    }
    // Added after every item's columns, so the ID sits at the index read expects for idLast.
    select << QStringLiteral("a.ID");
    const QString sql = QStringLiteral("select %1 from %2 where %3").arg(select.join(QLatin1Char(',')), from, where);
    if (item != LineItem::Commissions)
        return read(sql, params, t, {}, true);
    // Column indices within the Commissions row: 8 is 消费合计, 9 the points and 10 the placeholder.
    const int total = 8, points = 9, rate = 10;
    return read(sql, params, t, [](ReportRows &rows, qsizetype r) {
        // A line settled without points has no commission.
        const Decimal pts = rows.decimal(r, points);
        // The points are written back as they were read, and the commission of this line's 消费合计 at
        // those points replaces the 0.
        rows.setDecimal(r, points, pts);
        rows.setDecimal(r, rate, commission(rows.decimal(r, total), pts));
    }, true);
}

ReportTable ReportService::byCategory(const ReportPeriod &p, const QString &categoryCode) const
{
    requireRight();
    ReportTable t;
    t.dataSet = QStringLiteral("xffl");
    t.columns = {text(QStringLiteral("分类编号"), QStringLiteral("cd_fl"), FooterKind::Label), text(QStringLiteral("分类名称"), QStringLiteral("cdfl_mc")),
                 quantity(QStringLiteral("消费数量"), QStringLiteral("jf_sl")), money(QStringLiteral("消费合计"), QStringLiteral("xfhj"))};
    Params params = period(p);
    QString filter;
    // An empty code sums every category; otherwise the filter goes inside the grouped subquery, so
    // only that category is summed.
    if (!categoryCode.isEmpty()) {
        filter = QStringLiteral(" and cd_fl = :c");
        params.append({QStringLiteral("c"), categoryCode});
    }
    // Summed per category first (from the category index alone); each category then named as
    // its latest line of the window was settled, whatever the menu calls it today.
    return read(QStringLiteral("select s.cd_fl, (%2) as cdfl_mc, s.jf_sl, s.xfhj from "
                               "(select cd_fl, sum(jf_sl) as jf_sl, sum(xfhj) as xfhj from xfjl "
                               "where jzsj >= :a and jzsj < :b%1 group by cd_fl) s order by s.cd_fl")
                    .arg(filter, settledCategoryName(QStringLiteral("s.cd_fl"))),
                params, t);
}

ReportTable ReportService::byDish(const ReportPeriod &p, const std::optional<QString> &nameKeyword) const
{
    requireRight();
    ReportTable t;
    // The data set name matches byCategory's, so both tables are bound under the same name.
    t.dataSet = QStringLiteral("xffl");
    t.columns = {text(QStringLiteral("菜单编号"), QStringLiteral("cd_bh"), FooterKind::Label), text(QStringLiteral("菜单名称"), QStringLiteral("cd_mc")),
                 text(QStringLiteral("单位"), QStringLiteral("cd_dw")),
                 {QStringLiteral("单价"), QStringLiteral("cd_dj"), ColumnKind::Money, FooterKind::None},
                 quantity(QStringLiteral("消费数量"), QStringLiteral("jf_sl")), money(QStringLiteral("消费合计"), QStringLiteral("xfhj"))};
    Params params = period(p);
    QString filter;
    if (nameKeyword) {
        // As in lines, an unsearchable keyword returns the empty table without querying; an absent
        // keyword lists every dish.
        if (!schema::searchable(*nameKeyword))
            return t;
        filter = QStringLiteral(" and cd_mc like :k") + kEscape;
        params.append({QStringLiteral("k"), containsPattern(*nameKeyword)});
    }
    // Grouping by number, name, unit and price gives a dish sold under two prices or units one row
    // for each.
    return read(QStringLiteral("select cd_bh, cd_mc, cd_dw, cd_dj, sum(jf_sl), sum(xfhj) from xfjl "
                               "where jzsj >= :a and jzsj < :b%1 group by cd_bh, cd_mc, cd_dw, cd_dj order by cd_bh, cd_mc")
                    .arg(filter),
                params, t);
}

ReportTable ReportService::compositeStatistics(const ReportPeriod &p) const
{
    requireRight();
    ReportTable t;
    t.dataSet = QStringLiteral("tjph");
    // Only 菜单编号 has a footer: it counts the rows; the amounts are not summed here.
    t.columns = {text(QStringLiteral("分类编号"), QStringLiteral("cdfl_bh")), text(QStringLiteral("分类名称"), QStringLiteral("cdfl_mc")),
                 text(QStringLiteral("菜单编号"), QStringLiteral("cd_bh"), FooterKind::Count),
                 text(QStringLiteral("菜单名称"), QStringLiteral("cd_mc")), text(QStringLiteral("单位"), QStringLiteral("cd_dw")),
                 {QStringLiteral("单价"), QStringLiteral("cd_dj"), ColumnKind::Money, FooterKind::None},
                 quantity(QStringLiteral("消费数量"), QStringLiteral("xf_sl")), money(QStringLiteral("消费金额"), QStringLiteral("xfzj"))};
    // The scratch table is shared by every back office: emptied, refilled and read in one
    // transaction so that two running it at once each get their own rows.
    return m_db.transaction([&] {
        // On engines other than SQLite the table is locked exclusively first, so a second run
        // waits for this transaction to finish.
        if (!m_db.isSqlite())
            m_db.execScript(QStringLiteral("lock table xfflhz in exclusive mode"));
        m_db.exec(QStringLiteral("delete from xfflhz"));
        // One row per dish and category in the window. Its category name comes from the settled
        // lines, through the same :a/:b window, with '' when there is none.
        m_db.exec(QStringLiteral("insert into xfflhz (cdfl_bh, cdfl_mc, cd_bh, cd_mc, cd_dw, cd_dj, xf_sl, xfzj) "
                                 "select s.cd_fl, coalesce((%1), ''), s.cd_bh, s.cd_mc, s.cd_dw, s.cd_dj, s.sl, s.hj from "
                                 "(select cd_fl, cd_bh, cd_mc, cd_dw, cd_dj, sum(jf_sl) as sl, sum(xfhj) as hj from xfjl "
                                 "where jzsj >= :a and jzsj < :b group by cd_bh, cd_mc, cd_dw, cd_dj, cd_fl) s")
                      .arg(settledCategoryName(QStringLiteral("s.cd_fl"))),
                  period(p));
        // Read back inside the same transaction. The read has no parameters of its own, since the
        // rows already hold only this window.
        return read(QStringLiteral("select %1 from xfflhz order by cdfl_mc, cdfl_bh, cd_bh, ID").arg(t.fields().join(QLatin1Char(','))),
                    {}, t);
    });
}

QList<DailySales> ReportService::dailySales(QDate from, QDate to, bool byCategory, const QString &categoryCode) const
{
    requireRight();
    // Dates are bound as dates and both ends are inclusive, unlike ReportPeriod's exclusive end.
    Params params{{"a", from}, {"b", to}};
    QString sql;
    if (!byCategory) {
        // By settlement date from the bills. Days with no bill produce no row, so the list can
        // have gaps.
        sql = QStringLiteral("select jzrq, sum(xfhj) from jzjl where jzrq >= :a and jzrq <= :b group by jzrq order by jzrq");
    } else if (categoryCode.isEmpty()) {
        // By consumption date from the lines, for all categories; the next branch adds a single
        // cd_fl filter.
        sql = QStringLiteral("select xfrq, sum(xfhj) from xfjl where xfrq >= :a and xfrq <= :b group by xfrq order by xfrq");
    } else {
        sql = QStringLiteral("select xfrq, sum(xfhj) from xfjl where cd_fl = :c and xfrq >= :a and xfrq <= :b group by xfrq order by xfrq");
        params.append({QStringLiteral("c"), categoryCode});
    }
    QList<DailySales> out;
    Rows r = m_db.query(sql, params);
    while (r.next())
        out.append({r.date(0), r.decimal(1)});
    return out;
}

ReportTable ReportService::shiftRecords(const ReportPeriod &p) const
{
    requireRight();
    ReportTable t;
    t.dataSet = QStringLiteral("jbbb");
    // The first column carries the label and 接班人 counts the handovers. The times show as
    // date-times with no footer.
    t.columns = {text(QStringLiteral("交班人"), QStringLiteral("syy"), FooterKind::Label),
                 {QStringLiteral("开始时间"), QStringLiteral("kssj"), ColumnKind::DateTime, FooterKind::None},
                 {QStringLiteral("交班时间"), QStringLiteral("jzsj"), ColumnKind::DateTime, FooterKind::None},
                 money(QStringLiteral("消费合计"), QStringLiteral("xfhj")),
                 money(QStringLiteral("抹零合计"), QStringLiteral("mlhj")),
                 money(QStringLiteral("结算合计"), QStringLiteral("jsje")),
                 money(QStringLiteral("银行卡消费"), QStringLiteral("jsyhk")),
                 money(QStringLiteral("储值卡消费"), QStringLiteral("jsczk")),
                 money(QStringLiteral("代金卷消费"), QStringLiteral("jsdjq")),
                 money(QStringLiteral("信用卡消费"), QStringLiteral("jsxyk")),
                 money(QStringLiteral("实收现金"), QStringLiteral("ssje")),
                 money(QStringLiteral("会员充值现金"), QStringLiteral("czxj")),
                 money(QStringLiteral("会员退款现金"), QStringLiteral("tkxj")),
                 money(QStringLiteral("挂账金额"), QStringLiteral("gzje")),
                 money(QStringLiteral("发票金额"), QStringLiteral("fpje")),
                 text(QStringLiteral("接班人"), QStringLiteral("jbr"), FooterKind::Count),
                 text(QStringLiteral("备注"), QStringLiteral("bz"))};
    // Ordered by ID in the engine, with the window on the handover time jbsj.
    return read(QStringLiteral("select %1 from jbbb where jbsj >= :a and jbsj < :b order by ID").arg(t.fields().join(QLatin1Char(','))),
                period(p), t);
}

} // namespace cy
