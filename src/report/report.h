#pragma once

// A report ready to print: a layout, its data sets, variables and pictures. layOut() goes once
// through the rows and keeps, for every band it places, only where it goes (the band, the row,
// the height and the page) and the totals a footer prints; a page is drawn from that when it is
// asked for, so a list of a year's bills has its page count after one pass and holds no drawn
// pages in memory.

#include "dataset.h"
#include "reportlayout.h"

#include "core/decimal.h"
#include "print/drawntext.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace cy::report {

// Where a page is drawn: a print device or an image of the preview. Positions in its own units,
// `dotsPerMm` of them to the millimetre.
class Canvas
{
public:
    virtual ~Canvas() = default;
    virtual double dotsPerMm() const = 0;
    virtual QSize measure(const PrintFont &font, const QString &text) = 0;
    virtual void text(const DrawnText &text) = 0;
    virtual void line(const DrawnLine &line) = 0;
    virtual void image(const DrawnImage &image) = 0;
};

class Report
{
public:
    explicit Report(Layout layout);
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    const Layout &layout() const { return m_layout; }
    // The data sets the bands read, by name; the main one is the layout's dataSet.
    void setDataSet(const QString &name, std::shared_ptr<const DataSet> data);
    // A variable: a QDateTime prints as a date-time, anything else as its text.
    void setVariable(const QString &name, const QVariant &value);
    void setPicture(const QString &name, const QImage &picture);
    // When the report counts as made ([Date], [Time]); now unless set.
    void setPrintedAt(const QDateTime &at) { m_printedAt = at; }

    // Places every band on its page. Called again after the data changed; the page functions
    // call it themselves the first time.
    void layOut();
    int pageCount();
    // Draws one page (from 0).
    void drawPage(int page, Canvas &canvas);

    // The text of a cell's template for a row of the main data set, outside any band's scope:
    // what a test or a caller wants to see of one expression.
    QString evaluate(const QString &text, int row = 0);

private:
    struct Totals;
    struct Placement;
    QString expand(const QString &text, int row, const Placement *at, const Totals *totals, int page);
    QString value(const QString &expr, int row, const Placement *at, const Totals *totals, int page);
    QVariant fieldValue(const QString &name, int row) const;
    double bandHeight(const Band &band, int row);
    QStringList wrapLines(const PrintFont &font, const QString &text, double widthMm,
                          const std::function<double(const QString &)> &widthOf) const;

    Layout m_layout;
    QHash<QString, std::shared_ptr<const DataSet>> m_data;
    QHash<QString, QVariant> m_variables;
    QHash<QString, QImage> m_pictures;
    QDateTime m_printedAt;
    QStringList m_summed; // fields some footer sums

    std::vector<Placement> m_placements;
    std::vector<Totals> m_totals;
    std::vector<int> m_pageStarts; // index of each page's first placement
    bool m_laidOut = false;
    QImage m_metrics; // measures text for the layout, at a fixed high resolution
};

// An amount, a date-time or any value as a cell prints it with a format.
QString formatValue(const QVariant &value, const QString &format);

} // namespace cy::report
