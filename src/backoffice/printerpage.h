#pragma once

// The settings window's page "打印设置": the front desk's printer settings (text/dyj.ini and the
// registered printers) as a page of the settings window, titled "打印机设置"; a click on a
// registered printer copies it into the fields.

#include <QWidget>

namespace cy {

class AppContext;
class Tprintset;

class PrinterPage : public QWidget
{
    Q_OBJECT

public:
    PrinterPage(AppContext &ctx, QWidget *parent = nullptr);
    Tprintset *settings() const { return m_settings; }
    void load(); // opening the page: the registered printers read again

private:
    Tprintset *m_settings;
};

} // namespace cy
