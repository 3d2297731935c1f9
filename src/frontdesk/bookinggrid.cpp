/*
 * Shows bookings read-only in ten columns. BookingModel holds the list and maps each column to a
 * Booking field; the header of column 7 comes from the constructor, so each window names the
 * arrival time its own way. BookingGrid owns the model, fixes the column widths and allows one
 * whole row to be selected. It selects the first row after every reload and reads the selected
 * booking back from the model's list.
 */
#include "bookinggrid.h"

#include <QHeaderView>

namespace cy {

namespace {

// nullptr holds column 7's place, whose title comes from m_arrivalTitle instead. The ten entries
// line up with kWidths and with the column count of 10.
const char *const kTitles[] = {"所属房间", "台号", "顾客姓名", "联系电话", "就餐人数", "定餐标准", "就餐时段", nullptr,
                               "保留时间", "定台时间"};
const int kWidths[] = {70, 60, 80, 110, 70, 70, 70, 130, 130, 130};

QString shown(const QDateTime &t)
{
    // An invalid time, such as a booking that has none, shows as an empty cell.
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
}

} // namespace

BookingModel::BookingModel(const QString &arrivalTitle, QObject *parent)
    : QAbstractTableModel(parent), m_arrivalTitle(arrivalTitle)
{
}

void BookingModel::setBookings(QList<Booking> bookings)
{
    beginResetModel();
    m_bookings = std::move(bookings);
    endResetModel();
}

int BookingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_bookings.size());
}

int BookingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 10;
}

QVariant BookingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 10)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 7 ? m_arrivalTitle : QString::fromUtf8(kTitles[section]);
}

QVariant BookingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_bookings.size())
        return {};
    // Only the diners column is right-aligned. This role is answered before the DisplayRole check,
    // which would otherwise return nothing for it.
    if (role == Qt::TextAlignmentRole && index.column() == 4)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const Booking &b = m_bookings.at(index.row());
    switch (index.column()) {
    case 0: return b.roomType;
    case 1: return b.table;
    case 2: return b.name;
    case 3: return b.phone;
    case 4: return QString::number(b.guests);
    case 5: return b.standard;
    case 6: return b.period;
    case 7: return shown(b.at);
    case 8: return shown(b.holdUntil);
    case 9: return shown(b.takenAt);
    default: return {};
    }
}

BookingGrid::BookingGrid(const QString &arrivalTitle, QWidget *parent)
    : QTableView(parent), m_model(new BookingModel(arrivalTitle, this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(24);
    verticalHeader()->setFixedWidth(14);
    for (int c = 0; c < 10; ++c)
        setColumnWidth(c, kWidths[c]);
}

void BookingGrid::setBookings(QList<Booking> bookings)
{
    m_model->setBookings(std::move(bookings));
    // After a reload the first booking is selected, so selected() yields it until the user picks
    // another; an empty list leaves no row selected.
    if (m_model->rowCount() > 0)
        selectRow(0);
}

std::optional<Booking> BookingGrid::selected() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // The bounds check keeps a stale selection row from indexing past a shorter list.
    if (rows.isEmpty() || rows.first().row() >= bookings().size())
        return std::nullopt;
    return bookings().at(rows.first().row());
}

} // namespace cy
