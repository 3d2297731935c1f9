#pragma once

// Where a report goes: a print device (a printer, a PDF file, the recording device of the tests),
// a PDF file by name, or an image of one page for the preview.

#include "report.h"

#include <QImage>
#include <QString>

namespace cy {

class PrintDevice;

namespace report {

// Draws every page of the report as one document on the device's current printer, on sheets of
// the layout's paper. False with *error set when the device refuses the document.
bool printReport(Report &report, PrintDevice &device, QString *error);
// Writes the report to a PDF file (fonts embedded), replacing the file only when it is complete.
bool exportPdf(Report &report, const QString &path, QString *error);
// One page as a picture at the given resolution, white paper under it.
QImage renderPage(Report &report, int page, double dpi);

} // namespace report
} // namespace cy
