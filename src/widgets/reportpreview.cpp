/*
 * Shows a report one page at a time as an image drawn when the page is shown, at a resolution
 * taken from the zoom, and offers printing and PDF export. Every navigation button and the zoom
 * box end in showPage, which clamps the page, renders it and refreshes the page label. "打印" runs
 * choosePrinter and then printTo; each of these asks the factory for a fresh print device. "保存PDF"
 * runs chooseFile and then saveAs. Failures in both paths are reported through Messages rather
 * than returned to a caller.
 */
#include "reportpreview.h"

#include "messages.h"

#include "report/report.h"
#include "report/reportoutput.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cy {

using report::Report;

namespace {

// Screen pixels per inch at 100 %.
constexpr double kScreenDpi = 96;

} // namespace

ReportPreview::ReportPreview(Report &report, Messages &messages, PrintDeviceFactory devices,
                             const QString &printerName, QWidget *parent)
    : QDialog(parent), m_report(report), m_messages(messages), m_devices(std::move(devices)), m_printerName(printerName)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("报表预览"));
    auto *outer = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // Builds one toolbar button; autoDefault is off so that Enter in the dialog does not press
    // whichever button last had focus.
    auto button = [&](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    QPushButton *print = button(QStringLiteral("打印"), QStringLiteral("print"));
    connect(print, &QPushButton::clicked, this, &ReportPreview::choosePrinter);
    // Without a way to reach the printers only the PDF is offered.
    print->setEnabled(bool(m_devices));
    connect(button(QStringLiteral("保存PDF"), QStringLiteral("savePdf")), &QPushButton::clicked, this,
            &ReportPreview::chooseFile);
    bar->addSpacing(12);
    // The navigation lambdas pass raw neighbours, such as -1 on the first page, and leave the
    // range check to showPage.
    connect(button(QStringLiteral("首页"), QStringLiteral("firstPage")), &QPushButton::clicked, this, [this] { showPage(0); });
    connect(button(QStringLiteral("上一页"), QStringLiteral("previousPage")), &QPushButton::clicked, this,
            [this] { showPage(m_page - 1); });
    connect(button(QStringLiteral("下一页"), QStringLiteral("nextPage")), &QPushButton::clicked, this,
            [this] { showPage(m_page + 1); });
    connect(button(QStringLiteral("末页"), QStringLiteral("lastPage")), &QPushButton::clicked, this,
            [this] { showPage(pageCount() - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    bar->addWidget(m_pageLabel);
    bar->addSpacing(12);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    // Each item's data holds the percent as an int, which the activated handler reads back.
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    // Index 2 is the 100 % entry, matching the initial m_zoom.
    m_zoomBox->setCurrentIndex(2);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toInt()); });
    bar->addWidget(m_zoomBox);
    bar->addStretch();
    connect(button(QStringLiteral("关闭"), QStringLiteral("close")), &QPushButton::clicked, this, &QDialog::accept);
    outer->addLayout(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageArea"));
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The view has no parent here; setWidget gives it to the scroll area.
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("pageView"));
    m_scroll->setWidget(m_view);
    outer->addWidget(m_scroll, 1);
    resize(900, 1000);
    // This call needs m_view and m_pageLabel, so it must stay after both are created.
    showPage(0);
}

int ReportPreview::pageCount() const
{
    return m_report.pageCount();
}

QString ReportPreview::pageText() const
{
    return QStringLiteral("第 %1 页 / 共 %2 页").arg(m_page + 1).arg(pageCount());
}

void ReportPreview::showPage(int page)
{
    // The upper bound uses max(0, …) so that a report with no pages still gives a valid clamp
    // range; page 0 is then shown. With 3 pages, a request for page 5 shows page 2 and -1 shows
    // page 0.
    m_page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    // Zoom becomes dots per inch: at 150 % the page is drawn at 96 × 150 / 100 = 144 dpi.
    const QImage image = renderPage(m_report, m_page, kScreenDpi * m_zoom / 100.0);
    m_view->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget, so the label is sized to the image to make the
    // whole page scrollable.
    m_view->resize(image.size());
    m_pageLabel->setText(pageText());
}

void ReportPreview::setZoom(int percent)
{
    // Zoom is limited to 10–400 %, and the current page is drawn again at the new size.
    m_zoom = std::clamp(percent, 10, 400);
    showPage(m_page);
}

bool ReportPreview::printTo(const QString &printer)
{
    // Without a factory the device is null, and the operator gets the same "no printer" message as
    // for an unknown printer name.
    std::unique_ptr<PrintDevice> device = m_devices ? m_devices() : nullptr;
    if (!device || !device->selectPrinterByName(printer)) {
        m_messages.info(QStringLiteral("没有可用的打印机。"));
        return false;
    }
    QString error;
    // printReport fills error when it fails, and that text is shown as it is.
    if (!printReport(m_report, *device, &error)) {
        m_messages.error(error);
        return false;
    }
    return true;
}

bool ReportPreview::saveAs(const QString &path)
{
    QString error;
    if (!exportPdf(m_report, path, &error)) {
        m_messages.error(error);
        return false;
    }
    return true;
}

void ReportPreview::choosePrinter()
{
    std::unique_ptr<PrintDevice> device = m_devices ? m_devices() : nullptr;
    const QStringList printers = device ? device->printerNames() : QStringList();
    if (printers.isEmpty()) {
        m_messages.info(QStringLiteral("没有可用的打印机。"));
        return;
    }
    // The registered report printer is preselected when installed; otherwise the device's current
    // index is used, and a negative index becomes the first entry.
    int current = printers.indexOf(m_printerName);
    if (current < 0)
        current = std::max(0, device->currentIndex());
    bool ok = false;
    // The list is not editable; ok stays false when the operator cancels, and nothing is printed.
    const QString chosen =
        QInputDialog::getItem(this, QStringLiteral("打印"), QStringLiteral("打印机："), printers, current, false, &ok);
    if (ok)
        printTo(chosen);
}

void ReportPreview::chooseFile()
{
    // The proposed file name is the report layout's name plus ".pdf"; cancelling gives an empty
    // path and no export.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存PDF"), m_report.layout().name + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        saveAs(path);
}

} // namespace cy
