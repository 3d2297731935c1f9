#pragma once

// A date field that may be left empty: a date a person has not given (an employee's birthday)
// stays empty when the record is loaded and saved again, instead of becoming today. It shows
// nothing while empty; the calendar or typing gives a date, Delete empties it again.

#include <QDateEdit>

namespace cy {

class OptionalDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    // The date shown, or an invalid date when the field is empty.
    QDate value() const;
    // Shows the date; an invalid date empties the field.
    void setValue(QDate date);
    bool isEmpty() const { return date() == minimumDate(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QDate emptyMark();
};

} // namespace cy
