// Stock-takes as StockTakeService and StockLedger keep them: a count saved and applied at once or
// left pending and applied later by 修正库存 (what moved meanwhile still counted), one line per goods
// and warehouse changed and deleted by its ID, the refusals with nothing written, a failure at any
// statement leaving everything as before, two tills at once, and what `cygl check` finds.

#include "sales/salesfixture.h"
#include "sales/tills.h"

#include "fixtures/settings.h"
#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"

#include "office/stockinservice.h"
#include "office/stockledger.h"
#include "office/menusetupservice.h"
#include "office/stocktakeservice.h"

#include "core/errors.h"
#include "core/integritycheck.h"
#include "core/operatorservice.h"
#include "core/rights.h"

#include <QTest>

using namespace cy;
using cy::test::Floor;
using cy::test::refusal;

namespace {

const QString kDry = QStringLiteral("干货仓库");
const QString kDryCode = QStringLiteral("20240315001");
const QString kCold = QStringLiteral("冷藏仓库");
const QString kColdCode = QStringLiteral("20240315002");
const QString kSupplier = QStringLiteral("杭州饮品批发有限公司");
const QString kCola = QStringLiteral("20240315000001");
const QString kBeer = QStringLiteral("20240315000004");

struct Store : Floor
{
    StockInService in() { return StockInService(db.db(), clock, session); }
    StockTakeService take() { return StockTakeService(db.db(), clock, session); }

    void receive(const QString &goods, const char *price, const char *quantity, const QString &warehouse = kDry)
    {
        in().addLine(goods, QString::fromLatin1(price), QString::fromLatin1(quantity));
        in().save({in().previewNumber(), QStringLiteral("-"), kSupplier, clock.today(), warehouse, true, QStringLiteral("系统管理员"),
                   QStringLiteral("-")});
    }
    // A typed line counted as given; the line's ID.
    qint64 tally(const QString &goods, const char *counted, const QString &warehouse = kDryCode)
    {
        const StockTakeAdded a = take().addByNumber(clock.today(), number, warehouse, goods);
        take().changeCount(a.id, QString::fromLatin1(counted));
        return a.id;
    }
    QString save(bool apply)
    {
        const QString n = take().save({number, clock.today(), apply});
        number = take().previewNumber();
        return n;
    }
    QString stock(const QString &goods, const QString &warehouse = kDryCode)
    {
        const std::optional<StockRow> r = StockLedger(db.db()).row(warehouse, goods);
        if (!r)
            return QStringLiteral("none");
        return r->price.toPlainString() + QLatin1Char('/') + r->quantity.toPlainString() + QLatin1Char('/') + r->amount.toPlainString();
    }
    // The listed records as "number goods book counted difference warehouse".
    QStringList listed(StockTakeRecords which, const QString &n = QString())
    {
        QStringList out;
        const ReportTable t = take().records(which, n);
        for (qsizetype r = 0; r < t.rows.size(); ++r) {
            QStringList cells;
            for (int c = 1; c < t.columns.size(); ++c)
                if (c != 3)
                    cells << ReportTable::display(t.rows.value(r, c), t.columns.at(c).kind);
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
    QString snapshot()
    {
        QStringList out;
        for (const char *t : {"kcb", "kcpd", "pdjl", "pdlsb"}) {
            Rows r = db->query(QStringLiteral("select * from %1 order by ID").arg(QString::fromLatin1(t)));
            while (r.next())
                for (int c = 0; c < r.columnCount(); ++c)
                    out << r.text(c);
            out << QStringLiteral("/");
        }
        return out.join(QLatin1Char('|'));
    }
    void clean() { QCOMPARE(IntegrityCheck::run(db.db()), QStringList()); }

    QString number = take().previewNumber();
};

void failEachStatement(Store &s, const std::function<void()> &op)
{
    const QString before = s.snapshot();
    for (int n = 1;; ++n) {
        QVERIFY2(n < 200, "the operation never went through");
        bool failed = false;
        {
            cy::test::FailStatement fail(s.db.db(), n);
            try {
                op();
            } catch (const DbError &) {
                failed = true;
            }
        }
        if (!failed)
            return;
        QCOMPARE(s.snapshot(), before);
    }
}

Session sessionOf(Database &db, const QString &op)
{
    Session x(Program::BackOffice);
    x.setOperator(*OperatorService(db).findByNumber(op));
    return x;
}

} // namespace

class TestStockTake : public QObject
{
    Q_OBJECT

private slots:
    // Stock 10 at 2.00 counted 8: saved with the tick the stock is 8 and 16.00 at once, listed as
    // a shortage; saved without it nothing changes until 修正库存, which then applies it once.
    void countSavedAppliedAndPending()
    {
        Store s;
        s.receive(kCola, "2.00", "10");
        QCOMPARE(s.number, QStringLiteral("2024031501000001"));
        const qint64 id = s.tally(kCola, "8");
        StockTakeLine line = s.take().workingLines().first();
        QCOMPARE(line.id, id);
        QCOMPARE((QStringList{line.goods, line.barcode, line.book.toPlainString(), line.counted->toPlainString(),
                              line.difference->toPlainString(), line.warehouseName}),
                 (QStringList{kCola, kCola, "10", "8", "-2", kDry}));
        const QString first = s.save(true);
        QCOMPARE(first, QStringLiteral("2024031501000001"));
        QCOMPARE(s.stock(kCola), QStringLiteral("2/8/16"));
        QVERIFY(s.take().workingLines().isEmpty());
        QCOMPARE(s.listed(StockTakeRecords::Shortages), QStringList{first + " " + kCola + " 10 8 -2 " + kDry});
        QCOMPARE(s.listed(StockTakeRecords::Surpluses), QStringList());
        QCOMPARE(s.listed(StockTakeRecords::Pending), QStringList());
        s.clean();

        s.tally(kCola, "9");
        const QString second = s.save(false);
        QCOMPARE(second, QStringLiteral("2024031501000002"));
        QCOMPARE(s.stock(kCola), QStringLiteral("2/8/16"));
        QCOMPARE(s.listed(StockTakeRecords::Pending), QStringList{second + " " + kCola + " 8 9 1 " + kDry});
        QCOMPARE(s.listed(StockTakeRecords::Surpluses), s.listed(StockTakeRecords::Pending));
        QCOMPARE(s.listed(StockTakeRecords::Number, first).size(), 1);
        QCOMPARE(s.take().numbers(), (QStringList{first, second}));
        s.clean();
        QCOMPARE(s.take().applyPending(), 1);
        QCOMPARE(s.stock(kCola), QStringLiteral("2/9/18"));
        QCOMPARE(s.listed(StockTakeRecords::Pending), QStringList());
        QCOMPARE(s.take().applyPending(), 0);
        QCOMPARE(s.stock(kCola), QStringLiteral("2/9/18"));
        s.clean();
    }

    // What moves between taking a line and applying it stays counted: a stock-in of 100 after a
    // pending count of 8 leaves 108, and deleting that stock-in later leaves 8, never below. An
    // uncounted line applied with nothing moved sets the stock to 0.
    void movementsMeanwhileStayCounted()
    {
        Store s;
        s.receive(kCola, "2.00", "10");
        s.receive(kBeer, "3.00", "5");
        s.tally(kCola, "8");
        s.take().addByNumber(s.clock.today(), s.number, kDryCode, kBeer);
        s.save(false);
        s.receive(kCola, "2.00", "100");
        const QString later = Rows::toText(s.db->scalar(QStringLiteral("select rkdh from rkzb order by ID desc limit 1")));
        QCOMPARE(s.take().applyPending(), 1);
        QCOMPARE(s.stock(kCola), QStringLiteral("2/108/216"));
        QCOMPARE(s.stock(kBeer), QStringLiteral("3/0/0"));
        s.clean();
        s.in().deleteDocument(*s.in().loadDocument(later));
        QCOMPARE(s.stock(kCola), QStringLiteral("2/8/16"));
        s.clean();
    }

    // One line per goods and warehouse, each changed and deleted by its own ID: the same goods in
    // another warehouse and another operator's lines keep theirs.
    void linesByTheirId()
    {
        Store s;
        cy::test::setRight(s.db.db(), QStringLiteral("002"), rights::StockTake, true);
        s.receive(kCola, "2", "10");
        s.receive(kCola, "2", "4", kCold);
        const qint64 dry = s.tally(kCola, "7");
        const StockTakeAdded again = s.take().addByNumber(s.clock.today(), s.number, kDryCode, kCola);
        QVERIFY(again.existed);
        QCOMPARE(again.id, dry);
        QVERIFY(s.take().addPicked(s.clock.today(), s.number, kDryCode, kCola, QStringLiteral("1")).existed);
        const StockTakeAdded cold = s.take().addPicked(s.clock.today(), s.number, kColdCode, kCola, QStringLiteral("5"));
        QVERIFY(!cold.existed);
        s.logIn(QStringLiteral("002"));
        const StockTakeAdded theirs = s.take().addByNumber(s.clock.today(), s.take().previewNumber(), kDryCode, kCola);
        QVERIFY(!theirs.existed);
        s.take().changeCount(theirs.id, QStringLiteral("3"));
        QCOMPARE(s.take().workingLines().size(), 1);
        QCOMPARE(refusal([&] { s.take().deleteLine(dry); }), MenuSetupService::deletedMeanwhile());
        s.logIn(QStringLiteral("001"));

        const auto lines = [&] {
            QStringList out;
            for (const StockTakeLine &l : s.take().workingLines())
                out << l.warehouse + QLatin1Char(' ') + l.barcode + QLatin1Char(' ') + l.counted->toPlainString() + QLatin1Char(' ') +
                           l.difference->toPlainString();
            return out;
        };
        QCOMPARE(lines(), (QStringList{kDryCode + " " + kCola + " 7 -3", kColdCode + "  5 1"}));
        s.take().changeCount(cold.id, QStringLiteral("2.5"));
        QCOMPARE(lines(), (QStringList{kDryCode + " " + kCola + " 7 -3", kColdCode + "  2.5 -1.5"}));
        s.take().deleteLine(dry);
        QCOMPARE(lines(), QStringList{kColdCode + "  2.5 -1.5"});
        QCOMPARE(s.Floor::count(QStringLiteral("select count(*) from pdlsb where czy = '002' and pdsl = :q"),
                                {{"q", QVariant::fromValue(Decimal(3))}}),
                 qint64(1));
        s.save(true);
        QCOMPARE(s.stock(kCola, kColdCode), QStringLiteral("2/2.5/5"));
        QCOMPARE(s.stock(kCola), QStringLiteral("2/10/20"));
        s.clean();
    }

    // A count over more rows than one statement's condition may hold (an engine limits its depth)
    // is read and locked in parts; a row gone meanwhile comes back with the difference.
    void manyRowsAtOnce()
    {
        Store s;
        QList<StockLine> lines;
        for (int i = 0; i < 1500; ++i)
            lines.append({kDryCode, QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("1"), QStringLiteral("瓶"), Decimal(2),
                          Decimal(3), {}});
        StockLedger ledger(s.db.db());
        s.db->transaction([&] { ledger.applyCount(lines); });
        s.db->transaction([&] { ledger.applyCount(lines); });
        QCOMPARE(s.Floor::count(QStringLiteral("select count(*) from kcb")), qint64(1500));
        QCOMPARE(s.stock(QStringLiteral("X01499")), QStringLiteral("2/6/12"));
    }

    void refusalsWriteNothing()
    {
        Store s;
        s.receive(kCola, "2", "10");
        const qint64 id = s.tally(kCola, "8");
        const QString before = s.snapshot();
        const struct
        {
            std::function<void()> op;
            QString expected;
        } cases[] = {
            {[&] { s.take().addByNumber(s.clock.today(), s.number, QString(), kCola); }, "仓库名称不能为空。"},
            {[&] { s.take().addByNumber(s.clock.today(), s.number, kDryCode, QStringLiteral("nope")); }, "没有该条码的货品记录。"},
            {[&] { s.take().addByNumber(s.clock.today(), s.number, kColdCode, kCola); }, "没有该条码的货品记录。"},
            {[&] { s.take().addByNumber(s.clock.today(), s.number, kDryCode, QStringLiteral("' or ''='")); }, "没有该条码的货品记录。"},
            {[&] { s.take().addPicked(s.clock.today(), s.number, kDryCode, kCola, QStringLiteral("x")); }, "盘点数量必须是数字。"},
            {[&] { s.take().changeCount(id, QStringLiteral("-1")); }, "盘点数量必须是数字。"},
            {[&] { s.take().changeCount(id, QString()); }, "盘点数量必须是数字。"},
            {[&] { s.take().changeCount(id + 100, QStringLiteral("1")); }, MenuSetupService::deletedMeanwhile()},
            {[&] { s.take().save({QStringLiteral("2024031501999999"), s.clock.today(), true}); }, StockTakeService::noLines()},
        };
        for (const auto &c : cases) {
            QCOMPARE(refusal(c.op), c.expected);
            QCOMPARE(s.snapshot(), before);
        }
        s.logIn(QStringLiteral("002"));
        QCOMPARE(refusal([&] { s.take().workingLines(); }), QStringLiteral("你没有该项操作的权限。"));
        QCOMPARE(refusal([&] { s.take().applyPending(); }), QStringLiteral("你没有该项操作的权限。"));
        QCOMPARE(s.snapshot(), before);
    }

    // A failure at any statement of a save (applied or not) and of 修正库存 leaves everything as before.
    void failuresLeaveNothingWritten()
    {
        Store s;
        s.receive(kCola, "2", "10");
        s.receive(kBeer, "3", "10");
        s.tally(kCola, "8");
        s.tally(kBeer, "12");
        failEachStatement(s, [&] { s.take().save({s.number, s.clock.today(), true}); });
        s.number = s.take().previewNumber();
        QCOMPARE(s.stock(kBeer), QStringLiteral("3/12/36"));
        s.tally(kCola, "5");
        s.tally(kBeer, "11");
        failEachStatement(s, [&] { s.take().save({s.number, s.clock.today(), false}); });
        s.number = s.take().previewNumber();
        s.tally(kCola, "6");
        failEachStatement(s, [&] { s.take().save({s.number, s.clock.today(), false}); });
        failEachStatement(s, [&] { s.take().applyPending(); });
        QCOMPARE(s.stock(kCola), QStringLiteral("2/3/6"));
        QCOMPARE(s.stock(kBeer), QStringLiteral("3/11/33"));
        s.clean();
    }

    // Two tills: each saves a pending count of its own operator, then both apply the pending
    // stock-takes at once; each stock-take is applied once and `cygl check` stays clean.
    void twoTills()
    {
        Store s;
        cy::test::Tills tills(s.db.config());
        cy::test::setRight(s.db.db(), QStringLiteral("002"), rights::StockTake, true);
        const int rounds = cy::test::rounds();
        s.receive(kCola, "2", "1000");
        s.receive(kBeer, "3", "1000");
        for (int i = 0; i < rounds; ++i) {
            const auto saving = [&](const QString &op, const QString &goods) {
                return [&, op, goods](Database &db, cy::test::Outcome &out) {
                    const Session me = sessionOf(db, op);
                    StockTakeService t(db, s.clock, me);
                    const QString n = t.previewNumber();
                    const StockTakeAdded a = t.addByNumber(s.clock.today(), n, kDryCode, goods);
                    t.changeCount(a.id, QStringLiteral("%1").arg(1000 - i - 1));
                    out.bill = t.save({n, s.clock.today(), false});
                };
            };
            auto [a, b] = tills.run(saving(QStringLiteral("001"), kCola), saving(QStringLiteral("002"), kBeer));
            QVERIFY2(a.failure.isEmpty() && b.failure.isEmpty(), qPrintable(a.failure + b.failure));
            QVERIFY2(a.done && b.done, qPrintable(a.refusal + " | " + b.refusal));
            QVERIFY(a.bill != b.bill);
            const auto applying = [&](Database &db, cy::test::Outcome &out) {
                const Session me = sessionOf(db, QStringLiteral("001"));
                out.id = StockTakeService(db, s.clock, me).applyPending();
            };
            std::tie(a, b) = tills.run(applying, applying);
            QVERIFY2(a.failure.isEmpty() && b.failure.isEmpty(), qPrintable(a.failure + b.failure));
            QCOMPARE(a.id + b.id, qint64(2));
            s.clean();
            QCOMPARE(s.stock(kCola), QStringLiteral("2/%1/%2").arg(1000 - i - 1).arg(2 * (1000 - i - 1)));
        }
        QCOMPARE(s.Floor::count(QStringLiteral("select count(*) from kcpd where zt = :t"), {{"t", true}}), qint64(2 * rounds));
    }

    // What `cygl check` finds: a stock row apart from its applied count, a stock-take without
    // lines, lines without their stock-take, one goods counted twice in one stock-take.
    void checkFindsBrokenStockTakes()
    {
        Store s;
        s.receive(kCola, "2", "10");
        s.tally(kCola, "8");
        const QString n = s.save(true);
        s.tally(kCola, "7");
        const QString pending = s.save(false);
        s.clean();
        s.db->exec(QStringLiteral("update pdjl set pdsl = :q where pddh = :n"), {{"q", QVariant::fromValue(Decimal(9))}, {"n", n}});
        s.db->exec(QStringLiteral("insert into pdjl (pddh, hpbh, ck, kcsl, pdsl) select pddh, hpbh, ck, kcsl, pdsl from pdjl where pddh = :n"),
                   {{"n", pending}});
        s.db->exec(QStringLiteral("insert into kcpd (pddh, zt) values ('X1', :f)"), {{"f", false}});
        s.db->exec(QStringLiteral("insert into pdjl (pddh, hpbh, ck, kcsl) values ('X2', :g, :w, 0)"), {{"g", kCola}, {"w", kDryCode}});
        const QStringList found = IntegrityCheck::run(s.db.db());
        const QString all = found.join('\n');
        QVERIFY2(found.size() == 4, qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("商品 %1 的数量 8 与出入库记录的 9 不符").arg(kCola)), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("盘点单 X1 没有盘点记录")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("盘点记录的盘点单 X2 不存在")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("盘点单 %1 有 2 条仓库 %2 商品 %3 的记录").arg(pending, kDryCode, kCola)), qPrintable(all));
    }
};

CY_TEST_MAIN(TestStockTake)
#include "tst_stocktake.moc"
