#include "programstart.h"

#include "messages.h"

#include "core/apppaths.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/singleinstance.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QProcess>
#include <QTranslator>

namespace cy {

ProgramStart::ProgramStart() = default;
ProgramStart::~ProgramStart() = default;

bool ProgramStart::acquireInstance(const QString &lockName, Messages &messages)
{
    instance = std::make_unique<SingleInstance>(lockName);
    if (!instance->acquire()) {
        messages.info(QStringLiteral("程序已经运行。"));
        exitCode = 0;
        return false;
    }
    return true;
}

bool ProgramStart::openDatabase(Messages &messages)
{
    // The engine's text follows the sentence after an empty line.
    const bool opened = messages.run(
        [&] {
            db = std::make_unique<Database>(DbConfig::forProgramFolder(AppPaths::fromApplication()));
            db->open();
        },
        QStringLiteral("无法打开数据库，程序不能启动。\n"));
    if (!opened) {
        db.reset();
        exitCode = 1;
    }
    return opened;
}

bool ProgramStart::startAgain(const std::function<bool(const QString &, const QString &)> &launch)
{
    if (db)
        db->close();
    db.reset();
    instance.reset();
    const QString program = QCoreApplication::applicationFilePath();
    const QString folder = QCoreApplication::applicationDirPath();
    if (launch)
        return launch(program, folder);
    return QProcess::startDetached(program, {}, folder);
}

void useChineseFont()
{
    const QStringList families = QFontDatabase::families();
    for (const QString &f : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                             QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun")}) {
        if (families.contains(f)) {
            QFont font(f);
            font.setPointSize(10);
            QApplication::setFont(font);
            return;
        }
    }
}

} // namespace cy

namespace cy {

bool useChineseTranslations()
{
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace cy
