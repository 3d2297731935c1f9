#pragma once

// The start of both programs up to the login: refuse a second copy on this machine, then open
// the program folder's database. Problems are shown to the operator and the program ends.

#include <QString>
#include <functional>
#include <future>
#include <memory>

class QDialog;

namespace cy {

class Database;
class Messages;
class SingleInstance;

struct ProgramStart
{
    ProgramStart();
    ~ProgramStart();

    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<Database> db;

    // Exit code for a program that must end: 0 when another copy runs, 1 when the database
    // cannot be opened.
    int exitCode = 0;

    // lockName: the program's single-instance name. False when another copy runs; the
    // operator has been told.
    bool acquireInstance(const QString &lockName, Messages &messages);
    // Opens the program folder's database. False when it cannot be opened; the operator has
    // been told why.
    bool openDatabase(Messages &messages);
    // Ends this copy's hold on the machine and the database and starts a new copy of the program
    // from the program folder (after a shift handover): the single-instance lock is released and
    // the database closed first, so the new copy neither finds the program running nor waits for
    // this one. `launch` starts a program file in a working folder; the default starts it detached.
    // False when the new copy could not be started.
    bool startAgain(const std::function<bool(const QString &program, const QString &folder)> &launch = {});

    // Both steps one after the other.
    bool run(const QString &lockName, Messages &messages)
    {
        return acquireInstance(lockName, messages) && openDatabase(messages);
    }
};

// Sets the application font to one that holds Chinese glyphs, when such a font is installed.
void useChineseFont();

// The same font, looked for on a second thread from construction on: filling Qt's font database
// (fontconfig's configuration and every installed font) takes about as long as opening the
// database, and neither needs the other. Qt's font database may be used from any thread.
// apply() waits for the search and sets the font; the messages() handed out set it before their
// first box, so a start that ends in a box shows it in the font it always had.
class ChineseFont
{
public:
    // messages: what messages() passes the boxes on to.
    explicit ChineseFont(Messages &messages);
    ~ChineseFont();

    void apply();
    Messages &messages();

private:
    class FontFirst;
    std::future<QString> m_family;
    std::unique_ptr<FontFirst> m_messages;
    bool m_applied = false;
};
// Loads Qt's own Chinese texts, so standard buttons and dialogs say 确定, 取消, 是, 否. False when
// the translations are not installed; Qt's English texts then stay.
bool useChineseTranslations();
// For timing the start (bench/launch): with CYGL_QUIT_AT_LOGIN=1 in the environment the login
// window closes as cancelled right after its first paint, so the program ends there, printing
// nothing. Without the variable it does nothing.
void quitAtLoginIfAsked(QDialog &login);

} // namespace cy
