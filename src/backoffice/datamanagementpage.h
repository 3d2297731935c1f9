#pragma once

// The settings window's page "数据管理": backing the database up, the automatic backup the front
// desk makes on closing, restoring a backup or the copy of the last close, compacting and
// checking, and starting again from the pristine data. The work is DatabaseMaintenance's; the
// page asks, shows progress and tells how it went.

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTabWidget;

namespace cy {

class AppContext;
class DatabaseMaintenance;

class DataManagementPage : public QWidget
{
    Q_OBJECT

public:
    enum Tab { BackupTab, AutoBackupTab, RestoreTab, InitialiseTab, StartTab };

    DataManagementPage(AppContext &ctx, QWidget *parent = nullptr);

    // What the page shows when it opens: the backup tab with the automatic backup setting read.
    void load();

    // The four buttons and the tabs' buttons, as the operator clicks them.
    void showBackup();          // 数据备份
    void backup();              // 备 份
    void saveAutoBackup();      // 确 定 of 自动备份
    void restore();             // 恢 复
    void compact();             // 压缩和修复
    void initialise();          // 数据初始化

    // How a path is chosen; the dialogs by default, a fixed answer in tests.
    using Chooser = std::function<QString(const QString &current)>;
    void setChoosers(Chooser backupFile, Chooser folder, Chooser restoreFile);

signals:
    // The settings window closes (after a backup and after the automatic backup setting).
    void closeRequested();
    // The data was restored: the program starts again.
    void restartRequested();

private:
    DatabaseMaintenance maintenance() const;
    QWidget *buildBackupTab();
    QWidget *buildAutoBackupTab();
    QWidget *buildRestoreTab();
    // Runs a long operation with its progress on the bar; true when it finished.
    bool withProgress(QProgressBar *bar, const std::function<void(const std::function<void(qint64, qint64)> &)> &work);

    AppContext &m_ctx;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_backupPath = nullptr;
    QProgressBar *m_backupProgress = nullptr;
    QCheckBox *m_autoOn = nullptr;
    QLineEdit *m_autoPath = nullptr;
    QLabel *m_serverNote = nullptr;
    QRadioButton *m_lastClose = nullptr;
    QRadioButton *m_chosenFile = nullptr;
    QLineEdit *m_restorePath = nullptr;
    QProgressBar *m_restoreProgress = nullptr;
    Chooser m_chooseBackupFile;
    Chooser m_chooseFolder;
    Chooser m_chooseRestoreFile;
};

} // namespace cy
