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
    cy::QtMessages messages;
    // The font is looked for while the database opens; it is set before the first window or box.
    cy::ChineseFont font(messages);
    cy::useSystemPrintQueues();
    cy::useChineseTranslations();

    cy::ProgramStart start;
    if (!start.acquireInstance(QStringLiteral("helloqycyqt"), font.messages()) || !start.openDatabase(font.messages()))
        return start.exitCode;
    font.apply();

    const cy::AppPaths paths = cy::AppPaths::fromApplication();
    cy::Session session(cy::Program::FrontDesk);
    cy::SystemClock clock;
    cy::AppContext ctx(*start.db, clock, session, messages, paths);
    // The main window is built once someone has logged in: the login window comes up sooner and
    // a program that ends at the login never builds it.
    std::unique_ptr<cy::Tqtyyform> owned;
    {
        cy::Tdlform login(*start.db, messages, paths.text() + QStringLiteral("/qycy.jpg"));
        login.setHintMemo(paths.text() + QStringLiteral("/defaultpassword.memo"));
        cy::quitAtLoginIfAsked(login);
        if (login.exec() != QDialog::Accepted)
            return 0;
        owned = std::make_unique<cy::Tqtyyform>(ctx);
        session.setOperator(login.loggedIn());
        owned->loggedIn(login.storeName());
    }
    cy::Tqtyyform &window = *owned;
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
