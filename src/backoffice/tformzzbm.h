#pragma once

// "制作部门": the production departments and the printers their kitchen tickets go to. The code
// field shows the next code (typed instead under "手动编号"); a click on a row of the grid picks
// that department for "修改" and "删除". The printer lists hold the printers installed in the
// operating system.

#include "office/menusetupservice.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTableWidget;

namespace cy {

class Clock;
class Database;
class FooterRow;
class Messages;
class Session;

class TFormzzbm : public QDialog
{
    Q_OBJECT

public:
    TFormzzbm(Database &db, const Clock &clock, const Session &session, Messages &messages, const QStringList &printers,
              QWidget *parent = nullptr);

    void save();
    void modify();
    void remove();
    void rowClicked(int row);

    const QList<DepartmentRecord> &rows() const { return m_rows; }
    QString footerText(int column) const;

private:
    MenuSetupService service() const;
    // The next code, an empty form and the grid read again.
    void setUp();
    DepartmentInput input(const QString &code) const;
    void tellUnregistered(const MenuSetupService::DepartmentSaved &saved);
    bool runChange(const std::function<void()> &operation);

    Database &m_db;
    const Clock &m_clock;
    const Session &m_session;
    Messages &m_messages;
    QStringList m_printers;
    QLineEdit *m_code;
    QCheckBox *m_manualCode;
    QLineEdit *m_name;
    QCheckBox *m_hasPrinter;
    QGroupBox *m_printerArea;
    QComboBox *m_main;
    QComboBox *m_standby;
    QTableWidget *m_grid;
    FooterRow *m_footer;
    QList<DepartmentRecord> m_rows;
    QString m_picked; // code of the row last clicked
};

} // namespace cy
