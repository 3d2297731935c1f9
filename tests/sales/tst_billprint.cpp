// Bill printing: the settings file, the 58 and 80 mm bills and provisional bills line by line
// (texts, fonts, positions, cells), the printer a bill goes to, and the print job on its worker
// thread reporting success and each way a print can fail.

#include "fixtures/rolllayout.h"
#include "fixtures/testmain.h"

#include "sales/billprinter.h"
#include "sales/billprintjob.h"

#include "core/database.h"
#include "print/recordingprintdevice.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>
#include <mutex>

using namespace cy;
using cy::test::Seed;
using cy::test::TestDb;

namespace {



// Builds the settings a bill is drawn with; the paper text is passed through as given, so a test
// can hand in codes that BillPrinter::paper rejects. withTexts false leaves header and both
// footers empty.
BillSettings settings(const QString &paper, bool withTexts = true)
{
    BillSettings s;
    s.paper = paper;
    if (withTexts) {
        s.header = QStringLiteral("青樾餐饮欢迎您");
        s.footer1 = QStringLiteral("地址：青樾路 8 号");
        s.footer2 = QStringLiteral("电话：0571-88886666");
    }
    return s;
}

// Two lines: one that fits, and one whose name is wider than any dish cell, priced 8.5.
BillPrintData sampleBill(BillMark titleKind = BillMark::Settled)
{
    BillPrintData b;
    b.titleKind = titleKind;
    b.mealNumber = QStringLiteral("0007");
    b.table = QStringLiteral("A02");
    b.cashier = QStringLiteral("系统管理员");
    b.waiter = QStringLiteral("王芳");
    // The first line is 28 × 2 = 56.00. The second is 8.5 × 1.5 = 12.75, and its name is the one
    // too wide for any dish cell.
    b.lines = {{QStringLiteral("宫保鸡丁"), Decimal(28), Decimal(2), Decimal(56)},
               {QStringLiteral("秘制香辣蟹配手工面特大份"), *Decimal::parse(QStringLiteral("8.5")),
                *Decimal::parse(QStringLiteral("1.5")), *Decimal::parse(QStringLiteral("12.75"))}};
    // The amounts agree with the lines: 56 + 12.75 = 68.75 due with no concession, and 100
    // tendered gives 31.25 change.
    b.amountDue = *Decimal::parse(QStringLiteral("68.75"));
    b.concession = Decimal();
    b.settlement = *Decimal::parse(QStringLiteral("68.75"));
    b.cashTendered = Decimal(100);
    b.change = *Decimal::parse(QStringLiteral("31.25"));
    // A fixed time, so the printed date line can be compared exactly ("2024/3/5 8:05:09" in
    // billLinesInOrder).
    b.printedAt = QDateTime(QDate(2024, 3, 5), QTime(8, 5, 9));
    return b;
}

// Reuses the settled bill's two lines and their 68.75 total, with its own table and evening time,
// so its printed rows can be checked against the same values.
ProvisionalBill sampleProvisional()
{
    ProvisionalBill p;
    p.storeName = QStringLiteral("青樾餐饮");
    p.table = QStringLiteral("C01");
    p.lines = sampleBill().lines;
    p.total = *Decimal::parse(QStringLiteral("68.75"));
    p.printedAt = QDateTime(QDate(2024, 3, 5), QTime(18, 30, 0));
    return p;
}


// A recording device that hands what it recorded, and the thread it was made on, to the test
// when the job destroys it.
struct Outcome
{
    // Guards the other fields: the device is made and destroyed on a job's worker thread, while
    // the test reads them on its own thread afterwards. In twoJobsInQuickSuccession two workers
    // share it.
    std::mutex mutex;
    QList<RecordedDocument> documents;
    // The thread the last device was constructed on, and how many devices were constructed in all.
    QThread *madeOn = nullptr;
    int made = 0;
};

class KeptDevice : public RecordingPrintDevice
{
public:
    // Records the constructing thread and counts the device under the lock, so a test can show the
    // factory ran once and not on the test thread.
    explicit KeptDevice(Outcome &out) : m_out(out)
    {
        std::lock_guard lock(m_out.mutex);
        m_out.madeOn = QThread::currentThread();
        ++m_out.made;
    }
    // The job owns and destroys the device, so copying its recorded documents here is how the test
    // gets to see what was printed.
    ~KeptDevice() override
    {
        std::lock_guard lock(m_out.mutex);
        m_out.documents += documents();
    }

private:
    // A reference: the Outcome must outlive the device. Each test declares it before the job and
    // waits for the job to delete itself before reading it.
    Outcome &m_out;
};

} // namespace

class TestBillPrint : public QObject
{
    Q_OBJECT

private slots:
    void settingsFile()
    {
        QTemporaryDir dir;
        // The subfolder text does not exist in a fresh temporary directory, so the write at the
        // next step must succeed without it already being there.
        const QString file = dir.filePath(QStringLiteral("text/dyj.ini"));
        // No file yet: everything empty, and an empty paper prints nothing.
        const BillSettings none = BillSettings::read(file);
        QVERIFY(none.header.isEmpty() && none.footer1.isEmpty() && none.footer2.isEmpty() && none.paper.isEmpty());
        // An empty paper code maps to no paper at all, which is why a missing file prints nothing.
        QVERIFY(!BillPrinter::paper(none));

        const BillSettings s = settings(QStringLiteral("80"));
        QVERIFY(s.write(file));
        const BillSettings back = BillSettings::read(file);
        QCOMPARE(back.header, s.header);
        QCOMPARE(back.footer1, s.footer1);
        QCOMPARE(back.footer2, s.footer2);
        QCOMPARE(back.paper, QStringLiteral("80"));

        QCOMPARE(BillPrinter::paper(settings(QStringLiteral("58"))), std::optional(BillPaper::Mm58));
        QCOMPARE(BillPrinter::paper(settings(QStringLiteral("80"))), std::optional(BillPaper::Mm80));
        // Only the exact codes "58" and "80" are accepted; a unit suffix, another width or an
        // empty string gives no paper.
        for (const char *other : {"pos", "", "76", "58mm"})
            QVERIFY(!BillPrinter::paper(settings(QString::fromLatin1(other))));
    }

    // Every bill, provisional bill and their amounts on both papers, on a thermal printer and on
    // a fine queue: within the roll, nothing over anything else, no amount cut at its column.
    void layoutsHoldOnEveryPaperAndPrinter_data()
    {
        // Two papers by two resolutions: four rows, 203 dpi for a thermal printer and 600 dpi for
        // a fine queue.
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("dpi");
        for (int paper : {58, 80})
            for (int dpi : {203, 600})
                QTest::newRow(qPrintable(QStringLiteral("%1 mm, %2 dpi").arg(paper).arg(dpi))) << paper << dpi;
    }
    void layoutsHoldOnEveryPaperAndPrinter()
    {
        QFETCH(int, paper);
        QFETCH(int, dpi);
        // Any value other than 58 maps to Mm80; the rows only ever supply 58 or 80.
        const BillPaper kind = paper == 58 ? BillPaper::Mm58 : BillPaper::Mm80;
        const BillSettings s = settings(QString::number(paper));
        BillPrintData joint = sampleBill();
        // Two extra lines make the amount columns wide: 128 × 9 = 1152 and 1288.80 × 12 =
        // 15465.60. The latter is the widest amount the check below must find printed whole.
        joint.lines.append({QStringLiteral("香辣蟹"), Decimal(128), Decimal(9), Decimal(1152)});
        joint.lines.append({QStringLiteral("全家福大拼盘"), *Decimal::parse(QStringLiteral("1288.80")), Decimal(12),
                            *Decimal::parse(QStringLiteral("15465.60"))});
        // The credit copy keeps the same four lines and adds a long customer name, which only a
        // credit bill prints.
        BillPrintData credit = joint;
        credit.titleKind = BillMark::Credit;
        credit.onCredit = true;
        credit.creditCustomer = QStringLiteral("青樾科技有限公司");
        ProvisionalBill provisional = sampleProvisional();
        // The provisional bill gets the same four lines, so all three layouts are tested with the
        // widest amounts.
        provisional.lines = joint.lines;
        const QList<std::pair<QString, std::function<void(PrintDevice &)>>> layouts = {
            {QStringLiteral("bill"), [&](PrintDevice &d) { BillPrinter::drawBill(d, joint, s, kind); }},
            {QStringLiteral("credit bill"), [&](PrintDevice &d) { BillPrinter::drawBill(d, credit, s, kind); }},
            {QStringLiteral("provisional bill"), [&](PrintDevice &d) { BillPrinter::drawProvisionalBill(d, provisional, s, kind); }},
        };
        // Each layout draws on a fresh device shaped as a roll of this width and resolution.
        // layoutFaults returns one text per fault found, so an empty list passes.
        for (const auto &[name, draw] : layouts) {
            RecordingPrintDevice device;
            test::prepareRoll(device, paper, dpi);
            QVERIFY(device.beginDocument());
            draw(device);
            QVERIFY(device.endDocument());
            const QStringList faults = test::layoutFaults(device, device.documents().first(), paper);
            QVERIFY2(faults.isEmpty(), qPrintable(name + QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
            // The amounts print whole, each in its own cell.
            const QStringList printed = device.documents().first().lines();
            // Each amount is looked up as one whole printed text. 1152 must appear as "1152.00",
            // so amounts print with two decimals, and a partial or cut-off text would not match.
            for (const char *amount : {"1288.80", "15465.60", "1152.00", "12.75"})
                QVERIFY2(printed.contains(QString::fromLatin1(amount)), amount);
        }
    }

    // The bill in order: the head, the lines under their column titles, and below them every
    // part that paid (a part of 0 left out) and the change; a credit bill names its customer and
    // gives no change.
    void billLinesInOrder_data()
    {
        QTest::addColumn<bool>("onCredit");
        QTest::addColumn<QStringList>("foot");
        // Cash 60 + card 80 + stored value 20 + voucher 10 = 170, so the change is 0.00 and still
        // printed; every part is nonzero here, so none is left out.
        QTest::newRow("joint payment") << false
                                       << QStringList{"合计:170.00元", "优惠:0.00元", "应收:170.00元", "现金:60.00元",
                                                      "银行卡:80.00元", "储值卡:20.00元", "代金券:10.00元", "找零:0.00元"};
        // On credit the foot ends with the customer line, with no payment parts and no change
        // line.
        QTest::newRow("on credit") << true
                                   << QStringList{"合计:170.00元", "优惠:0.00元", "应收:170.00元",
                                                  "挂账单位：青樾科技有限公司"};
    }
    void billLinesInOrder()
    {
        QFETCH(bool, onCredit);
        QFETCH(QStringList, foot);
        BillPrintData b = sampleBill(onCredit ? BillMark::Credit : BillMark::Settled);
        b.amountDue = Decimal(170);
        b.settlement = Decimal(170);
        b.cashTendered = onCredit ? Decimal() : Decimal(60);
        b.bankCard = onCredit ? Decimal() : Decimal(80);
        b.storedValue = onCredit ? Decimal() : Decimal(20);
        b.voucher = onCredit ? Decimal() : Decimal(10);
        // On credit the change field holds −170, yet the expected foot has no change line at all,
        // so whatever value sits there must not reach the print.
        b.change = onCredit ? Decimal(-170) : Decimal();
        b.onCredit = onCredit;
        b.creditCustomer = QStringLiteral("青樾科技有限公司");
        RecordingPrintDevice device;
        test::prepareRoll(device, 58, 203);
        const BillSettings s = settings(QStringLiteral("58"));
        QVERIFY(device.beginDocument());
        BillPrinter::drawBill(device, b, s, BillPaper::Mm58);
        QVERIFY(device.endDocument());
        const QStringList printed = device.documents().first().lines();
        // The first twelve texts: header, a rule taken from the print itself, the title chosen by
        // the mark, blank, meal and table, blank, date, cashier, waiter, blank, and the first two
        // column titles. The date pads neither month, day nor hour.
        QCOMPARE(printed.mid(0, 12),
                 (QStringList{s.header, printed.at(1), onCredit ? "签单______________" : "======结账单======", "",
                              "领餐号：0007  餐台号：A02", "", "日 期：2024/3/5 8:05:09", "收银员：系统管理员", "服务员：王芳",
                              "", "菜名", "单价"}));
        // The rule's length depends on the paper, so it is checked only as a run of dashes.
        QVERIFY(printed.at(1).startsWith(QStringLiteral("-----")) && printed.at(1).count(QLatin1Char('-')) == printed.at(1).size());
        // Indexes 14 and 23 are not compared. The dish rows show 8.5 printed as "8.50", while
        // quantities keep their own form, 2 and 1.5.
        QCOMPARE(printed.mid(12, 2), (QStringList{"数量", "小计"}));
        QCOMPARE(printed.mid(15, 8), (QStringList{"宫保鸡丁", "28.00", "2", "56.00", "秘制香辣蟹配手工面特大份", "8.50", "1.5", "12.75"}));
        QCOMPARE(printed.mid(24, foot.size()), foot);
        // The mid must have exactly four texts: footer1, footer2, one text compared only with
        // itself (its place is what counts), and the closing greeting. The one text right after
        // the foot is skipped.
        QCOMPARE(printed.mid(24 + foot.size() + 1),
                 (QStringList{s.footer1, s.footer2, printed.at(24 + foot.size() + 3), "欢迎光临！"}));
        // The word 实收 must appear nowhere in the bill, on either row.
        QVERIFY(!printed.join(QString()).contains(QStringLiteral("实收")));
    }

    void provisionalWithoutLines()
    {
        RecordingPrintDevice device;
        test::prepareRoll(device, 58, 203);
        ProvisionalBill bill = sampleProvisional();
        bill.lines.clear();
        bill.total = Decimal();
        bill.storeName.clear();
        QVERIFY(device.beginDocument());
        BillPrinter::drawProvisionalBill(device, bill, settings(QStringLiteral("58")), BillPaper::Mm58);
        QVERIFY(device.endDocument());
        const QStringList printed = device.documents().first().lines();
        // A cleared store name still takes the first line, as an empty text, so the lines below
        // keep their places.
        QCOMPARE(printed.mid(0, 5), (QStringList{QString(), "账单：", "餐台号：C01", "日 期：2024/3/5 18:30:00", QString()}));
        QCOMPARE(printed.mid(5, 4), (QStringList{"菜名", "单价", "数量", "小计"}));
        // Indexes 9 and 10 are not compared; the total of an empty bill prints as 0.00 at index
        // 11.
        QCOMPARE(printed.at(11), QStringLiteral("合计:0.00元"));
        QVERIFY(test::layoutFaults(device, device.documents().first(), 58).isEmpty());
    }

    // A header longer than the roll goes on as many lines as it needs instead of past the edge.
    void longHeaderWraps()
    {
        RecordingPrintDevice device;
        test::prepareRoll(device, 58, 203);
        BillSettings s = settings(QStringLiteral("58"));
        s.header = QStringLiteral("青樾餐饮集团旗舰店欢迎您光临品尝本店的招牌菜");
        QVERIFY(device.beginDocument());
        BillPrinter::drawBill(device, sampleBill(), s, BillPaper::Mm58);
        QVERIFY(device.endDocument());
        const QStringList printed = device.documents().first().lines();
        // The header wraps onto exactly two lines at 58 mm and 203 dpi, and joining them gives the
        // header back: no character lost, added or separated.
        QCOMPARE(printed.at(0) + printed.at(1), s.header);
        QVERIFY(test::layoutFaults(device, device.documents().first(), 58).isEmpty());
    }

    void registeredBillPrinter()
    {
        TestDb db(Seed::Pristine);
        QCOMPARE(BillPrinter::registeredBillPrinter(db.db()), QString());
        // Inserts a printer row with the given code, name and use (dylb), pid 0 and a fixed
        // category.
        const auto add = [&](const char *code, const QString &name, int use) {
            db->exec(QStringLiteral("insert into dyjgl (pbh, pmc, pfl, pid, dylb) values (:a, :b, :c, 0, :d)"),
                     {{"a", QString::fromLatin1(code)}, {"b", name}, {"c", QStringLiteral("分类")}, {"d", use}});
        };
        add("DY001", QStringLiteral("厨房打印机"), 2);
        // A printer with use 2 is not a bill printer, so nothing is registered yet.
        QCOMPARE(BillPrinter::registeredBillPrinter(db.db()), QString());
        add("DY002", QStringLiteral("前台 XP-58"), 1);
        add("DY003", QStringLiteral("前台备用"), 1);
        // Of the two printers with use 1, the expected one is DY002, which has the lower code and
        // was also inserted first.
        QCOMPARE(BillPrinter::registeredBillPrinter(db.db()), QStringLiteral("前台 XP-58"));
    }

    void jobOutcome_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QString>("endFailure");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("printedOn");
        QTest::addColumn<QString>("errorPart");
        QTest::addColumn<int>("state"); // of XP-80: 0 ready, 1 stopped, 2 out of paper
        const QStringList two = {QStringLiteral("Office A4"), QStringLiteral("XP-80")};
        // With none registered the first installed printer is used, not XP-80, which the factory
        // makes the system default.
        QTest::newRow("first installed when none is registered") << two << "" << "" << true << "Office A4" << "" << 0;
        QTest::newRow("the registered printer") << two << "XP-80" << "" << true << "XP-80" << "" << 0;
        // A registered name missing from the installed list fails with that name in the message,
        // and nothing is printed anywhere.
        QTest::newRow("registered but not installed")
            << two << "XP-58" << "" << false << "" << QStringLiteral("结账单打印机“XP-58”没有安装") << 0;
        QTest::newRow("no printer installed") << QStringList() << "" << "" << false << "" << QStringLiteral("没有安装打印机") << 0;
        // A failure at endDocument still leaves a document recorded on the chosen printer, but the
        // job reports that failure text.
        QTest::newRow("printer error at the end")
            << two << "" << QStringLiteral("缺纸") << false << "Office A4" << QStringLiteral("缺纸") << 0;
        // As for the kitchen's tickets: a stopped queue gets nothing, and is named.
        QTest::newRow("stopped bill printer") << two << "XP-80" << "" << false << "" << QStringLiteral("打印机“XP-80”已停止") << 1;
        // Out of paper the document still goes to XP-80's queue, yet the job reports failure with
        // the waiting message.
        QTest::newRow("out of paper: waits in the queue")
            << two << "XP-80" << "" << false << "XP-80" << QStringLiteral("缺纸或脱机，账单在打印队列中等待打印") << 2;
    }

    void jobOutcome()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, registered);
        QFETCH(QString, endFailure);
        QFETCH(bool, ok);
        QFETCH(QString, printedOn);
        QFETCH(QString, errorPart);
        QFETCH(int, state);

        Outcome out;
        BillPrintData bill = sampleBill();
        // The lambda is the device factory, and the test checks it runs on another thread. It
        // captures by reference, which holds only because this function waits for the job to
        // finish and delete itself.
        auto *job = new BillPrintJob(bill, settings(QStringLiteral("58")), registered, [&] {
            auto device = std::make_unique<KeptDevice>(out);
            // The system's default is the last printer: the job must not settle for it.
            device->setPrinters(installed, int(installed.size()) - 1);
            device->setEndFailure(endFailure);
            PrinterState s = PrinterState::ready();
            s.stopped = state == 1;
            s.paperOut = state == 2;
            // Only XP-80 gets a state, and only for rows 1 and 2; every other printer keeps the
            // device's own default.
            if (state)
                device->setPrinterState(QStringLiteral("XP-80"), s);
            return device;
        });
        // A guarded pointer that becomes null once the job deletes itself, so the test can wait
        // for that without touching a dangling pointer.
        QPointer<BillPrintJob> alive(job);
        QSignalSpy finished(job, &BillPrintJob::finished);
        // The caller's copy may change at once; the job prints what it was given.
        bill.table = QStringLiteral("X99");
        QVERIFY(job->start());
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toBool(), ok);
        const QString error = finished.first().at(1).toString();
        // The error is matched by substring, so a message may carry more than errorPart; a success
        // must carry no text at all.
        QVERIFY2(ok ? error.isEmpty() : error.contains(errorPart), qPrintable(error));
        QTRY_VERIFY(alive.isNull()); // deleted itself

        std::lock_guard lock(out.mutex);
        // Exactly one device per job, even when the job fails before printing.
        QCOMPARE(out.made, 1);
        QVERIFY(out.madeOn != QThread::currentThread());
        QCOMPARE(out.documents.size(), printedOn.isEmpty() ? 0 : 1);
        if (!printedOn.isEmpty()) {
            QCOMPARE(out.documents.first().printer, printedOn);
            QVERIFY(out.documents.first().ended);
            // Still table A02: the change to the caller's copy at the start did not reach the
            // print.
            QVERIFY(out.documents.first().lines().contains(QStringLiteral("领餐号：0007  餐台号：A02")));
        }
    }

    void jobWithoutPaperPrintsNothing_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::newRow("pos") << "pos";
        QTest::newRow("missing") << "";
    }

    // A paper code that maps to no paper makes start return false. The job still deletes itself,
    // never emits finished, and never calls the factory.
    void jobWithoutPaperPrintsNothing()
    {
        QFETCH(QString, paper);
        Outcome out;
        auto *job = new BillPrintJob(sampleBill(), settings(paper), QString(),
                                     [&] { return std::make_unique<KeptDevice>(out); });
        QPointer<BillPrintJob> alive(job);
        QSignalSpy finished(job, &BillPrintJob::finished);
        QVERIFY(!job->start());
        QTRY_VERIFY(alive.isNull());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(out.made, 0);
    }

    void twoJobsInQuickSuccession()
    {
        // Each job has its own device and thread; the program's documents never overlap, so
        // both bills come out whole.
        Outcome out;
        // The spies are kept on the heap and deleted by hand once both jobs have reported.
        QList<QSignalSpy *> spies;
        for (const char *table : {"A01", "A02"}) {
            BillPrintData bill = sampleBill();
            bill.table = QString::fromLatin1(table);
            auto *job = new BillPrintJob(bill, settings(QStringLiteral("80")), QString(),
                                         [&] { return std::make_unique<KeptDevice>(out); });
            // The spy is attached before start, so a finished signal sent early is still caught.
            spies << new QSignalSpy(job, &BillPrintJob::finished);
            QVERIFY(job->start());
        }
        for (QSignalSpy *spy : spies) {
            // Each job has up to 5000 ms to report, and each must report success.
            QTRY_COMPARE_WITH_TIMEOUT(spy->size(), 1, 5000);
            QVERIFY(spy->first().at(0).toBool());
        }
        qDeleteAll(spies);
        std::lock_guard lock(out.mutex);
        QCOMPARE(out.documents.size(), 2);
        for (const RecordedDocument &d : out.documents)
            QCOMPARE(d.texts.size(), 10 + 4 + 1 + 8 + 1 + 5 + 5); // head, titles, rule, rows, rule, amounts, foot
    }
};

// Runs the test class through the fixtures' main; the moc include below is what Qt needs for a
// Q_OBJECT class defined in a .cpp file.
CY_TEST_MAIN(TestBillPrint)
#include "tst_billprint.moc"
