// Photographs the programs' windows offscreen on a fresh demonstration database, for the README
// and for looking at what was built. Usage: screenshots <output folder> <program folder>

#include "backoffice/tcdxgform.h"
#include "backoffice/tdenglu.h"
#include "backoffice/datamanagementpage.h"
#include "backoffice/housesettingspage.h"
#include "backoffice/operatorpage.h"
#include "backoffice/menusetuppage.h"
#include "backoffice/tablesetuppage.h"
#include "backoffice/tformxtsz.h"
#include "backoffice/finance/cashbankpage.h"
#include "backoffice/finance/cashjournalpage.h"
#include "backoffice/finance/settlementpage.h"
#include "backoffice/finance/tckform.h"
#include "backoffice/finance/tcwformyfk.h"
#include "backoffice/finance/tformcwgl.h"
#include "backoffice/finance/txjyhzhform.h"
#include "backoffice/finance/tyhzzform.h"
#include "office/bankaccountservice.h"
#include "office/incomeexpenseservice.h"
#include "backoffice/tyybbform.h"
#include "backoffice/tysform.h"
#include "backoffice/tmainform.h"
#include "backoffice/tformzzbm.h"
#include "backoffice/tsplace.h"
#include "backoffice/txtcdtj.h"
#include "backoffice/txtcttj.h"
#include "backoffice/txtctxg.h"
#include "backoffice/txtfwlxform.h"
#include "backoffice/txtfwlxxg.h"
#include "frontdesk/tformcdwg.h"
#include "frontdesk/tformctwgsz.h"
#include "ui/tformddjl.h"
#include "ui/tformhygl.h"
#include "frontdesk/tformjbgl.h"
#include "frontdesk/tformxtgn.h"
#include "frontdesk/tformyd.h"
#include "frontdesk/tformydkd.h"
#include "frontdesk/tformydxg.h"
#include "frontdesk/tformzhdy.h"
#include "frontdesk/tydgl.h"
#include "frontdesk/tformbt.h"
#include "frontdesk/tformccd.h"
#include "frontdesk/tformft.h"
#include "frontdesk/tformht.h"
#include "frontdesk/tformzhdy.h"
#include "frontdesk/tformzt.h"
#include "frontdesk/ttcgl.h"
#include "frontdesk/ttcyyform.h"
#include "frontdesk/txgdj.h"
#include "frontdesk/tzhnrform.h"
#include "ui/tprintset.h"
#include "frontdesk/tdlform.h"
#include "frontdesk/tformghqx.h"
#include "frontdesk/tformsjjp.h"
#include "frontdesk/tqtyyform.h"
#include "frontdesk/tsyjzgl.h"
#include "frontdesk/tformzk.h"
#include "print/pdfprintdevice.h"
#include "report/report.h"
#include "report/reportoutput.h"
#include "widgets/reportpreview.h"
#include "systemprint/qtprintdevice.h"
#include "widgets/appcontext.h"
#include "widgets/tjsfsform.h"
#include "print/recordingprintdevice.h"
#include "sales/billprinter.h"
#include "sales/kitchenticketprinter.h"
#include "sales/printersettingsservice.h"
#include "sales/openingservice.h"
#include "sales/reservationservice.h"
#include "office/databasesetup.h"
#include "office/demodata.h"
#include "widgets/messages.h"
#include "widgets/programstart.h"
#include "widgets/tformsp.h"
#include "widgets/tjsbform.h"
#include "widgets/tupdatekl.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/operatorservice.h"
#include "core/session.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// Message boxes for unattended runs: information and errors are dropped and every question is
// answered no, so no window waits on a user and any step that asks first is declined.
class SilentMessages : public cy::Messages
{
public:
    void info(const QString &) override {}
    bool question(const QString &, bool, Icon) override { return false; }
    void error(const QString &) override {}
};

// The output folder, set in main before the first picture is taken.
QDir g_out;

// Shows the widget, lets pending layout and paint events run, renders it to name.png in the output
// folder, prints the path and hides it again, so each later picture of the same window starts from
// a fresh show. The save's result is not checked.
void shoot(QWidget &w, const QString &name)
{
    w.show();
    QApplication::processEvents();
    w.grab().save(g_out.filePath(name + QStringLiteral(".png")));
    std::printf("%s\n", qPrintable(g_out.filePath(name + QStringLiteral(".png"))));
    w.hide();
}

// The finance window with a bank account, a few movements, an income and an expense.
void shootFinance(cy::AppContext &ctx, QWidget *parent)
{
    // Movements for the cash and bank pages: a bank account named 工商银行, a deposit of 2000 and a
    // move of 500 naming the cash account and the new account.
    cy::BankAccountService accounts = ctx.service<cy::BankAccountService>();
    accounts.refreshCashAccount();
    accounts.create(QStringLiteral("工商银行"), QStringLiteral("10000"), QStringLiteral("基本户"));
    accounts.deposit({QStringLiteral("现金"), QStringLiteral("2000"), QStringLiteral("001"), QStringLiteral("备用金")});
    accounts.transfer({QStringLiteral("现金"), QStringLiteral("工商银行"), QStringLiteral("500"), QStringLiteral("001"), QStringLiteral("存款")});
    cy::IncomeExpenseService ledger = ctx.service<cy::IncomeExpenseService>();
    const QDate today = ctx.clock().today();
    // One income and one expense dated the clock's today, for the income and expense pages.
    ledger.save(cy::LedgerKind::Income, {today, QStringLiteral("场地租金"), QStringLiteral("800"), QStringLiteral("婚庆公司"), QStringLiteral("001"), QString()});
    ledger.save(cy::LedgerKind::Expense, {today, QStringLiteral("水电费"), QStringLiteral("360.5"), QStringLiteral("供电局"), QStringLiteral("001"), QString()});

    cy::TFormcwgl finance(ctx, parent);
    // The first picture is the window's start page, taken before any page is opened.
    shoot(finance, QStringLiteral("finance-start"));
    finance.openPage(cy::TFormcwgl::CashAndBank);
    // Account 1 is chosen, then the query bar is opened with an empty keyword.
    finance.cashBankPage()->chooseAccount(1);
    finance.cashBankPage()->toggleQueryBar();
    finance.cashBankPage()->setKeyword(QString());
    shoot(finance, QStringLiteral("finance-cash-bank"));
    finance.openPage(cy::TFormcwgl::CashJournal);
    // This month's span takes in today's movements.
    finance.journalPage()->choose(cy::CashJournalPage::Span::ThisMonth);
    shoot(finance, QStringLiteral("finance-cash-journal"));
    finance.openPage(cy::TFormcwgl::Income);
    shoot(finance, QStringLiteral("finance-income"));
    finance.openPage(cy::TFormcwgl::Expenses);
    shoot(finance, QStringLiteral("finance-expense"));
    // Each dialog is parented to the finance window, so it wears the same look.
    cy::Txjyhzhform newAccount(ctx, &finance);
    shoot(newAccount, QStringLiteral("finance-new-account"));
    cy::Tyhzzform transfer(ctx, &finance);
    shoot(transfer, QStringLiteral("finance-transfer"));
    cy::Tjkform deposit(ctx, &finance);
    shoot(deposit, QStringLiteral("finance-deposit"));
    cy::Tckform withdrawal(ctx, &finance);
    shoot(withdrawal, QStringLiteral("finance-withdrawal"));

    // Payables as the warehouse leaves them: two unpaid stock-ins and a return of the first
    // supplier, one stock-in of the second.
    cy::Database &db = ctx.db();
    // The lowest and highest supplier numbers; with a single supplier, both are the same one.
    const QString first = cy::Rows::toText(db.scalar(QStringLiteral("select min(ghsbh) from ghs")));
    const QString second = cy::Rows::toText(db.scalar(QStringLiteral("select max(ghsbh) from ghs")));
    // Adds one payable row dated today for supplier, with 001 as both the handling and the
    // entering operator, and stores the amount as a Decimal.
    const auto payable = [&](const QString &supplier, const char *number, int amount, const char *summary) {
        db.exec(QStringLiteral("insert into yfhzb (fsrq, khmc, rkdh, ysdh, zje, zy, jbr, czr) values (:d, :g, :n, '-', :a, :z, '001', '001')"),
                {{"d", today}, {"g", supplier}, {"n", QString::fromLatin1(number)}, {"a", QVariant::fromValue(cy::Decimal(amount))},
                 {"z", QString::fromUtf8(summary)}});
    };
    payable(first, "20240315010001", 300, "饮料进货");
    payable(first, "20240315010002", 200, "饮料进货");
    // The negative amount is the return, so the first supplier is owed 300 + 200 − 50 = 450 and
    // the second 880.
    payable(first, "20240315010003", -50, "退货");
    payable(second, "20240315010004", 880, "蔬菜进货");
    finance.openPage(cy::TFormcwgl::Receivables);
    // The search fills the payables list before its first row is chosen.
    finance.settlementPage()->searchPayables();
    finance.settlementPage()->choosePayable(0);
    shoot(finance, QStringLiteral("finance-payables"));
    // The settling dialog for the first supplier, loaded and with its first row toggled.
    cy::TcwFormyfk settle(ctx, first, QStringLiteral("杭州饮品批发有限公司"), &finance);
    settle.load();
    settle.toggle(0);
    shoot(settle, QStringLiteral("finance-settle-payables"));

    // A bill booked on credit, as the front desk leaves it.
    const QDateTime at(today, QTime(12, 30));
    // The credit and the receivable both carry 236, the total of the two dishes below: 38 + 198.
    db.exec(QStringLiteral("insert into gzjl (jzid, hybh, gkmc, lxdh, gzje, gzsj, syy) values ('ZD20240315000001', '非会员', '华星公司', '13812345678', :a, :t, '系统管理员')"),
            {{"a", QVariant::fromValue(cy::Decimal(236))}, {"t", at}});
    db.exec(QStringLiteral("insert into yshzb (fsrq, khmc, xsdh, zje, zy, jbr, czr) values (:d, '华星公司', 'ZD20240315000001', :a, '挂账华星公司', '001', '系统管理员')"),
            {{"d", today}, {"a", QVariant::fromValue(cy::Decimal(236))}});
    // Each dish is taken once, so :p fills both the price and the line total.
    for (const auto &[dish, name, price] : {std::tuple{"0001", "干煸四季豆", 38}, std::tuple{"0015", "清蒸鲈鱼", 198}})
        db.exec(QStringLiteral("insert into xfjl (jzid, ct_th, jzsj, cd_bh, cd_mc, cd_dw, cd_dj, jf_sl, xfhj) values ('ZD20240315000001', 'A02', :t, :b, :m, '份', :p, :n, :p)"),
                {{"t", at}, {"b", QString::fromLatin1(dish)}, {"m", QString::fromUtf8(name)}, {"p", QVariant::fromValue(cy::Decimal(price))},
                 {"n", QVariant::fromValue(cy::Decimal(1))}});
    // The second tab holds the credits.
    finance.settlementPage()->tabs()->setCurrentIndex(1);
    finance.settlementPage()->searchCredits();
    finance.settlementPage()->chooseCredit(0);
    shoot(finance, QStringLiteral("finance-receivables"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    cy::useSystemPrintQueues();
    if (argc < 3) {
        std::fprintf(stderr, "usage: screenshots <output folder> <program folder>\n");
        return 2;
    }
    // Chinese font and translations are set before any window is built, so every picture uses
    // them.
    cy::useChineseFont();
    cy::useChineseTranslations();
    g_out = QDir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(g_out.path());
    // The windows read their pictures, settings and layouts from the text, images and reports
    // folders under the program folder.
    const cy::AppPaths paths(QString::fromLocal8Bit(argv[2]));

    // The database lives in a temporary folder that is removed when main returns, so each run
    // starts from the same fresh demonstration data.
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("cygl.asp"));
    // A fresh database file with the default administrator password, then opened and filled with
    // demonstration data at the fixed clock.
    cy::DatabaseSetup::writePristineFile(file, cy::DatabaseSetup::defaultAdminPassword());
    cy::Database db(cy::DbConfig::sqlite(file));
    db.open();
    // Today at noon: the pictures book a table for this evening and then seat it, which a real clock
    // refuses once the evening has begun.
    cy::FixedClock clock(QDateTime(QDate::currentDate(), QTime(12, 0)));
    cy::DemoData::populate(db, clock);

    SilentMessages messages;
    // The front-desk session runs as operator 001; the lookup's result is dereferenced, so the
    // demonstration data must hold that operator.
    cy::Session session(cy::Program::FrontDesk);
    session.setOperator(*cy::OperatorService(db).findByNumber(QStringLiteral("001")));
    cy::AppContext context(db, clock, session, messages, paths);
    // The same operator in the back office, for its windows.
    cy::Session office(cy::Program::BackOffice);
    office.setOperator(session.op());
    cy::AppContext officeContext(db, clock, office, messages, paths);

    {
        // The login window, with the banner from the text folder and both fields filled in.
        cy::Tdlform login(db, messages, paths.text() + QStringLiteral("/qycy.jpg"));
        login.numberField()->setText(QStringLiteral("001"));
        login.passwordField()->setText(QStringLiteral("947"));
        shoot(login, QStringLiteral("login"));
    }
    {
        // The lock with its background picture and empty fields.
        cy::TFormsp lock(db, messages, QStringLiteral("001"), paths.text() + QStringLiteral("/pmsp.bmp"), true);
        shoot(lock, QStringLiteral("lock"));
    }
    {
        // The handover of the demonstration's cashier, and the notepad with a few lines.
        db.exec(QStringLiteral("insert into jzjl (jzid, jsfs, xfhj, js_xj, ssje, syy, jzsj, jzrq, lch) values "
                               "(:id, '0', 2680000, 2680000, 2680000, :syy, :t, :d, '0001')"),
                {{"id", QStringLiteral("ZD%1000001").arg(clock.today().toString(QStringLiteral("yyyyMMdd")))},
                 {"syy", QStringLiteral("系统管理员")},
                 {"t", clock.now().addSecs(-60)},
                 {"d", clock.today()}});
        // A previous handover two hours before now.
        db.exec(QStringLiteral("insert into jbjl (jbr, jiebr, qxje, sjje, jbsj, bz) values "
                               "('收银员小李', '系统管理员', 5000000, 12000000, :t, '早班')"),
                {{"t", clock.now().addSecs(-7200)}});
        cy::TFormjbgl handover(context);
        shoot(handover, QStringLiteral("handover"));
        // The notepad writes to its own temporary folder, never to the program folder; the save's
        // error is not looked at.
        QTemporaryDir notes;
        const QString note = notes.filePath(QStringLiteral("note.txt"));
        QString error;
        cy::NoteFile(note).save(QStringLiteral("*****2024-03-15*****\n明天进货：豆腐二十斤，青菜十斤。\nB03 包间 18:00 预订，王先生。"), error);
        // With the same fixed clock, the notepad's search text is the clock's date.
        cy::Tjsbform notepad(clock, messages, note);
        shoot(notepad, QStringLiteral("notepad"));
    }
    {
        cy::Tupdatekl change(db, messages);
        shoot(change, QStringLiteral("password"));
    }
    {
        // The approval window for a gift, with the operator number typed in.
        cy::TFormghqx approval(context, cy::TFormghqx::Kind::Gift);
        approval.numberField()->setText(QStringLiteral("001"));
        shoot(approval, QStringLiteral("approval"));
        cy::TFormsjjp keypad;
        shoot(keypad, QStringLiteral("keypad"));
    }
    {
        // Bookings: two guests tonight, one of them on two tables.
        cy::ReservationService bookings(db, clock, session);
        // Both bookings are for the day after the clock's date: A07 with A08 from 18:30 to 19:00,
        // and B04 from 19:30 to 20:00.
        const QDateTime evening(clock.today().addDays(1), QTime(18, 30));
        bookings.book({QStringLiteral("A07"), {QStringLiteral("A08")}, QStringLiteral("刘女士"), QStringLiteral("13912345678"),
                       QStringLiteral("6"), QStringLiteral("标准"), QStringLiteral("晚上"), evening, evening.addSecs(1800)});
        bookings.book({QStringLiteral("B04"), {}, QStringLiteral("王先生"), QStringLiteral("13800000000"), QStringLiteral("10"),
                       QStringLiteral("婚宴"), QStringLiteral("晚上"), evening.addSecs(3600), evening.addSecs(5400)});
        cy::TFormyd booking(context, QStringLiteral("A07"));
        shoot(booking, QStringLiteral("booking"));
        cy::Tydgl management(context, QStringLiteral("A07"));
        shoot(management, QStringLiteral("booking-management"));
        // The change window edits the first coming booking, one of the two just made.
        cy::TFormydxg change(context, bookings.coming().first());
        shoot(change, QStringLiteral("booking-change"));
        // Seating works from the opening prepared for A07's booking.
        cy::TFormydkd seating(context, bookings.prepareOpening(QStringLiteral("A07")));
        shoot(seating, QStringLiteral("booking-seating"));
    }
    {
        cy::Tsyjzgl checkout(context, QStringLiteral("B01"));
        // 400 is typed as the cash paid.
        checkout.findChild<QLineEdit *>(QStringLiteral("cash"))->setText(QStringLiteral("400"));
        shoot(checkout, QStringLiteral("checkout"));
        checkout.findChild<QPushButton *>(QStringLiteral("showLines"))->click();
        // Once the lines are shown, the window is enlarged so they fit the picture.
        checkout.resize(1100, 760);
        shoot(checkout, QStringLiteral("checkout-lines"));
        cy::CheckoutService service(db, clock, session);
        const cy::Bill bill = service.prepare(QStringLiteral("B01"));
        // The discount window starts with no adjustment on the bill.
        cy::TFormzk discount(context, bill, cy::CheckoutService::noAdjustment(bill));
        shoot(discount, QStringLiteral("discount"));
        // The bill as it prints, on both papers, as PDF files.
        session.setSettlementMark(cy::BillMark::Settled);
        const cy::BillPrintData data = checkout.printData();
        // Each pair is a paper and its width in millimetres, giving bill-58.pdf and bill-80.pdf.
        for (const auto &[paper, mm] : {std::make_pair(cy::BillPaper::Mm58, 58), std::make_pair(cy::BillPaper::Mm80, 80)}) {
            const QString pdf = g_out.filePath(QStringLiteral("bill-%1.pdf").arg(mm));
            cy::PdfPrintDevice device(pdf, mm, 0, 203);
            cy::BillSettings settings;
            settings.header = QStringLiteral("青樾餐厅（示范店）");
            settings.footer1 = QStringLiteral("谢谢惠顾，欢迎再次光临");
            settings.paper = QString::number(mm);
            // No printer name is given; the callback draws the bill on whatever device print
            // passes it, and the error, if any, is printed beside the file name.
            const QString error = cy::BillPrinter::print(device, QString(), [&](cy::PrintDevice &d) {
                cy::BillPrinter::drawBill(d, data, settings, paper);
            });
            std::printf("%s %s\n", qPrintable(pdf), qPrintable(error));
        }
    }
    {
        cy::Tsplace splash(paths.text() + QStringLiteral("/qycylogo.jpg"));
        shoot(splash, QStringLiteral("splash"));
    }
    {
        cy::Tqtyyform front(context);
        front.loggedIn(QStringLiteral("青樾餐厅（示范店）"));
        // The front desk is sized, shown and started before its picture, and shown again before
        // each later change because shoot hides it.
        front.resize(1366, 768);
        front.show();
        front.start();
        shoot(front, QStringLiteral("frontdesk"));
        front.show();
        front.clickTable(QStringLiteral("B01"));
        // Table B01 is clicked first, so menu mode opens on it.
        front.enterMenuMode();
        shoot(front, QStringLiteral("frontdesk-menu"));
        front.show();
        front.selectTables();
        front.showStatus(cy::TableState::Ordering);
        // The filter and legend panels are opened through their buttons' object names.
        for (const char *toggle : {"filterToggle", "legendToggle"})
            front.findChild<QPushButton *>(QString::fromLatin1(toggle))->click();
        shoot(front, QStringLiteral("frontdesk-filter"));

        // The windows 更多 leads to, parented as in the program so they wear its skin.
        cy::TFormxtgn functions(&front);
        shoot(functions, QStringLiteral("system-functions"));
        // A factory of recording devices that report three printer names, so the printer settings
        // list has entries without any real printer.
        const cy::PrintDeviceFactory printers = [] {
            auto d = std::make_unique<cy::RecordingPrintDevice>();
            d->setPrinters({QStringLiteral("厨房打印机"), QStringLiteral("吧台打印机"), QStringLiteral("Kitchen-PDF")}, 2);
            return std::unique_ptr<cy::PrintDevice>(std::move(d));
        };
        cy::Tprintset printerSettings(cy::PrinterSettingsService(db, clock, session), messages,
                                      paths.text() + QStringLiteral("/dyj.ini"), &front, printers);
        printerSettings.categoryField()->setText(QStringLiteral("热菜"));
        shoot(printerSettings, QStringLiteral("printer-settings"));
        // B01 is clicked again before its selected order line is looked up.
        front.clickTable(QStringLiteral("B01"));
        // The notice window needs a selected order line; without one, its picture is skipped.
        if (const auto line = front.desk().selectedOrderLine()) {
            cy::TFormzhdy notice(front.desk().kitchen(), messages, QStringLiteral("B01"), *line, &front);
            notice.textField()->setText(QStringLiteral("少辣"));
            shoot(notice, QStringLiteral("kitchen-notice"));
        }
        // The table and dish operations on B01 (its last line selected).
        if (const auto line = front.desk().selectedOrderLine()) {
            cy::TFormzt transfer(context, front.desk(), &front);
            transfer.field()->setText(QStringLiteral("A02"));
            shoot(transfer, QStringLiteral("transfer"));
            cy::TFormht change(context, front.desk(), QStringLiteral("3"), &front);
            shoot(change, QStringLiteral("change-table"));
            cy::TFormbt merge(context, front.desk(), &front);
            merge.field()->setText(QStringLiteral("C03"));
            shoot(merge, QStringLiteral("merge-tables"));
            cy::Ttcgl ret(context, front.desk(), *line, &front);
            ret.quantityField()->setText(QStringLiteral("2"));
            shoot(ret, QStringLiteral("return-dish"));
            cy::Txgdj price(context, front.desk(), *line, &front);
            shoot(price, QStringLiteral("change-price"));
            cy::TFormccd hurry(context, front.desk(), &front);
            shoot(hurry, QStringLiteral("hurry"));
            // B01 is merged with A02 and C03 so the split window has a group to show; the tables
            // are split again right after that picture, so later pictures see them apart.
            front.desk().tableOperations().merge(QStringLiteral("B01"), {QStringLiteral("A02"), QStringLiteral("C03")});
            cy::TFormft split(context, front.desk(), &front);
            shoot(split, QStringLiteral("split-tables"));
            front.desk().tableOperations().split(QStringLiteral("B01"), {QStringLiteral("A02"), QStringLiteral("C03")});
        }
        cy::Ttcyyform reasons(context, &front);
        shoot(reasons, QStringLiteral("return-reasons"));
        cy::Tzhnrform requests(context, &front);
        shoot(requests, QStringLiteral("customer-requests"));
        cy::TFormctwgsz tableButtons(context, &front);
        shoot(tableButtons, QStringLiteral("table-buttons"));
        cy::TFormcdwg menuButtons(context, &front);
        shoot(menuButtons, QStringLiteral("menu-buttons"));
        cy::TFormhygl members(context, &front);
        const char *memberPages[] = {"members-info", "members-topup", "members-topups", "members-bills", "members-points"};
        // Each of the five member tabs is taken under the name at the same index.
        for (int page = 0; page < 5; ++page) {
            members.findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentIndex(page);
            shoot(members, QString::fromLatin1(memberPages[page]));
        }
        // The settlement window with two bank names to choose from.
        cy::Tjsfsform settlement({QStringLiteral("工商银行"), QStringLiteral("建设银行")}, messages, &front);
        shoot(settlement, QStringLiteral("settlement-method"));

        // A kitchen ticket and a notice as they print, on both papers, as PDF files.
        cy::KitchenTicket ticket;
        ticket.storeName = QStringLiteral("青樾餐厅（示范店）");
        ticket.title = cy::KitchenTicketPrinter::placingTitle();
        ticket.table = QStringLiteral("B01");
        ticket.printedAt = clock.now();
        // The ticket lists B01's placed dishes in the order they were placed.
        cy::Rows lines = db.query(QStringLiteral("select cd_mc, cd_sl from dcqrjl where ct_th = 'B01' order by ID"));
        while (lines.next())
            ticket.lines.append({lines.text(0), lines.decimal(1)});
        ticket.guests = QStringLiteral("8 人");
        ticket.waiter = QStringLiteral("王芳");
        cy::KitchenNotice notice;
        notice.storeName = ticket.storeName;
        notice.table = ticket.table;
        notice.printedAt = ticket.printedAt;
        notice.dishName = QStringLiteral("宫保鸡丁");
        notice.text = QStringLiteral("少辣");
        notice.guests = ticket.guests;
        notice.waiter = ticket.waiter;
        // Four PDFs: a ticket and a notice on each paper, named ticket-58.pdf, notice-58.pdf,
        // ticket-80.pdf and notice-80.pdf.
        for (const auto &[paper, mm] : {std::make_pair(cy::BillPaper::Mm58, 58), std::make_pair(cy::BillPaper::Mm80, 80)}) {
            for (const bool isNotice : {false, true}) {
                const QString pdf = g_out.filePath(QStringLiteral("%1-%2.pdf").arg(isNotice ? "notice" : "ticket").arg(mm));
                cy::PdfPrintDevice device(pdf, mm, 0, 203);
                // The device's first printer name, or an empty name if it reports none.
                const QString error = cy::KitchenTicketPrinter::print(device, device.printerNames().value(0), [&](cy::PrintDevice &d) {
                    if (isNotice)
                        cy::KitchenTicketPrinter::drawNotice(d, notice, paper);
                    else
                        cy::KitchenTicketPrinter::drawTicket(d, ticket, paper);
                });
                std::printf("%s %s\n", qPrintable(pdf), qPrintable(error));
            }
        }
    }
    {
        // The finance window, parented to the main window for its skin.
        cy::AppContext ctx(db, clock, office, messages, paths);
        cy::Tmainform back(ctx);
        back.loggedIn(QStringLiteral("青樾餐厅（示范店）"));
        // The finance rows added there stay in the database for the pictures that follow.
        shootFinance(ctx, &back);
    }
    {
        // The back office: the house, a room type's idle tables, the list, a joined group.
        cy::OpeningService(db, clock, session)
            .open({QStringLiteral("A07"), QStringLiteral("6"), QStringLiteral("0"), QString(), QString(), QString(),
                   {QStringLiteral("A08"), QStringLiteral("A09")}});
        cy::AppContext &ctx = officeContext;
        cy::Tmainform back(ctx);
        back.loggedIn(QStringLiteral("青樾餐厅（示范店）"));
        back.show();
        back.start();
        // The window state is cleared before the resize, because a maximised window would keep its
        // maximised size.
        back.setWindowState(Qt::WindowNoState);
        back.resize(1366, 768);
        back.selectTable(QStringLiteral("B01"));
        shoot(back, QStringLiteral("backoffice"));
        back.show();
        // The second tab, filtered to idle tables.
        back.findChild<QTabBar *>(QStringLiteral("tabs"))->setCurrentIndex(1);
        back.filterStatus(cy::TableState::Idle);
        shoot(back, QStringLiteral("backoffice-idle"));
        back.show();
        back.refreshDisplay();
        back.setViewMode(cy::Tmainform::ViewMode::List);
        shoot(back, QStringLiteral("backoffice-list"));
        back.show();
        back.setViewMode(cy::Tmainform::ViewMode::LargeIcons);
        // Back to the first tab in large icons, with A08 from the joined group selected.
        back.findChild<QTabBar *>(QStringLiteral("tabs"))->setCurrentIndex(0);
        back.selectTable(QStringLiteral("A08"));
        shoot(back, QStringLiteral("backoffice-group"));

        // Parented as in the program, so they wear the main window's skin.
        cy::TFormxtsz settings(ctx, &back);
        shoot(settings, QStringLiteral("settings-start"));
        settings.openPage(cy::TFormxtsz::Tables);
        shoot(settings, QStringLiteral("settings-tables"));
        settings.openPage(cy::TFormxtsz::Employees);
        shoot(settings, QStringLiteral("settings-employees"));
        settings.openPage(cy::TFormxtsz::Operators);
        // Operator row 1 is loaded into the editing fields.
        settings.operatorPage()->loadRow(1);
        shoot(settings, QStringLiteral("settings-operators"));
        settings.openPage(cy::TFormxtsz::Printers);
        shoot(settings, QStringLiteral("settings-printers"));
        settings.openPage(cy::TFormxtsz::Management);
        settings.housePage()->showStore();
        shoot(settings, QStringLiteral("settings-store"));
        settings.housePage()->showSwitches();
        shoot(settings, QStringLiteral("settings-switches"));
        settings.openPage(cy::TFormxtsz::Data);
        shoot(settings, QStringLiteral("settings-data"));
        settings.dataPage()->findChild<QTabWidget *>(QStringLiteral("tabs"))->setCurrentIndex(cy::DataManagementPage::AutoBackupTab);
        shoot(settings, QStringLiteral("settings-data-auto"));
        settings.dataPage()->findChild<QTabWidget *>(QStringLiteral("tabs"))->setCurrentIndex(cy::DataManagementPage::RestoreTab);
        shoot(settings, QStringLiteral("settings-data-restore"));
        // The compacting window with a callback that does nothing.
        cy::Tysform compacting([] {}, paths.text() + QStringLiteral("/qycylogo.jpg"), &settings);
        shoot(compacting, QStringLiteral("settings-compacting"));
        cy::Txtfwlxform addType(ctx, &settings);
        shoot(addType, QStringLiteral("settings-add-roomtype"));
        cy::Txtcttj addTable(ctx, &settings);
        shoot(addTable, QStringLiteral("settings-add-table"));
        cy::Txtctxg editTable(ctx, &settings);
        // The table row at index 1 and, below, the room type row at index 1 are loaded for
        // editing.
        editTable.load(settings.tablesPage()->tableRows().value(1));
        shoot(editTable, QStringLiteral("settings-modify-table"));
        cy::Txtfwlxxg editType(ctx, &settings);
        editType.load(settings.tablesPage()->roomTypeRows().value(1));
        shoot(editType, QStringLiteral("settings-modify-roomtype"));
        settings.openPage(cy::TFormxtsz::Menu);
        // A new category is started before the picture.
        settings.menuPage()->addCategory();
        shoot(settings, QStringLiteral("settings-menu"));
        cy::Txtcdtj addDish(ctx, paths.images(), &settings);
        shoot(addDish, QStringLiteral("settings-add-dish"));
        cy::Tcdxgform editDish(ctx, paths.images(), &settings);
        // The dish row at index 3 is loaded for editing.
        editDish.load(settings.menuPage()->dishRows().value(3));
        shoot(editDish, QStringLiteral("settings-modify-dish"));
        // Two printer names for the departments window, with its first row clicked.
        cy::TFormzzbm departments(ctx, {QStringLiteral("厨房打印机"), QStringLiteral("CUPS-PDF")}, &settings);
        departments.rowClicked(0);
        shoot(departments, QStringLiteral("settings-departments"));
        // Instead of showing the menu report to a user, the shower photographs its preview and
        // exports the same report to cdlb.pdf; printMenu below calls it.
        settings.menuPage()->setReportShower([&](cy::report::Report &r) {
            cy::ReportPreview preview(r, messages, [] { return cy::systemPrintDevice(); }, QString(), &settings);
            shoot(preview, QStringLiteral("report-preview"));
            QString error;
            cy::report::exportPdf(r, g_out.filePath(QStringLiteral("cdlb.pdf")), &error);
        });
        settings.menuPage()->printMenu();
        // An empty bills list, as the sales reports will print it.
        cy::report::Report bills(cy::report::Layout::load(paths.reports() + QStringLiteral("/sybb.json")));
        bills.setDataSet(QStringLiteral("bdwxx"),
                         std::make_shared<cy::report::TableDataSet>(cy::report::TableDataSet::fromRows(db.query(QStringLiteral("select * from bdwxx")))));
        bills.setVariable(QStringLiteral("qssj"), QDateTime(QDate(2024, 3, 15), QTime(8, 0)));
        bills.setVariable(QStringLiteral("jzsj"), QDateTime(QDate(2024, 3, 15), QTime(22, 30)));
        bills.setVariable(QStringLiteral("syy"), QStringLiteral("'所有'"));
        // Only the report's first page is rendered, to a PNG.
        cy::report::renderPage(bills, 0, 96).save(g_out.filePath(QStringLiteral("report-sybb.png")));
        // The order record window for B01 uses the front-desk context but is parented to the
        // back-office window.
        cy::TFormddjl record(context, QStringLiteral("B01"), true, &back);
        shoot(record, QStringLiteral("backoffice-order-record"));
        cy::Tyybbform reports(ctx, &back);
        shoot(reports, QStringLiteral("reports-start"));
        reports.openPage(cy::Tyybbform::Bills);
        // The bills and chart pages are queried before their pictures; the category page is taken
        // as it opens.
        reports.query();
        shoot(reports, QStringLiteral("reports-bills"));
        reports.openPage(cy::Tyybbform::Category);
        shoot(reports, QStringLiteral("reports-category"));
        reports.openPage(cy::Tyybbform::Chart);
        reports.query();
        shoot(reports, QStringLiteral("reports-chart"));
    }
    // The exit status is 0 whether or not every picture was saved.
    return 0;
}
