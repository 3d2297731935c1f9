// The banded report renderer on the recording device: the shipped menu list layout with its
// groups, counts, running numbers and page numbers over several pages; totals in exact amounts;
// formats and functions of a cell; rows that grow with wrapped text; a missing layout file; PDF
// files; and the preview's pages and printing.

#include "fixtures/scriptedmessages.h"

#include "report/report.h"
#include "report/reportoutput.h"
#include "widgets/reportpreview.h"

#include "core/errors.h"
#include "print/recordingprintdevice.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using namespace cy::report;

namespace {

QString layoutFile(const char *name)
{
    return QStringLiteral(QYCY_REPORTS_DIR "/") + QLatin1String(name) + QStringLiteral(".json");
}

// A menu of `perCategory` dishes in each of the named categories, in the order the menu list
// query gives them (grouped by category name).
std::shared_ptr<TableDataSet> menu(const QStringList &categories, int perCategory)
{
    auto d = std::make_shared<TableDataSet>(QStringList{"cdfl_mc", "cd_bh", "cd_mc", "cd_dw", "cd_dj"});
    int n = 0;
    for (const QString &c : categories)
        for (int i = 0; i < perCategory; ++i) {
            ++n;
            d->append({c, QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')), c + QString::number(i + 1),
                       QStringLiteral("份"), QVariant::fromValue(Decimal::fromRaw(n * 10500))});
        }
    return d;
}

std::shared_ptr<TableDataSet> store()
{
    auto d = std::make_shared<TableDataSet>(QStringList{"dwmc", "lxdh"});
    d->append({QStringLiteral("青樾小馆"), QStringLiteral("0571-1234")});
    return d;
}

std::unique_ptr<Report> menuList(const std::shared_ptr<TableDataSet> &rows)
{
    auto r = std::make_unique<Report>(Layout::load(layoutFile("cdlb")));
    r->setDataSet(QStringLiteral("cdlb"), rows);
    r->setDataSet(QStringLiteral("bdwxx"), store());
    return r;
}

RecordedDocument print(Report &r)
{
    RecordingPrintDevice device;
    QString error;
    if (!printReport(r, device, &error))
        qWarning("%s", qPrintable(error));
    return device.documents().value(0);
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private slots:
    // The menu list of three categories on one page: title, heads, each group's header and count,
    // running numbers across groups, money with two places, the total and the page number.
    void menuListOnOnePage()
    {
        auto r = menuList(menu({QStringLiteral("凉菜"), QStringLiteral("热菜"), QStringLiteral("酒水")}, 2));
        QCOMPARE(r->pageCount(), 1);
        const RecordedDocument doc = print(*r);
        QVERIFY(doc.delivered);
        QCOMPARE(doc.pages, 1);
        const QStringList expected = {
            "青樾小馆", "菜单列表", "分类名称", "序号", "菜单编号", "菜单名称", "单位", "单价",
            "凉菜", "1", "0001", "凉菜1", "份", "1.05", "2", "0002", "凉菜2", "份", "2.10", "小计：2",
            "热菜", "3", "0003", "热菜1", "份", "3.15", "4", "0004", "热菜2", "份", "4.20", "小计：2",
            "酒水", "5", "0005", "酒水1", "份", "5.25", "6", "0006", "酒水2", "份", "6.30", "小计：2",
            "合计：6", "第 1 页 / 共 1 页",
        };
        QCOMPARE(doc.lines(), expected);
        // Amounts are right-aligned: the right edges of the prices line up.
        QList<int> rights;
        for (const DrawnText &t : doc.texts)
            if (t.text.contains(QLatin1Char('.'))) {
                RecordingPrintDevice m;
                m.setFont(t.font);
                rights << t.pos.x() + m.textWidth(t.text);
            }
        QCOMPARE(rights.size(), 6);
        for (int x : std::as_const(rights))
            QVERIFY(qAbs(x - rights.first()) <= 1);
    }

    // Three pages: the column heads and the page footer on every page, the title once, the
    // running numbers going on across pages, groups split over a page break.
    void menuListOverThreePages()
    {
        auto r = menuList(menu({QStringLiteral("凉菜"), QStringLiteral("热菜"), QStringLiteral("海鲜"),
                                  QStringLiteral("主食"), QStringLiteral("汤羹"), QStringLiteral("酒水")},
                                 15));
        QCOMPARE(r->pageCount(), 3);
        const RecordedDocument doc = print(*r);
        QCOMPARE(doc.pages, 3);
        for (int p = 0; p < 3; ++p) {
            const QStringList lines = doc.linesOfPage(p);
            QCOMPARE(lines.count(QStringLiteral("菜单编号")), 1);
            QCOMPARE(lines.last(), QStringLiteral("第 %1 页 / 共 3 页").arg(p + 1));
            QCOMPARE(lines.count(QStringLiteral("菜单列表")), p == 0 ? 1 : 0);
        }
        const QStringList all = doc.lines();
        QVERIFY(all.contains(QStringLiteral("90")));
        QCOMPARE(all.filter(QStringLiteral("小计：15")).size(), 6);
        QVERIFY(doc.linesOfPage(2).contains(QStringLiteral("合计：90")));
        // A page's rows start below its heads and end above its footer.
        const double dotsPerMm = 203 / 25.4;
        for (int i = 0; i < doc.texts.size(); ++i)
            QVERIFY(doc.texts[i].pos.y() < (297 - 10) * dotsPerMm);
    }

    // An empty data set still prints its title, heads and a zero total; no group appears.
    void emptyList()
    {
        auto r = menuList(menu({}, 0));
        const RecordedDocument doc = print(*r);
        QCOMPARE(doc.pages, 1);
        QVERIFY(doc.lines().contains(QStringLiteral("合计：0")));
        QVERIFY(doc.lines().filter(QStringLiteral("小计")).isEmpty());
    }

    void missingOrBrokenLayout()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("cdlb.json"));
        try {
            Layout::load(missing);
            QFAIL("no refusal");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("报表模板文件不存在：") + missing);
        }
        QFile f(missing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
        f.close();
        try {
            Layout::load(missing);
            QFAIL("no refusal");
        } catch (const UserError &e) {
            // Damaged, not missing: where, and the parser's reason for the technician.
            QCOMPARE(messagePart(e.text()), QStringLiteral("报表模板文件已损坏：") + missing);
            QVERIFY2(detailsPart(e.text()).startsWith(QStringLiteral("报表模板格式错误：")), qPrintable(e.text()));
            QVERIFY(detailsPart(e.text()).size() > QStringLiteral("报表模板格式错误：").size());
        }
    }

    // A tabular layout from a grid's columns: sums per group and for the report in exact
    // amounts (0.1 + 0.2 is 0.30), counts, and the JSON form reads back the same.
    void tabularTotals()
    {
        const QList<Column> columns = {
            {QStringLiteral("分类"), QStringLiteral("fl"), 30, QString(), false, Qt::AlignLeft},
            {QStringLiteral("数量"), QStringLiteral("sl"), 20, QString(), true, Qt::AlignRight},
            {QStringLiteral("金额"), QStringLiteral("je"), 30, QStringLiteral("0.00"), true, Qt::AlignRight},
        };
        const Layout layout = Layout::tabular(QStringLiteral("t"), QStringLiteral("rows"), QStringLiteral("统计"), columns,
                                              true, QStringLiteral("fl"));
        QVERIFY(layout.landscape());
        auto rows = std::make_shared<TableDataSet>(QStringList{"fl", "sl", "je"});
        rows->append({QStringLiteral("甲"), QVariant::fromValue(Decimal::fromRaw(15000)), QVariant::fromValue(Decimal::fromRaw(1000))});
        rows->append({QStringLiteral("甲"), QVariant::fromValue(Decimal(2)), QVariant::fromValue(Decimal::fromRaw(2000))});
        rows->append({QStringLiteral("乙"), QVariant::fromValue(Decimal(1)), QStringLiteral("7.5")});
        for (const Layout &l : {layout, Layout::fromJson(layout.toJson())}) {
            Report r(l);
            r.setDataSet(QStringLiteral("rows"), rows);
            r.setDataSet(QStringLiteral("bdwxx"), store());
            const QStringList lines = print(r).lines();
            QVERIFY2(lines.contains(QStringLiteral("3.5")) && lines.contains(QStringLiteral("0.30")), qPrintable(lines.join('|')));
            QVERIFY(lines.contains(QStringLiteral("小计：2")));
            QVERIFY(lines.contains(QStringLiteral("小计：1")));
            QVERIFY(lines.contains(QStringLiteral("4.5")));  // 1.5 + 2 + 1
            QVERIFY(lines.contains(QStringLiteral("7.80"))); // 0.1 + 0.2 + 7.5
            QVERIFY(lines.contains(QStringLiteral("合计：3")));
        }
    }

    void cellExpressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("money") << "[je:0.00]" << "1234.50";
        QTest::newRow("plain quantity") << "[sl]" << "2.5";
        QTest::newRow("whole") << "[sl:0]" << "3";
        QTest::newRow("date-time field") << "[sj:yyyy-MM-dd HH:mm]" << "2024-03-15 18:30";
        QTest::newRow("other data set") << "店：[bdwxx.dwmc]" << "店：青樾小馆";
        QTest::newRow("variable as date-time") << "[Var(qssj):yyyy-MM-dd HH:mm]" << "2024-03-01 00:00";
        QTest::newRow("variable as text") << "收银员：[Var(syy)]" << "收银员：张丽";
        QTest::newRow("capitals") << "[MoneyToCn(je)]" << "壹仟贰佰叁拾肆元伍角整";
        QTest::newRow("print date") << "[Date] [Time:HH:mm]" << "2024-03-16 09:05";
        QTest::newRow("bracket") << "[[x]" << "[x]";
        QTest::newRow("unknown field") << "<[nothing]>" << "<>";
    }

    void cellExpressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Layout l;
        l.dataSet = QStringLiteral("rows");
        Report r(l);
        auto rows = std::make_shared<TableDataSet>(QStringList{"je", "sl", "sj"});
        rows->append({QVariant::fromValue(Decimal::fromRaw(12345000)), QVariant::fromValue(Decimal::fromRaw(25000)),
                      QDateTime(QDate(2024, 3, 15), QTime(18, 30))});
        r.setDataSet(QStringLiteral("rows"), rows);
        r.setDataSet(QStringLiteral("bdwxx"), store());
        r.setVariable(QStringLiteral("qssj"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        r.setVariable(QStringLiteral("syy"), QStringLiteral("张丽"));
        r.setPrintedAt(QDateTime(QDate(2024, 3, 16), QTime(9, 5)));
        QCOMPARE(r.evaluate(text), expected);
    }

    // A long name wraps inside its cell and the row grows: the next row starts lower, and every
    // part of the name is printed.
    void wrappedRowsGrow()
    {
        auto rows = menu({QStringLiteral("凉菜")}, 3);
        auto longName = std::make_shared<TableDataSet>(rows->fields());
        for (int i = 0; i < 3; ++i) {
            QVariantList row;
            for (int f = 0; f < 5; ++f)
                row << rows->value(i, f);
            if (i == 1)
                row[2] = QStringLiteral("特别长的菜名一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯");
            longName->append(row);
        }
        const RecordedDocument plain = [&] { auto r = menuList(rows); return print(*r); }();
        const RecordedDocument wrapped = [&] { auto r = menuList(longName); return print(*r); }();
        auto yOf = [](const RecordedDocument &d, const QString &text) {
            for (const DrawnText &t : d.texts)
                if (t.text == text)
                    return t.pos.y();
            return -1;
        };
        QVERIFY(yOf(wrapped, QStringLiteral("0003")) > yOf(plain, QStringLiteral("0003")));
        const QStringList parts = wrapped.lines().filter(QStringLiteral("特别")) + wrapped.lines().filter(QStringLiteral("卯"));
        QCOMPARE(parts.size(), 2);
        QVERIFY(!wrapped.lines().contains(longName->value(1, 2).toString())); // not on one line
    }

    // Every shipped layout reads and prints: its title, the time window of its variables, and a
    // layout taken from a grid gets the grid's columns with their sums.
    void shippedLayouts_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *n : {"sybb", "yyhzbb", "yycxbb", "xfflhz", "zhtjbb", "jbbb"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }

    void shippedLayouts()
    {
        QFETCH(QString, name);
        Layout l = Layout::load(layoutFile(name.toLatin1().constData()));
        QCOMPARE(l.name, name);
        auto rows = std::make_shared<TableDataSet>(QStringList{"g", "je"});
        rows->append({QStringLiteral("A01"), QVariant::fromValue(Decimal::fromRaw(125000))});
        rows->append({QStringLiteral("A02"), QVariant::fromValue(Decimal::fromRaw(10000))});
        if (l.columnsFromGrid)
            l = l.withColumns({{QStringLiteral("餐台号"), QStringLiteral("g"), 40, QString(), false, Qt::AlignLeft},
                               {QStringLiteral("结算金额"), QStringLiteral("je"), 40, QStringLiteral("0.00"), true, Qt::AlignRight}});
        Report r(l);
        r.setDataSet(l.dataSet, rows);
        r.setDataSet(QStringLiteral("bdwxx"), store());
        if (name == QLatin1String("zhtjbb")) {
            r.setVariable(QStringLiteral("qssj"), QStringLiteral("'2024-03-01'"));
            r.setVariable(QStringLiteral("jzsj"), QStringLiteral("'2024-03-15'"));
        } else {
            r.setVariable(QStringLiteral("qssj"), QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
            r.setVariable(QStringLiteral("jzsj"), QDateTime(QDate(2024, 3, 15), QTime(22, 30)));
        }
        r.setVariable(QStringLiteral("syy"), QStringLiteral("'所有'"));
        const QStringList lines = print(r).lines();
        QVERIFY(lines.contains(QStringLiteral("青樾小馆")));
        QCOMPARE(lines.last(), QStringLiteral("第 1 页 / 共 1 页"));
        const QString window = lines.filter(QStringLiteral("起始时间：")).value(0);
        QVERIFY2(window.contains(name == QLatin1String("zhtjbb") ? QStringLiteral("起始时间：2024-03-01 ")
                                                                 : QStringLiteral("起始时间：2024-03-01 08:00")),
                 qPrintable(window));
        if (name == QLatin1String("sybb"))
            QVERIFY(window.endsWith(QStringLiteral("收银员：所有")));
        if (l.columnsFromGrid) {
            QVERIFY(lines.contains(QStringLiteral("结算金额")));
            QVERIFY(lines.contains(QStringLiteral("13.50")));
            QVERIFY(lines.contains(QStringLiteral("合计：2")));
        }
    }

    // A picture band: the program's picture drawn into its cell, once per placement.
    void pictureBand()
    {
        Layout l;
        l.dataSet = QStringLiteral("rows");
        Band title;
        title.kind = BandKind::Title;
        title.height = 80;
        Cell chart;
        chart.rect = QRectF(0, 0, 120, 80);
        chart.picture = QStringLiteral("chart");
        title.cells << chart;
        l.bands << title;
        Report r(l);
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(Qt::blue);
        r.setPicture(QStringLiteral("chart"), img);
        const RecordedDocument doc = print(r);
        QCOMPARE(doc.images.size(), 1);
        const double dotsPerMm = 203 / 25.4;
        QVERIFY(qAbs(doc.images[0].width() - 120 * dotsPerMm) <= 2);
        QVERIFY(qAbs(doc.images[0].left() - 10 * dotsPerMm) <= 1); // the left margin
    }

    // A PDF of the menu list: one file with a page per report page.
    void pdfFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cdlb.pdf"));
        auto r = menuList(menu({QStringLiteral("凉菜"), QStringLiteral("热菜"), QStringLiteral("海鲜"),
                                  QStringLiteral("主食"), QStringLiteral("汤羹"), QStringLiteral("酒水")},
                                 15));
        QString error;
        QVERIFY2(exportPdf(*r, path, &error), qPrintable(error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 3);
    }

    // The preview pages through the report and prints to the report printer.
    void preview()
    {
        auto r = menuList(menu({QStringLiteral("凉菜"), QStringLiteral("热菜"), QStringLiteral("海鲜"),
                                  QStringLiteral("主食"), QStringLiteral("汤羹"), QStringLiteral("酒水")},
                                 15));
        test::ScriptedMessages messages;
        // Each print makes its own device; what it recorded is kept when it goes.
        struct Capturing : RecordingPrintDevice
        {
            QList<RecordedDocument> *out = nullptr;
            ~Capturing() override { *out += documents(); }
        };
        QList<RecordedDocument> printed;
        ReportPreview p(*r, messages, [&]() -> std::unique_ptr<PrintDevice> {
            auto d = std::make_unique<Capturing>();
            d->out = &printed;
            d->setPrinters({QStringLiteral("前台"), QStringLiteral("报表打印机")});
            return d;
        }, QStringLiteral("报表打印机"));
        QCOMPARE(p.pageText(), QStringLiteral("第 1 页 / 共 3 页"));
        p.showPage(5);
        QCOMPARE(p.page(), 2);
        p.setZoom(50);
        QCOMPARE(p.pageText(), QStringLiteral("第 3 页 / 共 3 页"));
        QVERIFY(p.printTo(QStringLiteral("报表打印机")));
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].printer, QStringLiteral("报表打印机"));
        QCOMPARE(printed[0].pages, 3);
        QVERIFY(messages.texts().isEmpty());
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
