#pragma once

// "制作部门": the production departments and the printers their kitchen tickets go to, a record
// page over the departments. The code field shows the next code (typed instead under
// "手动编号"); a click on a row of the grid picks that department for "修改" and "删除". The
// printer lists hold the printers installed in the operating system.

#include "recordpage.h"

#include "office/menusetupservice.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace cy {

class TFormzzbm : public QDialog
{
    Q_OBJECT

public:
    TFormzzbm(AppContext &ctx, const QStringList &printers, QWidget *parent = nullptr);
    ~TFormzzbm() override;

    void save();
    void modify();
    void remove();
    void rowClicked(int row);

    const QList<DepartmentRecord> &rows() const { return m_records->rows(); }
    QString footerText(int column) const;

private:
    MenuSetupService service() const { return m_ctx.service<MenuSetupService>(); }
    // The next code, an empty form and the grid read again.
    void setUp();
    DepartmentInput input(const QString &code) const;
    // Saves through `write`; tells when the main printer is not a kitchen ticket printer.
    void saveWith(const std::function<MenuSetupService::DepartmentSaved()> &write);

    AppContext &m_ctx;
    QStringList m_printers;
    QLineEdit *m_code;
    QCheckBox *m_manualCode;
    QLineEdit *m_name;
    QCheckBox *m_hasPrinter;
    QGroupBox *m_printerArea;
    QComboBox *m_main;
    QComboBox *m_standby;
    QComboBox *m_sendTo;
    QLineEdit *m_amber;
    QLineEdit *m_red;
    std::unique_ptr<RecordPage<DepartmentRecord>> m_records;
    QString m_picked; // code of the row last clicked
};

} // namespace cy
