#pragma once

// The settings window (caption "系统设置"): eight page buttons, each opening its page only for an
// operator with the page's right, and the start page with its picture. Each page is a class of
// its own: the tables, the menu, the employees, the operators, the printers, the data and the
// management; the member page is the front desk's member window in its back-office form.

#include <QDialog>

class QStackedWidget;

namespace cy {

class AppContext;
class DataManagementPage;
class EmployeePage;
class HouseSettingsPage;
class MenuSetupPage;
class OperatorPage;
class PrinterPage;
class TableSetupPage;
class TFormhygl;

class TFormxtsz : public QDialog
{
    Q_OBJECT

public:
    enum Page { Start, Tables, Menu, Employees, Members, Operators, Printers, Data, Management, PageCount };

    TFormxtsz(AppContext &ctx, QWidget *parent = nullptr);
    ~TFormxtsz() override;

    // A page button: the page opens only with its right. False when refused.
    bool openPage(Page page);
    Page currentPage() const;

    TableSetupPage *tablesPage() const { return m_tablesPage; }
    MenuSetupPage *menuPage() const { return m_menuPage; }
    DataManagementPage *dataPage() const { return m_dataPage; }
    EmployeePage *employeePage() const { return m_employeePage; }
    OperatorPage *operatorPage() const { return m_operatorPage; }
    PrinterPage *printerPage() const { return m_printerPage; }
    HouseSettingsPage *housePage() const { return m_housePage; }
    TFormhygl *memberPage() const { return m_memberPage; }
    // Whether the data was restored: the program then starts again.
    bool restartWanted() const { return m_restartWanted; }

signals:
    // The store's name was saved on the page "管理设置".
    void storeNameChanged(const QString &name);

private:
    AppContext &m_ctx;
    QStackedWidget *m_pages = nullptr;
    TableSetupPage *m_tablesPage = nullptr;
    MenuSetupPage *m_menuPage = nullptr;
    DataManagementPage *m_dataPage = nullptr;
    EmployeePage *m_employeePage = nullptr;
    OperatorPage *m_operatorPage = nullptr;
    PrinterPage *m_printerPage = nullptr;
    HouseSettingsPage *m_housePage = nullptr;
    TFormhygl *m_memberPage = nullptr;
    bool m_restartWanted = false;
};

} // namespace cy
