#pragma once

// The order lines a grid lists, one row each, in the columns its window chooses; read-only. The
// window may colour each line's text.

#include "sales/orderline.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

#include <functional>

class QTableView;

namespace cy {

class FooterRow;

class OrderLineModel : public QAbstractTableModel
{
public:
    // One column: its title and width, and either the text it shows of a line or the flag it ticks.
    struct Column
    {
        const char *title;
        int width;
        std::function<QString(const OrderLine &)> text = {};
        bool OrderLine::*tick = nullptr;
        bool numeric = false; // right-aligned, in the grid and in the footer under it
        Decimal OrderLine::*figure = nullptr; // sorted by this figure rather than by the text

        static Column field(const char *title, int width, QString OrderLine::*member);
        static Column flag(const char *title, int width, bool OrderLine::*flag);
        // A figure as it is, "3" or "2.5".
        static Column plain(const char *title, int width, Decimal OrderLine::*figure);
        // A figure with two places, "38.00".
        static Column money(const char *title, int width, Decimal OrderLine::*figure);
    };

    OrderLineModel(QList<Column> columns, QObject *parent);

    void setLines(QList<OrderLine> lines);
    const QList<OrderLine> &lines() const { return m_lines; }
    // The colour of a line's text in every column; without it the grid's own.
    void setTextColour(std::function<QColor(const OrderLine &)> colour) { m_textColour = std::move(colour); }

    // Shows the lines in a grid (whole rows selected one at a time, read-only, 24-pixel rows, a
    // narrow row header, the columns' widths) with the footer row under it aligned alike.
    void showIn(QTableView *grid, FooterRow *footer);

    // Orders the lines by a column: a figure by its value, a text by its characters; lines that
    // compare equal keep their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    Qt::Alignment alignment(int column) const;

    QList<Column> m_columns;
    QList<OrderLine> m_lines;
    std::function<QColor(const OrderLine &)> m_textColour;
};

} // namespace cy
