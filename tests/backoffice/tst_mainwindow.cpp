// The back office's main window driven as the manager would, on the demonstration restaurant:
// the house with its counters and tabs, filters and searches, the refresh that follows other
// tills, the selected table's lines and group, the order-lines window, the skin, the rights of
// the report button and leaving.

#include "fixtures/scriptedmessages.h"
#include "fixtures/statementwatch.h"
#include "fixtures/testmain.h"
#include "fixtures/uihelpers.h"

#include "backoffice/tableicons.h"
#include "backoffice/tmainform.h"
#include "backoffice/tyybbform.h"
#include "ui/tformddjl.h"
#include "print/recordingprintdevice.h"
#include "widgets/reportpreview.h"
#include "office/tablesetupservice.h"
#include "sales/openingservice.h"
#include "widgets/appcontext.h"
#include "widgets/footerrow.h"
#include "widgets/notefile.h"
#include "widgets/themes.h"
#include "widgets/tjsbform.h"

#include "core/apppaths.h"
#include "core/lookups.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace cy;
using cy::test::ScriptedMessages;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

// The back office on the demonstration restaurant at 2024-03-15 12:30: 24 tables, A02, B01 and
// C03 with dishes, A05 open, B03 reserved for tonight.
struct Office
{
    explicit Office(const QString &op = QStringLiteral("001"))
        : clock(QDateTime(QDate(2024, 3, 15), QTime(12, 30))), paths(dir.path())
    {
        QDir().mkpath(paths.text());
        session.setOperator(*OperatorService(db.db()).findByNumber(op));
    }
    Tmainform &window()
    {
        if (!w) {
            w = std::make_unique<Tmainform>(ctx);
            w->show();
            w->start();
        }
        return *w;
    }
    template<typename T>
    T *find(const char *name) { return window().findChild<T *>(QString::fromLatin1(name)); }
    QString text(const char *label) { return find<QLabel>(label)->text(); }
    QStringList icons()
    {
        QStringList out;
        auto *view = find<QListWidget>("overview");
        for (int i = 0; i < view->count(); ++i)
            out << view->item(i)->text();
        return out;
    }
    QListWidgetItem *icon(const QString &number)
    {
        auto *view = find<QListWidget>("overview");
        for (int i = 0; i < view->count(); ++i)
            if (view->item(i)->text() == number)
                return view->item(i);
        return nullptr;
    }
    QString jm() { return QSettings(paths.text() + QStringLiteral("/jmsz.ini"), QSettings::IniFormat).value("jmsz/jm").toString(); }

    QTemporaryDir dir;
    TestDb db{Seed::Demo};
    FixedClock clock;
    AppPaths paths;
    Session session{Program::BackOffice};
    ScriptedMessages messages;
    AppContext ctx{db.db(), clock, session, messages, paths};
    std::unique_ptr<Tmainform> w;
};

qint64 iconKey(const QIcon &icon)
{
    return icon.isNull() ? 0 : icon.cacheKey();
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void showsTheHouse()
    {
        Office o;
        o.db->exec(QStringLiteral("update ctdw set ct_zt = 'x' where ct_th = 'C06'"));
        o.window();
        QCOMPARE(o.icons().size(), 24);
        auto *tabs = o.find<QTabBar>("tabs");
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(0), QStringLiteral("全 部"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("大厅"));
        QCOMPARE(tabs->tabText(3), QStringLiteral("雅座"));
        const QStringList counters = {o.text("countTotal"), o.text("count0"), o.text("count1"),
                                      o.text("count2"),     o.text("count3"), o.text("count4")};
        QCOMPARE(counters, (QStringList{"24", "18", "1", "1", "3", "0"}));
        QCOMPARE(o.text("roomType"), QStringLiteral("所属类型"));
        // Each icon carries the picture of its status; an unknown status has none.
        QCOMPARE(iconKey(o.icon(QStringLiteral("B03"))->icon()), iconKey(tableicons::forStatus(QStringLiteral("1"))));
        QCOMPARE(iconKey(o.icon(QStringLiteral("A02"))->icon()), iconKey(tableicons::forStatus(QStringLiteral("3"))));
        QVERIFY(o.icon(QStringLiteral("C06"))->icon().isNull());
        QVERIFY(!o.find<QWidget>("groupPanel")->isVisible());
    }

    // A room type's tab, its idle tables, then a search: the filters then work on every table.
    void tabsFiltersAndSearch()
    {
        Office o;
        Tmainform &w = o.window();
        auto *tabs = o.find<QTabBar>("tabs");
        tabs->setCurrentIndex(2);
        QCOMPARE(o.icons(), (QStringList{"B01", "B02", "B03", "B04", "B05", "B06"}));
        QCOMPARE(o.text("roomType"), QStringLiteral("包间"));
        QCOMPARE(o.text("roomTotal"), QStringLiteral("6"));
        QCOMPARE(o.text("roomIdle"), QStringLiteral("4"));
        QCOMPARE(o.text("roomReserved"), QStringLiteral("1"));
        w.filterStatus(TableState::Idle);
        QCOMPARE(o.icons(), (QStringList{"B02", "B04", "B05", "B06"}));

        w.searchTables(QStringLiteral("A1"));
        QCOMPARE(o.icons(), (QStringList{"A10", "A11", "A12"}));
        QCOMPARE(tabs->currentIndex(), 0);
        w.filterStatus(TableState::Ordering);
        QCOMPARE(o.icons(), (QStringList{"A02", "B01", "C03"}));
        for (const QString &nothing : {QStringLiteral("Z"), QStringLiteral("A'1")}) {
            w.searchTables(nothing);
            QVERIFY(o.icons().isEmpty());
        }
        // A click on 全 部, chosen already since the search: every table, and the bar says
        // nothing of a room type.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QCOMPARE(o.icons().size(), 24);
        QCOMPARE(o.text("roomType"), QString());
        QCOMPARE(o.text("roomTotal"), QString());
    }

    // The 10-second refresh follows the other tills and keeps what the manager chose; 刷新显示
    // shows the chosen tab's tables again. Nothing of the window's own set-up is redone.
    void refreshFollowsOtherTills()
    {
        Office o;
        Tmainform &w = o.window();
        w.setWindowState(Qt::WindowNoState);
        w.resize(1000, 700);
        const QString sheet = w.styleSheet();
        QSettings(o.paths.text() + QStringLiteral("/jmsz.ini"), QSettings::IniFormat).setValue("jmsz/jm", 3);
        auto *tabs = o.find<QTabBar>("tabs");
        tabs->setCurrentIndex(1);
        w.filterStatus(TableState::Idle);
        QVERIFY(o.icons().contains(QStringLiteral("A01")));
        QSignalSpy tabChanges(tabs, &QTabBar::currentChanged);

        auto other = o.db.openSecond();
        OpeningService(*other, o.clock, o.session).open({QStringLiteral("A01"), QStringLiteral("2"), QStringLiteral("0"), {}, {}, {}, {}});
        // On a server the change shows once the server's notice of the commit has arrived.
        QTRY_VERIFY_WITH_TIMEOUT((w.tick(), !o.icons().contains(QStringLiteral("A01"))), 5000);
        QCOMPARE(o.text("count2"), QStringLiteral("2"));
        QCOMPARE(o.text("roomIdle"), QStringLiteral("9"));
        QCOMPARE(tabChanges.count(), 0);
        QVERIFY(!w.isMaximized());
        QCOMPARE(w.size(), QSize(1000, 700));
        QCOMPARE(w.styleSheet(), sheet);

        // Nothing changed: the refresh reads no table.
        {
            test::CountStatements watch(o.db.db());
            w.tick();
            QVERIFY2(watch.texts.filter(QStringLiteral("ctdw")).isEmpty(), qPrintable(watch.texts.join('\n')));
        }
        // Another till's transaction open on this connection: the timers leave it alone.
        {
            Transaction tx(o.db.db());
            test::CountStatements watch(o.db.db());
            w.tick();
            w.postProfit();
            QCOMPARE(watch.count, 0);
        }

        w.refreshDisplay();
        QCOMPARE(o.icons().size(), 12);
        QCOMPARE(iconKey(o.icon(QStringLiteral("A01"))->icon()), iconKey(tableicons::forStatus(QStringLiteral("2"))));
    }

    // A room type added or renamed in the settings shows as a tab at the next refresh; the chosen
    // tab stays chosen.
    void tabsFollowTheRoomTypes()
    {
        Office o;
        Tmainform &w = o.window();
        auto *tabs = o.find<QTabBar>("tabs");
        tabs->setCurrentIndex(2);
        TableSetupService s(o.db.db(), o.clock, o.session);
        const QString terrace = s.addRoomType({QStringLiteral("露台"), 0, QStringLiteral("按菜品计费")});
        s.addTable({terrace, QStringLiteral("D01"), QStringLiteral("01"), QStringLiteral("张丽"), 0, QString(), 4});
        const QString rooms = Rows::toText(o.db->scalar(QStringLiteral("select fwlx_bh from fwlx where fwlx_mc = '包间'")));
        s.modifyRoomType(rooms, {QStringLiteral("雅间"), 500, QStringLiteral("包间最低消费")});
        w.tick();
        QCOMPARE(tabs->count(), 5);
        QCOMPARE(tabs->tabText(4), QStringLiteral("露台"));
        QCOMPARE(tabs->currentIndex(), 2);
        QCOMPARE(o.text("roomType"), QStringLiteral("雅间"));
        QCOMPARE(o.text("countTotal"), QStringLiteral("25"));
        tabs->setCurrentIndex(4);
        QCOMPARE(o.icons(), QStringList{QStringLiteral("D01")});
    }

    // The selected table's lines with their footer, and its joined group when it has one.
    void selectedTableLinesAndGroup()
    {
        Office o;
        OpeningService(o.db.db(), o.clock, o.session)
            .open({QStringLiteral("A07"), QStringLiteral("6"), QStringLiteral("0"), {}, {}, {}, {QStringLiteral("A08"), QStringLiteral("A09")}});
        Tmainform &w = o.window();
        w.selectTable(QStringLiteral("B01"));
        QCOMPARE(o.find<QTableView>("lines")->model()->rowCount(), 7);
        auto *footer = o.find<FooterRow>("linesFooter");
        QCOMPARE(footer->text(0), QStringLiteral("合计："));
        QCOMPARE(footer->text(2), QStringLiteral("7"));
        QCOMPARE(footer->text(6), QStringLiteral("12"));
        QCOMPARE(footer->text(10), QStringLiteral("350.00"));
        QVERIFY(!o.find<QWidget>("groupPanel")->isVisible());

        w.selectTable(QStringLiteral("A08"));
        QVERIFY(o.find<QWidget>("groupPanel")->isVisible());
        auto *tree = o.find<QTreeWidget>("group");
        QTreeWidgetItem *root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("A07主台"));
        // Read in the order the records were written (A09, then A08), shown the other way round.
        QCOMPARE(root->childCount(), 2);
        QCOMPARE(root->child(0)->text(0), QStringLiteral("A08"));
        QCOMPARE(root->child(1)->text(0), QStringLiteral("A09"));
        QVERIFY(root->isExpanded());
        QCOMPARE(root->icon(0).cacheKey(), tableicons::treeImage(0).cacheKey());
        QCOMPARE(root->child(0)->icon(0).cacheKey(), tableicons::treeImage(1).cacheKey());
        QCOMPARE(o.find<QTableView>("lines")->model()->rowCount(), 0);
        QCOMPARE(footer->text(10), QStringLiteral("0.00"));

        w.selectTable(QStringLiteral("A01"));
        QVERIFY(!o.find<QWidget>("groupPanel")->isVisible());
    }

    // The order-lines window in its back-office form: only 退出, no 全选, and ticks that stay in
    // the window; without a selected table its label keeps "主单台号" and it shows no lines.
    void orderRecordTicksStayInTheWindow()
    {
        Office o;
        Tmainform &w = o.window();
        auto ticks = [&] {
            return Rows::toInt64(o.db->scalar(QStringLiteral("select count(*) from dcqrjl where zt = true")));
        };
        o.db->exec(QStringLiteral("update dcqrjl set sc_qr = false where ct_th = 'B01' and cd_mc = :mc"), {{"mc", QStringLiteral("拍黄瓜")}});
        bool checked = false;
        test::onModal<TFormddjl>([&](TFormddjl *d) {
            QCOMPARE(d->findChild<QLabel *>(QStringLiteral("tableLabel"))->text(), QStringLiteral("主单台号"));
            QVERIFY(d->lines().isEmpty());
            checked = true;
            d->reject();
        });
        w.openOrderRecord();
        QVERIFY(checked);

        w.selectTable(QStringLiteral("B01"));
        checked = false;
        test::onModal<TFormddjl>([&](TFormddjl *d) {
            QCOMPARE(d->table(), QStringLiteral("B01"));
            QVERIFY(!d->findChild<QCheckBox *>(QStringLiteral("selectAll")));
            QVERIFY(!d->findChild<QPushButton *>(QStringLiteral("confirm")));
            QVERIFY(d->findChild<QPushButton *>(QStringLiteral("exit")));
            auto *grid = d->findChild<QTableView *>(QStringLiteral("grid"));
            // A click on the unconfirmed line ticks it here; confirmed lines never tick.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 3)).center());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 3)).center());
            QVERIFY(d->lines().at(0).ticked);
            QVERIFY(!d->lines().at(1).ticked);
            d->tickAll(false);
            QVERIFY(!d->lines().at(0).ticked);
            d->tickAll(true);
            d->refresh();
            QVERIFY(d->lines().at(0).ticked);
            QCOMPARE(ticks(), qint64(0));
            checked = true;
            d->reject();
        });
        o.find<QTableView>("lines")->doubleClicked(QModelIndex());
        QVERIFY(checked);
        QCOMPARE(ticks(), qint64(0));
    }

    // The skin: read once at the start (a missing or wrong value gives the first), chosen from
    // the picture's menu and written at once.
    void skin_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("none stored") << "" << 0;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("out of range") << "7" << 0;
        QTest::newRow("third") << "2" << 2;
    }
    void skin()
    {
        QFETCH(QString, stored);
        QFETCH(int, shown);
        Office o;
        if (!stored.isEmpty())
            QSettings(o.paths.text() + QStringLiteral("/jmsz.ini"), QSettings::IniFormat).setValue("jmsz/jm", stored);
        Tmainform &w = o.window();
        QCOMPARE(w.styleSheet(), themes::styleSheet(shown));
        QCOMPARE(o.icons().size(), 24);
        w.setSkin(4);
        QCOMPARE(w.styleSheet(), themes::styleSheet(4));
        QCOMPARE(o.jm(), QStringLiteral("4"));
    }

    void reportsNeedTheirRight_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("opens");
        QTest::newRow("manager") << "001" << true;
        QTest::newRow("cashier") << "002" << false;
    }
    void reportsNeedTheirRight()
    {
        QFETCH(QString, op);
        QFETCH(bool, opens);
        Office o(op);
        bool opened = false;
        if (opens)
            test::onModal<Tyybbform>([&](Tyybbform *r) {
                QCOMPARE(r->windowTitle(), QStringLiteral("营业报表"));
                opened = true;
                r->reject();
            });
        test::click(o.window(), "reports");
        QCOMPARE(opened, opens);
        QCOMPARE(o.messages.texts(), opens ? QStringList() : QStringList{QStringLiteral("你没有该项操作的权限。")});
    }

    // The report window opened from here prints: its preview gets the printers of the main
    // window, and "打印" reaches the printer chosen in its dialog.
    void reportsPrintFromTheMainWindow()
    {
        Office o;
        QDir().mkpath(o.paths.reports());
        for (const QString &f : QDir(QStringLiteral(QYCY_REPORTS_DIR)).entryList({QStringLiteral("*.json")}))
            QFile::copy(QStringLiteral(QYCY_REPORTS_DIR "/") + f, o.paths.reports() + QLatin1Char('/') + f);
        auto printed = std::make_shared<int>(0);
        struct Counting : RecordingPrintDevice
        {
            explicit Counting(std::shared_ptr<int> n) : m_n(std::move(n)) {}
            ~Counting() override { *m_n += int(documents().size()); }
            std::shared_ptr<int> m_n;
        };
        o.ctx.setPrintDevices([printed] { return std::make_unique<Counting>(printed); });
        bool enabled = false;
        test::onModal<Tyybbform>([&](Tyybbform *r) {
            test::onModal<ReportPreview>([&](ReportPreview *preview) {
                enabled = preview->findChild<QPushButton *>(QStringLiteral("print"))->isEnabled();
                test::onModal<QInputDialog>([](QInputDialog *d) { d->accept(); });
                test::click(preview, "print");
                preview->accept();
            });
            test::click(r, "bills");
            r->query();
            r->print();
            r->reject();
        });
        test::click(o.window(), "reports");
        QVERIFY(enabled);
        QCOMPARE(*printed, 1);
    }

    void notepadOpensTheSharedNote()
    {
        Office o;
        NoteFile note(o.paths.text() + QStringLiteral("/note.txt"));
        QString error;
        QVERIFY(note.save(QStringLiteral("前台写的"), error));
        bool opened = false;
        test::onModal<Tjsbform>([&](Tjsbform *n) {
            opened = true;
            QCOMPARE(n->windowTitle(), QStringLiteral("记事本"));
            QCOMPARE(n->editor()->toPlainText(), QStringLiteral("前台写的"));
            n->editor()->appendPlainText(QStringLiteral("后台写的"));
            n->reject();
        });
        test::click(o.window(), "notepad");
        QVERIFY(opened);
        QString text;
        QCOMPARE(NoteFile(o.paths.text() + QStringLiteral("/note.txt")).load(text, error), NoteFile::Read::Loaded);
        QCOMPARE(text, QStringLiteral("前台写的\n后台写的"));
    }

    void panelsCloseAndComeBack()
    {
        Office o;
        o.window();
        test::click(o.window(), "statusPanelClose");
        test::click(o.window(), "linesPanelClose");
        QVERIFY(!o.find<QWidget>("statusPanel")->isVisible());
        QVERIFY(!o.find<QWidget>("linesPanel")->isVisible());
        test::click(o.window(), "showPanels");
        QVERIFY(o.find<QWidget>("statusPanel")->isVisible());
        QVERIFY(o.find<QWidget>("linesPanel")->isVisible());
    }

    void leavingAsksFirst()
    {
        Office o;
        o.window();
        o.messages.answers << false << true;
        o.window().close();
        QVERIFY(o.window().isVisible());
        o.window().close();
        QVERIFY(!o.window().isVisible());
        QCOMPARE(o.messages.texts(), QStringList(2, QStringLiteral("您确认要退出本系统吗?")));
    }
};

CY_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
