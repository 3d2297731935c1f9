/*
 * Builds the settings page for data management: a row of four buttons above a tab widget holding
 * backup, automatic backup, restore, initialise and an empty start tab, with each button wired to
 * a slot that calls DatabaseMaintenance. Every maintenance step runs inside messages().run, and a
 * false return ends the slot there, so later steps and questions are skipped. Paths sit in
 * read-only fields in the system's native separators and are read back with forward slashes. The
 * file and folder dialogs go through replaceable Chooser functions. Long work shows progress
 * through withProgress, and compaction runs on a fresh Database connection inside a Tysform
 * window.
 */
#include "datamanagementpage.h"

#include "tysform.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include "office/databasemaintenance.h"

#include "core/apppaths.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/session.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace cy {

namespace {

// Auto-default is off, so inside a dialog the focused button does not become the default one that
// Enter presses.
QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumSize(96, 32);
    return b;
}

// Read-only, so a path changes only through a choose button or the saved setting, never by typing.
QLineEdit *pathField(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setMinimumWidth(420);
    return e;
}

// Counts in percent, the unit withProgress computes.
QProgressBar *progressBar(const QString &name, QWidget *parent)
{
    auto *p = new QProgressBar(parent);
    p->setObjectName(name);
    p->setRange(0, 100);
    p->setValue(0);
    return p;
}

// Shows a path as the operator's system writes it, and takes one back.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Trims the text and turns native separators back into '/'. On Windows, " C:\bk\a.asp " becomes
// "C:/bk/a.asp".
QString fromField(const QLineEdit *field)
{
    return QDir::fromNativeSeparators(field->text().trimmed());
}

} // namespace

// The tabs are added in the order of the Tab enum (BackupTab 0 through StartTab 4), because
// setCurrentIndex is given enum values. Adding or reordering a tab means changing the enum too.
DataManagementPage::DataManagementPage(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("dataPage"));
    auto *v = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    auto *backupButton = button(QStringLiteral("数据备份"), QStringLiteral("showBackup"), this);
    auto *compactButton = button(QStringLiteral("压缩和修复"), QStringLiteral("compact"), this);
    auto *restoreButton = button(QStringLiteral("数据恢复"), QStringLiteral("showRestore"), this);
    auto *initButton = button(QStringLiteral("数据初始化"), QStringLiteral("initialise"), this);
    for (QPushButton *b : {backupButton, compactButton, restoreButton, initButton}) {
        b->setMinimumSize(120, 40);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    v->addLayout(buttons);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(buildBackupTab(), QStringLiteral("数据备份"));
    m_tabs->addTab(buildAutoBackupTab(), QStringLiteral("自动备份"));
    m_tabs->addTab(buildRestoreTab(), QStringLiteral("数据恢复"));
    auto *initTab = new QWidget(m_tabs);
    initTab->setObjectName(QStringLiteral("initialiseTab"));
    m_tabs->addTab(initTab, QStringLiteral("数据初始化"));
    auto *startTab = new QWidget(m_tabs);
    startTab->setObjectName(QStringLiteral("startTab"));
    // Blank tab that compact() switches to while it works.
    m_tabs->addTab(startTab, QStringLiteral("start"));
    v->addWidget(m_tabs, 1);

    connect(backupButton, &QPushButton::clicked, this, &DataManagementPage::showBackup);
    connect(compactButton, &QPushButton::clicked, this, &DataManagementPage::compact);
    // Restoring only switches tabs. Unlike backup, it reads no setting.
    connect(restoreButton, &QPushButton::clicked, this, [this] { m_tabs->setCurrentIndex(RestoreTab); });
    connect(initButton, &QPushButton::clicked, this, &DataManagementPage::initialise);

    // The defaults open real dialogs, and setChoosers can swap them. A cancelled dialog returns an
    // empty string, which the choose handlers ignore.
    m_chooseBackupFile = [this](const QString &current) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("数据备份"), current, QStringLiteral("数据备份文件 (*.asp)"));
    };
    m_chooseFolder = [this](const QString &current) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("自动备份"), current);
    };
    m_chooseRestoreFile = [this](const QString &current) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("数据恢复"), current, QStringLiteral("数据恢复文件 (*.asp)"));
    };
}

// Replaces all three choosers at once. A chooser that returns an empty string leaves its field
// unchanged.
void DataManagementPage::setChoosers(Chooser backupFile, Chooser folder, Chooser restoreFile)
{
    m_chooseBackupFile = std::move(backupFile);
    m_chooseFolder = std::move(folder);
    m_chooseRestoreFile = std::move(restoreFile);
}

QWidget *DataManagementPage::buildBackupTab()
{
    auto *tab = new QWidget(m_tabs);
    tab->setObjectName(QStringLiteral("backupTab"));
    auto *g = new QGridLayout(tab);
    g->addWidget(new QLabel(QStringLiteral("选择备份数据存放的路径：（硬盘上的一个位置）"), tab), 0, 0, 1, 2);
    m_backupPath = pathField(QStringLiteral("backupPath"), tab);
    g->addWidget(m_backupPath, 1, 0);
    auto *choose = button(QStringLiteral("选择"), QStringLiteral("chooseBackup"), tab);
    g->addWidget(choose, 1, 1);
    m_backupProgress = progressBar(QStringLiteral("backupProgress"), tab);
    g->addWidget(m_backupProgress, 2, 0, 1, 2);
    auto *row = new QHBoxLayout;
    auto *run = button(QStringLiteral("备 份"), QStringLiteral("backup"), tab);
    auto *autoSettings = button(QStringLiteral("自动备份设置"), QStringLiteral("autoSettings"), tab);
    row->addStretch();
    row->addWidget(run);
    row->addWidget(autoSettings);
    g->addLayout(row, 3, 0, 1, 2);
    g->setRowStretch(4, 1);
    g->setColumnStretch(0, 1);
    connect(choose, &QPushButton::clicked, this, [this] {
        QString file = m_chooseBackupFile(fromField(m_backupPath));
        // Cancelled: the field keeps its previous path.
        if (file.isEmpty())
            return;
        // A backup is an .asp file: the restore's dialog lists only those.
        if (QFileInfo(file).suffix().compare(QLatin1String("asp"), Qt::CaseInsensitive) != 0)
            file += QStringLiteral(".asp");
        // "C:/bk/today" becomes "C:/bk/today.asp", while "x.ASP" is kept as it is. The result is
        // then made absolute and shown with native separators.
        m_backupPath->setText(shown(QFileInfo(file).absoluteFilePath()));
    });
    connect(run, &QPushButton::clicked, this, &DataManagementPage::backup);
    connect(autoSettings, &QPushButton::clicked, this, [this] { m_tabs->setCurrentIndex(AutoBackupTab); });
    return tab;
}

QWidget *DataManagementPage::buildAutoBackupTab()
{
    auto *tab = new QWidget(m_tabs);
    tab->setObjectName(QStringLiteral("autoBackupTab"));
    auto *g = new QGridLayout(tab);
    m_autoOn = new QCheckBox(QStringLiteral("每次关闭系统自动备份"), tab);
    m_autoOn->setObjectName(QStringLiteral("autoOn"));
    g->addWidget(m_autoOn, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("设置自动备份数据存放的路径：（硬盘上的一个位置）"), tab), 1, 0, 1, 2);
    m_autoPath = pathField(QStringLiteral("autoPath"), tab);
    g->addWidget(m_autoPath, 2, 0);
    auto *choose = button(QStringLiteral("选择"), QStringLiteral("chooseAuto"), tab);
    g->addWidget(choose, 2, 1);
    m_serverNote = new QLabel(QStringLiteral("服务器数据库请用 cygl backup 定时备份。"), tab);
    m_serverNote->setObjectName(QStringLiteral("serverNote"));
    // Visible only when the database is not a SQLite file. The check runs once, when the tab is
    // built.
    m_serverNote->setVisible(!m_ctx.db().isSqlite());
    g->addWidget(m_serverNote, 3, 0, 1, 2);
    auto *row = new QHBoxLayout;
    auto *ok = button(QStringLiteral("确 定"), QStringLiteral("autoSave"), tab);
    row->addStretch();
    row->addWidget(ok);
    g->addLayout(row, 4, 0, 1, 2);
    g->setRowStretch(5, 1);
    g->setColumnStretch(0, 1);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString folder = m_chooseFolder(fromField(m_autoPath));
        // The folder is stored with a trailing '/', so "D:/auto" shows as "D:\auto\" on Windows.
        if (!folder.isEmpty())
            m_autoPath->setText(shown(QDir(folder).absolutePath() + QLatin1Char('/')));
    });
    connect(ok, &QPushButton::clicked, this, &DataManagementPage::saveAutoBackup);
    return tab;
}

QWidget *DataManagementPage::buildRestoreTab()
{
    auto *tab = new QWidget(m_tabs);
    tab->setObjectName(QStringLiteral("restoreTab"));
    auto *g = new QGridLayout(tab);
    m_lastClose = new QRadioButton(QStringLiteral("选择上次关闭软件前备份的数据"), tab);
    m_lastClose->setObjectName(QStringLiteral("lastClose"));
    m_chosenFile = new QRadioButton(QStringLiteral("选择备份数据存放的路径。（硬盘上的一个位置）"), tab);
    m_chosenFile->setObjectName(QStringLiteral("chosenFile"));
    // Radio buttons under the same parent exclude each other, so restore() reads only m_lastClose
    // to choose the source. Here the chosen-file option starts selected.
    m_chosenFile->setChecked(true);
    g->addWidget(m_lastClose, 0, 0, 1, 2);
    g->addWidget(m_chosenFile, 1, 0, 1, 2);
    m_restorePath = pathField(QStringLiteral("restorePath"), tab);
    g->addWidget(m_restorePath, 2, 0);
    auto *choose = button(QStringLiteral("选择"), QStringLiteral("chooseRestore"), tab);
    g->addWidget(choose, 2, 1);
    m_restoreProgress = progressBar(QStringLiteral("restoreProgress"), tab);
    g->addWidget(m_restoreProgress, 3, 0, 1, 2);
    auto *row = new QHBoxLayout;
    auto *run = button(QStringLiteral("恢 复"), QStringLiteral("restore"), tab);
    row->addStretch();
    row->addWidget(run);
    g->addLayout(row, 4, 0, 1, 2);
    g->setRowStretch(5, 1);
    g->setColumnStretch(0, 1);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString file = m_chooseRestoreFile(fromField(m_restorePath));
        if (!file.isEmpty())
            m_restorePath->setText(shown(QFileInfo(file).absoluteFilePath()));
    });
    connect(run, &QPushButton::clicked, this, &DataManagementPage::restore);
    return tab;
}

// Fetched from the context on every call, so each slot step works with the current service.
DatabaseMaintenance DataManagementPage::maintenance() const
{
    return m_ctx.service<DatabaseMaintenance>();
}

void DataManagementPage::load()
{
    showBackup();
}

// Also the page's starting view: it rereads the automatic backup setting each time, so the tick
// and folder match what is stored.
void DataManagementPage::showBackup()
{
    // A setting that cannot be read leaves the tick and the path as they are.
    m_ctx.messages().run([&] {
        const DatabaseMaintenance::AutoBackup a = maintenance().autoBackup();
        m_autoOn->setChecked(a.on);
        m_autoPath->setText(shown(a.folder));
    });
    m_tabs->setCurrentIndex(BackupTab);
}

// The bar is reset to 0 first. The callback turns done/total into a percent with the product taken
// in 64 bits: 3 of 8 gives 300/8 = 37, and a total of 0 shows 100. processEvents leaves out user
// input, so the bar repaints but no click can start a second operation mid-work. At the end the
// bar reads 100 on success and 0 on failure.
bool DataManagementPage::withProgress(QProgressBar *bar,
                                      const std::function<void(const std::function<void(qint64, qint64)> &)> &work)
{
    bar->setValue(0);
    const bool done = m_ctx.messages().run([&] {
        work([bar](qint64 doneSoFar, qint64 total) {
            bar->setValue(total > 0 ? int(doneSoFar * 100 / total) : 100);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    bar->setValue(done ? 100 : 0);
    return done;
}

// The settings window is asked to close only after the backup succeeded. On failure the page stays
// open with the bar back at 0.
void DataManagementPage::backup()
{
    const QString file = fromField(m_backupPath);
    if (!withProgress(m_backupProgress, [&](const auto &progress) { maintenance().backup(file, progress); }))
        return;
    m_ctx.messages().info(QStringLiteral("运行完毕。"));
    emit closeRequested();
}

// After saving, the field is refilled from the stored setting, so it shows the folder as
// maintenance kept it rather than as typed.
void DataManagementPage::saveAutoBackup()
{
    if (!m_ctx.messages().run([&] { maintenance().setAutoBackup({m_autoOn->isChecked(), fromField(m_autoPath)}); }))
        return;
    m_autoPath->setText(shown(maintenance().autoBackup().folder));
    m_ctx.messages().info(QStringLiteral("设置成功。"));
    emit closeRequested();
}

// The source is the last-close copy when that option is checked, and otherwise the chosen field.
// The right and the file are both checked before the confirmation, whose default answer is no.
// After success the program is asked to restart instead of merely closing the window.
void DataManagementPage::restore()
{
    const QString source = m_lastClose->isChecked() ? maintenance().lastCloseCopy() : fromField(m_restorePath);
    // Checked before the question, so nothing is asked about a file that cannot be used.
    if (!m_ctx.messages().run([&] {
            maintenance().requireRight();
            maintenance().checkBackup(source);
        }))
        return;
    if (!m_ctx.messages().question(QStringLiteral("将用备份数据替换当前的所有数据，您确认本项操作吗?"), false))
        return;
    if (!withProgress(m_restoreProgress, [&](const auto &progress) { maintenance().restore(source, progress); }))
        return;
    m_ctx.messages().info(QStringLiteral("运行完毕，系统已成功恢复，请重新启动。"));
    emit restartRequested();
}

// Needs the right first. If the automatic backup setting cannot be read, a keeps its default and
// the folder check uses that value.
void DataManagementPage::compact()
{
    if (!m_ctx.messages().run([&] { maintenance().requireRight(); }))
        return;
    m_tabs->setCurrentIndex(StartTab);
    DatabaseMaintenance::AutoBackup a;
    m_ctx.messages().run([&] { a = maintenance().autoBackup(); });
    // More than 100 backups in the automatic folder: the operator is told and the folder is
    // opened, but compaction still goes on.
    if (a.on && DatabaseMaintenance::backupCount(a.folder) > 100) {
        m_ctx.messages().info(QStringLiteral("软件自动备份目录的文件过多，为了节省空间请删除以前的备份。"));
        QDesktopServices::openUrl(QUrl::fromLocalFile(a.folder));
    }
    // The work runs on a connection of its own on the window's thread, so the window paints.
    const DbConfig config = m_ctx.db().config();
    const AppPaths &paths = m_ctx.paths();
    const Clock &clock = m_ctx.clock();
    const Session &session = m_ctx.session();
    // config is copied, while paths, clock and session are captured by reference. That holds
    // because exec() blocks until the work ends, so they outlive the lambda. Any error is kept by
    // the window and shown after it closes.
    Tysform window(
        [config, &paths, &clock, &session] {
            Database own(config);
            own.open();
            DatabaseMaintenance(own, paths, clock, session).compact();
        },
        m_ctx.paths().text() + QStringLiteral("/qycylogo.jpg"), this);
    window.exec();
    if (window.failure())
        m_ctx.messages().show(window.failure());
}

// Needs the right and a confirmation whose default is no. initialise() returns where the old data
// was saved, and that path is shown to the operator in native separators.
void DataManagementPage::initialise()
{
    if (!m_ctx.messages().run([&] { maintenance().requireRight(); }))
        return;
    m_tabs->setCurrentIndex(InitialiseTab);
    if (!m_ctx.messages().question(QStringLiteral("将要清空当前的所有数据，您确认本项操作吗?"), false))
        return;
    QString safety;
    if (!m_ctx.messages().run([&] { safety = maintenance().initialise(); }))
        return;
    m_ctx.messages().info(QStringLiteral("数据已初始化，原数据已保存在：%1").arg(shown(safety)));
}

} // namespace cy
