// The record page's part on a small shelf of items kept in memory: what the grid shows of each
// kind of value and what its footer sums, the selected record kept across readings, the edit
// form read and written through widgets of every kind, a refusal put on its field, the search
// kept until all are asked for again, the question before a delete, and the export.

#include "fixtures/scriptedmessages.h"
#include "fixtures/spreadsheetreader.h"
#include "fixtures/uihelpers.h"

#include "backoffice/recordpage.h"
#include "core/errors.h"
#include "widgets/footerrow.h"
#include "widgets/optionaldateedit.h"
#include "widgets/spreadsheetexport.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/decimal.h"
#include "core/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace cy;
using cy::test::ScriptedMessages;

namespace {

struct Item
{
    QString code;
    QString name;
    QString kind;
    bool active = false;
    QDate since;
    Decimal price;
};

// The service behind the page: a shelf every instance shares, as rows of a database would be.
struct Shelf
{
    explicit Shelf(Database &) {}
    static QList<Item> &items()
    {
        static QList<Item> all;
        return all;
    }
    QList<Item> list() const { return items(); }
    QList<Item> search(const QString &keyword) const
    {
        QList<Item> out;
        for (const Item &i : items())
            if (i.name.contains(keyword))
                out << i;
        return out;
    }
    void add(const Item &item)
    {
        if (item.name.trimmed().isEmpty())
            throw FieldError(QStringLiteral("名称不能为空。"), QStringLiteral("name"));
        if (!search(item.name).isEmpty())
            throw UserError(QStringLiteral("名称重复。"));
        if (item.code == QLatin1String("down"))
            throw DbError(QStringLiteral("保存失败。"), QStringLiteral("disk I/O error"));
        items() << item;
    }
    void remove(const Item &item) { items().removeIf([&](const Item &i) { return i.code == item.code; }); }
};

Item item(const char *code, const char *name, Decimal price = Decimal(), bool active = false)
{
    return {QString::fromLatin1(code), QString::fromUtf8(name), QStringLiteral("甲"), active, QDate(2024, 3, 1), price};
}

// A page with one widget of each kind and the record page over the shelf.
struct Page
{
    Page() : db(DbConfig::sqlite(QStringLiteral("unused.asp"))), ctx(db, clock, session, messages, AppPaths(folder.path()))
    {
        Shelf::items() = {item("a", "苹果", Decimal::fromRaw(12500), true), item("b", "香蕉", Decimal(3)), item("c", "苹果干")};
        auto *v = new QVBoxLayout(&widget);
        auto *kind = formfields::named<QComboBox>("kind", &widget);
        kind->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        for (QWidget *w : std::initializer_list<QWidget *>{formfields::named<QLineEdit>("code", &widget),
                                                           formfields::named<QLineEdit>("name", &widget), kind,
                                                           formfields::named<QCheckBox>("active", &widget, QStringLiteral("在用")),
                                                           formfields::named<OptionalDateEdit>("since", &widget),
                                                           formfields::named<QDoubleSpinBox>("price", &widget)})
            v->addWidget(w);
        using S = Shelf;
        records = std::make_unique<RecordPage<Item>>(
            ctx, &widget,
            serviceSource<Item, S>(ctx, {.fields = [] {
                                             return QList<RecordField<Item>>{
                                                 field("code", &Item::code),     field("name", &Item::name),
                                                 field("kind", &Item::kind),     field("active", &Item::active),
                                                 field("since", &Item::since),   field("price", &Item::price)};
                                         },
                                         .list = &S::list,
                                         .search = &S::search,
                                         .add = &S::add,
                                         .remove = &S::remove}),
            QList<RecordColumn<Item>>{column("编号", 60, &Item::code).footed(footerLabel("合计：")),
                                      column("名称", 80, &Item::name).footed(footerCount()),
                                      column("在用", 40, &Item::active),
                                      column("起用", 90, &Item::since),
                                      column("单价", 70, &Item::price, true).footed(footerSum(&Item::price))},
            RecordGridLook{"grid", "footer", 24}, [](const Item &i) { return i.code; });
        v->addWidget(records->view());
        v->addWidget(records->footer());
        widget.show();
        records->showAll();
    }
    QString cell(int row, int column) const { return records->view()->model()->index(row, column).data().toString(); }
    QString currentCode() const { return records->current() ? records->current()->code : QString(); }

    QTemporaryDir folder;
    Database db;
    FixedClock clock;
    Session session{Program::BackOffice};
    ScriptedMessages messages;
    AppContext ctx;
    QWidget widget;
    std::unique_ptr<RecordPage<Item>> records;
};

} // namespace

class TestRecordPage : public QObject
{
    Q_OBJECT

private slots:
    // Amounts "0.00" on the right, dates yyyy-MM-dd, flags 是/否; the footer's label, count and sum.
    void gridAndFooter()
    {
        Page p;
        QCOMPARE(p.records->view()->objectName(), QStringLiteral("grid"));
        QCOMPARE(p.records->view()->model()->rowCount(), 3);
        QCOMPARE(p.records->view()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("单价"));
        QCOMPARE((QStringList{p.cell(0, 0), p.cell(0, 2), p.cell(0, 3), p.cell(0, 4), p.cell(1, 2)}),
                 (QStringList{QStringLiteral("a"), QStringLiteral("是"), QStringLiteral("2024-03-01"), QStringLiteral("1.25"),
                              QStringLiteral("否")}));
        QCOMPARE(p.records->view()->model()->index(0, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(p.records->view()->columnWidth(1), 80);
        const FooterRow *f = p.records->footer();
        QCOMPARE((QStringList{f->text(0), f->text(1), f->text(2), f->text(4)}),
                 (QStringList{QStringLiteral("合计："), QStringLiteral("3"), QString(), QStringLiteral("4.25")}));
    }

    // The current record stays current when the grid is read again, wherever its row went; a
    // record that is gone leaves none.
    void selectionKeptAcrossReadings()
    {
        Page p;
        p.records->select(1);
        Shelf::items().prepend(item("0", "梨"));
        p.records->reload();
        QCOMPARE(p.records->currentRow(), 2);
        QCOMPARE(p.currentCode(), QStringLiteral("b"));
        Shelf::items().removeAt(2);
        p.records->reload();
        QCOMPARE(p.currentCode(), QString());
    }

    // A record shown in the form and read back whole, through a line, a list, a tick, an optional
    // date and a number field; an empty date stays empty.
    void formRoundTrip()
    {
        Page p;
        Item i = item("z", "核桃", Decimal::fromRaw(99900), true);
        i.kind = QStringLiteral("乙");
        p.records->load(i);
        const Item back = p.records->typed();
        QCOMPARE((QStringList{back.code, back.name, back.kind}), (QStringList{i.code, i.name, i.kind}));
        QCOMPARE(back.active, true);
        QCOMPARE(back.since, i.since);
        QCOMPARE(back.price, i.price);
        i.since = QDate();
        i.kind = QStringLiteral("丙"); // not in the list: nothing chosen
        p.records->load(i);
        QVERIFY(!p.records->typed().since.isValid());
        QCOMPARE(p.records->typed().kind, QString());
    }

    // Saving: a refusal naming a field is shown with the focus there and nothing read again; a
    // plain refusal and a database failure are shown as such; a save tells its text and shows the
    // new record.
    void savingAndRefusals()
    {
        Page p;
        QVERIFY(QTest::qWaitForWindowActive(&p.widget));
        p.widget.findChild<QLineEdit *>(QStringLiteral("code"))->setFocus();
        p.records->load(item("d", " "));
        QVERIFY(!p.records->save(QStringLiteral("保存成功。")));
        QCOMPARE(p.messages.texts(), QStringList{QStringLiteral("名称不能为空。")});
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("name"));

        p.records->load(item("d", "香蕉"));
        QVERIFY(!p.records->save(QStringLiteral("保存成功。")));
        QCOMPARE(p.messages.last(), QStringLiteral("名称重复。"));
        p.records->load(item("down", "杏"));
        QVERIFY(!p.records->save(QStringLiteral("保存成功。")));
        QCOMPARE(p.messages.shown.last().kind, ScriptedMessages::Shown::Error);
        QVERIFY(p.messages.last().startsWith(QStringLiteral("保存失败。")));
        QCOMPARE(p.records->rows().size(), 3);

        p.records->load(item("d", "杏", Decimal(2)));
        QVERIFY(p.records->save(QStringLiteral("保存成功。")));
        QCOMPARE(p.messages.last(), QStringLiteral("保存成功。"));
        QCOMPARE(p.records->rows().size(), 4);
        QCOMPARE(p.records->footer()->text(4), QStringLiteral("6.25"));
    }

    // A search stays until all are asked for: a reading after a change keeps it.
    void searchKeptUntilAll()
    {
        Page p;
        QVERIFY(p.records->search(QStringLiteral("苹果")));
        QCOMPARE(p.records->rows().size(), 2);
        Shelf::items() << item("e", "苹果酱");
        p.records->refresh();
        QCOMPARE(p.records->rows().size(), 3);
        QVERIFY(p.records->showAll());
        QCOMPARE(p.records->rows().size(), 4);
    }

    // Deleting the current record asks first (No preselected): No keeps it, Yes deletes it and
    // says so.
    void deleteAsksFirst()
    {
        Page p;
        p.records->select(0);
        p.messages.answers << false << true;
        QVERIFY(!p.records->removeCurrent(QStringLiteral("确认要删除该记录吗？"), QStringLiteral("删除成功。")));
        QCOMPARE(p.records->rows().size(), 3);
        QVERIFY(p.records->removeCurrent(QStringLiteral("确认要删除该记录吗？"), QStringLiteral("删除成功。")));
        QCOMPARE(p.messages.texts(), (QStringList{QStringLiteral("确认要删除该记录吗？"), QStringLiteral("确认要删除该记录吗？"),
                                                  QStringLiteral("删除成功。")}));
        QCOMPARE(p.records->rows().size(), 2);
        QCOMPARE(p.cell(0, 0), QStringLiteral("b"));
    }

    // "导出": the titles, the rows and the footer of the grid, amounts as numbers.
    void exportsTheGrid()
    {
        Page p;
        const QString file = p.folder.filePath(QStringLiteral("货架"));
        p.records->exporter().setFileChooser([&] { return file; });
        QVERIFY(p.records->exportGrid());
        QVERIFY(QFile::exists(file + QStringLiteral(".xlsx")));
        QStringList rows;
        QString why;
        QVERIFY2(test::readSpreadsheet(file + QStringLiteral(".xlsx"), &rows, &why), qPrintable(why));
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(0), QStringLiteral("编号,名称,在用,起用,单价"));
        QVERIFY2(rows.at(1).startsWith(QStringLiteral("a,苹果,是,2024-03-01,1.25")), qPrintable(rows.at(1)));
        QVERIFY2(rows.at(4).startsWith(QStringLiteral("合计：,3,")), qPrintable(rows.at(4)));
    }
};

QTEST_MAIN(TestRecordPage)
#include "tst_recordpage.moc"
