// The settings window and its table page driven as the manager would: the page rights, the two
// grids with their footers, filtering and searching, and the windows that add, change and delete
// room types, charging standards and tables, with the field each refusal puts the focus on.

#include "fixtures/scriptedmessages.h"
#include "fixtures/testmain.h"
#include "fixtures/uihelpers.h"

#include "backoffice/datamanagementpage.h"
#include "backoffice/employeepage.h"
#include "backoffice/housesettingspage.h"
#include "backoffice/operatorpage.h"
#include "backoffice/tablesetuppage.h"
#include "backoffice/tformxtsz.h"
#include "ui/tformhygl.h"
#include "backoffice/txtcttj.h"
#include "backoffice/txtctxg.h"
#include "backoffice/txtfwlxform.h"
#include "backoffice/txtfwlxxg.h"
#include "office/databasesetup.h"
#include "widgets/appcontext.h"
#include "widgets/optionaldateedit.h"
#include "sales/openingservice.h"

#include "core/apppaths.h"
#include "core/rights.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTableView>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::ScriptedMessages;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// Fixture that builds a logged-in back-office settings window over its own seeded database.
// Members are constructed in declaration order, so db exists before loggedIn() reads it. paths is
// built after folder, and window is built last from ctx, which refers to every member above it.
struct Settings
{
    // Operator "001" is the default. The clock is fixed so that today() is the same in every run,
    // which the birthday and card-validity checks rely on.
    explicit Settings(const QString &op = QStringLiteral("001"))
        : clock(QDateTime(QDate(2024, 3, 15), QTime(12, 30))), session(loggedIn(op)),
          window(ctx)
    {
        // The window is shown at once so that focus checks and qWaitForWindowActive have a visible
        // window to work on.
        window.show();
    }
    // Called from the initializer list before session itself is built. It only uses db, which is
    // already constructed because it is declared earlier.
    Session loggedIn(const QString &op)
    {
        Session s{Program::BackOffice};
        // The optional result is dereferenced directly, so op must be an operator number the
        // seeded database holds, as "001" and "002" are.
        s.setOperator(*OperatorService(db.db()).findByNumber(op));
        return s;
    }
    // Opens the table page through the window before returning it, so callers get the page the
    // window actually shows.
    TableSetupPage &tablePage()
    {
        window.openPage(TFormxtsz::Tables);
        return *window.tablesPage();
    }
    // Runs a one-value query and converts it to qint64, the type every count comparison in the
    // tests uses.
    qint64 count(const QString &sql, const Params &p = {}) { return Rows::toInt64(db->scalar(sql, p)); }
    // Looks the grid up by object name on each call; the name must belong to a QTableView child of
    // the window.
    QAbstractItemModel *model(const char *grid)
    {
        return window.findChild<QTableView *>(QString::fromLatin1(grid))->model();
    }
    // Display text of one cell, compared as a string even for numeric columns.
    QString cell(const char *grid, int row, int column) { return model(grid)->index(row, column).data().toString(); }
    // Linear scan of one column for an exact match; returns the first matching row, or -1 when no
    // row holds the text.
    int rowOf(const char *grid, const QString &text, int column)
    {
        for (int r = 0; r < model(grid)->rowCount(); ++r)
            if (cell(grid, r, column) == text)
                return r;
        return -1;
    }
    // Makes column 0 of the matching row the view's current index. Page actions such as
    // modifyTable and deleteRoomType then act on that row, exactly as the tests use it.
    void choose(const char *grid, const QString &text, int column)
    {
        window.findChild<QTableView *>(QString::fromLatin1(grid))->setCurrentIndex(model(grid)->index(rowOf(grid, text, column), 0));
    }

    // A fresh seeded database per Settings, so each test starts from the same rows (3 room types,
    // 24 tables, 5 employees, 2 operators).
    TestDb db{Seed::Demo};
    FixedClock clock;
    // This default is replaced by the constructor's loggedIn(op).
    Session session{Program::BackOffice};
    // Records every message text shown and hands out queued answers (messages.answers) to yes/no
    // questions, in order.
    ScriptedMessages messages;
    // Throwaway root for the app's folders; QTemporaryDir deletes it when the fixture is
    // destroyed, so backups never outlive a test.
    QTemporaryDir folder;
    AppPaths paths{folder.path()};
    // Bundles the services that every window and page receives. It must be declared after db,
    // clock, session, messages and paths.
    AppContext ctx{db.db(), clock, session, messages, paths};
    // Built last, from ctx, through the constructor's initializer list.
    TFormxtsz window;
};

// Finds a descendant of w by object name and type; yields null when none matches.
template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

// Types into a field and leaves with Enter; returns the field the focus went to.
QString enterIn(QWidget *window, const char *field, const QString &text)
{
    auto *edit = child<QLineEdit>(window, field);
    // The field gets focus first, so Enter is delivered to it and any focus move starts from this
    // field.
    edit->setFocus();
    edit->setText(text);
    // Enter is the key these forms use to move to the next field.
    QTest::keyClick(edit, Qt::Key_Return);
    // Empty when no widget has focus, for example if the window is not active.
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Picks an item of a pick-only list as the operator does.
void pick(QWidget *window, const char *list, const QString &text)
{
    auto *combo = child<QComboBox>(window, list);
    // findText matches exactly, so the text must equal an item as listed.
    const int i = combo->findText(text);
    // A failed check returns from this helper only, but the test is already marked failed.
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt sends only for user interaction, so it is
    // emitted by hand to trigger the form's reaction.
    emit combo->activated(i);
}

} // namespace

// QtTest test class: each private slot is a test function, and each _data slot feeds rows to the
// slot of the same name without the suffix.
class TestSettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    // Every page button asks for its right; without it the start page stays.
    void pagesNeedTheirRights_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("granted");
        QTest::newRow("manager") << "001" << true;
        // Operator 002 lacks these rights, so every button must refuse.
        QTest::newRow("cashier") << "002" << false;
    }
    void pagesNeedTheirRights()
    {
        QFETCH(QString, op);
        QFETCH(bool, granted);
        Settings s(op);
        // Title and start page are checked before any button is pressed.
        QCOMPARE(s.window.windowTitle(), QStringLiteral("系统设置"));
        QCOMPARE(s.window.currentPage(), TFormxtsz::Start);
        // The label joins a fixed prefix with the logged-in operator's name, differing between the
        // two rows.
        QCOMPARE(child<QLabel>(&s.window, "operator")->text(),
                 QStringLiteral("操作员：") + (granted ? QStringLiteral("系统管理员") : QStringLiteral("收银员小李")));
        // Listed in the order of the page values, so button i is expected to open
        // TFormxtsz::Page(i + 1); for example, i = 0, "pageTables", gives Page(1).
        const char *buttons[] = {"pageTables", "pageMenu", "pageEmployees", "pageMembers",
                                 "pageOperators", "pagePrinters", "pageData", "pageManagement"};
        for (int i = 0; i < 8; ++i) {
            test::click(s.window, buttons[i]);
            // Without the right, each click leaves the window on Start instead of the page.
            QCOMPARE(s.window.currentPage(), granted ? TFormxtsz::Page(i + 1) : TFormxtsz::Start);
        }
        // A refused operator gets one identical message per button, eight in all; the manager gets
        // none.
        QCOMPARE(s.messages.texts(), granted ? QStringList() : QStringList(8, QStringLiteral("你没有该项操作的权限。")));
    }

    // The two grids with their footers; a click on a room type lists its tables; 刷新 lists all
    // tables again on the one last clicked; 查询 finds by number.
    void gridsFilterRefreshAndSearch()
    {
        Settings s;
        TableSetupPage &w = s.tablePage();
        QCOMPARE(w.roomTypeRows().size(), 3);
        // footerText(false, …) reads the room type grid and footerText(true, …) the table grid;
        // column 1 is the row count (3 and 24).
        QCOMPARE(w.footerText(false, 0), QStringLiteral("合计："));
        QCOMPARE(w.footerText(false, 1), QStringLiteral("3"));
        QCOMPARE(s.cell("roomTypeGrid", 1, 1), QStringLiteral("包间"));
        QCOMPARE(s.cell("roomTypeGrid", 1, 3), QStringLiteral("包间最低消费"));
        QCOMPARE(w.tableRows().size(), 24);
        QCOMPARE(w.footerText(true, 0), QStringLiteral("合计："));
        QCOMPARE(w.footerText(true, 1), QStringLiteral("24"));
        // Column 5 of the table footer is a total over the listed tables: 144 over all 24, and 60
        // over the 6 tables of room type row 1 below.
        QCOMPARE(w.footerText(true, 5), QStringLiteral("144"));
        // Row 13 of the table grid belongs to the room type in row 1 of the room grid, so the two
        // grids share their room type names.
        QCOMPARE(s.cell("tableGrid", 13, 2), QStringLiteral("包间"));

        // Clicking room type row 1 narrows the table grid to its 6 tables.
        w.roomTypeClicked(1);
        QCOMPARE(w.tableRows().size(), 6);
        QCOMPARE(w.footerText(true, 5), QStringLiteral("60"));
        w.tableClicked(3);
        // The code is kept rather than the row, because the row number changes when all 24 tables
        // are listed again.
        const QString remembered = w.tableRows()[3].code;
        w.refreshTables();
        QCOMPARE(w.tableRows().size(), 24);
        // After refresh, the current row is found again by that code, so the clicked table stays
        // selected.
        QCOMPARE(w.tableRows()[child<QTableView>(&w, "tableGrid")->currentIndex().row()].code, remembered);

        // The handler is registered before the click because the query dialog runs modally and
        // would block the test. It types "C0" and accepts, leaving the 6 matching tables.
        test::onModal<QDialog>([](QDialog *ask) {
            ask->findChild<QLineEdit *>(QStringLiteral("edit"))->setText(QStringLiteral("C0"));
            ask->accept();
        });
        test::click(w, "findTable");
        QCOMPARE(w.tableRows().size(), 6);
        // A lone quote finds nothing and raises no message, so search text cannot break the query.
        w.searchTables(QStringLiteral("'"));
        QVERIFY(w.tableRows().isEmpty());
        QVERIFY(s.messages.texts().isEmpty());
    }

    // "房间类型添加": each refusal focuses its field; a new standard is offered at once; the
    // window stays open with its values after each save.
    void addRoomTypeWindow()
    {
        Settings s;
        Txtfwlxform w(s.ctx);
        w.show();
        // Focus checks only mean something in the active window, hence the wait.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("房间类型添加"));
        QCOMPARE(enterIn(&w, "name", QStringLiteral("露台")), QStringLiteral("minimum"));
        // Enter moves on even from an empty amount; the refusal comes only when saving.
        QCOMPARE(enterIn(&w, "minimum", QString()), QStringLiteral("standard"));
        test::click(w, "save");
        QCOMPARE(s.messages.last(), QStringLiteral("最低消费金额不能为空。"));
        // The refusal puts the focus back on the field it names.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("minimum"));
        child<QLineEdit>(&w, "minimum")->setText(QStringLiteral("300"));
        test::click(w, "save");
        QCOMPARE(s.messages.last(), QStringLiteral("标准内容不能为空。"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("standard"));

        QCOMPARE(enterIn(&w, "standardName", QStringLiteral("露台包场")), QStringLiteral("standardContent"));
        QCOMPARE(enterIn(&w, "standardContent", QStringLiteral("整场 3000 元")), QStringLiteral("standardAmount"));
        // Set directly rather than typed, so no Enter moves the focus past the amount.
        child<QLineEdit>(&w, "standardAmount")->setText(QStringLiteral("3000"));
        // Saves only the charging standard; the window keeps its values, as the next check shows.
        test::click(w, "saveStandard");
        QCOMPARE(s.messages.last(), QStringLiteral("保存成功。"));
        QCOMPARE(child<QLineEdit>(&w, "standardName")->text(), QStringLiteral("露台包场"));
        // The new standard is already in the list without reopening the window.
        pick(&w, "standard", QStringLiteral("露台包场"));
        test::click(w, "save");
        QCOMPARE(s.messages.last(), QStringLiteral("保存成功。"));
        QVERIFY(w.isVisible());
        // Exactly one room type row must carry the name, the new standard and the minimum stored
        // as Decimal(300).
        QCOMPARE(s.count(QStringLiteral("select count(*) from fwlx where fwlx_mc = :mc and jfbz = :jf and zdxf = :xf"),
                         {{"mc", QStringLiteral("露台")},
                          {"jf", QStringLiteral("露台包场")},
                          {"xf", QVariant::fromValue(Decimal(300))}}),
                 qint64(1));
        // Saved twice: the name is taken now.
        test::click(w, "save");
        // Saving the same values again is refused on the name, and the focus returns to the name
        // field.
        QCOMPARE(s.messages.last(), QStringLiteral("房间的名称已存在请重新录入新名称。"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("name"));
        // The amount field takes whole numbers up to 999 999 only.
        auto *amount = child<QLineEdit>(&w, "standardAmount");
        amount->clear();
        // Typed key by key: "-", ".", and "x" are refused, and the digits 1, 2, 5, 9, 9, 9 are
        // taken until six digits fill the field, so the remaining 9s are dropped, giving 125999.
        QTest::keyClicks(amount, QStringLiteral("-12.5x9999999"));
        QCOMPARE(amount->text(), QStringLiteral("125999"));
    }

    // "餐台添加": the room type brings its minimum consumption and the focus to the number, the
    // waiter the focus to the remark; the employee is the one picked even when two share a name.
    void addTableWindow()
    {
        Settings s;
        // A second employee, number 06, shares a name with an existing one, so only the stored
        // number can show which one was picked.
        s.db->exec(QStringLiteral("insert into ygxx (fwybh, fwyxm) values ('06', :xm)"), {{"xm", QStringLiteral("王芳")}});
        Txtcttj w(s.ctx);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Nothing is chosen yet; the room type refusal comes first and the focus lands on the
        // number field.
        test::click(w, "save");
        QCOMPARE(s.messages.last(), QStringLiteral("房间类型名称不能为空。"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("number"));
        pick(&w, "roomType", QStringLiteral("包间"));
        // Picking the room type copies its minimum consumption (500) into the form.
        QCOMPARE(child<QLineEdit>(&w, "minimum")->text(), QStringLiteral("500"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("number"));
        QCOMPARE(enterIn(&w, "number", QStringLiteral("B07")), QStringLiteral("waiter"));
        test::click(w, "save");
        QCOMPARE(s.messages.last(), QStringLiteral("服务员姓名不能为空。"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("number"));
        auto *waiter = child<QComboBox>(&w, "waiter");
        // Employee 06 is expected last in the list.
        waiter->setCurrentIndex(waiter->count() - 1); // the second 王芳
        emit waiter->activated(waiter->count() - 1);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("remark"));
        // The copied minimum can be overwritten; Enter there moves to the remark.
        QCOMPARE(enterIn(&w, "minimum", QStringLiteral("450")), QStringLiteral("remark"));
        // Enter in seats leaves the focus on the save button.
        QCOMPARE(enterIn(&w, "seats", QStringLiteral("8")), QStringLiteral("save"));
        test::click(w, "save");
        QCOMPARE(s.messages.last(), QStringLiteral("保存成功。"));
        QVERIFY(w.isVisible());
        Rows r = s.db->query(QStringLiteral("select ct_fwybh, ct_fwy, ct_zdxf, ct_rs, ct_zt from ctdw where ct_th = 'B07'"));
        QVERIFY(r.first());
        // "06" rather than the other employee's number proves the pick went by position, not by
        // name.
        QCOMPARE(r.text(0), QStringLiteral("06"));
        QCOMPARE(r.text(1), QStringLiteral("王芳"));
        QCOMPARE(r.decimal(2), Decimal(450));
        QCOMPARE(r.toInt(3), 8);
        // A new table is stored with status "0".
        QCOMPARE(r.text(4), QStringLiteral("0"));
        test::click(w, "save");
        // A second save with the same number is refused, since the window stayed open with B07 in
        // it.
        QCOMPARE(s.messages.last(), QStringLiteral("餐台的台号已存在请重新录入新名称。"));
    }

    // "餐台信息修改" and "房屋类型修改" from the grids: prefilled, closed after a save with the grid
    // read again; a row deleted meanwhile is told and the window stays.
    void modifyWindows()
    {
        Settings s;
        TableSetupPage &w = s.tablePage();
        // Column 1 holds the table number.
        s.choose("tableGrid", QStringLiteral("B02"), 1);
        // The handler runs inside modifyTable's modal dialog: it checks that the room type,
        // number, waiter and seats came from B02, then renumbers it and saves.
        test::onModal<Txtctxg>([&](Txtctxg *e) {
            QCOMPARE(child<QComboBox>(e, "roomType")->currentText(), QStringLiteral("包间"));
            QCOMPARE(child<QLineEdit>(e, "number")->text(), QStringLiteral("B02"));
            QCOMPARE(child<QComboBox>(e, "waiter")->currentText(), QStringLiteral("赵敏"));
            QCOMPARE(child<QLineEdit>(e, "seats")->text(), QStringLiteral("10"));
            child<QLineEdit>(e, "number")->setText(QStringLiteral("B20"));
            child<QLineEdit>(e, "remark")->setText(QStringLiteral("临窗"));
            test::click(e, "save");
        });
        w.modifyTable();
        QCOMPARE(s.messages.last(), QStringLiteral("修改成功。"));
        // Finding B20 with its remark in column 6 shows that the grid was read again after the
        // dialog closed.
        const int row = s.rowOf("tableGrid", QStringLiteral("B20"), 1);
        QVERIFY(row >= 0);
        QCOMPARE(s.cell("tableGrid", row, 6), QStringLiteral("临窗"));

        s.choose("roomTypeGrid", QStringLiteral("雅座"), 1);
        // Deleting the row behind the page's back makes the dialog's save hit a missing record.
        s.db->exec(QStringLiteral("delete from fwlx where fwlx_mc = :mc"), {{"mc", QStringLiteral("雅座")}});
        bool stayed = false;
        test::onModal<Txtfwlxxg>([&](Txtfwlxxg *e) {
            QCOMPARE(child<QLineEdit>(e, "name")->text(), QStringLiteral("雅座"));
            QCOMPARE(child<QComboBox>(e, "standard")->currentText(), QStringLiteral("按菜品计费"));
            test::click(e, "save");
            // Visibility is taken right after the save and before reject, since reject would hide
            // the dialog in any case.
            stayed = e->isVisible();
            // Rejecting ends the modal loop so that modifyRoomType returns to the test.
            e->reject();
        });
        w.modifyRoomType();
        QVERIFY(stayed);
        QCOMPARE(s.messages.last(), QStringLiteral("该记录已被删除，请刷新后重试。"));
    }

    // Deleting a room type with tables asks first; one without tables goes at once; a table in
    // use stays.
    void deleting()
    {
        Settings s;
        TableSetupPage &w = s.tablePage();
        s.choose("roomTypeGrid", QStringLiteral("雅座"), 1);
        // Queued answer: No to the confirmation, so nothing is deleted and the count stays 3.
        s.messages.answers << false;
        w.deleteRoomType();
        QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("确认要删除该记录吗？")});
        QCOMPARE(s.count(QStringLiteral("select count(*) from fwlx")), qint64(3));
        s.messages.clear();
        s.messages.answers << true;
        w.deleteRoomType();
        // With Yes, the delete is still refused because the room type has tables; the refusal
        // follows the question.
        QCOMPARE(s.messages.texts(), (QStringList{QStringLiteral("确认要删除该记录吗？"), QStringLiteral("该房屋类型正在使用，不能删除。")}));

        // A room type with no tables, added behind the page; refreshRoomTypes makes the grid list
        // it as a fourth row.
        s.db->exec(QStringLiteral("insert into fwlx (fwlx_bh, fwlx_mc) values ('T9', :mc)"), {{"mc", QStringLiteral("露台")}});
        w.refreshRoomTypes();
        s.choose("roomTypeGrid", QStringLiteral("露台"), 1);
        s.messages.clear();
        w.deleteRoomType();
        // No answer was queued and only the success message appears, so no confirmation was asked.
        QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("删除成功。")});
        QCOMPARE(w.roomTypeRows().size(), 3);

        // A05 is in use: the refusal comes at once, with no question.
        s.choose("tableGrid", QStringLiteral("A05"), 1);
        s.messages.clear();
        test::click(w, "deleteTable");
        QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("该餐台正在使用，不能删除。")});
        s.choose("tableGrid", QStringLiteral("A04"), 1);
        test::click(w, "deleteTable");
        QCOMPARE(s.messages.last(), QStringLiteral("删除成功。"));
        // A04 is free, so it goes, leaving 23 of the 24 tables.
        QCOMPARE(w.tableRows().size(), 23);
    }

    // The data page: each button's refusal of an empty path, the backup and the setting closing
    // the window, the restore asking first (No preselected) and asking for the restart, the
    // compaction window closing when its work has ended, initialising with its safety copy.
    void dataPage()
    {
        Settings s;
        // The backup and first-data folders and the pristine database file must exist before the
        // page's backup, restore and initialise steps use them.
        QDir().mkpath(s.paths.databak());
        QDir().mkpath(s.paths.firstData());
        DatabaseSetup::writePristineFile(s.paths.pristineDatabase(), QStringLiteral("947"));
        QVERIFY(s.window.openPage(TFormxtsz::Data));
        DataManagementPage *page = s.window.dataPage();
        auto *tabs = child<QTabWidget>(page, "tabs");
        QCOMPARE(tabs->currentIndex(), int(DataManagementPage::BackupTab));
        QCOMPARE(tabs->count(), 5);

        // Empty paths: backup refuses, the autoSettings button switches to the automatic tab, and
        // autoSave refuses in turn; both texts appear in that order.
        test::click(page, "backup");
        test::click(page, "autoSettings");
        QCOMPARE(tabs->currentIndex(), int(DataManagementPage::AutoBackupTab));
        test::click(page, "autoSave");
        QCOMPARE(s.messages.texts(), (QStringList{QStringLiteral("请选择路径。"), QStringLiteral("请选择自动备份的路径再保存。")}));
        QVERIFY(s.window.isVisible());

        // A name typed without ".asp" gets it: the restore's dialog lists only .asp files.
        const QString backup = s.folder.filePath(QStringLiteral("备份.asp"));
        // Replaces the three file dialogs with fixed answers: a backup name with no extension, the
        // automatic folder, and the file to restore from.
        page->setChoosers([&](const QString &) { return s.folder.filePath(QStringLiteral("备份")); },
                          [&](const QString &) { return s.folder.filePath(QStringLiteral("自动")); },
                          [&](const QString &) { return backup; });
        test::click(page, "chooseBackup");
        // The field shows the name with ".asp" added. Separators are normalised so the check also
        // holds where native separators differ.
        QCOMPARE(QDir::fromNativeSeparators(child<QLineEdit>(page, "backupPath")->text()), backup);
        s.messages.clear();
        test::click(page, "backup");
        QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("运行完毕。")});
        // A finished backup leaves the bar at 100 and closes the settings window.
        QCOMPARE(child<QProgressBar>(page, "backupProgress")->value(), 100);
        QVERIFY(!s.window.isVisible());
        QVERIFY(QFile::exists(backup));

        s.window.show();
        child<QCheckBox>(page, "autoOn")->setChecked(true);
        test::click(page, "chooseAuto");
        s.messages.clear();
        test::click(page, "autoSave");
        QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("设置成功。")});
        QVERIFY(!s.window.isVisible());
        // The automatic path is stored with a trailing slash added to the chosen folder, together
        // with the switched-on flag.
        QCOMPARE(s.count(QStringLiteral("select count(*) from zdbf where zd = true and lj = :lj"),
                         {{"lj", s.folder.filePath(QStringLiteral("自动")) + QLatin1Char('/')}}),
                 qint64(1));

        // Restoring: the last close left no copy; then the chosen backup, refused once, then done.
        s.window.show();
        // A04 is deleted after the backup, so its return shows which data a restore brought back.
        s.db->exec(QStringLiteral("delete from ctdw where ct_th = 'A04'"));
        child<QRadioButton>(page, "lastClose")->setChecked(true);
        s.messages.clear();
        test::click(page, "restore");
        // No last-close copy exists in this fixture's folders, so that choice only reports it.
        QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("没有找到上次关闭软件前备份的数据。")});
        child<QRadioButton>(page, "chosenFile")->setChecked(true);
        test::click(page, "chooseRestore");
        s.messages.clear();
        // Two answers for two restore attempts: No to the first, Yes to the second.
        s.messages.answers << false << true;
        test::click(page, "restore");
        // After the refusal, A04 is still gone and no restart is requested.
        QCOMPARE(s.count(QStringLiteral("select count(*) from ctdw where ct_th = 'A04'")), qint64(0));
        QVERIFY(!s.window.restartWanted());
        test::click(page, "restore");
        QCOMPARE(s.messages.texts(), (QStringList{QStringLiteral("将用备份数据替换当前的所有数据，您确认本项操作吗?"),
                                                  QStringLiteral("将用备份数据替换当前的所有数据，您确认本项操作吗?"),
                                                  QStringLiteral("运行完毕，系统已成功恢复，请重新启动。")}));
        // The backup taken before the deletion brings A04 back, and the window asks for a restart
        // and closes.
        QCOMPARE(s.count(QStringLiteral("select count(*) from ctdw where ct_th = 'A04'")), qint64(1));
        QVERIFY(s.window.restartWanted());
        QVERIFY(!s.window.isVisible());

        // Compacting shows the start tab and its window, which closes by itself.
        s.window.show();
        s.messages.clear();
        test::click(page, "compact");
        // Compaction shows the start tab, raises no message, and keeps all 24 tables.
        QCOMPARE(tabs->currentIndex(), int(DataManagementPage::StartTab));
        QCOMPARE(s.messages.texts(), QStringList());
        QCOMPARE(s.count(QStringLiteral("select count(*) from ctdw")), qint64(24));

        // Initialising: No keeps everything; Yes starts again from the pristine data.
        s.messages.answers << false;
        test::click(page, "initialise");
        QCOMPARE(tabs->currentIndex(), int(DataManagementPage::InitialiseTab));
        // Answering No leaves the data as it was while the initialise tab is shown.
        QCOMPARE(s.count(QStringLiteral("select count(*) from ctdw")), qint64(24));
        s.messages.clear();
        s.messages.answers << true;
        test::click(page, "initialise");
        // Yes gives two messages; the last names where the old data was saved.
        QCOMPARE(s.messages.texts().size(), 2);
        QVERIFY(s.messages.last().startsWith(QStringLiteral("数据已初始化，原数据已保存在：")));
        // The pristine data has no tables, and exactly one safety copy matching the pattern lands
        // in the backup folder.
        QCOMPARE(s.count(QStringLiteral("select count(*) from ctdw")), qint64(0));
        QVERIFY(QDir(s.paths.databak()).entryList({QStringLiteral("初始化前-*.asp")}).size() == 1);
    }

    // The employee page: a refusal focuses its field, a save lists the employee, a double-click
    // loads and locks the number, 刷 新 frees and empties it.
    void employeePage()
    {
        Settings s;
        QVERIFY(s.window.openPage(TFormxtsz::Employees));
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        EmployeePage *page = s.window.employeePage();
        // Five employees are seeded.
        QCOMPARE(child<QTableView>(page, "employeeGrid")->model()->rowCount(), 5);
        test::click(page, "save");
        QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("编号不能为空。")});
        // An empty number is refused first, with the focus on the number field.
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(page, "number"));
        child<QLineEdit>(page, "number")->setText(QStringLiteral("06"));
        child<QLineEdit>(page, "name")->setText(QStringLiteral("周杰"));
        // Picking from a list moves the focus onward: sex leads to the ID card and area to grade.
        pick(page, "sex", QStringLiteral("男"));
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(page, "idCard"));
        child<QLineEdit>(page, "idCard")->setText(QStringLiteral("110101199001011234"));
        pick(page, "area", QStringLiteral("雅座"));
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(page, "grade"));
        s.messages.clear();
        test::click(page, "save");
        QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("保存成功。")});
        // The saved employee appears as a sixth row.
        QCOMPARE(page->rows().size(), 6);
        // Row 5 is the new employee; loading a row disables the number field so it cannot be
        // changed.
        page->loadRow(5);
        QVERIFY(!child<QLineEdit>(page, "number")->isEnabled());
        QCOMPARE(child<QComboBox>(page, "area")->currentText(), QStringLiteral("雅座"));
        // Refreshing re-enables the number field and empties it for a new entry.
        test::click(page, "refresh");
        QVERIFY(child<QLineEdit>(page, "number")->isEnabled());
        QVERIFY(child<QLineEdit>(page, "number")->text().isEmpty());
    }

    // An employee without a birthday or pay date keeps them empty when loaded and modified; a
    // date given stays as given, and one emptied with Delete is stored empty.
    void employeeDatesStayEmpty()
    {
        Settings s;
        // Two employees with every field the page needs, but no birthday or pay date.
        const QString area = Rows::toText(s.db->scalar(QStringLiteral("select min(fwlx_bh) from fwlx")));
        s.db->exec(QStringLiteral("update ygxx set sfz = '110101199001011234', fwq = :a, sr = null, gzrq = null "
                                  "where fwybh in ('01', '02')"),
                   {{"a", area}});
        // Only employee 02 gets a birthday; 01 keeps both dates empty.
        s.db->exec(QStringLiteral("update ygxx set sr = :d where fwybh = '02'"), {{"d", QDate(1990, 5, 6)}});
        QVERIFY(s.window.openPage(TFormxtsz::Employees));
        EmployeePage *page = s.window.employeePage();
        auto *birthday = child<OptionalDateEdit>(page, "birthday");
        auto *payDate = child<OptionalDateEdit>(page, "payDate");
        // Before any row is loaded, the birthday shows the fixed clock's today.
        QCOMPARE(birthday->value(), s.clock.today()); // a new employee: today, as the page opens
        // Rows are found by number, so the test does not depend on the grid's order.
        auto load = [&](const QString &number) {
            for (int r = 0; r < page->rows().size(); ++r)
                if (page->rows().at(r).number == number)
                    page->loadRow(r);
        };
        load(QStringLiteral("01"));
        QVERIFY(birthday->isEmpty() && payDate->isEmpty());
        QCOMPARE(birthday->text().trimmed(), QString());
        // Modifying 01 must write both dates back as null, not as today or a default date.
        test::click(page, "modify");
        QCOMPARE(s.messages.last(), QStringLiteral("修改成功。"));
        QCOMPARE(s.count(QStringLiteral("select count(*) from ygxx where fwybh = '01' and sr is null and gzrq is null")), qint64(1));

        load(QStringLiteral("02"));
        QCOMPARE(birthday->value(), QDate(1990, 5, 6));
        QVERIFY(payDate->isEmpty());
        birthday->setFocus();
        // Delete empties a date edit that held a value; the following modify must store that
        // birthday as null.
        QTest::keyClick(birthday, Qt::Key_Delete);
        QVERIFY(birthday->isEmpty());
        test::click(page, "modify");
        QCOMPARE(s.count(QStringLiteral("select count(*) from ygxx where fwybh = '02' and sr is null")), qint64(1));
    }

    // The operator page: loading one operator and then another shows each one's ticks; a change
    // of ticks is saved whole.
    void operatorPage()
    {
        Settings s;
        QVERIFY(s.window.openPage(TFormxtsz::Operators));
        OperatorPage *page = s.window.operatorPage();
        // Two operators are seeded: 001 and 002.
        QCOMPARE(child<QTableView>(page, "operatorGrid")->model()->rowCount(), 2);
        page->loadRow(1); // 002: a cashier who may change prices
        QVERIFY(page->tick(rights::ChangePrice)->isChecked());
        QVERIFY(!page->tick(rights::Operators)->isChecked());
        // Loading operator 0 and then 1 again checks that each load resets the ticks rather than
        // adding to them.
        page->loadRow(0);
        QVERIFY(page->tick(rights::Operators)->isChecked());
        page->loadRow(1);
        page->tick(rights::ChangePrice)->setChecked(false);
        page->tick(rights::SalesReports)->setChecked(true);
        test::click(page, "modify");
        QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("修改成功。")});
        // After the change, exactly one of these two right rows of 002 is granted, so the whole
        // tick set was written back.
        QCOMPARE(s.count(QStringLiteral("select count(*) from passxm where BH = '002' and qx = true and xmbh in ('sy_gj', 'sy_bb')")),
                 qint64(1));
        s.messages.clear();
        // With 002 still loaded, remove deletes it, leaving one operator.
        test::click(page, "remove");
        QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("删除成功。")});
        QCOMPARE(child<QTableView>(page, "operatorGrid")->model()->rowCount(), 1);
    }

    // A refusal naming a field puts the focus on that field, in each page and window of the
    // settings that edits records.
    void refusalsFocusTheirField_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("employee without name") << "employees" << "姓名不能为空。" << "name";
        QTest::newRow("operator passwords differ") << "operators" << "两次录入的密码不一样。" << "password";
        QTest::newRow("operator number taken") << "operators-taken" << "输入的编号重复。" << "number";
        QTest::newRow("room type renamed to nothing") << "modify-roomtype" << "房间类型名称不能为空。" << "name";
        QTest::newRow("standard without name") << "standard" << "标准名称不能为空。" << "standardName";
        QTest::newRow("table renumbered to a taken number") << "modify-table" << "餐台的台号已存在请重新录入新名称。" << "number";
    }
    void refusalsFocusTheirField()
    {
        QFETCH(QString, where);
        QFETCH(QString, text);
        QFETCH(QString, field);
        Settings s;
        // Sets text directly, so no Enter moves the focus before the save.
        auto type = [](QWidget *w, const char *name, const QString &value) { child<QLineEdit>(w, name)->setText(value); };
        // Owns the dialog forms for the three window cases; the pages belong to s.window.
        std::unique_ptr<QDialog> window;
        QWidget *form = nullptr;
        if (where == QLatin1String("employees")) {
            QVERIFY(s.window.openPage(TFormxtsz::Employees));
            form = s.window.employeePage();
            // Only the number is filled in, so the save is refused on the missing name.
            type(form, "number", QStringLiteral("09"));
        } else if (where.startsWith(QLatin1String("operators"))) {
            QVERIFY(s.window.openPage(TFormxtsz::Operators));
            form = s.window.operatorPage();
            const bool taken = where.endsWith(QLatin1String("taken"));
            // "taken" reuses 002 with matching passwords, so the number is refused; otherwise 009
            // with passwords 1 and 2, so the password is refused.
            type(form, "number", taken ? QStringLiteral("002") : QStringLiteral("009"));
            type(form, "name", QStringLiteral("新人"));
            type(form, "password", QStringLiteral("1"));
            type(form, "confirm", taken ? QStringLiteral("1") : QStringLiteral("2"));
        } else if (where == QLatin1String("modify-roomtype")) {
            auto *w = new Txtfwlxxg(s.ctx);
            // Loads room type row 1, then blanks its name with a single space, which counts as
            // empty.
            w->load(s.tablePage().roomTypeRows().value(1));
            type(w, "name", QStringLiteral(" "));
            window.reset(w);
        } else if (where == QLatin1String("standard")) {
            // A fresh add window whose standard name is still empty.
            window = std::make_unique<Txtfwlxform>(s.ctx);
        } else {
            auto *w = new Txtctxg(s.ctx);
            // Loads table row 0 and renumbers it to A02, a number the seed already holds.
            w->load(s.tablePage().tableRows().value(0));
            type(w, "number", QStringLiteral("A02"));
            window.reset(w);
        }
        // For the window cases, the dialog replaces the page as the form to click on.
        if (window)
            form = window.get();
        // The standard has its own save button; the others use "save". The helper returns the name
        // of the field holding focus after the click.
        QCOMPARE(test::focusAfterClicking(form, where == QLatin1String("standard") ? "saveStandard" : "save"), field);
        QCOMPARE(s.messages.last(), text);
    }

    // The management page: a blank store name is refused, a real one is saved and announced once
    // through storeNameChanged, a switch is saved into xmcs, and cancel returns the window to the
    // start page.
    void managementPage()
    {
        Settings s;
        QVERIFY(s.window.openPage(TFormxtsz::Management));
        HouseSettingsPage *page = s.window.housePage();
        // The spy is connected before either save, so it counts only those two.
        QSignalSpy renamed(&s.window, &TFormxtsz::storeNameChanged);
        test::click(page, "showStore");
        child<QLineEdit>(page, "storeName")->setText(QStringLiteral(" "));
        test::click(page, "saveStore");
        child<QLineEdit>(page, "storeName")->setText(QStringLiteral("青樾酒楼"));
        test::click(page, "saveStore");
        QCOMPARE(s.messages.texts(), (QStringList{QStringLiteral("请输入本单位的名称再保存。"), QStringLiteral("修改成功。")}));
        // One emission only: the refused blank name sends nothing.
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(renamed.first().first().toString(), QStringLiteral("青樾酒楼"));

        test::click(page, "showSwitches");
        child<QCheckBox>(page, "switch_autoclick")->setChecked(true);
        s.messages.clear();
        test::click(page, "saveSwitches");
        QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("设置成功。")});
        // The ticked switch is stored in its own row with xs set to true.
        QCOMPARE(s.count(QStringLiteral("select count(*) from xmcs where xmbh = 'autoclick' and xs = true")), qint64(1));
        test::click(page, "cancelSwitches");
        QCOMPARE(s.window.currentPage(), TFormxtsz::Start);
    }

    // The member page: the front desk's member window in its back-office form. A ratio of 0
    // turns into 1 as it is typed; 退出 and a points exchange close the settings window.
    void memberPage()
    {
        Settings s;
        QVERIFY(s.window.openPage(TFormxtsz::Members));
        TFormhygl *page = s.window.memberPage();
        auto *ratio = child<QLineEdit>(page, "perPoint");
        // The text is set rather than typed, yet it reads back as "1" at once, so the correction
        // reacts to any change of the text.
        ratio->setText(QStringLiteral("0"));
        QCOMPARE(ratio->text(), QStringLiteral("1"));
        // A new member's birthday is empty and the card is valid for a year.
        QCOMPARE(child<QDateEdit>(page, "birthday")->text(), QStringLiteral(" "));
        QCOMPARE(child<QDateEdit>(page, "validUntil")->date(), s.clock.today().addYears(1));
        // Closing the points part closes the whole settings window.
        test::click(page, "closePoints");
        QVERIFY(!s.window.isVisible());

        s.window.show();
        QVERIFY(s.window.openPage(TFormxtsz::Members));
        auto *grid = child<QTableView>(page, "pointsGrid");
        // Every cell is searched for card 8001, so the test does not depend on its column; the
        // last matching row wins.
        int row = -1;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (grid->model()->index(r, c).data().toString() == QLatin1String("8001"))
                    row = r;
        QVERIFY(row >= 0);
        // A cell click is emitted by hand on column 0 of that row to select the card.
        emit grid->clicked(grid->model()->index(row, 0));
        child<QLineEdit>(page, "exchange")->setText(QStringLiteral("50"));
        test::click(page, "confirmExchange");
        QVERIFY(!s.window.isVisible());
        // Exactly one exchange row is recorded for card 8001, and the window closes.
        QCOMPARE(s.count(QStringLiteral("select count(*) from hyjfdh where kh = '8001'")), qint64(1));
    }
};

CY_TEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
