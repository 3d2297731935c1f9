/*
 * Prints through the system's queues with Qt. One high-resolution QPrinter lives as long as the
 * device, and a QPainter is opened on it for each document. Texts are drawn and measured through
 * CanvasPainter. The printer list is read again from QPrinterInfo on every call, so a queue
 * removed after it was chosen is found missing when the next document opens.
 */
#include "qtprintdevice.h"

#include "canvaspainter.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace cy {

QtPrintDevice::QtPrintDevice() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setFullPage(false);
    m_printer->setDocName(QStringLiteral("青樾餐饮"));
    // With no printer installed the name stays empty and currentIndex() is -1, so beginDocument()
    // refuses.
    selectDefaultPrinter();
}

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
    if (m_printerName.isEmpty())
        return -1;
    // -1 when the remembered queue is no longer installed.
    return printerNames().indexOf(m_printerName);
}

bool QtPrintDevice::selectPrinter(int index)
{
    const QStringList names = printerNames();
    // The printer cannot change while a document is open, because the painter is bound to it.
    if (index < 0 || index >= names.size() || isActive())
        return false;
    m_printerName = names.at(index);
    m_printer->setPrinterName(m_printerName);
    return true;
}

bool QtPrintDevice::selectDefaultPrinter()
{
    const QStringList names = printerNames();
    if (names.isEmpty() || isActive()) {
        // While a document is open the current name is kept for it. Only with no queues at all is
        // it cleared.
        if (!isActive())
            m_printerName.clear();
        return false;
    }
    const int index = names.indexOf(QPrinterInfo::defaultPrinterName());
    // A default printer that is not in the list falls back to the first queue.
    return selectPrinter(index >= 0 ? index : 0);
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

bool QtPrintDevice::openDocument(QString *error)
{
    if (m_printerName.isEmpty() || !printerNames().contains(m_printerName)) {
        *error = QStringLiteral("没有可用的打印机。");
        return false;
    }
    // A QPrinter whose output format is not native writes a file instead of sending to the queue,
    // so it counts as unusable.
    if (m_printer->outputFormat() != QPrinter::NativeFormat || !m_printer->isValid()) {
        *error = QStringLiteral("打印机“%1”不可用。").arg(m_printerName);
        return false;
    }
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        // The painter is dropped after a failed begin so that discardDocument() finds none and
        // does nothing.
        m_painter.reset();
        *error = QStringLiteral("无法在打印机“%1”上开始打印。").arg(m_printerName);
        return false;
    }
    return true;
}

bool QtPrintDevice::closeDocument(QString *error)
{
    const bool ended = m_painter->end();
    m_painter.reset();
    // end() can succeed while the printer still reports an error state, so both are checked.
    if (!ended || m_printer->printerState() == QPrinter::Error) {
        *error = QStringLiteral("打印机“%1”出错，打印任务没有送出。").arg(m_printerName);
        return false;
    }
    return true;
}

void QtPrintDevice::discardDocument()
{
    if (!m_painter)
        return;
    // abort() comes before end(), so the job is cancelled instead of sent.
    m_printer->abort();
    m_painter->end();
    m_painter.reset();
}

void QtPrintDevice::paintText(const DrawnText &text)
{
    CanvasPainter::paint(*m_painter, text);
}

QSize QtPrintDevice::measureText(const PrintFont &font, const QString &text) const
{
    return CanvasPainter::measure(font, text, m_printer.get());
}

} // namespace cy
