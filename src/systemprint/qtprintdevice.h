#pragma once

// Prints on the operating system's print queues through Qt Print Support. The document is kept
// until it ends, then painted on a QPrinter, which hands it to the queue as one job: so a roll's
// page (a bill, a ticket) can be made as long as what was drawn. Qt Print Support brings the
// widgets with it, so this backend lives on the user-interface side: the programs install it as
// the system's print queues (useSystemPrintQueues) and the services print through the interface.

#include "print/printdevice.h"

#include <QList>
#include <QPageLayout>

#include <memory>

class QPrinter;

namespace cy {

class QtPrintDevice : public PrintDevice
{
public:
    // Starts with the system's default printer selected (none when no printer is installed).
    QtPrintDevice();
    ~QtPrintDevice() override;

    QStringList printerNames() const override;
    int currentIndex() const override;
    bool selectPrinter(int index) override;
    bool selectDefaultPrinter() override;
    // From Qt's printer information and, where CUPS is the print system, the queue's own state,
    // whether it accepts jobs and the reasons it gives.
    PrinterState printerState(const QString &name) const override;

    int dpiX() const override;
    int dpiY() const override;
    int pageWidth() const override;
    void useRoll(double widthMm) override;
    void useSheet(double widthMm, double heightMm) override;

protected:
    bool openDocument(QString *error) override;
    bool closeDocument(QString *error) override;
    void discardDocument() override;
    void paintText(const DrawnText &text) override;
    void startPage() override { m_pages.append(DrawnPage()); }
    void paintLine(const DrawnLine &line) override { m_pages.last().lines.append(line); }
    void paintImage(const DrawnImage &image) override { m_pages.last().images.append(image); }
    QSize measureText(const PrintFont &font, const QString &text) const override;

private:
    // Name of the selected queue; empty when none. The QPrinter is only pointed at a queue that
    // is installed, because an empty or unknown name would turn it into a PDF writer.
    QString m_printerName;
    std::unique_ptr<QPrinter> m_printer;
    // The open document: its texts, and the roll's width when it goes on a roll (0: the queue's
    // own sheet).
    QList<DrawnPage> m_pages;
    double m_rollMm = 0;
    bool m_onSheet = false; // the document's pages are whole sheets of a size useSheet() gave
    QPageLayout m_sheet; // the queue's page, kept while a roll's is used
};

// Makes the operating system's print queues what systemPrintDevice() gives, for the whole program.
void useSystemPrintQueues();

} // namespace cy
