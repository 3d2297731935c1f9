// The back office: the manager's program.

#include "widgets/messages.h"
#include "widgets/programstart.h"

#include "core/database.h"
#include "core/singleinstance.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("backoffice"));
    QApplication::setApplicationDisplayName(QStringLiteral("青樾餐饮销售管理"));
    cy::useChineseFont();

    cy::QtMessages messages;
    cy::ProgramStart start;
    if (!start.run(QStringLiteral("helloAppokq"), messages))
        return start.exitCode;

    QMainWindow window;
    window.setObjectName(QStringLiteral("Tmainform"));
    window.setWindowTitle(QStringLiteral("青樾餐饮后台管理"));
    auto *label = new QLabel(QStringLiteral("数据库已打开：%1").arg(start.db->config().describe()));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
