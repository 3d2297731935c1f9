// The checkout window driven as a cashier would: amounts, keypad, change, member and joint
// payment, discount, credit with its contact box, settling from the table map, a bill that could
// not be printed, and the keypad beside the discount rate and the round-off amount.

#include "fixtures/testmain.h"
#include "fixtures/till.h"
#include "fixtures/uihelpers.h"

#include "frontdesk/tformml.h"
#include "frontdesk/tformzk.h"
#include "frontdesk/tqtyyform.h"
#include "frontdesk/tsyjzgl.h"
#include "widgets/footerrow.h"
#include "widgets/inputdialog.h"

#include "print/recordingprintdevice.h"
#include "sales/openingservice.h"
#include "sales/orderingservice.h"

#include "sales/diningtables.h"
#include "core/apppaths.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace cy;
using cy::test::click;
using cy::test::focusAfterClicking;
using cy::test::onModal;

namespace {

// The shared till at dinner time, keeping the bills the checkout window asked to print.
struct Till : test::Till
{
    // Builds the shared till for operator 001 with the clock at 19:00.
    Till() : test::Till(QStringLiteral("001"), QTime(19, 0)) {}
    // Replaces the window's printer with a lambda that keeps each BillPrintData in printed, so no
    // print device is used and tests read what would have printed. The lambda captures this, so
    // the Till must outlive the window.
    std::unique_ptr<Tsyjzgl> open(const QString &table)
    {
        auto w = std::make_unique<Tsyjzgl>(ctx, table);
        w->setPrinter([this](const BillPrintData &b) { printed << b; });
        w->show();
        return w;
    }

    QList<BillPrintData> printed;
};

// Tries a label of that name first and falls back to a line edit, so one helper reads both display
// labels and input fields.
QString text(QWidget *w, const char *name)
{
    if (auto *l = w->findChild<QLabel *>(QString::fromLatin1(name)))
        return l->text();
    return w->findChild<QLineEdit *>(QString::fromLatin1(name))->text();
}

} // namespace

class TestCheckoutWindow : public QObject
{
    Q_OBJECT

private slots:
    void cashSettlementWithTheKeypad()
    {
        Till t;
        auto w = t.open(QStringLiteral("A02"));
        QCOMPARE(text(w.get(), "table"), QStringLiteral("A02"));
        QCOMPARE(text(w.get(), "billNumber"), QStringLiteral("ZD20240315000001"));
        QCOMPARE(text(w.get(), "meal"), QStringLiteral("0001"));
        QCOMPARE(text(w.get(), "waiter"), QStringLiteral("王芳"));
        // The seeded A02 bill comes to 138.00, and the settlement starts equal to it.
        QCOMPARE(text(w.get(), "due"), QStringLiteral("138.00"));
        QCOMPARE(text(w.get(), "settlement"), QStringLiteral("138.00"));
        QCOMPARE(text(w.get(), "cashier"), QStringLiteral("收银员：系统管理员"));
        QVERIFY(w->findChild<QPushButton *>(QStringLiteral("credit"))->isEnabled());

        // Short cash is refused and the focus goes back to the cash field.
        auto *cashField = w->findChild<QLineEdit *>(QStringLiteral("cash"));
        // Setting the text updates the change at once: 100 − 138 = −38.00.
        cashField->setText(QStringLiteral("100"));
        QCOMPARE(text(w.get(), "change"), QStringLiteral("-38.00"));
        click(w.get(), "settle");
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("实收金额不足，请重新录入。")});
        QVERIFY(w->isVisible());
        // The refusal writes no jzjl row.
        QCOMPARE(t.count(QStringLiteral("select count(*) from jzjl")), qint64(0));

        cashField->clear();
        // With the field cleared, the keys 2, 0 and 0 type 200, so the change is 200 − 138 =
        // 62.00.
        for (const char *key : {"key2", "key0", "key0"})
            click(w.get(), key);
        QCOMPARE(text(w.get(), "change"), QStringLiteral("62.00"));
        // Cleared so that the next check sees only the settlement's own message.
        t.messages.clear();
        click(w.get(), "settle");
        QVERIFY(w->settled());
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("结账成功！")});
        QCOMPARE(t.session.settlementMark(), BillMark::Settled);
        QCOMPARE(t.printed.size(), 1);
        QCOMPARE(t.printed[0].titleKind, BillMark::Settled);
        // The printed bill carries the four A02 lines, 200 tendered and 62 change, while jzjl.ssje
        // stores the 138 due, not the amount tendered.
        QCOMPARE(t.printed[0].lines.size(), 4);
        QCOMPARE(t.printed[0].cashTendered, Decimal(200));
        QCOMPARE(t.printed[0].change, Decimal(62));
        QCOMPARE(Rows::toDecimal(t.db->scalar(QStringLiteral("select ssje from jzjl"))), Decimal(138));
    }

    // The cash field starts empty, so 38 typed is 38 (not 0.0038); it takes two decimals at most;
    // no change shows before cash is typed; the service refuses fractions of a fen all the same.
    void typedCashIsTheAmount()
    {
        Till t;
        auto w = t.open(QStringLiteral("A02"));
        auto *cash = w->findChild<QLineEdit *>(QStringLiteral("cash"));
        QCOMPARE(cash->text(), QString());
        QCOMPARE(text(w.get(), "change"), QStringLiteral("0.00"));
        cash->setFocus();
        // 38 − 138 shows as −100.00 change.
        QTest::keyClicks(cash, QStringLiteral("38"));
        QCOMPARE(cash->text(), QStringLiteral("38"));
        QCOMPARE(text(w.get(), "change"), QStringLiteral("-100.00"));
        QTest::keyClicks(cash, QStringLiteral(".125"));
        // The field takes no third decimal from .125, leaving 38.12.
        QCOMPARE(cash->text(), QStringLiteral("38.12"));
        Payment p = w->payment();
        // Sets the cash in the payment directly, since the field would refuse the extra decimals,
        // so that the service's own check is reached.
        p.cash = *Decimal::parse(QStringLiteral("138.0038"));
        QString refused;
        // If checkPayment does not throw, refused stays empty and the comparison below fails.
        try {
            CheckoutService::checkPayment(p);
        } catch (const FieldError &e) {
            refused = e.text();
            QCOMPARE(e.field(), QStringLiteral("cash"));
        }
        QCOMPARE(refused, QStringLiteral("金额最多两位小数。"));
    }

    // The discount window opens without a rate: 确定 alone gives nothing away.
    void discountNeedsARate()
    {
        Till t;
        CheckoutService checkout(t.db.db(), t.clock, t.session);
        const Bill bill = checkout.prepare(QStringLiteral("A02"));
        // The window starts from the prepared bill and no adjustment.
        TFormzk w(t.ctx, bill, CheckoutService::noAdjustment(bill));
        w.show();
        QCOMPARE(w.rateField()->text(), QString());
        click(&w, "ok");
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("请输入整数折率。")});
        // With nothing entered, no adjustment is produced and the window stays open.
        QCOMPARE(w.result().kind(), Adjustment::Kind::None);
        QVERIFY(w.isVisible());
    }

    // The discount and round-off windows: a rate or an amount refused keeps the window open with
    // the focus on it, and gives no adjustment.
    void adjustmentRefusalsFocusTheirField_data()
    {
        QTest::addColumn<bool>("discount");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Rows: which window (true for the discount, false for round-off), the text typed into its
        // field, and the one message expected.
        QTest::newRow("no rate") << true << "" << "请输入整数折率。";
        QTest::newRow("rate above 100") << true << "150" << "折率应在 0 到 100 之间。";
        QTest::newRow("no amount") << false << "" << "请输入抹零金额。";
        QTest::newRow("amount below 0") << false << "-1" << "抹零金额不能为负数。";
    }
    void adjustmentRefusalsFocusTheirField()
    {
        QFETCH(bool, discount);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Till t;
        const Bill bill = CheckoutService(t.db.db(), t.clock, t.session).prepare(QStringLiteral("A02"));
        // Both windows are held as QDialog so that one body drives either; field is the object
        // name of the rate or amount edit.
        std::unique_ptr<QDialog> w;
        if (discount)
            w = std::make_unique<TFormzk>(t.ctx, bill, CheckoutService::noAdjustment(bill));
        else
            w = std::make_unique<TFormml>(t.ctx, bill);
        const char *field = discount ? "rate" : "amount";
        w->findChild<QLineEdit *>(QLatin1String(field))->setText(typed);
        const QString focused = focusAfterClicking(w.get(), "ok");
        QCOMPARE(t.messages.texts(), QStringList{message});
        QVERIFY(w->isVisible());
        // The name returned for the focused widget must be the field's own object name.
        QCOMPARE(focused, QLatin1String(field));
    }

    // An amount field that is not an amount is refused naming it, with the focus on it; nothing
    // is settled, so the change shown, stored and printed can never disagree.
    void unreadableAmountsAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Rows: the edit's object name, unreadable text for it, and the message naming that field.
        QTest::newRow("bank card") << "bankCard" << "abc" << "银行卡不是有效的金额，请重新录入。";
        QTest::newRow("voucher") << "voucher" << "1.2.3" << "代金卷不是有效的金额，请重新录入。";
        QTest::newRow("cash") << "cash" << "一百" << "实收现金不是有效的金额，请重新录入。";
        QTest::newRow("invoice") << "invoiceAmount" << "七十二" << "发票金额不是有效的金额，请重新录入。";
    }
    void unreadableAmountsAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Till t;
        auto w = t.open(QStringLiteral("A02"));
        // Joint and invoice are switched on so that all four edits are in use. Cash is set to the
        // full 138.00, so the refusal comes from the bad field and not from short cash.
        w->setJoint(true);
        w->setInvoice(true);
        w->findChild<QLineEdit *>(QStringLiteral("cash"))->setText(QStringLiteral("138.00"));
        auto *edit = w->findChild<QLineEdit *>(field);
        edit->setText(typed);
        t.messages.clear();
        click(w.get(), "settle");
        QVERIFY(!w->settled());
        QCOMPARE(t.messages.texts(), QStringList{message});
        // The focus lands on the refused edit, and nothing is stored or printed.
        QCOMPARE(w->focusWidget(), edit);
        QCOMPARE(Rows::toInt64(t.db->scalar(QStringLiteral("select count(*) from jzjl"))), qint64(0));
        QVERIFY(t.printed.isEmpty());
    }

    void nothingToCharge()
    {
        Till t;
        // Every C03 line becomes a zero-amount gift, leaving nothing to charge.
        t.db->exec(QStringLiteral("update dcqrjl set sfzs = :y, hj = 0 where ct_th = 'C03'"), {{"y", true}});
        auto w = t.open(QStringLiteral("C03"));
        // The message comes as the window opens; payment and settle stay disabled, and only close
        // remains enabled.
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("该单有未完成项目不能结账。")});
        QVERIFY(!w->findChild<QGroupBox *>(QStringLiteral("payArea"))->isEnabled());
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("settle"))->isEnabled());
        QVERIFY(w->findChild<QPushButton *>(QStringLiteral("close"))->isEnabled());
    }

    void memberPaysFromTheCard()
    {
        Till t;
        auto w = t.open(QStringLiteral("A02"));
        click(w.get(), "member");
        QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("member"))->isChecked());
        auto *customer = w->findChild<QLineEdit *>(QStringLiteral("customer"));
        QCOMPARE(customer->text(), QString());
        QTest::keyClicks(customer, QStringLiteral("8001"));
        // Typing the card number fills in the member's name and a 500.00 balance, ticks joint, and
        // puts the whole 138.00 on the stored-value card, leaving no change.
        QCOMPARE(text(w.get(), "name"), QStringLiteral("刘洋"));
        QCOMPARE(text(w.get(), "balance"), QStringLiteral("500.00"));
        QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("joint"))->isChecked());
        QCOMPARE(text(w.get(), "storedValue"), QStringLiteral("138.00"));
        QCOMPARE(text(w.get(), "change"), QStringLiteral("0.00"));
        click(w.get(), "settle");
        QVERIFY(w->settled());
        // After settling, the card holds 500 − 138 = 362, and js_czk records the 138 taken from
        // it.
        QCOMPARE(Rows::toDecimal(t.db->scalar(QStringLiteral("select hy_kje from hyzl where hy_bh = '8001'"))), Decimal(362));
        QCOMPARE(Rows::toDecimal(t.db->scalar(QStringLiteral("select js_czk from jzjl"))), Decimal(138));
    }

    void discountWithApproval()
    {
        Till t;
        // Runs as operator 002 instead of the till's default.
        t.session.setOperator(*OperatorService(t.db.db()).findByNumber(QStringLiteral("002")));
        auto w = t.open(QStringLiteral("A02"));
        // 002 may not go below 90 %: the manager approves, then 确定 again applies it.
        onModal<TFormzk>([](TFormzk *zk) {
            zk->rateField()->setText(QStringLiteral("80"));
            zk->setAllItems(true);
            // Queued with zero delay because clicking ok opens the approval dialog modally and
            // blocks; the timer fires inside that dialog's event loop, enters operator 001 and
            // confirms.
            QTimer::singleShot(0, [] {
                auto *approval = QApplication::activeModalWidget();
                QVERIFY(approval && approval->objectName() == QLatin1String("TFormghqx"));
                approval->findChild<QLineEdit *>(QStringLiteral("number"))->setText(QStringLiteral("001"));
                approval->findChild<QLineEdit *>(QStringLiteral("password"))->setText(QStringLiteral("947"));
                QTest::mouseClick(approval->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
            });
            QTest::mouseClick(zk->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
            // The first ok only records the approver, here 001; the second ok applies the
            // discount.
            QVERIFY(zk->approval());
            QCOMPARE(zk->approval()->approver().number, QStringLiteral("001"));
            QTest::mouseClick(zk->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
        });
        // Opens the discount window, which the handler above drives.
        w->openDiscount();
        // The cashier is told who approved before confirming again.
        QCOMPARE(t.messages.texts(), (QStringList{QStringLiteral("你输入的折率超出权限，请重新录入。"),
                                                  QStringLiteral("已由操作员 系统管理员 授权，请再按“确定”。")}));
        // 138.00 at 80 % is 110.40, a concession of 27.60; cash of exactly 110.40 then settles.
        QCOMPARE(text(w.get(), "settlement"), QStringLiteral("110.40"));
        QCOMPARE(text(w.get(), "concession"), QStringLiteral("27.60"));
        w->findChild<QLineEdit *>(QStringLiteral("cash"))->setText(QStringLiteral("110.40"));
        click(w.get(), "settle");
        // jzjl keeps the rate as 80 and the concession as 27.60.
        QCOMPARE(Rows::toDecimal(t.db->scalar(QStringLiteral("select dzbl from jzjl"))), Decimal(80));
        QCOMPARE(Rows::toDecimal(t.db->scalar(QStringLiteral("select xf_ml from jzjl"))).toString(), QStringLiteral("27.60"));
    }

    void creditWithoutContact()
    {
        Till t;
        auto w = t.open(QStringLiteral("B01"));
        w->findChild<QLineEdit *>(QStringLiteral("name"))->setText(QStringLiteral("华星公司"));
        // Queues a yes for the question the window asks during credit.
        t.messages.answers << true;
        // The contact box is cancelled, so gzjl.lxdh receives the fixed placeholder checked below.
        onModal<InputDialog>([](InputDialog *d) { QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("cancel")), Qt::LeftButton); });
        click(w.get(), "credit");
        QVERIFY(w->settled());
        // The session and the printed bill are both marked Credit.
        QCOMPARE(t.session.settlementMark(), BillMark::Credit);
        QCOMPARE(Rows::toText(t.db->scalar(QStringLiteral("select lxdh from gzjl"))), QStringLiteral("无"));
        QCOMPARE(t.printed.size(), 1);
        QCOMPARE(t.printed[0].titleKind, BillMark::Credit);
    }

    void groupAmountIsShownPlain()
    {
        Till t;
        // Opens C01 with C02 joined: 4 guests, minimum charge 0, three empty fields, then the
        // associated tables.
        OpeningService(t.db.db(), t.clock, t.session).open({QStringLiteral("C01"), QStringLiteral("4"), QStringLiteral("0"), QString(), QString(), QString(), {QStringLiteral("C02")}});
        OrderingService o(t.db.db(), t.clock, t.session);
        o.orderDish(QStringLiteral("C01"), QStringLiteral("0001"));
        o.orderDish(QStringLiteral("C02"), QStringLiteral("0002"));
        // C02's line gets price and amount 76.5. With C01's dish the due is 88.5, so the C01 line
        // comes to 12.
        t.db->exec(QStringLiteral("update dcqrjl set cd_jg = :p, hj = :p where ct_th = 'C02'"), {{"p", QVariant::fromValue(*Decimal::parse("76.5"))}});
        auto w = t.open(QStringLiteral("C02"));
        // The due label shows the group amount unpadded, 88.5, while the footer below formats it
        // as 88.50.
        QCOMPARE(text(w.get(), "due"), QStringLiteral("88.5"));
        // The group area is shown because C02 belongs to a joined group.
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("group"))->isHidden());
        // "消费清单" sums up under its grid.
        auto *footer = w->findChild<FooterRow *>(QStringLiteral("linesFooter"));
        QVERIFY(footer);
        QCOMPARE(footer->text(0), QStringLiteral("合计："));
        QCOMPARE(footer->text(2), QStringLiteral("2"));
        QCOMPARE(footer->text(8), QStringLiteral("88.50"));
    }

    void settlingFromTheMapAndAFailedPrint()
    {
        Till t;
        // Writes paper 80 into dyj.ini under paths.text() and syncs it, so the value is on disk
        // before the map prints.
        QSettings ini(t.paths.text() + QStringLiteral("/dyj.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("dyj/cc"), QStringLiteral("80"));
        ini.sync();
        Tqtyyform map(t.ctx);
        // Every device the map makes has one printer and fails at the end, so the settled bill
        // cannot come out.
        map.setPrintDevices([] {
            auto d = std::make_unique<RecordingPrintDevice>();
            d->setPrinters({QStringLiteral("收银打印机")});
            d->setEndFailure(QStringLiteral("缺纸"));
            return std::unique_ptr<PrintDevice>(std::move(d));
        });
        map.show();
        map.start();
        map.clickTable(QStringLiteral("A02"));
        // Drives the checkout window that map.checkout() opens modally: 200 in cash, then settle.
        onModal<Tsyjzgl>([](Tsyjzgl *w) {
            w->findChild<QLineEdit *>(QStringLiteral("cash"))->setText(QStringLiteral("200"));
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("settle")), Qt::LeftButton);
        });
        // The checkout succeeds, A02 is marked Settled, and the map is back in table mode.
        QVERIFY(map.checkout());
        QCOMPARE(DiningTables(t.db.db()).state(QStringLiteral("A02")), TableState::Settled);
        QCOMPARE(map.mode(), Tqtyyform::Mode::Tables);
        // The print failed on its thread: the cashier is told, and the bill stays settled.
        QTRY_VERIFY(t.messages.texts().join(QLatin1Char('\n')).contains(QStringLiteral("缺纸")));
        // The failed print leaves exactly one jzjl row.
        QCOMPARE(t.count(QStringLiteral("select count(*) from jzjl")), qint64(1));
        // The settled table is cleared by clicking it.
        map.clickTable(QStringLiteral("A02"));
        QCOMPARE(DiningTables(t.db.db()).state(QStringLiteral("A02")), TableState::Idle);
    }
    // The "…" button beside the rate or the amount opens the amount keypad; on 确定 the field
    // takes what its window accepts of the typed text, a whole rate or an amount.
    void keypadBesideTheField_data()
    {
        QTest::addColumn<bool>("discount");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("field");
        // Rows: which window, the text typed on the keypad, whether it is confirmed, and the field
        // text expected afterwards. A rate of 79.6 comes back as 80 and an amount of 12.50 as
        // 12.5. Unreadable or cancelled input leaves the field empty.
        QTest::newRow("rate rounded") << true << "79.6" << true << "80";
        QTest::newRow("rate not a number") << true << "7.9.6" << true << "";
        QTest::newRow("rate cancelled") << true << "80" << false << "";
        QTest::newRow("amount") << false << "12.50" << true << "12.5";
        QTest::newRow("amount not a number") << false << "1.2.3" << true << "";
        QTest::newRow("amount cancelled") << false << "8" << false << "";
    }

    void keypadBesideTheField()
    {
        QFETCH(bool, discount);
        QFETCH(QString, typed);
        QFETCH(bool, confirmed);
        QFETCH(QString, field);
        Till t;
        // A default Bill and Adjustment are enough, since the keypad path needs no bill data.
        const Bill bill;
        std::unique_ptr<QDialog> w;
        if (discount)
            w = std::make_unique<TFormzk>(t.ctx, bill, Adjustment());
        else
            w = std::make_unique<TFormml>(t.ctx, bill);
        w->show();
        // The keypad must be the dialog named TFormszjp2; its field takes the typed text, then ok
        // or cancel is clicked.
        onModal<QDialog>([typed, confirmed](QDialog *keypad) {
            QCOMPARE(keypad->objectName(), QStringLiteral("TFormszjp2"));
            keypad->findChild<QLineEdit *>(QStringLiteral("field"))->setText(typed);
            click(keypad, confirmed ? "ok" : "cancel");
        });
        click(w.get(), "keyboard");
        QCOMPARE(w->findChild<QLineEdit *>(QLatin1String(discount ? "rate" : "amount"))->text(), field);
        // Unreadable input is dropped without any message.
        QVERIFY(t.messages.shown.isEmpty());
    }
};

CY_TEST_MAIN(TestCheckoutWindow)
#include "tst_checkoutwindow.moc"
