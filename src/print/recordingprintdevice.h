#pragma once

// A print device for tests: keeps every document with the printer it went to and each text drawn,
// and answers printers, resolution, page width and text sizes from its settings, not the system.

#include "printdevice.h"

#include <QHash>
#include <QList>

namespace cy {

// One document as the recording device saw it.
struct RecordedDocument
{
    QString printer;
    QList<DrawnText> texts;
    bool ended = false;     // endDocument() was called for it
    bool delivered = false; // and reported success

    // The page of each text, counted from 0, and how many pages the document has.
    QList<int> textPages;
    int pages = 1;
    QList<DrawnLine> drawnLines;
    QList<QRect> images;
    // The roll the document asked for (useRoll), 0 when none: its page stays this device's.
    double rollMm = 0;

    // The texts in drawing order.
    QStringList lines() const;
    // The texts of one page, in drawing order.
    QStringList linesOfPage(int page) const;
};

// Text sizes follow a fixed rule so that tests can work positions out by hand: with
// em = points × dpi / 72, a wide (Chinese, full-width) character is one em wide and any other
// character half an em; the width of a text is the sum, rounded. The height is one em (dpiY),
// rounded, whatever the text. Family and bold do not matter.
class RecordingPrintDevice : public PrintDevice
{
public:
    // One printer named "记录打印机", 203 dpi, page width of an 80 mm roll at that resolution.
    RecordingPrintDevice();
    ~RecordingPrintDevice() override;

    // The fake installed printers and which of them is the system's default; selects the default.
    void setPrinters(const QStringList &names, int defaultIndex = 0);
    void setResolution(int dpiX, int dpiY);
    void setPageWidth(int width) { m_pageWidth = width; }
    // A non-empty text makes every following beginDocument() or endDocument() fail with it, as a
    // printer error would; an empty text lets them succeed again.
    void setBeginFailure(const QString &error) { m_beginFailure = error; }
    void setEndFailure(const QString &error) { m_endFailure = error; }
    // What printerState() reports for the named printer from now on, in place of what the
    // printer list says: a printer stopped, out of paper, refusing jobs or missing.
    void setPrinterState(const QString &name, const PrinterState &state) { m_states.insert(name, state); }

    // Every document begun, in order, including one that is still open.
    const QList<RecordedDocument> &documents() const { return m_documents; }
    // Forgets the documents that have ended.
    void clear();

    static bool isWide(char32_t c);

    QStringList printerNames() const override { return m_printers; }
    PrinterState printerState(const QString &name) const override;
    int currentIndex() const override { return m_current; }
    bool selectPrinter(int index) override;
    bool selectDefaultPrinter() override;

    void useRoll(double widthMm) override
    {
        if (isActive())
            m_documents.last().rollMm = widthMm;
    }

    int dpiX() const override { return m_dpiX; }
    int dpiY() const override { return m_dpiY; }
    int pageWidth() const override { return m_pageWidth; }

protected:
    bool openDocument(QString *error) override;
    bool closeDocument(QString *error) override;
    void discardDocument() override;
    void paintText(const DrawnText &text) override;
    void startPage() override { ++m_documents.last().pages; }
    void paintLine(const DrawnLine &line) override { m_documents.last().drawnLines.append(line); }
    void paintImage(const DrawnImage &image) override { m_documents.last().images.append(image.target); }
    QSize measureText(const PrintFont &font, const QString &text) const override;

private:
    QStringList m_printers;
    int m_default = 0;
    int m_current = 0;
    int m_dpiX = 203;
    int m_dpiY = 203;
    int m_pageWidth;
    QString m_beginFailure;
    QString m_endFailure;
    QList<RecordedDocument> m_documents;
    QHash<QString, PrinterState> m_states;
};

} // namespace cy
