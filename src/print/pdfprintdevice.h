#pragma once

// Writes each document as a one-page PDF file, standing in for a roll printer (58 or 80 mm) or an
// A4 sheet. It shows itself as a single printer named after the file, so layouts run unchanged.

#include "printdevice.h"

#include <QImage>
#include <QList>

#include <optional>

namespace cy {

class PdfPrintDevice : public PrintDevice
{
public:
    // pageHeightMm 0 makes a roll page: as long as what was drawn plus a 5 mm margin at the
    // bottom (at least 20 mm, at most the 5080 mm a PDF page allows). A fixed height (297 for
    // A4) cuts whatever is drawn below it, as a printer's page would. The default resolution is
    // that of the common 58 and 80 mm thermal printers, 8 dots per millimetre.
    explicit PdfPrintDevice(const QString &filePath, double paperWidthMm = 80, double pageHeightMm = 0,
                            int dpi = 203);
    ~PdfPrintDevice() override;

    QString filePath() const { return m_filePath; }
    double paperWidthMm() const { return m_paperWidthMm; }
    double pageHeightMm() const { return m_pageHeightMm; }

    QStringList printerNames() const override;
    // The file stands for one printer; tests make it stopped, out of paper or missing with
    // setPrinterState().
    PrinterState printerState(const QString &name) const override;
    void setPrinterState(const PrinterState &state) { m_state = state; }
    int currentIndex() const override { return 0; }
    bool selectPrinter(int index) override { return index == 0; }
    bool selectDefaultPrinter() override { return true; }

    int dpiX() const override { return m_dpi; }
    int dpiY() const override { return m_dpi; }
    int pageWidth() const override;
    // The open document's pages become sheets of this size, as many as it has.
    void useSheet(double widthMm, double heightMm) override;

protected:
    bool openDocument(QString *error) override;
    bool closeDocument(QString *error) override;
    void discardDocument() override { m_pages.clear(); }
    void paintText(const DrawnText &text) override { m_pages.last().texts.append(text); }
    void startPage() override { m_pages.append(DrawnPage()); }
    void paintLine(const DrawnLine &line) override { m_pages.last().lines.append(line); }
    void paintImage(const DrawnImage &image) override { m_pages.last().images.append(image); }
    QSize measureText(const PrintFont &font, const QString &text) const override;

private:
    QString m_filePath;
    double m_paperWidthMm;
    double m_pageHeightMm;
    int m_dpi;
    // Only gives fonts the device's resolution for measuring; nothing is painted on it.
    QImage m_metricsDevice;
    // The open document, written out by closeDocument(), and its sheet when it has one.
    QList<DrawnPage> m_pages;
    std::optional<QSizeF> m_sheet;
    std::optional<PrinterState> m_state;
};

} // namespace cy
