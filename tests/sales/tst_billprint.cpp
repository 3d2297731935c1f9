// Bill printing: the settings file, the 58 and 80 mm bills and provisional bills line by line
// (texts, fonts, positions, cells), the printer a bill goes to, and the print job on its worker
// thread reporting success and each way a print can fail.

#include "fixtures/testmain.h"

#include "sales/billprinter.h"
#include "sales/billprintjob.h"

#include "core/database.h"
#include "print/recordingprintdevice.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <mutex>

using namespace cy;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

const QString kHei = QStringLiteral("黑体");
const QString kSong = QStringLiteral("宋体");

int rollWidth(int mm, int dpi)
{
    return qRound(mm * dpi / 25.4);
}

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
    b.lines = {{QStringLiteral("宫保鸡丁"), Decimal(28), Decimal(2), Decimal(56)},
               {QStringLiteral("秘制香辣蟹配手工面特大份"), *Decimal::parse(QStringLiteral("8.5")),
                *Decimal::parse(QStringLiteral("1.5")), *Decimal::parse(QStringLiteral("12.75"))}};
    b.amountDue = *Decimal::parse(QStringLiteral("68.75"));
    b.concession = Decimal();
    b.settlement = *Decimal::parse(QStringLiteral("68.75"));
    b.cashTendered = Decimal(100);
    b.change = *Decimal::parse(QStringLiteral("31.25"));
    b.printedAt = QDateTime(QDate(2024, 3, 5), QTime(8, 5, 9));
    return b;
}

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

// One line of a layout as the printed bill describes it; rows stands for the order lines.
struct Step
{
    QString family;
    int size = 0;
    QString text;
    int advance = 0;
    bool centred = false;
    bool rows = false;
};

Step rows(const QString &family, int size)
{
    return Step{family, size, QString(), 0, false, true};
}

QString times(QChar c, int n)
{
    return QString(n, c);
}

QList<Step> billSteps(bool mm80, const BillPrintData &b, const BillSettings &s, const QString &title)
{
    const int detail = mm80 ? 12 : 10;
    const int detailAdvance = mm80 ? 30 : 25;
    const int foot = mm80 ? 10 : 9;
    const QString eq26 = times(QLatin1Char('='), 26);
    return {
        {kHei, 10, s.header, 35, true},
        {kHei, 10, times(QLatin1Char('-'), mm80 ? 34 : 30), 45},
        {kHei, 10, title, 25, true},
        {kHei, 10, QString(), 25},
        {kHei, 10, QStringLiteral("领餐号：0007  餐台号：A02"), 25},
        {kHei, 10, QString(), 25},
        {kSong, detail, QStringLiteral("日 期：2024/3/5 8:05:09"), detailAdvance},
        {kSong, detail, QStringLiteral("收银员：系统管理员"), detailAdvance},
        {kSong, detail, QStringLiteral("服务员：王芳"), detailAdvance},
        {kSong, 10, QString(), 25},
        {kSong, 10, mm80 ? QStringLiteral("     菜名     单价    数量    小计") : QStringLiteral("   菜名   单价  数量  小计"),
         mm80 ? 30 : 25},
        {kSong, 10, times(QLatin1Char('='), mm80 ? 34 : 26), 25},
        rows(kSong, mm80 ? 10 : 9),
        {kHei, foot, eq26, 25},
        {kHei, foot, QStringLiteral("合计:68.75元"), 25},
        {kHei, foot, QStringLiteral("优惠:0.00元"), 25},
        {kHei, foot, QStringLiteral("应收:68.75元 实收:100.00元"), 25},
        {kHei, foot, QStringLiteral("找零:31.25元"), 25},
        {kHei, foot, eq26, 25},
        {kHei, foot, s.footer1, 25},
        {kHei, foot, s.footer2, 25},
        {kHei, foot, times(QLatin1Char('-'), 31), 25},
        {kHei, foot, QStringLiteral("欢迎光临！"), 25, true},
    };
}

QList<Step> provisionalSteps(bool mm80, const BillSettings &s)
{
    const QString eq = times(QLatin1Char('='), mm80 ? 38 : 26);
    return {
        {kHei, 10, QStringLiteral("青樾餐饮"), 25, true},
        {kHei, 10, QStringLiteral("账单："), 25},
        {kHei, 10, QStringLiteral("餐台号：C01"), 25},
        {kHei, 10, QStringLiteral("日 期：2024/3/5 18:30:00"), 25},
        {kHei, 10, QString(), 25},
        {kHei, 10, mm80 ? QStringLiteral("     菜名     单价    数量    小计") : QStringLiteral("   菜名   单价  数量  小计"), 25},
        {kHei, 10, eq, 25},
        rows(kSong, mm80 ? 12 : 9),
        {kHei, 10, eq, 25},
        {kHei, 10, QStringLiteral("合计:68.75元"), 25},
        {kHei, 10, s.footer1, 25},
        {kHei, 10, s.footer2, 25},
        {kHei, 10, times(QLatin1Char('-'), mm80 ? 31 : 38), 25},
        {kHei, 10, QStringLiteral("欢迎光临！"), 25, true},
    };
}

// Walks the recorded document along the expected steps: every line at x = 0 or centred at the
// current position, which then grows by the step's advance; the rows a tenth of an inch below,
// two tenths apart, four cells of the given tenths of an inch, each text cut to its cell.
void checkLayout(RecordingPrintDevice &device, const QList<Step> &steps, const QList<BillPrintData::Line> &lines,
                 const QList<int> &cellTenths)
{
    QCOMPARE(device.documents().size(), 1);
    const QList<DrawnText> texts = device.documents().first().texts;
    const int t = device.dpiY() / 10;
    device.setFont(kHei, 10);
    int y = device.textHeight(QStringLiteral("x")) + t;
    int i = 0;
    for (const Step &step : steps) {
        if (step.rows) {
            int r = y + t;
            for (const BillPrintData::Line &l : lines) {
                const QStringList cells = {l.dishName, l.price.toString(2), l.quantity.toPlainString(),
                                           l.amount.toString(2)};
                int left = 0;
                for (int c = 0; c < 4; ++c) {
                    QVERIFY2(i < texts.size(), "a row is missing");
                    const DrawnText &d = texts.at(i++);
                    const int width = qRound(device.dpiX() * cellTenths[c] / 10.0);
                    QCOMPARE(d.text, cells[c]);
                    QVERIFY(d.clipped);
                    QCOMPARE(d.clip, QRect(left, r, width, 2 * t));
                    QCOMPARE(d.pos, QPoint(left, r));
                    QCOMPARE(d.font.family, step.family);
                    QCOMPARE(d.font.pointSize, step.size);
                    left += width;
                }
                r += 2 * t;
            }
            y = r;
            continue;
        }
        QVERIFY2(i < texts.size(), qPrintable(QStringLiteral("missing line: ") + step.text));
        const DrawnText &d = texts.at(i++);
        QCOMPARE(d.text, step.text);
        QCOMPARE(d.font.family, step.family);
        QCOMPARE(d.font.pointSize, step.size);
        QVERIFY(!d.clipped);
        device.setFont(step.family, step.size);
        const int x = step.centred ? device.pageWidth() / 2 - device.textWidth(step.text) / 2 : 0;
        QCOMPARE(d.pos, QPoint(x, y));
        // A fixed advance, or the line's height where the printer is fine enough that the line
        // would not fit in it.
        y += std::max(step.advance, device.textHeight(QStringLiteral("x")));
    }
    QCOMPARE(i, texts.size());
}

RecordingPrintDevice &prepared(RecordingPrintDevice &device, int mm, int dpiX, int dpiY)
{
    device.setResolution(dpiX, dpiY);
    device.setPageWidth(rollWidth(mm, dpiX));
    return device;
}

// A recording device that hands what it recorded, and the thread it was made on, to the test
// when the job destroys it.
struct Outcome
{
    std::mutex mutex;
    QList<RecordedDocument> documents;
    QThread *madeOn = nullptr;
    int made = 0;
};

class KeptDevice : public RecordingPrintDevice
{
public:
    explicit KeptDevice(Outcome &out) : m_out(out)
    {
        std::lock_guard lock(m_out.mutex);
        m_out.madeOn = QThread::currentThread();
        ++m_out.made;
    }
    ~KeptDevice() override
    {
        std::lock_guard lock(m_out.mutex);
        m_out.documents += documents();
    }

private:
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
        const QString file = dir.filePath(QStringLiteral("text/dyj.ini"));
        // No file yet: everything empty, and an empty paper prints nothing.
        const BillSettings none = BillSettings::read(file);
        QVERIFY(none.header.isEmpty() && none.footer1.isEmpty() && none.footer2.isEmpty() && none.paper.isEmpty());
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
        for (const char *other : {"pos", "", "76", "58mm"})
            QVERIFY(!BillPrinter::paper(settings(QString::fromLatin1(other))));
    }

    void billLayout_data()
    {
        QTest::addColumn<bool>("mm80");
        QTest::addColumn<int>("dpiX");
        QTest::addColumn<int>("dpiY");
        QTest::addColumn<bool>("withTexts");
        QTest::newRow("58 mm, 203 dpi") << false << 203 << 203 << true;
        QTest::newRow("80 mm, 203 dpi") << true << 203 << 203 << true;
        // Cells follow the horizontal resolution, the row step the vertical one.
        QTest::newRow("58 mm, 180 x 256 dpi") << false << 180 << 256 << true;
        QTest::newRow("80 mm, 300 x 203 dpi") << true << 300 << 203 << true;
        // Empty header and footers are drawn as empty lines and still advance.
        QTest::newRow("58 mm, empty header and footers") << false << 203 << 203 << false;
    }

    void billLayout()
    {
        QFETCH(bool, mm80);
        QFETCH(int, dpiX);
        QFETCH(int, dpiY);
        QFETCH(bool, withTexts);
        RecordingPrintDevice device;
        prepared(device, mm80 ? 80 : 58, dpiX, dpiY);
        const BillSettings s = settings(mm80 ? QStringLiteral("80") : QStringLiteral("58"), withTexts);
        const BillPrintData bill = sampleBill();
        QVERIFY(device.beginDocument());
        BillPrinter::drawBill(device, bill, s, mm80 ? BillPaper::Mm80 : BillPaper::Mm58);
        QVERIFY(device.endDocument());
        checkLayout(device, billSteps(mm80, bill, s, QStringLiteral("======结账单======")), bill.lines,
                    mm80 ? QList<int>{12, 5, 3, 5} : QList<int>{9, 4, 2, 4});
    }

    void bill58AtThermalResolution()
    {
        // Worked out by hand at 203 dpi: T = 20, the first line at 28 + 20. A 黑体 or 宋体 10
        // line is 28 dots tall, more than the 25-dot advances, so those lines move on by 28;
        // 9-point lines are 25 tall and keep their 25.
        RecordingPrintDevice device;
        prepared(device, 58, 203, 203);
        QVERIFY(device.beginDocument());
        BillPrinter::drawBill(device, sampleBill(), settings(QStringLiteral("58")), BillPaper::Mm58);
        QVERIFY(device.endDocument());
        const QList<DrawnText> t = device.documents().first().texts;
        QCOMPARE(t.size(), 12 + 8 + 10);
        QCOMPARE(t[0].pos.y(), 48);
        QCOMPARE(t[1].pos.y(), 83);   // after the header's 35
        QCOMPARE(t[2].pos.y(), 128);  // after the dashes' 45
        QCOMPARE(t[3].pos.y(), 156);  // 28, not 25
        QCOMPARE(t[11].text, times(QLatin1Char('='), 26));
        QCOMPARE(t[11].pos.y(), 128 + 9 * 28);
        // Rows a tenth of an inch below, 40 apart; cells 183, 81, 41 and 81 dots wide.
        const int rows = 128 + 10 * 28 + 20;
        QCOMPARE(t[12].clip, QRect(0, rows, 183, 40));
        QCOMPARE(t[13].clip, QRect(183, rows, 81, 40));
        QCOMPARE(t[14].clip, QRect(264, rows, 41, 40));
        QCOMPARE(t[15].clip, QRect(305, rows, 81, 40));
        // The long name is cut at its cell; 8.5 prints with two decimals.
        QCOMPARE(t[16].text, QStringLiteral("秘制香辣蟹配手工面特大份"));
        QVERIFY(device.textWidth(t[16].text) > t[16].clip.width());
        QCOMPARE(t[16].clip, QRect(0, rows + 40, 183, 40));
        QCOMPARE(t[17].text, QStringLiteral("8.50"));
        QCOMPARE(t[18].text, QStringLiteral("1.5"));
        QCOMPARE(t[19].text, QStringLiteral("12.75"));
        QCOMPARE(t[20].pos.y(), rows + 80);
        // 欢迎光临！ in 黑体 9: five characters of 25 dots, centred on 464 dots of roll.
        QCOMPARE(t.last().pos, QPoint(232 - 63, rows + 80 + 9 * 25));
        // No line starts before the one above it has ended.
        for (int i = 1; i < t.size(); ++i)
            if (!t[i].clipped && !t[i - 1].clipped) {
                device.setFont(t[i - 1].font);
                QVERIFY2(t[i].pos.y() - t[i - 1].pos.y() >= device.textHeight(t[i - 1].text), qPrintable(t[i].text));
            }
    }

    void titleByKind_data()
    {
        QTest::addColumn<BillMark>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("ordinary") << BillMark::Settled << QStringLiteral("======结账单======");
        QTest::newRow("credit") << BillMark::Credit << QStringLiteral("签单______________");
        QTest::newRow("before any settlement") << BillMark::None << QString();
    }

    void titleByKind()
    {
        QFETCH(BillMark, kind);
        QFETCH(QString, title);
        RecordingPrintDevice device;
        prepared(device, 80, 203, 203);
        QVERIFY(device.beginDocument());
        BillPrinter::drawBill(device, sampleBill(kind), settings(QStringLiteral("80")), BillPaper::Mm80);
        QVERIFY(device.endDocument());
        const DrawnText line = device.documents().first().texts.at(2);
        QCOMPARE(line.text, title);
        device.setFont(kHei, 10);
        QCOMPARE(line.pos, QPoint(device.pageWidth() / 2 - device.textWidth(title) / 2, 48 + 35 + 45));
    }

    void provisionalLayout_data()
    {
        QTest::addColumn<bool>("mm80");
        QTest::addColumn<int>("dpiX");
        QTest::addColumn<int>("dpiY");
        QTest::newRow("58 mm, 203 dpi") << false << 203 << 203;
        QTest::newRow("80 mm, 203 dpi") << true << 203 << 203;
        QTest::newRow("80 mm, 300 x 180 dpi") << true << 300 << 180;
    }

    void provisionalLayout()
    {
        QFETCH(bool, mm80);
        QFETCH(int, dpiX);
        QFETCH(int, dpiY);
        RecordingPrintDevice device;
        prepared(device, mm80 ? 80 : 58, dpiX, dpiY);
        const BillSettings s = settings(mm80 ? QStringLiteral("80") : QStringLiteral("58"));
        const ProvisionalBill bill = sampleProvisional();
        QVERIFY(device.beginDocument());
        BillPrinter::drawProvisionalBill(device, bill, s, mm80 ? BillPaper::Mm80 : BillPaper::Mm58);
        QVERIFY(device.endDocument());
        // Both papers keep the 58 mm cells.
        checkLayout(device, provisionalSteps(mm80, s), bill.lines, {9, 4, 2, 4});
    }

    void provisionalWithoutLines()
    {
        RecordingPrintDevice device;
        prepared(device, 58, 203, 203);
        ProvisionalBill bill = sampleProvisional();
        bill.lines.clear();
        bill.total = Decimal();
        bill.storeName.clear();
        QVERIFY(device.beginDocument());
        BillPrinter::drawProvisionalBill(device, bill, settings(QStringLiteral("58")), BillPaper::Mm58);
        QVERIFY(device.endDocument());
        const QList<DrawnText> t = device.documents().first().texts;
        QCOMPARE(t.size(), 13);
        QCOMPARE(t[0].text, QString());
        QCOMPARE(t[0].pos, QPoint(device.pageWidth() / 2, 48));
        // No rows: the closing rule follows a tenth of an inch below the opening one (whose
        // 黑体 10 line, 28 dots at this resolution, takes more than its 25-dot advance).
        QCOMPARE(t[7].pos.y() - t[6].pos.y(), 28 + 20);
        QCOMPARE(t[8].text, QStringLiteral("合计:0.00元"));
    }

    void registeredBillPrinter()
    {
        TestDb db(Seed::Pristine);
        QCOMPARE(BillPrinter::registeredBillPrinter(db.db()), QString());
        const auto add = [&](const char *code, const QString &name, int use) {
            db->exec(QStringLiteral("insert into dyjgl (pbh, pmc, pfl, pid, dylb) values (:a, :b, :c, 0, :d)"),
                     {{"a", QString::fromLatin1(code)}, {"b", name}, {"c", QStringLiteral("分类")}, {"d", use}});
        };
        add("DY001", QStringLiteral("厨房打印机"), 2);
        QCOMPARE(BillPrinter::registeredBillPrinter(db.db()), QString());
        add("DY002", QStringLiteral("前台 XP-58"), 1);
        add("DY003", QStringLiteral("前台备用"), 1);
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
        const QStringList two = {QStringLiteral("Office A4"), QStringLiteral("XP-80")};
        QTest::newRow("first installed when none is registered") << two << "" << "" << true << "Office A4" << "";
        QTest::newRow("the registered printer") << two << "XP-80" << "" << true << "XP-80" << "";
        QTest::newRow("registered but not installed")
            << two << "XP-58" << "" << false << "" << QStringLiteral("结账单打印机“XP-58”没有安装");
        QTest::newRow("no printer installed") << QStringList() << "" << "" << false << "" << QStringLiteral("没有安装打印机");
        QTest::newRow("printer error at the end")
            << two << "" << QStringLiteral("缺纸") << false << "Office A4" << QStringLiteral("账单没有打印：缺纸");
    }

    void jobOutcome()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, registered);
        QFETCH(QString, endFailure);
        QFETCH(bool, ok);
        QFETCH(QString, printedOn);
        QFETCH(QString, errorPart);

        Outcome out;
        BillPrintData bill = sampleBill();
        auto *job = new BillPrintJob(bill, settings(QStringLiteral("58")), registered, [&] {
            auto device = std::make_unique<KeptDevice>(out);
            // The system's default is the last printer: the job must not settle for it.
            device->setPrinters(installed, int(installed.size()) - 1);
            device->setEndFailure(endFailure);
            return device;
        });
        QPointer<BillPrintJob> alive(job);
        QSignalSpy finished(job, &BillPrintJob::finished);
        // The caller's copy may change at once; the job prints what it was given.
        bill.table = QStringLiteral("X99");
        QVERIFY(job->start());
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toBool(), ok);
        const QString error = finished.first().at(1).toString();
        QVERIFY2(ok ? error.isEmpty() : error.contains(errorPart), qPrintable(error));
        QTRY_VERIFY(alive.isNull()); // deleted itself

        std::lock_guard lock(out.mutex);
        QCOMPARE(out.made, 1);
        QVERIFY(out.madeOn != QThread::currentThread());
        QCOMPARE(out.documents.size(), printedOn.isEmpty() ? 0 : 1);
        if (!printedOn.isEmpty()) {
            QCOMPARE(out.documents.first().printer, printedOn);
            QVERIFY(out.documents.first().ended);
            QVERIFY(out.documents.first().lines().contains(QStringLiteral("领餐号：0007  餐台号：A02")));
        }
    }

    void jobWithoutPaperPrintsNothing_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::newRow("pos") << "pos";
        QTest::newRow("missing") << "";
    }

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
        QList<QSignalSpy *> spies;
        for (const char *table : {"A01", "A02"}) {
            BillPrintData bill = sampleBill();
            bill.table = QString::fromLatin1(table);
            auto *job = new BillPrintJob(bill, settings(QStringLiteral("80")), QString(),
                                         [&] { return std::make_unique<KeptDevice>(out); });
            spies << new QSignalSpy(job, &BillPrintJob::finished);
            QVERIFY(job->start());
        }
        for (QSignalSpy *spy : spies) {
            QTRY_COMPARE_WITH_TIMEOUT(spy->size(), 1, 5000);
            QVERIFY(spy->first().at(0).toBool());
        }
        qDeleteAll(spies);
        std::lock_guard lock(out.mutex);
        QCOMPARE(out.documents.size(), 2);
        for (const RecordedDocument &d : out.documents)
            QCOMPARE(d.texts.size(), 12 + 8 + 10);
    }
};

CY_TEST_MAIN(TestBillPrint)
#include "tst_billprint.moc"
