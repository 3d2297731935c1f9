// The back office: the manager's program.

#include "tdenglu.h"
#include "tmainform.h"
#include "tsplace.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"
#include "widgets/programstart.h"

#include "systemprint/qtprintdevice.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/session.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    cy::QtMessages messages;
    // The font is looked for while the splash shows and the database opens; it is set before the
    // first window or box (the splash shows only its picture).
    cy::ChineseFont font(messages);
    cy::useSystemPrintQueues();
    cy::useChineseTranslations();
    cy::ProgramStart start;
    if (!start.acquireInstance(QStringLiteral("helloAppokq"), font.messages()))
        return start.exitCode;

    const cy::AppPaths paths = cy::AppPaths::fromApplication();
    const QString logo = paths.text() + QStringLiteral("/qycylogo.jpg");
    auto splash = std::make_unique<cy::Tsplace>(logo);
    splash->show();
    app.processEvents();
    if (!splash->hasPicture())
        font.messages().error(QStringLiteral("无法读取图片文件：%1").arg(QDir::toNativeSeparators(logo)));

    // The application's title, as the task bar shows it.
    QApplication::setApplicationName(QStringLiteral("青樾餐饮销售管理"));
    cy::Session session(cy::Program::BackOffice);
    const bool opened = start.openDatabase(font.messages());
    splash.reset();
    if (!opened)
        return start.exitCode;
    font.apply();

    cy::SystemClock clock;
    cy::AppContext ctx(*start.db, clock, session, messages, paths);
    // The main window is built once someone has logged in: the login window comes up sooner and
    // a program that ends at the login never builds it.
    std::unique_ptr<cy::Tmainform> owned;
    {
        cy::Tdenglu login(*start.db, messages, paths.text() + QStringLiteral("/qycy.jpg"));
        login.setHintMemo(paths.text() + QStringLiteral("/defaultpassword.memo"));
        cy::quitAtLoginIfAsked(login);
        if (login.exec() != QDialog::Accepted)
            return 0;
        owned = std::make_unique<cy::Tmainform>(ctx);
        session.setOperator(login.loggedIn());
        owned->loggedIn(login.storeName());
    }
    cy::Tmainform &window = *owned;
    // After a restore the program starts again on the restored data: this copy closes the
    // database and lets go of its single-instance lock first, so the new one is not refused.
    bool restart = false;
    window.setRestart([&restart] {
        restart = true;
        QCoreApplication::exit(0);
    });
    window.show();
    window.start();
    const int code = app.exec();
    owned.reset(); // nothing uses the database after this
    if (restart && !start.startAgain())
        messages.error(QStringLiteral("后台程序没有重新启动，请手动启动。"));
    return code;
}
