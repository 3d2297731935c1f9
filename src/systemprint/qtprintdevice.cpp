/*
 * Keeps a document's pages in memory between openDocument and closeDocument and prints them as one
 * QPrinter job. closeDocument first sets a roll's page length from what was drawn, then paints
 * every page with CanvasPainter, then restores the queue's own page layout. useRoll and useSheet
 * act only while a document is active. Each saves the queue's layout in m_sheet the first time it
 * replaces it, so closing or discarding the document can put that layout back. Printers are chosen
 * by index into the installed queue names, and printerState combines Qt's view of a queue with
 * CUPS queue attributes where they are available.
 */
#include "qtprintdevice.h"

#include "print/canvaspainter.h"
#include "print/cupsqueue.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace cy {

// HighResolution gives the printer's own resolution as the logical DPI. Leaving full-page mode off
// puts x = 0 at the printable area's left edge, as pageWidth relies on.
QtPrintDevice::QtPrintDevice() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setFullPage(false);
    m_printer->setDocName(QStringLiteral("青樾餐饮"));
    selectDefaultPrinter();
}

namespace {

// A page of the roll's width; margins as small as the printer allows.
void setRollPage(QPrinter &printer, double widthMm, double lengthMm)
{
    // ExactMatch keeps the size exactly as given rather than snapping it to a named paper size, so
    // an 80 mm roll stays 80 mm wide.
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(widthMm, lengthMm), QPageSize::Millimeter, QString(),
                                                QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

} // namespace

QtPrintDevice::~QtPrintDevice()
{
    abandonDocument();
}

QStringList QtPrintDevice::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

int QtPrintDevice::currentIndex() const
{
    // Also -1 when the selected queue has since been uninstalled, because indexOf then finds
    // nothing.
    if (m_printerName.isEmpty())
        return -1;
    return printerNames().indexOf(m_printerName);
}

bool QtPrintDevice::selectPrinter(int index)
{
    const QStringList names = printerNames();
    // An out-of-range index, or a document still being printed, leaves the current selection
    // unchanged and returns false.
    if (index < 0 || index >= names.size() || isActive())
        return false;
    m_printerName = names.at(index);
    m_printer->setPrinterName(m_printerName);
    return true;
}

bool QtPrintDevice::selectDefaultPrinter()
{
    const QStringList names = printerNames();
    // With no printers installed, the selection is cleared (unless a document is active) so that
    // openDocument refuses. While a document is active, nothing changes.
    if (names.isEmpty() || isActive()) {
        if (!isActive())
            m_printerName.clear();
        return false;
    }
    const int index = names.indexOf(QPrinterInfo::defaultPrinterName());
    // When the default name is not among the installed queues (for example, no default at all),
    // the first installed queue is taken.
    return selectPrinter(index >= 0 ? index : 0);
}

PrinterState QtPrintDevice::printerState(const QString &name) const
{
    PrinterState s;
    // An empty or uninstalled name returns the struct's defaults, with only installed set to
    // false.
    s.installed = !name.isEmpty() && printerNames().contains(name);
    if (!s.installed)
        return s;
    const QPrinter::PrinterState state = QPrinterInfo::printerInfo(name).state();
    s.stopped = state == QPrinter::Error || state == QPrinter::Aborted;
    // Without CUPS queue attributes, only Qt's state decides whether the printer counts as
    // stopped.
    if (const auto queue = cups::queueAttributes(name)) {
        // A queue state of "5" marks the printer stopped even when Qt reports no error.
        if (queue->state == QLatin1String("5"))
            s.stopped = true;
        // Any value other than "false", including an empty one, counts as accepting jobs.
        s.accepting = queue->accepting != QLatin1String("false");
        for (const QString &reason : queue->reasons) {
            // Keywords may carry a severity: "media-empty-error", "offline-report".
            if (reason.startsWith(QLatin1String("media-empty")) || reason.startsWith(QLatin1String("media-needed")))
                s.paperOut = true;
            else if (reason.startsWith(QLatin1String("offline")))
                s.offline = true;
        }
        // The queue's own message takes priority. Without one, the reasons are joined, e.g.
        // "media-empty-error, offline-report".
        s.reason = !queue->message.isEmpty() ? queue->message : queue->reasons.join(QStringLiteral(", "));
    }
    return s;
}

int QtPrintDevice::dpiX() const
{
    return m_printer->logicalDpiX();
}

int QtPrintDevice::dpiY() const
{
    return m_printer->logicalDpiY();
}

int QtPrintDevice::pageWidth() const
{
    // Without full-page mode the device's width is the printable area, where x = 0 lies.
    return m_printer->width();
}

void QtPrintDevice::useRoll(double widthMm)
{
    // Outside a document, or with a width of zero or less, the call does nothing.
    if (!isActive() || widthMm <= 0)
        return;
    // Only the first replacement in a document saves the queue's layout, so a second useRoll
    // cannot overwrite m_sheet with a roll's page.
    if (m_rollMm <= 0)
        m_sheet = m_printer->pageLayout();
    m_rollMm = widthMm;
    // A provisional length until the document ends and its length is known.
    setRollPage(*m_printer, m_rollMm, 297);
}

void QtPrintDevice::useSheet(double widthMm, double heightMm)
{
    if (!isActive() || widthMm <= 0 || heightMm <= 0)
        return;
    // The layout is saved only if neither a roll nor a sheet has replaced it yet. After a roll,
    // m_sheet already holds the queue's page and must not take the roll's.
    if (m_rollMm <= 0 && !m_onSheet)
        m_sheet = m_printer->pageLayout();
    m_rollMm = 0;
    m_onSheet = true;
    // A 210 × 148 request becomes a 148 × 210 portrait size printed in landscape. FuzzyMatch lets
    // a size close to a named paper take that paper. Full-page mode puts drawing at the paper's
    // corner.
    const bool landscape = widthMm > heightMm;
    const QSizeF portrait = landscape ? QSizeF(heightMm, widthMm) : QSizeF(widthMm, heightMm);
    m_printer->setFullPage(true);
    m_printer->setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                         landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
}

bool QtPrintDevice::openDocument(QString *error)
{
    // A queue removed since it was selected is refused here, before anything is drawn.
    if (m_printerName.isEmpty() || !printerNames().contains(m_printerName)) {
        *error = QStringLiteral("没有可用的打印机。");
        return false;
    }
    // Refuses a QPrinter that would write to a file instead of the native queue, or one Qt reports
    // as invalid.
    if (m_printer->outputFormat() != QPrinter::NativeFormat || !m_printer->isValid()) {
        *error = QStringLiteral("打印机“%1”不可用。").arg(m_printerName);
        return false;
    }
    // Starts with one empty page so that paintText, paintLine and paintImage always have a last
    // page to append to.
    m_pages = {DrawnPage()};
    m_rollMm = 0;
    m_onSheet = false;
    return true;
}

bool QtPrintDevice::closeDocument(QString *error)
{
    // The pages are taken out, so m_pages is empty whatever happens below. A roll's length is
    // measured from the texts of the first page only.
    const QList<DrawnPage> pages = std::exchange(m_pages, {});
    if (m_rollMm > 0)
        setRollPage(*m_printer, m_rollMm, CanvasPainter::rollLengthMm(pages.constFirst().texts, m_printer.get(), dpiY()));
    QPainter painter;
    if (!painter.begin(m_printer.get())) {
        *error = QStringLiteral("无法在打印机“%1”上开始打印。").arg(m_printerName);
        return false;
    }
    // newPage is called before every page except the first, so N pages produce N sheets within one
    // job.
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            m_printer->newPage();
        CanvasPainter::paintPage(painter, pages[p]);
    }
    const bool ended = painter.end();
    // The queue's own layout is restored whether or not the painter ended successfully.
    if (m_rollMm > 0 || m_onSheet) { // the next document has the queue's own page again
        m_printer->setFullPage(false);
        m_printer->setPageLayout(m_sheet);
    }
    m_onSheet = false;
    // An error state reported after ending also counts as failure, even if end() returned true.
    if (!ended || m_printer->printerState() == QPrinter::Error) {
        *error = QStringLiteral("打印机“%1”出错，打印任务没有送出。").arg(m_printerName);
        return false;
    }
    return true;
}

void QtPrintDevice::discardDocument()
{
    // Nothing has reached the queue before the document ends.
    m_pages.clear();
    // No painter was begun, so only the page layout has to be put back.
    if (m_rollMm > 0 || m_onSheet) {
        m_printer->setFullPage(false);
        m_printer->setPageLayout(m_sheet);
    }
    m_rollMm = 0;
    m_onSheet = false;
}

void QtPrintDevice::paintText(const DrawnText &text)
{
    // openDocument and startPage guarantee that a last page exists.
    m_pages.last().texts.append(text);
}

QSize QtPrintDevice::measureText(const PrintFont &font, const QString &text) const
{
    // Measured against the QPrinter so that text widths match the device's resolution.
    return CanvasPainter::measure(font, text, m_printer.get());
}

void useSystemPrintQueues()
{
    // Each call of the factory builds a new QtPrintDevice, which starts with the default printer
    // selected.
    setSystemPrintDevices([] { return std::make_unique<QtPrintDevice>(); });
}

} // namespace cy
