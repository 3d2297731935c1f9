#pragma once

// The settings window's page "管理设置": the store's information ("企业资料"), the seven front-desk
// switches ("参数设置") and the help document ("使用帮助").

#include "office/housesettingsservice.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QTabWidget;

namespace cy {

class AppContext;

class HouseSettingsPage : public QWidget
{
    Q_OBJECT

public:
    enum Tab { Empty, StoreTab, SwitchesTab };

    HouseSettingsPage(AppContext &ctx, QWidget *parent = nullptr);

    void showStore();     // 企业资料
    void saveStore();     // 确 定
    void showSwitches();  // 参数设置
    void saveSwitches();  // 确定
    QTabWidget *tabs() const { return m_tabs; }

signals:
    // The store's name was saved: the main window's caption follows.
    void storeNameChanged(const QString &name);
    // 取消 of the switches: the settings window returns to its start page.
    void startPageRequested();

private:
    HouseSettingsService service() const;

    AppContext &m_ctx;
    QString m_helpFile;
    QTabWidget *m_tabs;
    QList<QLineEdit *> m_storeFields;
    QList<SwitchSetting> m_switches;
    QList<QCheckBox *> m_ticks;
};

} // namespace cy
