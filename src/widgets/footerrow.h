#pragma once

// A row of texts painted under a QTableView, one per column: its cells follow the view's column
// widths and horizontal scroll. Bold text on a background of the caller's colours.

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QWidget>

class QTableView;

namespace cy {

class FooterRow : public QWidget
{
public:
    FooterRow(QTableView *view, QWidget *parent);

    void setTexts(const QStringList &texts);
    QString text(int column) const { return m_texts.value(column); }
    void setColours(const QColor &background, const QColor &text);
    // Left unless set; always centred vertically.
    void setAlignment(int column, Qt::Alignment alignment);
    // Bold unless set otherwise.
    void setBold(bool bold);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
    QStringList m_texts;
    QColor m_background = Qt::white;
    QColor m_text = Qt::black;
    QHash<int, Qt::Alignment> m_alignments;
    bool m_bold = true;
};

} // namespace cy
