// The front desk: the point-of-sale program of cashiers and waiters.

#include "tdlform.h"
#include "tqtyyform.h"
#include "widgets/appcontext.h"

#include "widgets/messages.h"
#include "widgets/programstart.h"

#include "systemprint/qtprintdevice.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/session.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The application's title, as the task bar shows it.
    QApplication::setApplicationName(QStringLiteral("青樾餐饮前台销售管理"));
    cy::useChineseFont();
    cy::useSystemPrintQueues();
    cy::useChineseTranslations();

    cy::QtMessages messages;
    cy::ProgramStart start;
    if (!start.acquireInstance(QStringLiteral("helloqycyqt"), messages) || !start.openDatabase(messages))
        return start.exitCode;

    const cy::AppPaths paths = cy::AppPaths::fromApplication();
    cy::Session session(cy::Program::FrontDesk);
    cy::SystemClock clock;
    cy::AppContext ctx(*start.db, clock, session, messages, paths);
    auto owned = std::make_unique<cy::Tqtyyform>(ctx);
    cy::Tqtyyform &window = *owned;
    {
        cy::Tdlform login(*start.db, messages, paths.text() + QStringLiteral("/qycy.jpg"));
        cy::quitAtLoginIfAsked(login);
        if (login.exec() != QDialog::Accepted)
            return 0;
        session.setOperator(login.loggedIn());
        window.loggedIn(login.storeName());
    }
    // After a shift handover the program starts again, so the next operator logs in.
    bool restart = false;
    QObject::connect(&window, &cy::Tqtyyform::restartRequested, [&restart] { restart = true; });
    window.showMaximized();
    window.start();
    const int code = app.exec();
    owned.reset(); // nothing uses the database after this
    if (restart && !start.startAgain())
        messages.error(QStringLiteral("前台程序没有重新启动，请手动启动。"));
    return code;
}
