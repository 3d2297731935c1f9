#pragma once

// The canvas every printed layout is drawn on: kitchen tickets, bills and the printer test line
// are written once against this interface and run unchanged on a print queue, a PDF file or the
// recording device of the tests. Positions and sizes are in device units (printer dots).

#include "drawntext.h"
#include "printerstate.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace cy {

// A device is used by one thread at a time (the bill job makes its own device on its worker
// thread). Documents of all devices of the program are serialised: a second beginDocument()
// waits until the open document has ended, and fails at once when the document that is open
// belongs to the calling thread, since waiting would never end.
class PrintDevice
{
public:
    PrintDevice() = default;
    PrintDevice(const PrintDevice &) = delete;
    PrintDevice &operator=(const PrintDevice &) = delete;
    virtual ~PrintDevice();

    // The installed printers in the system's order; a printer's position is its index.
    // Empty when no printer is installed.
    virtual QStringList printerNames() const = 0;
    // Index of the current printer in printerNames(), -1 when there is none.
    virtual int currentIndex() const = 0;
    // Makes printer `index` current; an index outside the list changes nothing and returns false.
    virtual bool selectPrinter(int index) = 0;
    // Makes the system's default printer current; false when there is no printer at all.
    virtual bool selectDefaultPrinter() = 0;
    // Makes the named printer current. A name that is not installed selects the system's default
    // printer and returns false.
    bool selectPrinterByName(const QString &name);
    QString currentPrinterName() const;
    // What the print system says about the named queue now. This default knows only whether the
    // name is installed; backends that can ask the print system tell more.
    virtual PrinterState printerState(const QString &name) const;

    // Opens a document on the current printer. Nothing reaches the printer before endDocument(),
    // which sends the whole document as one job. Both return false with errorString() set when
    // they fail; drawing while no document is open is ignored.
    [[nodiscard]] bool beginDocument();
    [[nodiscard]] bool endDocument();
    bool isActive() const { return m_active; }
    // Why the last beginDocument() or endDocument() failed; empty after success.
    QString errorString() const { return m_error; }

    // Resolution of the current printer in dots per inch.
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;
    // Printable width of the page (the roll) in device units.
    virtual int pageWidth() const = 0;
    // The open document goes on a roll of this width (58 or 80 mm): its page is as wide as the
    // paper and as long as what is drawn. A layout says so before it draws; devices whose page
    // is fixed otherwise (a PDF file of a given paper, the recording device) keep theirs.
    virtual void useRoll(double widthMm) { Q_UNUSED(widthMm) }
    // The open document goes on sheets of this size (A4 portrait 210 × 297, landscape 297 × 210),
    // the whole sheet addressable from its top-left corner, as the reports lay pages out. Devices
    // whose page is fixed otherwise (the recording device) keep theirs.
    virtual void useSheet(double widthMm, double heightMm) { Q_UNUSED(widthMm) Q_UNUSED(heightMm) }
    // Ends the current page of the open document and starts the next; what is drawn from now on
    // goes there. Ignored while no document is open.
    void newPage();
    // The page drawn on now, counted from 0.
    int pageIndex() const { return m_page; }

    // The font of the texts drawn and measured from now on. Windows family names such as "黑体"
    // and "宋体" are kept as given; the backends map them to installed fonts with Chinese glyphs.
    void setFont(const PrintFont &font) { m_font = font; }
    void setFont(const QString &family, int pointSize, bool bold = false, const QColor &color = Qt::black);
    const PrintFont &font() const { return m_font; }

    // Draws `text` with its top-left corner at (x, y).
    void drawText(int x, int y, const QString &text);
    // Draws `text` with its top-left corner at (x, y); whatever falls outside `clip` is cut.
    void drawTextClipped(const QRect &clip, int x, int y, const QString &text);
    // Draws `text` at the top-left corner of `cell`, cut at the cell's edges.
    void drawTextClipped(const QRect &cell, const QString &text) { drawTextClipped(cell, cell.x(), cell.y(), text); }

    // A line `width` device units thick, and a picture stretched into `target`.
    void drawLine(const QPoint &from, const QPoint &to, int width = 1);
    void drawImage(const QRect &target, const QImage &image);

    // Size of `text` in the current font, in device units. The height is the height of the
    // font's line and does not depend on the text.
    int textWidth(const QString &text) const { return measureText(m_font, text).width(); }
    int textHeight(const QString &text) const { return measureText(m_font, text).height(); }

protected:
    // Backend hooks. openDocument() is called with a printer selected and the program's document
    // slot held; closeDocument() delivers the job; discardDocument() drops it unsent.
    virtual bool openDocument(QString *error) = 0;
    virtual bool closeDocument(QString *error) = 0;
    virtual void discardDocument() = 0;
    virtual void paintText(const DrawnText &text) = 0;
    // Pages, lines and pictures; a backend that only prints texts on rolls ignores them.
    virtual void startPage() {}
    virtual void paintLine(const DrawnLine &line) { Q_UNUSED(line) }
    virtual void paintImage(const DrawnImage &image) { Q_UNUSED(image) }
    virtual QSize measureText(const PrintFont &font, const QString &text) const = 0;

    // For the destructors of backends: drops a document that was never ended and frees the
    // program's document slot. It must run in the most derived destructor, while the backend's
    // discardDocument() can still be called.
    void abandonDocument();

private:
    PrintFont m_font;
    QString m_error;
    bool m_active = false;
    int m_page = 0;
};

// Makes the device a print goes through: the system's print queues in the programs, a recording
// or PDF device in tests. Called on the thread that prints.
using PrintDeviceFactory = std::function<std::unique_ptr<PrintDevice>()>;
// The system's print queues: a device of the backend the program installed with
// setSystemPrintDevices() at its start (the Qt print queues live on the user-interface side, so
// the services that print need no widgets); a device without any printer while none is installed.
std::unique_ptr<PrintDevice> systemPrintDevice();
// Installs the backend systemPrintDevice() makes. Called once, before any printing thread starts.
void setSystemPrintDevices(PrintDeviceFactory devices);

} // namespace cy
