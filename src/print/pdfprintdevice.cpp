/*
 * Collects a document's pages of texts, lines and pictures in memory and writes them as one PDF
 * when the document closes. Text is measured on a 1×1 image set to the device's resolution, so
 * measurements match the PDF's dots. The page size is the sheet chosen by useSheet during the
 * document, else the fixed page height, else a roll length fitted to the first page's texts. The
 * file goes through QSaveFile and is committed only after painting ends.
 */
#include "pdfprintdevice.h"

#include "canvaspainter.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace cy {

namespace {

constexpr double mmPerInch = 25.4;
constexpr double pdfMaximumMm = 5080; // 200 inches, the largest page a PDF reader must accept

} // namespace

// A width or dpi of zero or less falls back to 80 mm and 203 dpi; a page height of 0 or less means
// the length follows the content.
PdfPrintDevice::PdfPrintDevice(const QString &filePath, double paperWidthMm, double pageHeightMm, int dpi)
    : m_filePath(filePath), m_paperWidthMm(paperWidthMm > 0 ? paperWidthMm : 80),
      m_pageHeightMm(std::clamp(pageHeightMm, 0.0, pdfMaximumMm)), m_dpi(dpi > 0 ? dpi : 203),
      m_metricsDevice(1, 1, QImage::Format_ARGB32)
{
    // 203 dpi / 25.4 × 1000 = 7992.1, so 7992 dots per metre.
    const int dotsPerMetre = qRound(m_dpi / mmPerInch * 1000);
    m_metricsDevice.setDotsPerMeterX(dotsPerMetre);
    m_metricsDevice.setDotsPerMeterY(dotsPerMetre);
}

PdfPrintDevice::~PdfPrintDevice()
{
    abandonDocument();
}

QStringList PdfPrintDevice::printerNames() const
{
    return {QFileInfo(m_filePath).fileName()};
}

PrinterState PdfPrintDevice::printerState(const QString &name) const
{
    // Once m_state is set, it answers for this file's name; otherwise the base class answers.
    if (m_state && name == printerNames().constFirst())
        return *m_state;
    return PrintDevice::printerState(name);
}

int PdfPrintDevice::pageWidth() const
{
    // 80 mm at 203 dpi gives round(639.37) = 639 dots.
    return qRound((m_sheet ? m_sheet->width() : m_paperWidthMm) * m_dpi / mmPerInch);
}

void PdfPrintDevice::useSheet(double widthMm, double heightMm)
{
    // Taken only while a document is open; a size of zero or less is ignored, and the height is
    // capped at 5080 mm.
    if (isActive() && widthMm > 0 && heightMm > 0)
        m_sheet = QSizeF(widthMm, std::min(heightMm, pdfMaximumMm));
}

QSize PdfPrintDevice::measureText(const PrintFont &font, const QString &text) const
{
    return CanvasPainter::measure(font, text, &m_metricsDevice);
}

bool PdfPrintDevice::openDocument(QString *error)
{
    if (m_filePath.isEmpty()) {
        *error = QStringLiteral("没有指定PDF文件。");
        return false;
    }
    // Starts with one empty page, so closeDocument can take the first page even when nothing was
    // drawn.
    m_pages = {DrawnPage()};
    m_sheet.reset();
    return true;
}

bool PdfPrintDevice::closeDocument(QString *error)
{
    // Both are emptied before writing, so every return path leaves the device ready for the next
    // document.
    const QList<DrawnPage> pages = std::exchange(m_pages, {});
    const std::optional<QSizeF> sheet = std::exchange(m_sheet, std::nullopt);
    const double widthMm = sheet ? sheet->width() : m_paperWidthMm;
    const double heightMm = sheet ? sheet->height()
        : m_pageHeightMm > 0      ? m_pageHeightMm
                                  : CanvasPainter::rollLengthMm(pages.constFirst().texts, &m_metricsDevice, m_dpi);

    // Written beside the target and renamed at the end, so a failed job leaves no half file.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("无法写入文件“%1”：%2").arg(m_filePath, file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(m_dpi);
        writer.setCreator(QStringLiteral("青樾餐饮"));
        writer.setTitle(QFileInfo(m_filePath).completeBaseName());
        // ExactMatch and zero margins keep the page at exactly the computed size instead of a
        // nearby standard size.
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter,
                                                   QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            // The temporary file is discarded and the target is left untouched.
            file.cancelWriting();
            *error = QStringLiteral("无法生成PDF文件“%1”。").arg(m_filePath);
            return false;
        }
        for (int p = 0; p < pages.size(); ++p) {
            if (p > 0)
                writer.newPage();
            CanvasPainter::paintPage(painter, pages[p]);
        }
        // The painter ends and the writer is destroyed before commit, so the PDF is complete
        // before the rename.
        painter.end();
    }
    if (!file.commit()) {
        *error = QStringLiteral("无法写入文件“%1”：%2").arg(m_filePath, file.errorString());
        return false;
    }
    return true;
}

} // namespace cy
