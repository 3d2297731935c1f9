/*
 * Checks the print devices against one another: the recording device that keeps what was drawn,
 * the system device that prints through CUPS, and the PDF device that writes a file, along with
 * the font mapping of CanvasPainter. Printer selection, text measurement and failure reporting are
 * checked through the recording device's recorded documents. Every PDF written is read back with
 * the poppler tools pdftotext, pdfinfo and pdftoppm, through the helpers below, and compared as
 * text, page size or ink position. initTestCase points CUPS at a socket that does not exist, so
 * the system device sees no queues. All devices share one document slot, and documentsNeverOverlap
 * checks it on one thread and across threads.
 */
#include "print/canvaspainter.h"
#include "print/pdfprintdevice.h"
#include "systemprint/qtprintdevice.h"
#include "print/recordingprintdevice.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QMutex>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

using namespace cy;

namespace {

// Runs a poppler tool and returns what it printed; empty with `error` set when it failed.
QByteArray runTool(const QString &program, const QStringList &args, QString *error)
{
    // findExecutable searches PATH. An empty result means the tool is absent, so it is reported
    // with the package name instead of being started.
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty()) {
        *error = program + QStringLiteral(" is not installed (poppler-utils)");
        return {};
    }
    QProcess p;
    // The wait is capped at 60 s. A timeout, a crash and a non-zero exit code all count as
    // failure, and stderr goes into the message.
    p.start(exe, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    // On success only stdout is returned; whatever the tool wrote to stderr is dropped.
    return p.readAllStandardOutput();
}

// Text of a PDF as pdftotext extracts it, without white space. Qt's PDF writer names some
// ideographs after their look-alike radicals (人 as ⼈, 青 as ⻘ with the Noto fonts); those are
// folded back.
QString pdfText(const QString &path, QString *error)
{
    // The output path "-" sends the text to stdout, where runTool captures it. On failure the text
    // is empty and `error` is set, so callers must check `error` before trusting a missing match.
    QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")}, error));
    // NFKC folds compatibility characters such as the radical ⼈ into the unified ideograph. It
    // also turns full-width punctuation such as "：" into ASCII, which is why callers normalise
    // their expected text the same way.
    text = text.normalized(QString::NormalizationForm_KC);
    text.replace(QChar(0x2ED8), QChar(0x9752)); // ⻘ → 青, which normalising leaves alone
    // All white space goes, so line breaks and the gaps pdftotext puts between columns do not
    // affect contains().
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// The page of a one-page PDF rendered in grey at `dpi`; at the resolution the PDF was written
// with, one pixel is one device unit.
QImage renderPdf(const QString &path, int dpi, QString *error)
{
    const QString prefix = path + QStringLiteral(".render");
    // With -singlefile pdftoppm writes exactly prefix + ".png", with no page-number suffix, which
    // is the name loaded below. The image lands next to the PDF in the temporary directory.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), path, prefix},
            error);
    // The return value of runTool is not used; a non-empty `error` is the only failure signal, so
    // callers pass a fresh, empty string.
    if (!error->isEmpty())
        return {};
    QImage image(prefix + QStringLiteral(".png"));
    // A missing or unreadable PNG gives a null image. Converting a null image yields null again,
    // so the caller gets a null image together with the message.
    if (image.isNull())
        *error = QStringLiteral("no image rendered from ") + path;
    // Grayscale8 is one byte per pixel, which is what inkBox indexes by x on each scan line.
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// Bounding box of the dark pixels inside `area`; null when there are none.
QRect inkBox(const QImage &image, const QRect &area)
{
    QRect box;
    // Clamping to the image keeps every scan-line index inside it, so callers may pass strips that
    // run past the page edge.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = r.left(); x <= r.right(); ++x)
            if (line[x] < 128)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// Page size in points, as pdfinfo reports it.
QSizeF pdfPageSizePoints(const QString &path, QString *error)
{
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}, error));
    // pdfinfo prints "Page size: W x H pts", sometimes followed by a paper name; the two decimals
    // are captured.
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    if (!m.hasMatch()) {
        // A tool failure keeps its own message; only a successful run with unexpected output gets
        // this one.
        if (error->isEmpty())
            *error = QStringLiteral("no page size in pdfinfo output: ") + info;
        return {};
    }
    return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
}

double mmToPoints(double mm)
{
    // 25.4 mm per inch and 72 points per inch: 58 mm is 164.4 pt and 80 mm is 226.8 pt.
    return mm / 25.4 * 72;
}

} // namespace

class TestPrintDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void recordsTextsFontsAndClips();
    void printerSelection_data();
    void printerSelection();
    void recordingMeasures_data();
    void recordingMeasures();

    void withoutPrinterBeginFails();
    void endFailureIsReported();
    void printerStates();
    void documentsNeverOverlap();

    void fontsMapToChineseFaces_data();
    void fontsMapToChineseFaces();
    void pdfHoldsChineseTextOnlyAfterEnd();
    void pdfPageSize_data();
    void pdfPageSize();
    void pdfTextSitsInItsMeasuredBox_data();
    void pdfTextSitsInItsMeasuredBox();
    void pdfClipCutsText();

private:
    // Holds every PDF and rendered image written by the slots, and the path of the absent CUPS
    // socket. It is removed with the test object.
    QTemporaryDir m_dir;
};

void TestPrintDevice::initTestCase()
{
    // initTestCase runs before every other slot, so the variable is in place before the first
    // QtPrintDevice is built. Nothing ever creates the socket file.
    QVERIFY(m_dir.isValid());
    // Keep the system's print queues out of this test: the CUPS client then finds no server and
    // therefore no printer, also on a machine that has printers installed.
    qputenv("CUPS_SERVER", QFile::encodeName(m_dir.filePath(QStringLiteral("no-cups.sock"))));
}

// What each backend says about a named queue: the queues of a machine without a print server
// know no name; the test devices report what they were told, and otherwise whether the name is
// in their list.
void TestPrintDevice::printerStates()
{
    QtPrintDevice queues;
    // This relies on the CUPS_SERVER setting from initTestCase: no server means no queue is
    // installed.
    QVERIFY(!queues.printerState(QStringLiteral("厨房打印机")).installed);

    RecordingPrintDevice recording;
    recording.setPrinters({QStringLiteral("厨房打印机")});
    QVERIFY(recording.printerState(QStringLiteral("厨房打印机")).takesJobs());
    QVERIFY(!recording.printerState(QStringLiteral("吧台打印机")).installed);
    // ready() takes jobs; setting only `stopped` is enough to make takesJobs() false.
    PrinterState stopped = PrinterState::ready();
    stopped.stopped = true;
    recording.setPrinterState(QStringLiteral("厨房打印机"), stopped);
    QVERIFY(!recording.printerState(QStringLiteral("厨房打印机")).takesJobs());

    PdfPrintDevice pdf(m_dir.filePath(QStringLiteral("厨房.pdf")));
    // The PDF device's only queue is named after its file name.
    QVERIFY(pdf.printerState(QStringLiteral("厨房.pdf")).takesJobs());
    PrinterState noPaper = PrinterState::ready();
    noPaper.paperOut = true;
    pdf.setPrinterState(noPaper);
    // Paper out still takes jobs but raises needsAttention; missing() clears `installed`.
    QVERIFY(pdf.printerState(QStringLiteral("厨房.pdf")).takesJobs());
    QVERIFY(pdf.printerState(QStringLiteral("厨房.pdf")).needsAttention());
    pdf.setPrinterState(PrinterState::missing());
    QVERIFY(!pdf.printerState(QStringLiteral("厨房.pdf")).installed);
}

void TestPrintDevice::recordsTextsFontsAndClips()
{
    RecordingPrintDevice dev;
    // Default index 0 makes "前台" the printer that an unknown name falls back to, which is where
    // the second document goes.
    dev.setPrinters({QStringLiteral("前台"), QStringLiteral("厨房")}, 0);
    QVERIFY(dev.selectPrinterByName(QStringLiteral("厨房")));

    QVERIFY(dev.beginDocument());
    dev.setFont(QStringLiteral("黑体"), 10, true, Qt::red);
    dev.drawText(12, 20, QStringLiteral("青樾餐饮"));
    dev.setFont(QStringLiteral("宋体"), 9);
    dev.drawTextClipped(QRect(0, 60, 183, 37), QStringLiteral("宫保鸡丁（大份）"));
    // This overload clips to the cell but draws at its own point, (190,62), inside a cell that
    // starts at x 183.
    dev.drawTextClipped(QRect(183, 60, 61, 37), 190, 62, QStringLiteral("2"));
    // Empty text is still recorded, carrying the current font.
    dev.drawText(0, 100, QString());
    QVERIFY(dev.endDocument());
    QVERIFY(dev.errorString().isEmpty());
    // Drawing after endDocument leaves no trace: the first document ends with exactly the four
    // texts below.
    dev.drawText(0, 140, QStringLiteral("结束后画的字"));

    // A name that is not installed sends the next document to the default printer.
    QVERIFY(!dev.selectPrinterByName(QStringLiteral("吧台")));
    QVERIFY(dev.beginDocument());
    dev.drawText(0, 0, QStringLiteral("欢迎光临！"));
    QVERIFY(dev.endDocument());

    QCOMPARE(dev.documents().size(), 2);
    const RecordedDocument &first = dev.documents().at(0);
    QCOMPARE(first.printer, QStringLiteral("厨房"));
    QVERIFY(first.ended && first.delivered);
    const PrintFont heiti{QStringLiteral("黑体"), 10, true, QColor(Qt::red)};
    // setFont without bold or colour records false and black, as the songti entries show.
    const PrintFont songti{QStringLiteral("宋体"), 9, false, QColor(Qt::black)};
    const QList<DrawnText> expected = {
        {QStringLiteral("青樾餐饮"), QPoint(12, 20), heiti, false, QRect()},
        {QStringLiteral("宫保鸡丁（大份）"), QPoint(0, 60), songti, true, QRect(0, 60, 183, 37)},
        {QStringLiteral("2"), QPoint(190, 62), songti, true, QRect(183, 60, 61, 37)},
        {QString(), QPoint(0, 100), songti, false, QRect()},
    };
    QCOMPARE(first.texts.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(first.texts.at(i) == expected.at(i), qPrintable(QStringLiteral("text %1 differs").arg(i)));

    QCOMPARE(dev.documents().at(1).printer, QStringLiteral("前台"));
    QCOMPARE(dev.documents().at(1).lines(), QStringList{QStringLiteral("欢迎光临！")});
}

void TestPrintDevice::printerSelection_data()
{
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<QStringList>("steps"); // "index:N" or "name:TEXT"; the last one is checked
    QTest::addColumn<bool>("lastResult");
    QTest::addColumn<int>("currentIndex");

    const QStringList three = {QStringLiteral("POS-58"), QStringLiteral("厨房热敏"), QStringLiteral("吧台")};
    QTest::newRow("starts on the default") << three << 1 << QStringList() << true << 1;
    QTest::newRow("index 0 is the first") << three << 1 << QStringList{"index:0"} << true << 0;
    QTest::newRow("last index") << three << 1 << QStringList{"index:2"} << true << 2;
    // A rejected index leaves the current printer alone: 0 is chosen, 3 is refused, and 0 stays.
    QTest::newRow("index past the end changes nothing") << three << 1 << QStringList{"index:0", "index:3"} << false << 0;
    QTest::newRow("negative index changes nothing") << three << 1 << QStringList{"index:2", "index:-1"} << false << 2;
    QTest::newRow("installed name") << three << 1 << QStringList{"name:吧台"} << true << 2;
    // Unlike a bad index, an unknown name returns false and also moves to the default, 1.
    QTest::newRow("unknown name selects the default") << three << 1 << QStringList{"index:2", "name:后厨"} << false << 1;
    // Names are compared case-sensitively, so "pos-58" misses "POS-58" and falls back to default
    // 0.
    QTest::newRow("names match exactly") << three << 0 << QStringList{"index:2", "name:pos-58"} << false << 0;
    QTest::newRow("no printers: index") << QStringList() << -1 << QStringList{"index:0"} << false << -1;
    QTest::newRow("no printers: name") << QStringList() << -1 << QStringList{"name:吧台"} << false << -1;
}

void TestPrintDevice::printerSelection()
{
    QFETCH(QStringList, printers);
    QFETCH(int, defaultIndex);
    QFETCH(QStringList, steps);
    QFETCH(bool, lastResult);
    QFETCH(int, currentIndex);

    RecordingPrintDevice dev;
    dev.setPrinters(printers, defaultIndex);
    // With no steps, the result is whether setPrinters left a current printer, which is what the
    // first row checks.
    bool result = dev.currentIndex() >= 0;
    for (const QString &step : std::as_const(steps)) {
        // section(':', 1) is everything after the first colon, so a name could itself contain
        // colons.
        const QString arg = step.section(QLatin1Char(':'), 1);
        result = step.startsWith(QLatin1String("index:")) ? dev.selectPrinter(arg.toInt()) : dev.selectPrinterByName(arg);
    }
    QCOMPARE(result, lastResult);
    QCOMPARE(dev.currentIndex(), currentIndex);
    // printers.value(-1) is an empty string, the expected name when no printer is current.
    QCOMPARE(dev.currentPrinterName(), printers.value(currentIndex));
}

void TestPrintDevice::recordingMeasures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // em = points × dpi / 72; wide characters one em, others half an em.
    QTest::newRow("latin letter") << "x" << 10 << 203 << 203 << 14 << 28;
    // At 10 pt and 203 dpi an em is 28.19 units, so two ideographs give 56 wide and 28 high.
    QTest::newRow("two ideographs") << "菜名" << 10 << 203 << 203 << 56 << 28;
    // At 9 pt and 180 dpi an em is 22.5. Four wide characters give 90 and five half-ems give
    // 56.25; the sum, 146.25, rounded once gives 146. The height, 22.5, rounds to 23.
    QTest::newRow("mixed, full-width colon") << "合计：12.50元" << 9 << 180 << 180 << 146 << 23;
    // The width uses dpiX: 3 × 22.5 + 2 × 11.25 = 90. The height uses dpiY: 9 × 360 / 72 = 45.
    QTest::newRow("width from dpiX, height from dpiY") << "应收:8元" << 9 << 180 << 360 << 90 << 45;
    // 12 × 203 / 72 = 33.8, so an empty string still measures 34 high.
    QTest::newRow("empty text keeps the line height") << "" << 12 << 203 << 203 << 0 << 34;
}

void TestPrintDevice::recordingMeasures()
{
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(int, width);
    QFETCH(int, height);

    RecordingPrintDevice dev;
    dev.setResolution(dpiX, dpiY);
    dev.setFont(QStringLiteral("宋体"), pointSize);
    QCOMPARE(dev.textWidth(text), width);
    QCOMPARE(dev.textHeight(text), height);
}

void TestPrintDevice::withoutPrinterBeginFails()
{
    RecordingPrintDevice recording;
    // An empty list leaves no current printer.
    recording.setPrinters({});
    QtPrintDevice system;

    PrintDevice *devices[] = {&recording, &system};
    for (PrintDevice *dev : devices) {
        // QSKIP ends the whole slot, including the check on recorded documents after the loop.
        if (dev == &system && !system.printerNames().isEmpty())
            QSKIP("this machine's CUPS printers are visible despite CUPS_SERVER");
        QVERIFY(dev->printerNames().isEmpty());
        QCOMPARE(dev->currentIndex(), -1);
        QVERIFY(!dev->selectPrinter(0));
        QVERIFY(!dev->selectPrinterByName(QStringLiteral("厨房")));
        QVERIFY(!dev->selectDefaultPrinter());
        QCOMPARE(dev->currentIndex(), -1);

        // Once begin has failed, drawing is accepted and ignored, while measuring still works.
        // endDocument then fails and keeps the begin error instead of replacing it.
        QVERIFY(!dev->beginDocument());
        QVERIFY(!dev->isActive());
        const QString beginError = dev->errorString();
        QVERIFY(!beginError.isEmpty());
        dev->setFont(QStringLiteral("黑体"), 10);
        dev->drawText(0, 0, QStringLiteral("打印侧试成功！"));
        dev->drawTextClipped(QRect(0, 0, 10, 10), QStringLiteral("打印侧试成功！"));
        QVERIFY(dev->textWidth(QStringLiteral("打印侧试成功！")) > 0);
        QVERIFY(!dev->endDocument());
        QCOMPARE(dev->errorString(), beginError);
    }
    QVERIFY(recording.documents().isEmpty());
}

void TestPrintDevice::endFailureIsReported()
{
    RecordingPrintDevice jammed;
    // The failure comes from endDocument: the document is recorded as ended but not delivered, and
    // the device is no longer active.
    jammed.setEndFailure(QStringLiteral("打印机缺纸"));
    QVERIFY(jammed.beginDocument());
    jammed.drawText(0, 0, QStringLiteral("宫保鸡丁"));
    QVERIFY(!jammed.endDocument());
    QVERIFY(jammed.errorString().contains(QStringLiteral("缺纸")));
    QVERIFY(!jammed.isActive());
    QVERIFY(jammed.documents().last().ended);
    QVERIFY(!jammed.documents().last().delivered);

    RecordingPrintDevice offline;
    // A begin failure records no document and reports the given text unchanged.
    offline.setBeginFailure(QStringLiteral("打印机脱机"));
    QVERIFY(!offline.beginDocument());
    QCOMPARE(offline.errorString(), QStringLiteral("打印机脱机"));
    QVERIFY(offline.documents().isEmpty());

    const QString badPath = m_dir.filePath(QStringLiteral("no-such-folder/bill.pdf"));
    // As in pdfPageSize, the second argument is the roll width in mm.
    PdfPrintDevice pdf(badPath, 58);
    // Begin succeeds although the folder is missing, because the file is written only when the
    // document ends; the error names the path there.
    QVERIFY(pdf.beginDocument());
    pdf.drawText(0, 0, QStringLiteral("宫保鸡丁"));
    QVERIFY(!pdf.endDocument());
    QVERIFY2(pdf.errorString().contains(badPath), qPrintable(pdf.errorString()));
    QVERIFY(!QFile::exists(badPath));

    // A failed job frees the printer for the next one.
    jammed.setEndFailure(QString());
    // With the failure cleared, a new job begins at once, showing that the failed end gave the
    // slot back.
    QVERIFY(jammed.beginDocument());
    QVERIFY(jammed.endDocument());
    QVERIFY(jammed.documents().last().delivered);
}

void TestPrintDevice::documentsNeverOverlap()
{
    // On one thread a second document is refused at once instead of waiting for ever.
    {
        RecordingPrintDevice a;
        RecordingPrintDevice b;
        QVERIFY(a.beginDocument());
        // The slot is shared by separate device objects, and a second begin on the same thread is
        // refused rather than blocking.
        QVERIFY(!b.beginDocument());
        QVERIFY(!b.errorString().isEmpty());
        // A device that is already active also refuses a second begin and stays active.
        QVERIFY(!a.beginDocument());
        QVERIFY(a.isActive());
        QVERIFY(a.endDocument());
        QVERIFY(b.beginDocument());
        QVERIFY(b.endDocument());
    }
    // A device destroyed in the middle of a document gives the slot back.
    {
        auto lost = std::make_unique<RecordingPrintDevice>();
        QVERIFY(lost->beginDocument());
        lost.reset();
        RecordingPrintDevice next;
        // This begin would be refused if destroying the device mid-document had kept the slot.
        QVERIFY(next.beginDocument());
        QVERIFY(next.endDocument());
    }

    // A bill printed on a worker thread holds the slot; a document begun meanwhile on another
    // thread starts only after the bill has ended.
    const QString billPath = m_dir.filePath(QStringLiteral("worker-bill.pdf"));
    // The log is written from both threads; the mutex keeps the entries in the order they
    // happened.
    QMutex logMutex;
    QStringList log;
    auto note = [&](const QString &s) {
        QMutexLocker lock(&logMutex);
        log.append(s);
    };
    // billOpen tells the main thread that the bill holds the slot before the ticket thread is
    // started; mayEnd keeps the bill open until the main thread allows it to end.
    QSemaphore billOpen;
    QSemaphore mayEnd;
    bool billOk = false;
    bool ticketOk = false;

    auto printBill = [&] {
        PdfPrintDevice dev(billPath, 58);
        if (!dev.beginDocument()) {
            // The semaphore is released on failure too, so the main thread does not hang; billOk
            // stays false and the check below fails.
            billOpen.release();
            return;
        }
        note(QStringLiteral("bill begun"));
        billOpen.release();
        // The bill waits here, holding the slot, while the ticket thread tries to begin.
        mayEnd.acquire();
        dev.setFont(QStringLiteral("黑体"), 10);
        dev.drawText(0, 0, QStringLiteral("结账单"));
        note(QStringLiteral("bill ending"));
        billOk = dev.endDocument();
    };
    auto printTicket = [&] {
        RecordingPrintDevice dev;
        // This begin is expected to wait until the bill ends and then succeed, so "ticket begun"
        // can only be logged after "bill ending".
        ticketOk = dev.beginDocument();
        note(QStringLiteral("ticket begun"));
        if (ticketOk)
            ticketOk = dev.endDocument();
    };

    std::thread bill(printBill);
    // The ticket thread starts only after the slot is known to be held.
    billOpen.acquire();
    std::thread ticket(printTicket);
    // Give the ticket thread the chance to run into the held slot before the bill ends.
    QThread::msleep(100);
    mayEnd.release();
    bill.join();
    // Both threads are joined before billOk and ticketOk are read, since the worker threads write
    // them.
    ticket.join();

    QVERIFY(billOk);
    QVERIFY(ticketOk);
    QCOMPARE(log, (QStringList{QStringLiteral("bill begun"), QStringLiteral("bill ending"), QStringLiteral("ticket begun")}));
    QString error;
    // The bill's text in the file shows that the document printed on the worker thread was written
    // whole.
    QVERIFY(pdfText(billPath, &error).contains(QStringLiteral("结账单")));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestPrintDevice::fontsMapToChineseFaces_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("face"); // the installed face expected, empty when any CJK face will do

    QTest::newRow("黑体") << "黑体" << "Noto Sans CJK SC";
    QTest::newRow("宋体") << "宋体" << "Noto Serif CJK SC";
    QTest::newRow("SimHei") << "SimHei" << "Noto Sans CJK SC";
    QTest::newRow("微软雅黑") << "微软雅黑" << "Noto Sans CJK SC";
    QTest::newRow("楷体") << "楷体" << "Noto Serif CJK SC";
    // An unknown family falls back to the serif face.
    QTest::newRow("unknown name") << "华文行楷" << "Noto Serif CJK SC";
    // No particular face is required here, only that the font covers the Chinese characters below.
    QTest::newRow("installed latin face") << "DejaVu Sans" << "";
}

void TestPrintDevice::fontsMapToChineseFaces()
{
    QFETCH(QString, family);
    QFETCH(QString, face);

    const QFont font = CanvasPainter::toQFont(PrintFont{family, 10, false, Qt::black, false});
    if (!face.isEmpty())
        QCOMPARE(QFontInfo(font).family(), face);

    // The text must come out in real glyphs, not boxes: every character is found in the face
    // that the font resolves to for Chinese.
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    QVERIFY(raw.isValid());
    for (QChar c : QStringLiteral("青樾餐饮宫保鸡丁欢迎光临"))
        QVERIFY2(raw.supportsCharacter(c), qPrintable(QString(c) + QStringLiteral(" missing in ") + raw.familyName()));
}

void TestPrintDevice::pdfHoldsChineseTextOnlyAfterEnd()
{
    const QString path = m_dir.filePath(QStringLiteral("ticket.pdf"));
    PdfPrintDevice dev(path, 80);
    // A PDF device has one printer, named after its file, and that printer is current from the
    // start.
    QCOMPARE(dev.printerNames(), QStringList{QStringLiteral("ticket.pdf")});
    QCOMPARE(dev.currentIndex(), 0);

    const QStringList lines = {QStringLiteral("青樾餐饮"), QStringLiteral("<<<<<<< 催菜单 >>>>>>>"),
                               QStringLiteral("餐台号：A08"), QStringLiteral("宫保鸡丁"), QStringLiteral("就餐人数：4 人")};
    QVERIFY(dev.beginDocument());
    int y = 10;
    for (int i = 0; i < lines.size(); ++i) {
        // The loop alternates 黑体 and 宋体 at 9 to 13 pt, with only the first line bold, so several
        // faces end up in one file.
        dev.setFont(i % 2 ? QStringLiteral("宋体") : QStringLiteral("黑体"), 9 + i, i == 0);
        dev.drawText(0, y, lines.at(i));
        // y advances by the measured height so that the lines do not overlap.
        y += dev.textHeight(lines.at(i));
    }
    QVERIFY2(!QFile::exists(path), "the document was written before it ended");
    QVERIFY(dev.endDocument());

    QString error;
    const QString text = pdfText(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const QString &line : lines) {
        QString expected = line;
        // The expected line is folded the same way pdfText folds the extracted text, so "餐台号：A08"
        // becomes "餐台号:A08".
        expected.remove(QLatin1Char(' '));
        QVERIFY2(text.contains(expected.normalized(QString::NormalizationForm_KC)),
                 qPrintable(QStringLiteral("「%1」 not in 「%2」").arg(line, text)));
    }
}

void TestPrintDevice::pdfPageSize_data()
{
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm"); // 0: a roll as long as its content
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("lastLineY");

    // The roll rows end just below their content; the A4 row has a fixed height.
    QTest::newRow("58 mm roll") << 58.0 << 0.0 << 203 << 400;
    QTest::newRow("80 mm roll, long bill") << 80.0 << 0.0 << 203 << 3000;
    QTest::newRow("80 mm roll at 180 dpi") << 80.0 << 0.0 << 180 << 600;
    QTest::newRow("A4 sheet") << 210.0 << 297.0 << 300 << 100;
}

void TestPrintDevice::pdfPageSize()
{
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    QFETCH(int, dpi);
    QFETCH(int, lastLineY);

    const QString path = m_dir.filePath(QStringLiteral("size.pdf"));
    PdfPrintDevice dev(path, widthMm, heightMm, dpi);
    QCOMPARE(dev.dpiX(), dpi);
    QCOMPARE(dev.dpiY(), dpi);
    // The width in device units is the dpi times the width in inches, rounded: 58 mm at 203 dpi is
    // 463.5, which gives 464.
    QCOMPARE(dev.pageWidth(), qRound(dpi * widthMm / 25.4));

    QVERIFY(dev.beginDocument());
    dev.setFont(QStringLiteral("黑体"), 10);
    dev.drawText(0, 0, QStringLiteral("青樾餐饮"));
    dev.drawText(0, lastLineY, QStringLiteral("欢迎光临！"));
    // contentBottom is in device units, measured with the font set above.
    const int contentBottom = lastLineY + dev.textHeight(QStringLiteral("欢迎光临！"));
    QVERIFY(dev.endDocument());

    QString error;
    const QSizeF page = pdfPageSizePoints(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A tolerance of 1 pt absorbs the rounding of the width into whole device units.
    QVERIFY2(qAbs(page.width() - mmToPoints(widthMm)) < 1, qPrintable(QString::number(page.width())));
    if (heightMm > 0) {
        QVERIFY2(qAbs(page.height() - mmToPoints(heightMm)) < 1, qPrintable(QString::number(page.height())));
    } else {
        // The roll ends a little below the last line, not a page length later.
        const double bottomPoints = contentBottom * 72.0 / dpi;
        QVERIFY2(page.height() > bottomPoints && page.height() < bottomPoints + mmToPoints(10),
                 qPrintable(QStringLiteral("%1 for content down to %2").arg(page.height()).arg(bottomPoints)));
    }
}

void TestPrintDevice::pdfTextSitsInItsMeasuredBox_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");

    // The rows mix half-width and full-width characters, include a bold face, and use a large
    // size.
    QTest::newRow("黑体 10") << "黑体" << 10 << false << "领餐号：18  餐台号：A08";
    QTest::newRow("宋体 9") << "宋体" << 9 << false << "宫保鸡丁 28.00";
    QTest::newRow("宋体 12 bold") << "宋体" << 12 << true << "日 期：2024-03-15";
    QTest::newRow("黑体 20") << "黑体" << 20 << false << "欢迎光临！";
}

void TestPrintDevice::pdfTextSitsInItsMeasuredBox()
{
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(bool, bold);
    QFETCH(QString, text);

    // The position is the top-left corner: the ink lies inside the box of the measured width
    // and height placed there, and fills most of its width, so centring and columns line up.
    const QString path = m_dir.filePath(QStringLiteral("box.pdf"));
    PdfPrintDevice dev(path, 80);
    dev.setFont(family, pointSize, bold);
    // An offset from the page corner makes any misplacement of the drawing point visible.
    const QPoint pos(17, 5);
    // The box is measured before beginDocument; measuring needs no open document.
    const QRect box(pos, QSize(dev.textWidth(text), dev.textHeight(text)));
    QVERIFY(dev.beginDocument());
    dev.drawText(pos.x(), pos.y(), text);
    QVERIFY(dev.endDocument());

    QString error;
    // Rendering at the device's dpi makes one pixel one device unit, so the measured box and the
    // ink share coordinates.
    const QImage page = renderPdf(path, dev.dpiX(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QRect ink = inkBox(page, page.rect());
    const QString where = QStringLiteral("ink %1,%2 %3x%4 in box %5,%6 %7x%8")
                              .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())
                              .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
    QVERIFY2(!ink.isNull(), "nothing was drawn");
    // One pixel of slack on each side allows for anti-aliased edges.
    QVERIFY2(box.adjusted(-1, -1, 1, 1).contains(ink), qPrintable(where));
    // The ink must fill over 80% of the measured width, so a box of 300 needs more than 240 pixels
    // of ink. A measurement much wider than the glyphs would break centring and columns. The
    // height only needs to be over half, because the line height includes room above and below the
    // ink.
    QVERIFY2(ink.width() > box.width() * 8 / 10, qPrintable(where));
    QVERIFY2(ink.height() > box.height() / 2, qPrintable(where));
}

void TestPrintDevice::pdfClipCutsText()
{
    const QString path = m_dir.filePath(QStringLiteral("clip.pdf"));
    PdfPrintDevice dev(path, 80);
    const QString name = QStringLiteral("宫保鸡丁（大份）加辣");
    dev.setFont(QStringLiteral("宋体"), 10);
    const int h = dev.textHeight(name);
    // A cell a third as wide as the text must cut most of it off on the right.
    const int cellWidth = dev.textWidth(name) / 3;
    const QRect narrowCell(10, 100, cellWidth, h);     // cuts on the right
    const QRect shallowCell(10, 200, 400, h / 2);      // cuts below the middle
    const QRect wideCell(10, 300, 1000, 3 * h);        // cuts nothing

    QVERIFY(dev.beginDocument());
    // The unclipped line at y 0 is the reference for the clipped rows.
    dev.drawText(10, 0, name);
    dev.drawTextClipped(narrowCell, name);
    dev.drawTextClipped(shallowCell, name);
    dev.drawTextClipped(wideCell, name);
    QVERIFY(dev.endDocument());

    QString error;
    const QImage page = renderPdf(path, dev.dpiX(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // Each row is scanned in a strip of height h from its top; the rows are 100 units apart.
    const QRect full = inkBox(page, QRect(0, 0, page.width(), h));
    // The reference ink runs more than 20 units past the narrow cell's right edge, so the clip
    // check below can actually fail.
    QVERIFY(full.right() > narrowCell.right() + 20);

    const QRect narrow = inkBox(page, QRect(0, 100, page.width(), h));
    QVERIFY(!narrow.isNull());
    QVERIFY2(narrow.right() <= narrowCell.right(), qPrintable(QString::number(narrow.right())));

    const QRect shallow = inkBox(page, QRect(0, 200, page.width(), h));
    QVERIFY(!shallow.isNull());
    // The shallow cell is only h/2 high, so no ink may fall below its bottom edge.
    QVERIFY2(shallow.bottom() <= shallowCell.bottom(), qPrintable(QString::number(shallow.bottom())));

    // An unclipped rendering and one in a roomy cell leave the same ink.
    const QRect wide = inkBox(page, QRect(0, 300, page.width(), h));
    // Only size and x are compared, because the rows differ in y.
    QCOMPARE(wide.size(), full.size());
    QCOMPARE(wide.x(), full.x());
}

QTEST_MAIN(TestPrintDevice)
#include "tst_printdevice.moc"
