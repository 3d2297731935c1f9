/*
 * Runs the program's start in order. acquireInstance() takes the single-instance lock and
 * openDatabase() opens the database, and each failure shows a box and sets exitCode. startAgain()
 * releases both before launching a new copy. ChineseFont searches installed fonts on another
 * thread and wraps a Messages so that the font is set once, before the first box. The last
 * functions load Qt's Chinese translations and, for timing runs, close the login window after its
 * first paint.
 */
#include "programstart.h"

#include "messages.h"

#include "core/apppaths.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/singleinstance.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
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
    // The lock is kept in the struct, so it is held until startAgain() or destruction releases it.
    instance = std::make_unique<SingleInstance>(lockName);
    if (!instance->acquire()) {
        messages.info(QStringLiteral("程序已经运行。"));
        // Another copy running ends this one with code 0, not as a failure.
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
            // Construction and open both run inside messages.run, so a throw from either is shown
            // after the context sentence. The sentence's trailing newline plus the one run adds
            // leave an empty line before the engine's text.
            db = std::make_unique<Database>(DbConfig::forProgramFolder(AppPaths::fromApplication()));
            db->open();
        },
        QStringLiteral("无法打开数据库，程序不能启动。\n"));
    if (!opened) {
        // Drops the Database object after a failure, so callers find db null.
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
    // A launch that is given replaces QProcess::startDetached, and its result is returned as is.
    if (launch)
        return launch(program, folder);
    return QProcess::startDetached(program, {}, folder);
}

namespace {

// The first of the fonts with Chinese glyphs that is installed; empty when none is.
QString chineseFamily()
{
    const QStringList families = QFontDatabase::families();
    // The list is in order of preference, and the first installed family wins.
    for (const QString &f : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                             QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun")})
        if (families.contains(f))
            return f;
    return QString();
}

void setApplicationFont(const QString &family)
{
    if (family.isEmpty())
        return;
    QFont font(family);
    // Point size 10 applies to whichever family was found.
    font.setPointSize(10);
    QApplication::setFont(font);
}

} // namespace

void useChineseFont()
{
    setApplicationFont(chineseFamily());
}

class ChineseFont::FontFirst : public Messages
{
public:
    FontFirst(Messages &inner, ChineseFont &font) : m_inner(inner), m_font(font) {}
    void info(const QString &text) override
    {
        // Every forwarded call applies the font first, so the first box of any kind is already
        // shown in it.
        m_font.apply();
        m_inner.info(text);
    }
    bool question(const QString &text, bool defaultYes, Icon icon) override
    {
        m_font.apply();
        return m_inner.question(text, defaultYes, icon);
    }
    void error(const QString &text) override
    {
        m_font.apply();
        m_inner.error(text);
    }
    void warn(const QString &text) override
    {
        m_font.apply();
        m_inner.warn(text);
    }
    void infoCaptioned(const QString &caption, const QString &text) override
    {
        m_font.apply();
        m_inner.infoCaptioned(caption, text);
    }
    void notify(const QString &text) override
    {
        m_font.apply();
        m_inner.notify(text);
    }

private:
    Messages &m_inner;
    ChineseFont &m_font;
};

// std::launch::async starts the search on its own thread at once, instead of deferring it until
// get().
ChineseFont::ChineseFont(Messages &messages)
    : m_family(std::async(std::launch::async, chineseFamily)), m_messages(std::make_unique<FontFirst>(messages, *this))
{
}

ChineseFont::~ChineseFont()
{
    // The future stays valid only while apply() has not called get(). Destruction then waits for
    // the search to finish.
    if (m_family.valid())
        m_family.wait();
}

void ChineseFont::apply()
{
    // A std::future allows get() only once, so the flag makes later calls return without touching
    // it.
    if (m_applied)
        return;
    m_applied = true;
    setApplicationFont(m_family.get());
}

Messages &ChineseFont::messages()
{
    return *m_messages;
}

} // namespace cy

namespace cy {

bool useChineseTranslations()
{
    // With qApp as its parent, the application deletes the translator. When loading fails, it is
    // deleted here at once.
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace cy

namespace cy {

namespace {

// Closes the watched dialog on the turn of the event loop after its first paint, when the
// picture has gone to the screen.
class CloseAfterPaint : public QObject
{
public:
    // As a child of the dialog it is deleted with it, and it filters the dialog's own events.
    explicit CloseAfterPaint(QDialog &dialog) : QObject(&dialog), m_dialog(dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Paint) {
            // Removing the filter at once means only the first paint schedules a close.
            m_dialog.removeEventFilter(this);
            // Queued, so reject() runs on a later turn of the event loop, after this paint has
            // finished.
            QMetaObject::invokeMethod(&m_dialog, [d = &m_dialog] { d->reject(); }, Qt::QueuedConnection);
        }
        // The event is never swallowed, so the paint itself goes on.
        return false;
    }

private:
    QDialog &m_dialog;
};

} // namespace

void quitAtLoginIfAsked(QDialog &login)
{
    // Only the value 1 turns this on. The object is owned by the dialog, so it is deleted along
    // with it.
    if (qEnvironmentVariableIntValue("CYGL_QUIT_AT_LOGIN") == 1)
        new CloseAfterPaint(login);
}

} // namespace cy
