// The business reports on the demonstration restaurant with a few settled bills written directly:
// each query's rows and footers against sums worked out independently in SQL, the time window's
// ends, keywords with quote and wildcard characters, the commission in exact amounts, the
// composite statistics' scratch table (twice, and two back offices at once) and the right.

#include "sales/salesfixture.h"

#include "fixtures/testmain.h"

#include "office/menusetupservice.h"
#include "office/reportservice.h"
#include "sales/checkoutservice.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"

#include "core/errors.h"

#include <QTest>
#include <barrier>
#include <thread>

using namespace cy;
using cy::test::Floor;

namespace {

// The fixed day that every written bill and every window is built on, so no test depends on the
// real date.
const QDate kDay(2024, 3, 15);

// Builds a time on the whole minute with zero seconds. The day defaults to kDay and can be moved
// to the day before.
QDateTime at(int h, int m, QDate d = kDay)
{
    return QDateTime(d, QTime(h, m));
}

// The window the page opens with: today 08:00 to 22:30.
ReportPeriod defaultWindow(QDate d = kDay)
{
    // The end is 22:30 and a window includes its end minute whole, so the 22:30 bill written by
    // sales() falls inside while the 23:00 one does not.
    return {ReportPeriod::at(d, 8, 0), ReportPeriod::at(d, 22, 30)};
}

ReportPeriod wholeMonth()
{
    // Covers every day of March up to 23:59 on the 31st. It catches the settlement at 12:00 on
    // kDay and the 23:00 bill alike.
    return {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(23, 59))};
}

QVariant v(Decimal d)
{
    // Wraps a Decimal for binding as a query parameter, as the exec and query calls below expect.
    return QVariant::fromValue(d);
}

Decimal money(const char *text)
{
    // Calls value() on the parse result, so the text has to be a valid amount. Only literals
    // written in this file are passed.
    return Decimal::parse(QString::fromLatin1(text)).value();
}

// A Floor logged in as the given operator, with the menu's commission settings rewritten for these
// tests. refusedWithoutTheRight passes "002" to get an operator whose report calls are refused.
struct Reports : Floor
{
    explicit Reports(const QString &op = QStringLiteral("001")) : Floor(op)
    {
        // Commission only on 宫保鸡丁 (5 points) and 米饭 (10 points).
        db->exec(QStringLiteral("update cdxm set sftc = false, tcds = 0"));
        // Every dish's commission is cleared first, so after these two updates only 0007 and 0025
        // carry commission. The expected commission rows and amounts below rest on that.
        db->exec(QStringLiteral("update cdxm set sftc = true, tcds = :p where cd_bh = '0007'"), {{"p", v(Decimal(5))}});
        db->exec(QStringLiteral("update cdxm set sftc = true, tcds = :p where cd_bh = '0025'"), {{"p", v(Decimal(10))}});
    }
    // Builds a fresh service on each call, on the fixture's database and session.
    ReportService service() { return ReportService(db.db(), session); }

    void bill(const QString &id, const QString &table, const QString &cashier, const QString &kind, const QDateTime &when,
              Decimal total, const QString &customer = QString())
    {
        // Writes a settled bill straight into jzjl, with no checkout. The side amounts are fixed:
        // for a total of 200, js_xj is 199.50, ssje 184.00, js_yhk 10, js_djq 5 and js_xyk 1. lch
        // is the id's last four characters. Footers are checked against SQL sums, so these fields
        // need not add up.
        db->exec(QStringLiteral("insert into jzjl (jzid, ct_th, xfhj, jsfs, dzbl, xf_ml, js_xj, js_yhk, js_czk, js_djq, js_xyk, "
                                "ssje, gkmc, syy, fpje, jzsj, jzrq, sfhy, lch) values (:id, :th, :t, :k, :dz, :ml, :xj, :yhk, "
                                ":czk, :djq, :xyk, :ss, :gk, :syy, :fp, :at, :d, false, :lch)"),
                 {{"id", id}, {"th", table}, {"t", v(total)}, {"k", kind}, {"dz", v(Decimal(100))}, {"ml", v(money("0.5"))},
                  {"xj", v(total - money("0.5"))}, {"yhk", v(Decimal(10))}, {"czk", v(Decimal(0))}, {"djq", v(Decimal(5))},
                  {"xyk", v(Decimal(1))}, {"ss", v(total - Decimal(16))}, {"gk", customer}, {"syy", cashier},
                  {"fp", v(Decimal(0))}, {"at", when}, {"d", when.date()}, {"lch", id.right(4)}});
    }
    // Writes one settled line into xfjl with a copy of the menu's name, unit, price, commission
    // flag and points as they stand at that moment. A given category replaces the dish's own.
    // cdfl_mc comes from a subquery, so it is empty when the code has no row in cdfl.
    void line(const QString &bill, const QString &table, const QDateTime &when, const QString &dish, Decimal qty,
              Decimal total, const QString &waiter, Decimal returned = Decimal(), bool gift = false,
              const QString &category = QString())
    {
        Rows d = db->query(QStringLiteral("select fl_bh, cd_mc, cd_dw, cd_dj, sftc, tcds from cdxm where cd_bh = :c"), {{"c", dish}});
        // Moves to the dish's row before reading it, so the dish code has to exist in cdxm.
        d.first();
        // As a settlement writes it: the menu's facts of the moment go with the line.
        const QString code = category.isEmpty() ? d.text(0) : category;
        db->exec(QStringLiteral("insert into xfjl (jzid, ct_th, jzsj, fwybh, fwymc, cd_fl, cd_bh, cd_mc, cd_dw, cd_dj, jf_sl, "
                                "xfhj, tc_sl, tcly, sfzs, xfrq, cdfl_mc, sftc, tcds) values (:id, :th, :at, '', :w, :fl, :bh, :mc, "
                                ":dw, :dj, :q, :t, :r, '', :g, :d, (select cdfl_mc from cdfl where cdfl_bh = :fl), :tc, :ds)"),
                 {{"id", bill}, {"th", table}, {"at", when}, {"w", waiter}, {"fl", code}, {"bh", dish}, {"mc", d.text(1)},
                  {"dw", d.text(2)}, {"dj", v(d.decimal(3))}, {"q", v(qty)}, {"t", v(total)}, {"r", v(returned)}, {"g", gift},
                  {"d", when.date()}, {"tc", d.toBool(4)}, {"ds", v(d.decimal(5))}});
    }
    // The day's bills: three in the default window, one at 23:00 and one the day before.
    void sales()
    {
        // Bill 1, paid with kind "0": 5 of 0007 for 190, one 0001 with one returned, and one 0025
        // given free for 0.00.
        bill("ZD20240315000001", "A01", "系统管理员", "0", at(9, 0), Decimal(200));
        line("ZD20240315000001", "A01", at(9, 0), "0007", Decimal(5), Decimal(190), "王芳");
        line("ZD20240315000001", "A01", at(9, 0), "0001", Decimal(1), Decimal(12), "王芳", Decimal(1));
        line("ZD20240315000001", "A01", at(9, 0), "0025", Decimal(1), Decimal(0), "王芳", Decimal(), true);
        // Bill 2, kind "1". The cashier, the customer and the waiter hold a quote, % and _, so
        // keyword filters can be shown to match these characters literally. Its line is filed
        // under category 99.
        bill("ZD20240315000002", "A02", "O'Neil 100%_", "1", at(12, 30), Decimal(88), "张三'%_公司");
        line("ZD20240315000002", "A02", at(12, 30), "0019", Decimal(1), Decimal(88), "李_强", Decimal(), false, "99");
        // Bill 3 sits exactly on the default window's end minute and pays 30 for 15 portions of
        // 0025.
        bill("ZD20240315000003", "A01", "系统管理员", "2", at(22, 30), Decimal(30));
        line("ZD20240315000003", "A01", at(22, 30), "0025", Decimal(15), Decimal(30), "王芳");
        // Falls on the same date but outside the default window. Reports by date, such as
        // dailySales, still count it.
        bill("ZD20240315000004", "B01", "系统管理员", "0", at(23, 0), Decimal(58));
        line("ZD20240315000004", "B01", at(23, 0), "0011", Decimal(1), Decimal(58), "王芳");
        // The day before: 12.00 of 0001, used by the daily chart and by the second thread of
        // compositeStatisticsAtOnce.
        bill("ZD20240314000001", "A01", "系统管理员", "0", at(20, 0, kDay.addDays(-1)), Decimal(12));
        line("ZD20240314000001", "A01", at(20, 0, kDay.addDays(-1)), "0001", Decimal(1), Decimal(12), "王芳");
    }
    // Formats an independent SQL sum to two places, the same text the reports' money footers show.
    QString sum(const QString &sql, const Params &p = {}) { return Rows::toDecimal(db->scalar(sql, p)).toString(2); }
};

QStringList column(const ReportTable &t, const QString &field)
{
    // The field has to be among the table's fields.
    const int c = t.fields().indexOf(field);
    QStringList out;
    // Each cell goes through ReportTable::display with its column's kind, so the results compare
    // as the grid shows them.
    for (const QVariantList &r : t.rows)
        out << ReportTable::display(r.at(c), t.columns.at(c).kind);
    return out;
}

QString footerOf(const ReportTable &t, const QString &field)
{
    // Reads the footer cell at the named field's position.
    return t.footer().at(t.fields().indexOf(field));
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

private slots:
    // A listing written as CSV straight from the rows shows each value as the grid does:
    // amounts rounded to the fen half away from zero, quantities without trailing zeros, times
    // to the minute, empty values empty, and texts quoted only when they hold a comma, a quote
    // or a new line.
    void csvFieldsAsShown_data()
    {
        QTest::addColumn<int>("kind");
        // Amounts and quantities are stored as integers in ten-thousandths, and "NULL" marks a
        // null value.
        QTest::addColumn<QByteArray>("stored"); // as the engine gives it; "NULL" for empty
        QTest::addColumn<QByteArray>("field");
        const auto row = [](const char *name, ColumnKind k, const char *stored, const char *field) {
            QTest::newRow(name) << int(k) << QByteArray(stored) << QByteArray(field);
        };
        row("text", ColumnKind::Text, "宫保鸡丁", "宫保鸡丁");
        row("text with a comma", ColumnKind::Text, "A,B", "\"A,B\"");
        // Each inner quote is doubled, and the field is wrapped in quotes.
        row("text with quotes", ColumnKind::Text, "5\"屏\"", "\"5\"\"屏\"\"\"");
        row("text with a new line", ColumnKind::Text, "一\n二", "\"一\n二\"");
        row("empty text", ColumnKind::Text, "", "");
        // The invalid byte comes out as U+FFFD, encoded EF BF BD in UTF-8. The field is still
        // quoted because of its comma.
        row("bytes that are no UTF-8", ColumnKind::Text, "A\xff,B", "\"A\xef\xbf\xbd,B\"");
        // 123456789 is 12345.6789 and rounds to 12345.68. 50 is 0.0050, exactly half a fen, which
        // rounds away from zero to 0.01. -49 rounds to 0.00 with no minus sign.
        row("money", ColumnKind::Money, "123456789", "12345.68");
        row("money half a fen", ColumnKind::Money, "50", "0.01");
        row("money below half a fen", ColumnKind::Money, "49", "0.00");
        row("money negative half a fen", ColumnKind::Money, "-50", "-0.01");
        row("money negative rounding to 0", ColumnKind::Money, "-49", "0.00");
        row("money empty", ColumnKind::Money, "NULL", "");
        // Quantities keep up to four places and drop trailing zeros: 20000 is 2, -12500 is -1.25
        // and 1 is 0.0001.
        row("quantity whole", ColumnKind::Quantity, "20000", "2");
        row("quantity fraction", ColumnKind::Quantity, "-12500", "-1.25");
        row("quantity smallest", ColumnKind::Quantity, "1", "0.0001");
        row("quantity 0", ColumnKind::Quantity, "0", "0");
        // The seconds are dropped from times, not rounded: 09:07:59 shows as 09:07.
        row("time", ColumnKind::DateTime, "2024-03-05 09:07:59", "2024-03-05 09:07");
        row("time empty", ColumnKind::DateTime, "NULL", "");
        row("date", ColumnKind::Date, "2024-03-05", "2024-03-05");
    }

    void csvFieldsAsShown()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, field);
        const auto k = ColumnKind(kind);
        // One column of the row's kind and a single row, filled through the setter that matches
        // that kind.
        ReportRows rows({k});
        rows.beginRow();
        const bool null = stored == "NULL";
        if (k == ColumnKind::Text)
            rows.setText(0, stored);
        else if (k == ColumnKind::Money || k == ColumnKind::Quantity)
            rows.setNumberText(0, stored, null);
        else
            rows.setDateText(0, stored, null);
        // The field is appended after existing text. The comparison checks that nothing before it
        // is changed and no separator is added.
        std::string out = "x,";
        rows.appendCsvField(out, 0, 0);
        QCOMPARE(QByteArray::fromStdString(out), "x," + field);
    }

    // Every amount and quantity around zero and a large one write as the grid's text of them.
    void csvNumbersAsTheGridShowsThem()
    {
        // Uses every seventh raw value from -3.0000 to 3.0000, which covers many last digits and
        // signs around zero. The largest int64 and its negation test the extremes.
        for (ColumnKind k : {ColumnKind::Money, ColumnKind::Quantity}) {
            ReportRows rows({k});
            QList<std::int64_t> values;
            for (std::int64_t v = -30000; v <= 30000; v += 7)
                values << v;
            values << std::int64_t(9223372036854775807) << -std::int64_t(9223372036854775807);
            for (std::int64_t v : values) {
                rows.beginRow();
                rows.setNumber(0, v);
            }
            for (qsizetype r = 0; r < rows.size(); ++r) {
                // A fresh string for each row, so only that row's field is compared.
                std::string out;
                rows.appendCsvField(out, r, 0);
                QCOMPARE(QString::fromStdString(out), ReportTable::display(rows.value(r, 0), k));
            }
        }
    }

    void windowEnds()
    {
        // Hour 24 stands for midnight at the start of the next day. Other hours give the same time
        // on the given day as at().
        QCOMPARE(ReportPeriod::at(kDay, 24, 0), QDateTime(kDay.addDays(1), QTime(0, 0)));
        QCOMPARE(ReportPeriod::at(kDay, 22, 30), at(22, 30));
    }

    void refusedWithoutTheRight()
    {
        // Operator "002" does not hold the reports right.
        Reports r(QStringLiteral("002"));
        ReportService s = r.service();
        const QString text = QStringLiteral("你没有该项操作的权限。");
        // Returns the text of the UserError thrown, or an empty string if the call goes through. A
        // call that is not refused therefore fails the comparison.
        auto refusal = [](const std::function<void()> &f) {
            try {
                f();
            } catch (const UserError &e) {
                return e.text();
            }
            return QString();
        };
        QCOMPARE(refusal([&] { s.bills(defaultWindow(), QString(), PaymentKind::All); }), text);
        QCOMPARE(refusal([&] { s.compositeStatistics(defaultWindow()); }), text);
        QCOMPARE(refusal([&] { s.dailySales(kDay, kDay, false, QString()); }), text);
        // The composite statistics are refused before their scratch table xfflhz gets any row.
        QCOMPARE(r.count(QStringLiteral("select count(*) from xfflhz")), 0);
    }

    void billsList_data()
    {
        QTest::addColumn<QString>("cashier");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("bills");
        // With no cashier and all kinds, only bills 1 to 3 fall in the window.
        QTest::newRow("all: 23:00 and the day before left out") << QString() << int(PaymentKind::All)
                                                               << QStringList{"ZD20240315000001", "ZD20240315000002", "ZD20240315000003"};
        QTest::newRow("cashier with quote and wildcards") << "O'Neil 100%_" << int(PaymentKind::All) << QStringList{"ZD20240315000002"};
        // A cashier given only as the start of a name matches nothing, so the cashier is compared
        // whole.
        QTest::newRow("cashier that did nothing") << "O'Neil" << int(PaymentKind::All) << QStringList{};
        // Cash matches kind "0". Bill 4 is also kind "0" but falls outside the window.
        QTest::newRow("现结") << QString() << int(PaymentKind::Cash) << QStringList{"ZD20240315000001"};
        QTest::newRow("免单 of one cashier") << "系统管理员" << int(PaymentKind::Free) << QStringList{"ZD20240315000003"};
    }
    void billsList()
    {
        QFETCH(QString, cashier);
        QFETCH(int, kind);
        QFETCH(QStringList, bills);
        Reports r;
        r.sales();
        // Each row checks the data set name, the 12 columns, the bills in order, the label in the
        // first footer cell and every money footer.
        const ReportTable t = r.service().bills(defaultWindow(), cashier, PaymentKind(kind));
        QCOMPARE(t.dataSet, QStringLiteral("jzjl"));
        QCOMPARE(t.columns.size(), 12);
        QCOMPARE(column(t, "jzid"), bills);
        QCOMPARE(t.footer().first(), QStringLiteral("合计："));
        // With no bills there is nothing to sum, and an empty in () list would not be valid SQL.
        if (bills.isEmpty())
            return;
        Params p{{"a", at(8, 0)}, {"b", at(22, 30)}};
        QString in;
        // Builds ":i0,:i1,..." with one bound parameter for each expected bill, so the ids are
        // never pasted into the SQL.
        for (int i = 0; i < bills.size(); ++i) {
            in += (i ? QStringLiteral(",:i") : QStringLiteral(":i")) + QString::number(i);
            p.append({QStringLiteral("i") + QString::number(i), bills.at(i)});
        }
        for (const char *f : {"xfhj", "xf_ml", "js_xj", "js_yhk", "js_czk", "js_djq", "ssje", "fpje"})
            QCOMPARE(footerOf(t, f), r.sum(QStringLiteral("select sum(%1) from jzjl where jzid in (%2)").arg(f, in), p));
    }

    void salesSummary_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("totals");
        // Bills 1 to 3 together: 200 + 88 + 30 = 318.00.
        QTest::newRow("all") << int(PaymentKind::All) << int(SummaryGrouping::All) << QStringList{} << QStringList{"318.00"};
        // A01 has 200 + 30 = 230.00 and A02 has 88.00.
        QTest::newRow("by table") << int(PaymentKind::All) << int(SummaryGrouping::Table) << QStringList{"A01", "A02"}
                                  << QStringList{"230.00", "88.00"};
        // Only bill 2 is on credit (kind "1").
        QTest::newRow("by cashier, 挂账") << int(PaymentKind::Credit) << int(SummaryGrouping::Cashier)
                                        << QStringList{"O'Neil 100%_"} << QStringList{"88.00"};
        // The expected groups come from ctdw in the test body, because this grouping takes each
        // table's waiter as ctdw records it now.
        QTest::newRow("by the table's waiter now") << int(PaymentKind::All) << int(SummaryGrouping::Waiter) << QStringList()
                                                   << QStringList();
    }
    void salesSummary()
    {
        QFETCH(int, kind);
        QFETCH(int, grouping);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, totals);
        Reports r;
        r.sales();
        const ReportTable t = r.service().salesSummary(defaultWindow(), PaymentKind(kind), SummaryGrouping(grouping));
        QCOMPARE(t.dataSet, QStringLiteral("yyhz"));
        QCOMPARE(t.columns.size(), 10);
        // The third column from the end is titled 代金卷, as the code has it.
        QCOMPARE(t.columns.at(t.columns.size() - 3).title, QStringLiteral("代金卷"));
        if (grouping == int(SummaryGrouping::Waiter)) {
            // The waiters of A01 and A02 as ctdw names them now.
            Rows w = r.db->query(QStringLiteral("select ct_fwy, sum(b.xfhj) from ctdw a join jzjl b on a.ct_th = b.ct_th "
                                                "where b.jzsj >= :a and b.jzsj <= :b group by ct_fwy order by ct_fwy"),
                                 {{"a", at(8, 0)}, {"b", at(22, 30)}});
            while (w.next()) {
                groups << w.text(0);
                totals << w.decimal(1).toString(2);
            }
        }
        if (grouping != int(SummaryGrouping::All)) {
            QCOMPARE(column(t, t.fields().first()), groups);
            // When grouped, the first footer cell counts the groups.
            QCOMPARE(t.footer().first(), QString::number(groups.size()));
        } else {
            // The one row is the total, labelled, and not summed again under it.
            QCOMPARE(column(t, t.fields().first()), QStringList{QStringLiteral("合计")});
            // For the grand total the footer is ten empty cells.
            QCOMPARE(t.footer(), QStringList(10));
        }
        QCOMPARE(column(t, "xfhj"), totals);
    }

    // A window ends with its end minute included whole: consecutive windows neither overlap nor
    // leave a gap, at the boundary seconds :00 and :59, in every report that has a time window.
    void windowsMeetWithoutGapOrOverlap()
    {
        Reports r;
        // 16:04:00, :26 and :59 fall at the start, middle and end of one minute, 16:05:00 starts
        // the next, and 23:59:59 is the day's last second.
        const QDateTime seconds[] = {QDateTime(kDay, QTime(16, 4, 0)), QDateTime(kDay, QTime(16, 4, 26)),
                                     QDateTime(kDay, QTime(16, 4, 59)), QDateTime(kDay, QTime(16, 5, 0)),
                                     QDateTime(kDay, QTime(23, 59, 59))};
        int n = 0;
        for (const QDateTime &when : seconds) {
            // With at most five bills the number stays one digit, so every id has the same length.
            const QString id = QStringLiteral("ZD2024031500000%1").arg(++n);
            r.bill(id, "A01", "系统管理员", "0", when, Decimal(10));
            r.line(id, "A01", when, "0007", Decimal(1), Decimal(10), "王芳");
            // A shift record with the same time as its jbsj and jzsj, for the shift report.
            r.db->exec(QStringLiteral("insert into jbbb (syy, jbsj, jzsj, xfhj) values ('系统管理员', :t, :t, 0)"), {{"t", when}});
        }
        ReportService s = r.service();
        // Each bill is 10.00 of one dish: every report's count of bills, lines or dishes sold.
        auto counted = [](const ReportTable &t, const QString &field) {
            // Dividing the column's raw sum by the raw value of 1 turns a quantity sum into a
            // whole count. Each bill's xfhj is 10.00, so the sales summary is divided by ten again
            // to count bills.
            return int(t.rows.sum(int(t.fields().indexOf(field))).raw() / Decimal(1).raw());
        };
        // Counts, in seven reports, the bills, commission lines, shift records, summary bills,
        // portions by category, portions by dish and composite portions.
        auto counts = [&](const ReportPeriod &p) {
            return QList<int>{int(s.bills(p, QString(), PaymentKind::All).rows.size()),
                              int(s.lines(p, LineItem::Commissions, LineCondition::All, QString()).rows.size()),
                              int(s.shiftRecords(p).rows.size()),
                              counted(s.salesSummary(p, PaymentKind::All, SummaryGrouping::All), QStringLiteral("xfhj")) / 10,
                              counted(s.byCategory(p, QString()), QStringLiteral("jf_sl")),
                              counted(s.byDish(p, std::nullopt), QStringLiteral("jf_sl")),
                              counted(s.compositeStatistics(p), QStringLiteral("xf_sl"))};
        };
        // The window up to 16:04 takes all three seconds of that minute.
        QCOMPARE(counts({at(8, 0), at(16, 4)}), QList<int>(7, 3));  // to 16:04: 16:04:00, :26 and :59
        QCOMPARE(counts({at(16, 5), at(23, 59)}), QList<int>(7, 2)); // from 16:05: 16:05:00 and 23:59:59
        // The whole day includes 23:59:59.
        QCOMPARE(counts({at(0, 0), at(23, 59)}), QList<int>(7, 5));  // the whole day of the cron example
        // A window whose start and end are the same minute covers that minute.
        QCOMPARE(counts({at(16, 4), at(16, 4)}), QList<int>(7, 3));  // one minute alone
        // The minute before holds nothing in any of the seven reports.
        QCOMPARE(counts({at(16, 3), at(16, 3)}), QList<int>(7, 0));
    }

    // What the reports read of the menu is kept with each settled line: deleting the dishes and
    // their category, renaming a category or changing a dish's commission after the sale changes
    // no report of the past.
    void pastReportsStayWhenTheMenuChanges()
    {
        Reports r;
        // A real settlement at the front desk: 宫保鸡丁 (commission 5 points) and 米饭.
        r.clock.set(at(12, 0));
        OrderingService o(r.db.db(), r.clock, r.session);
        OpeningService(r.db.db(), r.clock, r.session).open({QStringLiteral("A01"), QStringLiteral("2"), QStringLiteral("0"), QString(), QString(), QString(), {}});
        o.orderDish(QStringLiteral("A01"), QStringLiteral("0007"));
        o.orderDish(QStringLiteral("A01"), QStringLiteral("0025"));
        // Sets sc_qr on every dcqrjl row before checkout.
        r.db->exec(QStringLiteral("update dcqrjl set sc_qr = true"));
        CheckoutService c(r.db.db(), r.clock, r.session);
        const Bill b = c.prepare(QStringLiteral("A01"));
        Payment p;
        p.settlement = b.amountDue;
        // Pays the amount due in full in cash.
        p.cash = b.amountDue;
        p.customerName = QStringLiteral("普通客户");
        c.settle(b, p);

        ReportService s = r.service();
        auto all = [&] {
            QStringList out;
            // Five report tables, with every cell flattened to its displayed text in row and
            // column order. Any change to a cell changes the list.
            for (const ReportTable &t : {s.lines(wholeMonth(), LineItem::Commissions, LineCondition::All, QString()),
                                         s.lines(wholeMonth(), LineItem::Commissions, LineCondition::Cashier, QStringLiteral("系统")),
                                         s.byCategory(wholeMonth(), QString()), s.byDish(wholeMonth(), std::nullopt),
                                         s.compositeStatistics(wholeMonth())})
                for (qsizetype i = 0; i < t.rows.size(); ++i)
                    for (int c2 = 0; c2 < t.columns.size(); ++c2)
                        out << ReportTable::display(t.rows.value(i, c2), t.columns.at(c2).kind);
            return out;
        };
        const QStringList before = all();
        QVERIFY(before.contains(QStringLiteral("宫保鸡丁")));
        QVERIFY(before.contains(QStringLiteral("热菜")));

        MenuSetupService menu(r.db.db(), r.clock, r.session);
        // 宫保鸡丁 loses its commission, then every dish of 热菜 goes with the category, and
        // 米饭's category is renamed.
        r.db->exec(QStringLiteral("update cdxm set sftc = false, tcds = 0 where cd_bh = '0007'"));
        // Both category codes are read before the dishes go.
        const QString hot = Rows::toText(r.db->scalar(QStringLiteral("select fl_bh from cdxm where cd_bh = '0007'")));
        const QString staple = Rows::toText(r.db->scalar(QStringLiteral("select fl_bh from cdxm where cd_bh = '0025'")));
        // The order rows are emptied before the dishes are deleted. The settled jzjl and xfjl rows
        // are left as the only record of the sale.
        r.db->exec(QStringLiteral("delete from dcqrjl"));
        r.db->exec(QStringLiteral("delete from xdjl"));
        for (const DishRecord &d : menu.dishes(hot))
            menu.deleteDish(d.code);
        menu.deleteCategory(hot);
        MenuCategory renamed;
        // Looks for 米饭's category among the current categories and renames it. The reports have to
        // keep showing the name stored with the line.
        for (const MenuCategory &cat : menu.categories())
            if (cat.code == staple)
                renamed = cat;
        renamed.name = QStringLiteral("主食类");
        menu.modifyCategory(renamed);

        // Every cell of every report is unchanged after the menu edits.
        QCOMPARE(all(), before);
    }

    void emptyWindowSummary()
    {
        // No sales() here: the window is empty.
        Reports r;
        ReportService s = r.service();
        // One row of empty sums for all, no rows per cashier.
        const ReportTable all = s.salesSummary(defaultWindow(), PaymentKind::All, SummaryGrouping::All);
        QCOMPARE(all.rows.size(), 1);
        QCOMPARE(column(all, "xfhj"), QStringList{QString()});
        QCOMPARE(s.salesSummary(defaultWindow(), PaymentKind::All, SummaryGrouping::Cashier).rows.size(), 0);
        // A start after the end gives no rows.
        QCOMPARE(s.bills({at(22, 0), at(8, 0)}, QString(), PaymentKind::All).rows.size(), 0);
    }

    void lineQueries_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("condition");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("dishes");
        // For returns this column is the quantity returned, and for gifts and commissions it is
        // the commission.
        QTest::addColumn<QStringList>("last"); // the last column of each row
        const int R = int(LineItem::Returns), G = int(LineItem::Gifts), C = int(LineItem::Commissions);
        // Only bill 1's 0001 has a return, of 1.
        QTest::newRow("returns") << R << int(LineCondition::All) << QString() << QStringList{"0001"} << QStringList{"1"};
        // The returned line is on A01, so a table keyword of "02" finds nothing.
        QTest::newRow("returns by table") << R << int(LineCondition::Table) << "02" << QStringList{} << QStringList{};
        QTest::newRow("gifts") << G << int(LineCondition::All) << QString() << QStringList{"0025"} << QStringList{"0.00"};
        // The waiter keyword "王" matches 王芳, whose 0025 was given free.
        QTest::newRow("gifts by waiter") << G << int(LineCondition::Waiter) << "王" << QStringList{"0025"} << QStringList{"0.00"};
        // 190 at 5 points is 9.50 and 30 at 10 points is 3.00. The free 0025 of bill 1 is not
        // listed.
        QTest::newRow("commissions: 190 at 5, 30 at 10") << C << int(LineCondition::All) << QString()
                                                         << QStringList{"0007", "0025"} << QStringList{"9.50", "3.00"};
        QTest::newRow("commissions by table") << C << int(LineCondition::Table) << "A0" << QStringList{"0007", "0025"}
                                              << QStringList{"9.50", "3.00"};
        // Taken as a wildcard, "_" would match any waiter's name. No line is listed here.
        QTest::newRow("waiter keyword _ is no wildcard") << C << int(LineCondition::Waiter) << "_" << QStringList{} << QStringList{};
        // The customer keyword matches "张三'%_公司" literally. Bill 2's 0019 has no commission but is
        // listed with 0.00.
        QTest::newRow("customer keyword with ' % _, no commission dish listed")
            << C << int(LineCondition::Customer) << "'%_" << QStringList{"0019"} << QStringList{"0.00"};
        QTest::newRow("cashier keyword, lines without commission too")
            << C << int(LineCondition::Cashier) << "系统" << QStringList{"0007", "0001", "0025"} << QStringList{"9.50", "0.00", "3.00"};
        QTest::newRow("returns by customer") << R << int(LineCondition::Customer) << "张三" << QStringList{} << QStringList{};
        // "%" matches only the cashier whose name holds a % sign.
        QTest::newRow("% matches only itself") << C << int(LineCondition::Cashier) << "%" << QStringList{"0019"} << QStringList{"0.00"};
    }
    void lineQueries()
    {
        QFETCH(int, item);
        QFETCH(int, condition);
        QFETCH(QString, keyword);
        QFETCH(QStringList, dishes);
        QFETCH(QStringList, last);
        Reports r;
        r.sales();
        const ReportTable t = r.service().lines(defaultWindow(), LineItem(item), LineCondition(condition), keyword);
        QCOMPARE(t.dataSet, QStringLiteral("yycx"));
        QCOMPARE(column(t, "cd_bh"), dishes);
        QCOMPARE(column(t, t.fields().last()), last);
    }

    void commissionToTheFen()
    {
        Reports r;
        r.bill("ZD1", "A01", "系统管理员", "0", at(10, 0), Decimal(200));
        r.line("ZD1", "A01", at(10, 0), "0007", Decimal(1), Decimal(200), "王芳");
        // 0.30 at 5 points is 0.015, which rounds half away from zero to 0.02.
        r.line("ZD1", "A01", at(10, 0), "0007", Decimal(1), money("0.30"), "王芳");  // 0.015 → 0.02
        // Given free: never among the commissions.
        r.line("ZD1", "A01", at(10, 0), "0007", Decimal(1), Decimal(200), "王芳", Decimal(), true);
        const ReportTable t = r.service().lines(defaultWindow(), LineItem::Commissions, LineCondition::All, QString());
        // The free line of 200 is neither listed nor summed: xfhj totals 200.30, not 400.30.
        QCOMPARE(column(t, "tc"), (QStringList{"10.00", "0.02"}));
        QCOMPARE(footerOf(t, "tc"), QStringLiteral("10.02"));
        QCOMPARE(footerOf(t, "xfhj"), QStringLiteral("200.30"));
        // Rounded once to the fen, never first to four places (0.99 at 0.5 points is 0.00495).
        const char *const cases[][3] = {{"0.99", "0.5", "0.00"}, {"1.00", "0.5", "0.01"}, {"-200", "5", "-10.00"}, {"-1.00", "0.5", "-0.01"}};
        for (const auto &c : cases)
            QCOMPARE(ReportService::commission(money(c[0]), money(c[1])).toString(2), QString::fromLatin1(c[2]));
    }

    void categoriesAndDishes()
    {
        Reports r;
        r.sales();
        ReportService s = r.service();
        // 0019 was sold under category 99, which does not exist: kept under its code.
        const ReportTable all = s.byCategory(defaultWindow(), QString());
        QCOMPARE(all.dataSet, QStringLiteral("xffl"));
        // Categories are listed in code order, and 99 comes last with an empty name.
        QCOMPARE(column(all, "cd_fl"), (QStringList{"01", "02", "04", "99"}));
        QCOMPARE(column(all, "cdfl_mc"), (QStringList{"凉菜", "热菜", "主食", ""}));
        // 190 + 12 + 0 + 88 + 30 = 320.00 over the window's lines.
        QCOMPARE(footerOf(all, "xfhj"), r.sum(QStringLiteral("select sum(xfhj) from xfjl where jzsj >= :a and jzsj <= :b"),
                                              {{"a", at(8, 0)}, {"b", at(22, 30)}}));
        // Portions: 5 + 1 + 1 from bill 1, 1 from bill 2 and 15 from bill 3, 23 in all.
        QCOMPARE(footerOf(all, "jf_sl"), QStringLiteral("23"));
        const ReportTable one = s.byCategory(defaultWindow(), QStringLiteral("04"));
        // Category 04 counts both 0025 lines, the free portion and the 15 sold: 16.
        QCOMPARE(column(one, "jf_sl"), QStringList{"16"});

        const ReportTable dishes = s.byDish(defaultWindow(), std::nullopt);
        QCOMPARE(column(dishes, "cd_bh"), (QStringList{"0001", "0007", "0019", "0025"}));
        // 0025's 30.00 is its sold line plus the free line's 0.00.
        QCOMPARE(column(dishes, "xfhj"), (QStringList{"12.00", "190.00", "88.00", "30.00"}));
        // The keyword matches part of the dish's name.
        QCOMPARE(column(s.byDish(defaultWindow(), QStringLiteral("鸡")), "cd_mc"), QStringList{"宫保鸡丁"});
        // The quote and % have to match literally, and no dish name holds them.
        QCOMPARE(s.byDish(defaultWindow(), QStringLiteral("'%")).rows.size(), 0);
    }

    void compositeStatistics()
    {
        Reports r;
        r.sales();
        ReportService s = r.service();
        // The whole month would also bring 0011 from bill 4 into the scratch table.
        s.compositeStatistics(wholeMonth());
        // The second replaces the first.
        const ReportTable t = s.compositeStatistics(defaultWindow());
        QCOMPARE(t.dataSet, QStringLiteral("tjph"));
        // After the second run xfflhz holds only the window's four dishes, so the earlier run's
        // rows are gone.
        QCOMPARE(r.count(QStringLiteral("select count(*) from xfflhz")), 4);
        QCOMPARE(column(t, "cd_bh"), (QStringList{"0019", "0025", "0001", "0007"})); // by category name: "", 主食, 凉菜, 热菜
        QCOMPARE(column(t, "cdfl_mc"), (QStringList{"", "主食", "凉菜", "热菜"}));
        QCOMPARE(footerOf(t, "xfzj"), QStringLiteral("320.00"));
        // The cd_bh footer counts the rows.
        QCOMPARE(footerOf(t, "cd_bh"), QStringLiteral("4"));
    }

    // Two back offices run the composite statistics for different periods at the same moment:
    // each reads its own rows.
    void compositeStatisticsAtOnce()
    {
        Reports r;
        r.sales();
        // Five rounds make it more likely that the two runs overlap at least once.
        for (int round = 0; round < 5; ++round) {
            std::barrier<> start(2);
            QStringList got[2];
            QString failure[2];
            auto job = [&](int i, const ReportPeriod &p) {
                // Each thread opens its own connection with the fixture's configuration.
                Database db(r.db.config());
                try {
                    db.open();
                } catch (const DbError &e) {
                    // The failure is recorded but the thread still reaches the barrier; otherwise
                    // the other thread would wait there forever.
                    failure[i] = QStringLiteral("open: ") + e.text() + e.engineText();
                }
                // Both threads start their composite statistics only once both connections are
                // open.
                start.arrive_and_wait();
                try {
                    ReportService s(db, r.session);
                    got[i] = column(s.compositeStatistics(p), "cd_bh");
                } catch (const UserError &e) {
                    failure[i] = e.text();
                } catch (const DbError &e) {
                    failure[i] = e.text() + e.engineText();
                }
            };
            std::thread a(job, 0, defaultWindow());
            // The day before holds only bill ZD20240314000001, whose one line is 0001.
            std::thread b(job, 1, ReportPeriod{at(0, 0, kDay.addDays(-1)), at(23, 59, kDay.addDays(-1))});
            a.join();
            b.join();
            // Any refusal or database error in either thread is reported here, after both threads
            // have joined.
            QCOMPARE(failure[0], QString());
            QCOMPARE(failure[1], QString());
            QCOMPARE(got[0], (QStringList{"0019", "0025", "0001", "0007"}));
            QCOMPARE(got[1], QStringList{"0001"});
        }
    }

    void dailyChart()
    {
        Reports r;
        r.sales();
        ReportService s = r.service();
        // Hours play no part: the 23:00 bill of the end date is in.
        QList<DailySales> bills = s.dailySales(kDay.addDays(-1), kDay, false, QString());
        QCOMPARE(bills.size(), 2);
        QCOMPARE(bills.at(0).day, kDay.addDays(-1));
        // kDay's bills: 200 + 88 + 30 + 58 = 376.00, including the 23:00 bill.
        QCOMPARE(bills.at(1).total.toString(2), QStringLiteral("376.00"));
        QList<DailySales> lines = s.dailySales(kDay, kDay, true, QString());
        QCOMPARE(lines.size(), 1);
        // kDay's lines: 190 + 12 + 0 + 88 + 30 + 58 = 378.00.
        QCOMPARE(lines.at(0).total.toString(2), QStringLiteral("378.00"));
        lines = s.dailySales(kDay.addDays(-1), kDay, true, QStringLiteral("01"));
        QCOMPARE(lines.size(), 2);
        // 0001 filed under category 01 sold 12.00 on each of the two days.
        QCOMPARE(lines.at(1).total.toString(2), QStringLiteral("12.00"));
        // A start date after the end date gives no days.
        QCOMPARE(s.dailySales(kDay.addDays(1), kDay, false, QString()).size(), 0);
    }

    void shiftRecords()
    {
        Reports r;
        for (int i = 0; i < 3; ++i)
            r.db->exec(QStringLiteral("insert into jbbb (syy, kssj, jzsj, xfhj, mlhj, jsje, jsyhk, jsczk, jsdjq, jsxyk, ssje, gzje, "
                                      "mdje, fpje, jbsj, jbr, bz) values ('系统管理员', :k, :j, :x, 0, :x, 0, 0, 0, 0, :x, 0, 0, 0, "
                                      ":j, '收银员小李', '')"),
                       {{"k", at(8, 0).addSecs(6 * 3600 * i)}, {"j", at(14, 0).addSecs(6 * 3600 * i)}, {"x", v(Decimal(100 + i))}});
        const ReportTable t = r.service().shiftRecords(defaultWindow());
        QCOMPARE(t.dataSet, QStringLiteral("jbbb"));
        QCOMPARE(t.columns.size(), 17);
        // The third shift's end falls after the window, so it is left out.
        QCOMPARE(column(t, "jzsj"), (QStringList{"2024-03-15 14:00", "2024-03-15 20:00"}));
        // 100 + 101 = 201.00. The jbr footer counts the two rows.
        QCOMPARE(footerOf(t, "xfhj"), QStringLiteral("201.00"));
        QCOMPARE(footerOf(t, "jbr"), QStringLiteral("2"));
    }

    void choices()
    {
        Reports r;
        ReportService s = r.service();
        // The choices start with 所有, followed by the cashiers.
        QCOMPARE(s.cashierChoices(), (QStringList{"所有", "系统管理员", "收银员小李"}));
        QCOMPARE(s.categories().size(), 6);
        QCOMPARE(s.categories().first(), (std::pair<QString, QString>{"01", "凉菜"}));
    }
};

CY_TEST_MAIN(TestReports)
#include "tst_reports.moc"
