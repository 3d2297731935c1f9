/*
 * Paints one text per column under a table view, taking each cell's position and width from the
 * view's horizontal header on every paint; the setters only store their values and schedule a
 * repaint.
 */
#include "footerrow.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace cy {

FooterRow::FooterRow(QTableView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setFixedHeight(26);
    // Column resizes and horizontal scrolling move the cells, so both trigger a repaint.
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void FooterRow::setTexts(const QStringList &texts)
{
    m_texts = texts;
    update();
}

void FooterRow::setColours(const QColor &background, const QColor &text)
{
    m_background = background;
    m_text = text;
    update();
}

void FooterRow::setAlignment(int column, Qt::Alignment alignment)
{
    m_alignments.insert(column, alignment);
    update();
}

void FooterRow::setBold(bool bold)
{
    m_bold = bold;
    update();
}

void FooterRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QHeaderView *h = m_view->horizontalHeader();
    // The view's cells start inside its frame; the footer's cells start at the same place.
    const int offset = m_view->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    p.setClipRect(QRect(offset, 0, m_view->viewport()->width(), height()));
    QFont f = font();
    f.setBold(m_bold);
    p.setFont(f);
    // Texts beyond the header's columns are ignored, and columns past the last text stay blank.
    for (int col = 0; col < m_texts.size() && col < h->count(); ++col) {
        // A hidden column keeps its sum for the page's own use but shows nothing.
        if (h->isSectionHidden(col))
            continue;
        // sectionViewportPosition already subtracts the scroll, so a column scrolled out of view
        // is clipped.
        const QRect cell(offset + h->sectionViewportPosition(col), 0, h->sectionSize(col), height());
        p.setPen(QColor(200, 200, 120));
        p.drawLine(cell.topRight(), cell.bottomRight());
        p.setPen(m_text);
        p.drawText(cell.adjusted(4, 0, -4, 0), m_alignments.value(col, Qt::AlignLeft) | Qt::AlignVCenter, m_texts[col]);
    }
}

} // namespace cy
