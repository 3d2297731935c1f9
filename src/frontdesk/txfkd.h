#pragma once

// The opening window (caption "顾客开单"): the cashier confirms guests, minimum charge, charging
// standard and waiter of an idle table, may join further idle tables to the party, and opens them.

#include "sales/openingservice.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace cy {

class AppContext;
class Clock;
class Database;
class Keypad;
class Messages;
class Session;

class Txfkd : public QDialog
{
    Q_OBJECT

public:
    Txfkd(AppContext &ctx, const QString &table, QWidget *parent = nullptr);

    // Whether the main window should go on to ordering for the table once it is open.
    bool thenOrder() const;
    // The associated tables shown in the list, ticked or not, in the order they were chosen.
    QStringList listedTables() const;
    QStringList tickedTables() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void associatedTextChanged(const QString &text);
    void confirm();
    // After a table of the party turned out to be taken: drops the taken ones from the list and
    // from the candidates. True when the main table itself is taken.
    bool dropTakenTables();

    AppContext &m_ctx;
    QString m_table;
    QStringList m_candidates;

    QLineEdit *m_mainTable;
    QLineEdit *m_roomType;
    QLineEdit *m_guests;
    QLineEdit *m_minimum;
    QLineEdit *m_standard;
    QComboBox *m_waiter;
    QLineEdit *m_associated;
    QListWidget *m_associatedList;
    QPlainTextEdit *m_remark;
    QCheckBox *m_thenOrder;
    Keypad *m_keys;
};

} // namespace cy
