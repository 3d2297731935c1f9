/*
 * Implements the document lifecycle shared by every print device, and one process-wide slot that
 * lets only one document be open at a time across all devices and threads. beginDocument() takes
 * the slot and then calls the backend's openDocument(). endDocument() calls closeDocument() and
 * frees the slot, and abandonDocument() calls discardDocument() and frees it. Drawing calls reach
 * the backend's paint hooks only while a document is active. systemPrintDevice() builds a device
 * from the installed factory, or one with no printers when none is installed.
 */
#include "printdevice.h"

#include "canvaspainter.h"

#include <QImage>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace cy {

namespace {

// The program's single document slot. A job that finds it taken waits for the other job to end;
// the wait is bounded so that a printer driver that hangs cannot freeze the caller for good.
class DocumentSlot
{
public:
    bool take(const PrintDevice *device, QString *error)
    {
        std::unique_lock lock(m_mutex);
        // The slot is held by a document of this same thread, so waiting would never end: only
        // this thread could free it.
        if (m_owner && m_ownerThread == std::this_thread::get_id()) {
            *error = QStringLiteral("上一份打印文档尚未结束。");
            return false;
        }
        // The predicate is checked again on every wakeup. wait_for returns false only when 60
        // seconds pass and the slot is still taken.
        if (!m_free.wait_for(lock, std::chrono::seconds(60), [this] { return m_owner == nullptr; })) {
            *error = QStringLiteral("打印机忙：另一份打印文档长时间没有结束。");
            return false;
        }
        // The owner's thread is stored with the owner, so later calls can detect a job on the same
        // thread.
        m_owner = device;
        m_ownerThread = std::this_thread::get_id();
        return true;
    }

    void release(const PrintDevice *device)
    {
        {
            std::lock_guard lock(m_mutex);
            // A device that does not hold the slot cannot free it for another device's document.
            if (m_owner != device)
                return;
            m_owner = nullptr;
            m_ownerThread = {};
        }
        // Notifying after the lock is dropped lets the woken waiter take the mutex at once. One
        // waiter is enough, since only one can take the slot.
        m_free.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    const PrintDevice *m_owner = nullptr;
    std::thread::id m_ownerThread;
};

DocumentSlot &documentSlot()
{
    // A function-local static is built on first use, and C++ makes that first construction
    // thread-safe.
    static DocumentSlot slot;
    return slot;
}

} // namespace

PrintDevice::~PrintDevice()
{
    // A backend that forgot abandonDocument() must still not block every later job.
    if (m_active)
        documentSlot().release(this);
}

bool PrintDevice::selectPrinterByName(const QString &name)
{
    // indexOf gives -1 for a name not installed. That name, or a selectPrinter() that refuses,
    // falls back to the default printer and returns false.
    const int index = printerNames().indexOf(name);
    if (index >= 0 && selectPrinter(index))
        return true;
    selectDefaultPrinter();
    return false;
}

QString PrintDevice::currentPrinterName() const
{
    // value() gives an empty name for -1 or any index past the list.
    return printerNames().value(currentIndex());
}

PrinterState PrintDevice::printerState(const QString &name) const
{
    return printerNames().contains(name) ? PrinterState::ready() : PrinterState::missing();
}

bool PrintDevice::beginDocument()
{
    m_error.clear();
    // This catches a second document on the same device. The slot's own check catches another
    // device on the same thread.
    if (m_active) {
        m_error = QStringLiteral("上一份打印文档尚未结束。");
        return false;
    }
    if (currentIndex() < 0) {
        m_error = QStringLiteral("没有可用的打印机。");
        return false;
    }
    if (!documentSlot().take(this, &m_error))
        return false;
    QString error;
    // The slot is freed when the backend cannot open, so other jobs do not wait 60 seconds for a
    // document that never started.
    if (!openDocument(&error)) {
        documentSlot().release(this);
        m_error = error.isEmpty() ? QStringLiteral("无法开始打印。") : error;
        return false;
    }
    m_active = true;
    // The first page counts as page 0 without a call to startPage(). Each newPage() adds one more.
    m_page = 0;
    return true;
}

void PrintDevice::newPage()
{
    if (!m_active)
        return;
    ++m_page;
    startPage();
}

void PrintDevice::drawLine(const QPoint &from, const QPoint &to, int width)
{
    if (m_active)
        paintLine(DrawnLine{from, to, width});
}

void PrintDevice::drawImage(const QRect &target, const QImage &image)
{
    // A null image is dropped before it reaches the backend.
    if (m_active && !image.isNull())
        paintImage(DrawnImage{target, image});
}

bool PrintDevice::endDocument()
{
    if (!m_active) {
        // After a failed beginDocument() its reason is the more useful text; keep it.
        if (m_error.isEmpty())
            m_error = QStringLiteral("没有正在打印的文档。");
        return false;
    }
    QString error;
    const bool ok = closeDocument(&error);
    // The document ends and the slot is freed even when delivery fails, so a printer error never
    // keeps later jobs waiting.
    m_active = false;
    documentSlot().release(this);
    m_error = ok ? QString() : (error.isEmpty() ? QStringLiteral("打印失败。") : error);
    return ok;
}

void PrintDevice::abandonDocument()
{
    if (!m_active)
        return;
    // The backend drops its job before the slot is freed, so the next document cannot start on top
    // of it.
    discardDocument();
    m_active = false;
    documentSlot().release(this);
}

void PrintDevice::setFont(const QString &family, int pointSize, bool bold, const QColor &color)
{
    // This overload always clears the heading flag. setFont(const PrintFont &) keeps whatever the
    // caller set.
    m_font = PrintFont{family, pointSize, bold, color, false};
}

void PrintDevice::drawText(int x, int y, const QString &text)
{
    if (m_active)
        paintText(DrawnText{text, QPoint(x, y), m_font, false, QRect()});
}

void PrintDevice::drawTextClipped(const QRect &clip, int x, int y, const QString &text)
{
    if (m_active)
        paintText(DrawnText{text, QPoint(x, y), m_font, true, clip});
}

namespace {

// What systemPrintDevice() gives while the program installed no backend: no printer to choose,
// so every document is refused as on a machine without printers.
class NoPrinterDevice : public PrintDevice
{
public:
    // A 1×1 image serves only as a paint device whose logical resolution fonts are measured
    // against.
    NoPrinterDevice() : m_metrics(1, 1, QImage::Format_ARGB32) {}
    ~NoPrinterDevice() override { abandonDocument(); }

    QStringList printerNames() const override { return {}; }
    int currentIndex() const override { return -1; }
    bool selectPrinter(int) override { return false; }
    bool selectDefaultPrinter() override { return false; }
    int dpiX() const override { return m_metrics.logicalDpiX(); }
    int dpiY() const override { return m_metrics.logicalDpiY(); }
    int pageWidth() const override { return 0; }

protected:
    // Never reached in practice: currentIndex() is -1, so beginDocument() refuses before it takes
    // the slot.
    bool openDocument(QString *) override { return false; }
    bool closeDocument(QString *) override { return false; }
    void discardDocument() override {}
    void paintText(const DrawnText &) override {}
    QSize measureText(const PrintFont &font, const QString &text) const override
    {
        return CanvasPainter::measure(font, text, &m_metrics);
    }

private:
    QImage m_metrics;
};

PrintDeviceFactory &installedSystemDevices()
{
    static PrintDeviceFactory devices;
    return devices;
}

} // namespace

std::unique_ptr<PrintDevice> systemPrintDevice()
{
    // An empty std::function tests false. Each call makes a new device from the factory.
    if (const PrintDeviceFactory &devices = installedSystemDevices())
        return devices();
    return std::make_unique<NoPrinterDevice>();
}

void setSystemPrintDevices(PrintDeviceFactory devices)
{
    installedSystemDevices() = std::move(devices);
}

} // namespace cy
