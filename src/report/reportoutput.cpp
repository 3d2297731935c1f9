/*
 * Sends a report's pages to a print device or renders one page as an image. Both go through the
 * report's drawPage with a Canvas. DeviceCanvas passes each text, line and picture straight to the
 * device. PageCanvas records them into a DrawnPage, which CanvasPainter then paints on the image.
 * Each canvas measures text at the resolution it draws at, so wrapping and row heights match the
 * output.
 */
#include "reportoutput.h"

#include "print/canvaspainter.h"
#include "print/pdfprintdevice.h"
#include "print/printdevice.h"

#include <QPainter>

namespace cy::report {

namespace {

constexpr double kMmPerInch = 25.4;

class DeviceCanvas : public Canvas
{
public:
    explicit DeviceCanvas(PrintDevice &device) : m_device(device) {}
    // Device dots per millimetre: at 300 dpi this is 300 / 25.4 ≈ 11.81.
    double dotsPerMm() const override { return m_device.dpiX() / kMmPerInch; }
    QSize measure(const PrintFont &font, const QString &text) override
    {
        // Measuring changes the device's font, so text() sets its own font again instead of
        // relying on the last one set.
        m_device.setFont(font);
        return QSize(m_device.textWidth(text), m_device.textHeight(text));
    }
    void text(const DrawnText &t) override
    {
        m_device.setFont(t.font);
        m_device.drawTextClipped(t.clip, t.pos.x(), t.pos.y(), t.text);
    }
    void line(const DrawnLine &l) override { m_device.drawLine(l.from, l.to, l.width); }
    void image(const DrawnImage &i) override { m_device.drawImage(i.target, i.image); }

private:
    PrintDevice &m_device;
};

// Collects a page to paint it on an image; measures with the image's resolution.
class PageCanvas : public Canvas
{
public:
    explicit PageCanvas(const QImage &target) : m_target(target) {}
    double dotsPerMm() const override { return m_target.dotsPerMeterX() / 1000.0; }
    QSize measure(const PrintFont &font, const QString &text) override
    {
        return CanvasPainter::measure(font, text, &m_target);
    }
    void text(const DrawnText &t) override { page.texts.append(t); }
    void line(const DrawnLine &l) override { page.lines.append(l); }
    void image(const DrawnImage &i) override { page.images.append(i); }

    DrawnPage page;

private:
    const QImage &m_target;
};

} // namespace

bool printReport(Report &report, PrintDevice &device, QString *error)
{
    // The page count is taken before the document is opened. newPage is called only between pages,
    // so the first page is drawn on the sheet beginDocument starts.
    const int pages = report.pageCount();
    if (!device.beginDocument()) {
        *error = device.errorString();
        return false;
    }
    device.useSheet(report.layout().page.width(), report.layout().page.height());
    DeviceCanvas canvas(device);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            device.newPage();
        report.drawPage(p, canvas);
    }
    if (!device.endDocument()) {
        *error = device.errorString();
        return false;
    }
    return true;
}

bool exportPdf(Report &report, const QString &path, QString *error)
{
    const QSizeF paper = report.layout().page;
    PdfPrintDevice device(path, paper.width(), paper.height(), 300);
    return printReport(report, device, error);
}

QImage renderPage(Report &report, int page, double dpi)
{
    const QSizeF paper = report.layout().page;
    // The pixel size comes from the paper: 210 mm at 96 dpi is 210 / 25.4 × 96 ≈ 793.7, rounded to
    // 794.
    QImage image(qRound(paper.width() / kMmPerInch * dpi), qRound(paper.height() / kMmPerInch * dpi),
                 QImage::Format_RGB32);
    // The resolution is set before the canvas measures anything. At 96 dpi it is 3780 dots per
    // metre, which PageCanvas reads as 3.78 per mm.
    const int dotsPerMetre = qRound(dpi / kMmPerInch * 1000);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    PageCanvas canvas(image);
    report.drawPage(page, canvas);
    // The painter is opened only after drawPage has finished collecting the page into canvas.page.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    CanvasPainter::paintPage(painter, canvas.page);
    return image;
}

} // namespace cy::report
