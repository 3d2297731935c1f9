// The split of a bill at the checkout window: a part chosen by dishes (a tap moves a line, the
// keypad part of one) and settled as its own bill with the rest staying in the window; equal
// shares paid in the shares window, each with its own receipt, shown again when the checkout of
// the table opens again.

#include "fixtures/testmain.h"
#include "fixtures/till.h"
#include "fixtures/uihelpers.h"

#include "frontdesk/tformfd.h"
#include "frontdesk/tformpf.h"
#include "frontdesk/tformzdxq.h"
#include "frontdesk/tsyjzgl.h"

#include "sales/orderingservice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace cy;
using cy::test::click;
using cy::test::onModal;

namespace {

struct Till : test::Till
{
    Till() : test::Till(QStringLiteral("001"), QTime(19, 0)) {}
    std::unique_ptr<Tsyjzgl> open(const QString &table)
    {
        auto w = std::make_unique<Tsyjzgl>(ctx, table);
        w->setPrinter([this](const BillPrintData &b) { printed << b; });
        w->show();
        return w;
    }
    QList<BillPrintData> printed;
};

QString label(QWidget *w, const char *name)
{
    return w->findChild<QLabel *>(QString::fromLatin1(name))->text();
}

void save(QWidget *w, const QString &name)
{
    if (qEnvironmentVariableIsSet("CYGL_SCREENSHOTS"))
        w->grab().save(qEnvironmentVariable("CYGL_SCREENSHOTS") + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class TestSplitWindows : public QObject
{
    Q_OBJECT

private slots:
    // A02 (four lines, 138.00): the first line and one of the beers as a part, settled in cash;
    // the window stays on the rest, which settles the table.
    void byDishes()
    {
        Till t;
        auto w = t.open(QStringLiteral("A02"));
        QVERIFY(w->findChild<QPushButton *>(QStringLiteral("split"))->isEnabled());
        const Bill whole = w->bill();
        int beer = -1;
        for (int i = 0; i < whole.lines.size(); ++i)
            if (whole.lines[i].dishCode == QLatin1String("0035"))
                beer = i;
        QVERIFY(beer >= 0 && whole.lines[beer].quantity >= Decimal(2));
        onModal<TFormfd>([&](TFormfd *fd) {
            fd->takeWhole(0);
            auto *left = fd->findChild<QTableWidget *>(QStringLiteral("remaining"));
            QCOMPARE(left->rowCount(), whole.lines.size() - 1);
            QVERIFY(!fd->takePartial(beer - 1, QStringLiteral("0")));
            QVERIFY(!fd->takePartial(beer - 1, whole.lines[beer].quantity.toPlainString()));
            QVERIFY(fd->takePartial(beer - 1, QStringLiteral("1")));
            QCOMPARE(fd->findChild<QTableWidget *>(QStringLiteral("part"))->rowCount(), 2);
            save(fd, QStringLiteral("split-dishes"));
            click(fd, "ok");
        });
        w->splitByDishes();
        QCOMPARE(t.messages.texts().count(QStringLiteral("分出数量必须大于 0 并小于该菜的数量。")), 2);
        QVERIFY(w->bill().isPart());
        const Decimal partAmount = whole.lines[0].amount + whole.lines[beer].price;
        QCOMPARE(label(w.get(), "due"), partAmount.toString());
        w->findChild<QLineEdit *>(QStringLiteral("cash"))->setText(partAmount.toString());
        click(w.get(), "settle");
        QVERIFY(w->isVisible());
        QVERIFY(!w->bill().isPart());
        QCOMPARE(t.printed.size(), 1);
        QCOMPARE(t.printed[0].lines.size(), 2);
        QCOMPARE(label(w.get(), "due"), (whole.amountDue - partAmount).toString());
        QCOMPARE(t.status(QStringLiteral("A02")), QStringLiteral("3"));

        w->findChild<QLineEdit *>(QStringLiteral("cash"))->setText((whole.amountDue - partAmount).toString());
        click(w.get(), "settle");
        QVERIFY(w->settled());
        QCOMPARE(t.printed.size(), 2);
        QVERIFY(t.printed[0].mealNumber != t.printed[1].mealNumber);
        QCOMPARE(t.status(QStringLiteral("A02")), QStringLiteral("4"));

        // The bill details of the settled table list each part as a bill.
        TFormzdxq details(t.ctx, QStringLiteral("A02"));
        QCOMPARE(details.bills().size(), 2);
        QCOMPARE(details.lines().size(), whole.lines.size() - 1);
        details.showBill(0);
        QCOMPARE(details.lines().size(), 2);
        QCOMPARE(details.total(), partAmount);
        QVERIFY(details.shareTexts().isEmpty());
    }

    // ¥100.00 in three shares: two paid (cash, then bank card), the window closed; the checkout
    // opened again shows them and pays the last, which settles the table.
    void equalShares()
    {
        Till t;
        const QString table = QStringLiteral("A03");
        OrderingService o(t.db.db(), t.clock, t.session);
        for (const char *dish : {"0007", "0007", "0035", "0035", "0025", "0025"})
            o.orderDish(table, QString::fromLatin1(dish));
        auto w = t.open(table);
        onModal<TFormpf>([&](TFormpf *pf) {
            pf->findChild<QLineEdit *>(QStringLiteral("shareCount"))->setText(QStringLiteral("21"));
            click(pf, "start");
            QVERIFY(!pf->plan().running);
            pf->findChild<QLineEdit *>(QStringLiteral("shareCount"))->setText(QStringLiteral("3"));
            click(pf, "start");
            QCOMPARE(pf->plan().count, 3);
            pf->findChild<QLineEdit *>(QStringLiteral("cash"))->setText(QStringLiteral("50"));
            click(pf, "pay");
            pf->findChild<QComboBox *>(QStringLiteral("method"))->setCurrentIndex(1);
            click(pf, "pay");
            QCOMPARE(pf->plan().paidCount(), 2);
            QVERIFY(!pf->findChild<QPushButton *>(QStringLiteral("cancelShares"))->isEnabled());
            save(pf, QStringLiteral("split-shares"));
            click(pf, "close");
        });
        w->splitInShares();
        QVERIFY(t.messages.texts().contains(QStringLiteral("分份数应为 2 到 20 之间的整数。")));
        QVERIFY(t.messages.texts().contains(QStringLiteral("找零：16.66")));
        QCOMPARE(t.printed.size(), 2);
        QCOMPARE(t.printed[0].shareMark, QStringLiteral("第 1/3 份"));
        QCOMPARE(t.printed[0].settlement.toString(), QStringLiteral("33.34"));
        QCOMPARE(t.printed[1].bankCard.toString(), QStringLiteral("33.33"));
        w.reset();

        auto again = t.open(table);
        QCOMPARE(label(again.get(), "sharesNote"), QStringLiteral("分份结账：已付 2/3 份，待付 33.33"));
        QVERIFY(!again->findChild<QPushButton *>(QStringLiteral("settle"))->isEnabled());
        save(again.get(), QStringLiteral("split-checkout-shares"));
        onModal<TFormpf>([&](TFormpf *pf) {
            QCOMPARE(pf->shareToPay(), 3);
            click(pf, "pay");
        });
        click(again.get(), "split");
        QVERIFY(again->settled());
        QCOMPARE(t.printed.last().shareMark, QStringLiteral("第 3/3 份"));
        QCOMPARE(t.status(table), QStringLiteral("4"));

        // The bill details show the one bill with its shares.
        TFormzdxq details(t.ctx, table);
        QCOMPARE(details.bills().size(), 1);
        const QStringList shares = details.shareTexts();
        QCOMPARE(shares.size(), 3);
        QVERIFY2(shares[1].startsWith(QStringLiteral("第 2 份  33.33  银行卡 33.33")), qPrintable(shares[1]));
        details.show();
        save(&details, QStringLiteral("split-details"));
    }
};

CY_TEST_MAIN(TestSplitWindows)
#include "tst_splitwindows.moc"
