// The kitchen screen: the orders of one or more production departments, live.

#include "departmentchoice.h"
#include "kitchenwindow.h"

#include "widgets/appcontext.h"
#include "widgets/logindialog.h"
#include "widgets/messages.h"
#include "widgets/programstart.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/session.h"

#include <QApplication>

#include <memory>

namespace {

// Asks which departments to show, the remembered ones ticked; empty when the cook cancelled or
// no department sends to screens.
QStringList askDepartments(cy::AppContext &ctx, const QString &settings, QWidget *parent)
{
    // run returns false when the read failed, and the caller then gets an empty list just as for a
    // cancel.
    QList<cy::KitchenDepartment> departments;
    if (!ctx.messages().run([&] {
            departments = cy::KitchenDisplayService(ctx.db(), ctx.clock(), ctx.session()).departments();
        }))
        return {};
    bool any = false;
    // The dialog would list no department at all unless at least one sends to screens.
    for (const cy::KitchenDepartment &d : std::as_const(departments))
        any |= d.onScreen();
    if (!any) {
        ctx.messages().info(QStringLiteral("没有出单方式为屏幕的制作部门，请先在后台的制作部门中设定。"));
        return {};
    }
    // The remembered codes only tick boxes; a remembered code that has no box is left out of what
    // chosen() returns.
    cy::DepartmentChoice choice(departments, cy::DepartmentChoice::remembered(settings), parent);
    if (choice.exec() != QDialog::Accepted)
        return {};
    // Stored before returning, so the next start and the next "选择部门" open with this choice ticked;
    // the dialog only accepts with at least one tick.
    cy::DepartmentChoice::remember(settings, choice.chosen());
    return choice.chosen();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The application's title, as the task bar shows it.
    QApplication::setApplicationName(QStringLiteral("青樾餐饮厨房显示"));
    cy::useChineseFont();
    cy::useChineseTranslations();

    cy::QtMessages messages;
    cy::ProgramStart start;
    // A second copy of the program, or a database that does not open, ends the start with the code
    // ProgramStart set.
    if (!start.acquireInstance(QStringLiteral("helloqycykitchen"), messages) || !start.openDatabase(messages))
        return start.exitCode;

    const cy::AppPaths paths = cy::AppPaths::fromApplication();
    cy::Session session(cy::Program::Kitchen);
    cy::SystemClock clock;
    // The context holds the session by reference, so the operator set after login is the one the
    // services see.
    cy::AppContext ctx(*start.db, clock, session, messages, paths);
    {
        cy::LoginDialog login(*start.db, messages, paths.text() + QStringLiteral("/qycy.jpg"));
        if (login.exec() != QDialog::Accepted)
            return 0;
        session.setOperator(login.loggedIn());
    }
    bool allowed = false;
    // A failed rights read exits with 1; a plain refusal shows its message and exits with 0.
    if (!messages.run([&] { allowed = cy::RightsStore(*start.db).has(session.op().number, cy::rights::KitchenDisplay); }))
        return 1;
    if (!allowed) {
        messages.info(cy::RightsStore::refusal());
        return 0;
    }
    const QString settings = paths.text() + QStringLiteral("/kitchen.ini");
    const QStringList departments = askDepartments(ctx, settings, nullptr);
    // Empty here means cancelled or nothing to show, and the program ends without opening the
    // board.
    if (departments.isEmpty())
        return 0;

    auto window = std::make_unique<cy::KitchenWindow>(ctx, departments);
    // Runs when the window asks to choose again; cancelling that choice keeps the board on its
    // current departments.
    QObject::connect(window.get(), &cy::KitchenWindow::chooseDepartments, window.get(), [&] {
        const QStringList chosen = askDepartments(ctx, settings, window.get());
        if (!chosen.isEmpty())
            window->setDepartments(chosen);
    });
    window->showMaximized();
    const int code = app.exec();
    window.reset(); // nothing uses the database after this
    return code;
}
