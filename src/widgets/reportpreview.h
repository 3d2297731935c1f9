#pragma once

// The report preview ("报表预览"): one page at a time with the page navigation, the zoom, "打印"
// (to a printer chosen from the installed ones, the report printer preselected) and "保存PDF".
// Pages are drawn when they are shown.

#include "print/printdevice.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;

namespace cy {

class Messages;

namespace report {
class Report;
}

class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    // printerName: the printer registered for reports, chosen first when it is installed.
    ReportPreview(report::Report &report, Messages &messages, PrintDeviceFactory devices, const QString &printerName,
                  QWidget *parent = nullptr);

    int page() const { return m_page; }
    int pageCount() const;
    void showPage(int page);
    // Zoom in per cent of the paper's real size.
    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    // "打印" to the named printer; false when it failed (the reason was shown).
    bool printTo(const QString &printer);
    // "保存PDF" to the file.
    bool saveAs(const QString &path);
    // The page label, "第 1 页 / 共 3 页".
    QString pageText() const;

private:
    void choosePrinter();
    void chooseFile();

    report::Report &m_report;
    Messages &m_messages;
    PrintDeviceFactory m_devices;
    QString m_printerName;
    int m_page = 0;
    int m_zoom = 100;
    QLabel *m_view;
    QLabel *m_pageLabel;
    QComboBox *m_zoomBox;
    QScrollArea *m_scroll;
};

} // namespace cy
