#pragma once

// A receipt printer on the network as a print device: the layouts draw on it as on any other,
// and when the document ends its texts are turned into lines of the roll's character columns
// (32 on 58 mm paper, 48 on 80 mm, a Chinese character taking two) and sent in the printer's
// command language, then the printer is asked whether it is ready. The document counts as
// printed only when it is.
//
// Its dots are a tenth of a millimetre wide, so a column of the standard font is 15 dots and
// the layouts' millimetres land on whole columns. A text cut to a cell that is too narrow for it
// goes on in the same cell on the lines below (a long dish name wraps); a number in a cell
// stands at the cell's right edge.

#include "networkprinter.h"
#include "printdevice.h"

#include <QList>

namespace cy {

class EscPosPrintDevice : public PrintDevice
{
public:
    static constexpr int columnDots = 15;
    static constexpr int lineDots = 30;

    // The one printer of this device: its registered name and its address.
    EscPosPrintDevice(QString name, NetworkAddress address);
    ~EscPosPrintDevice() override;

    QStringList printerNames() const override { return {m_name}; }
    int currentIndex() const override { return 0; }
    bool selectPrinter(int index) override { return index == 0; }
    bool selectDefaultPrinter() override { return true; }
    // Asks the printer. Right after a job the state it reported then is given once, without
    // asking again.
    PrinterState printerState(const QString &name) const override;

    int dpiX() const override { return 254; }
    int dpiY() const override { return 254; }
    int pageWidth() const override { return columnDots * m_columns; }
    void useRoll(double widthMm) override;

    // The printer's bytes for a document of these texts on a roll of `columns` columns: start,
    // the lines, feed and cut.
    static QByteArray render(const QList<DrawnText> &texts, int columns);
    // The roll's columns for a paper width in millimetres.
    static int columnsFor(double paperMm) { return paperMm <= 58 ? 32 : 48; }

protected:
    bool openDocument(QString *error) override;
    bool closeDocument(QString *error) override;
    void discardDocument() override;
    void paintText(const DrawnText &text) override { m_texts.append(text); }
    QSize measureText(const PrintFont &font, const QString &text) const override;

private:
    const QString m_name;
    const NetworkAddress m_address;
    int m_columns = 48;
    QList<DrawnText> m_texts;
    mutable std::optional<PrinterState> m_afterJob;
};

} // namespace cy
