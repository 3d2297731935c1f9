#pragma once

// The new booking window (caption "预订"): the booking of the main table chosen on the map and of
// further tables ticked in "多台预订：", with the guest, the diners, the standard, the meal period
// and the booking and hold times; under it the main table's bookings still to come.

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;

namespace cy {

class BookingFields;
class BookingGrid;
class AppContext;
class Clock;
class Database;
class Messages;
class Session;

class TFormyd : public QDialog
{
    Q_OBJECT

public:
    TFormyd(AppContext &ctx, const QString &mainTable, QWidget *parent = nullptr);

    BookingFields *fields() const { return m_fields; }
    // The tables "多台预订：" lists now, and the ticked ones.
    QStringList listedTables() const;
    QStringList tickedTables() const;
    // "确定": books; closes when it is done.
    void confirm();

private:
    void readCandidates();

    AppContext &m_ctx;
    QString m_main;
    QLabel *m_mainLabel;
    QComboBox *m_roomType;
    QListWidget *m_tables;
    BookingFields *m_fields;
    BookingGrid *m_related;
};

} // namespace cy
