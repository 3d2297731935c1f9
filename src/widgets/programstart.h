#pragma once

// The start of both programs up to the login: refuse a second copy on this machine, then open
// the program folder's database. Problems are shown to the operator and the program ends.

#include <QString>
#include <memory>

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
    // Both steps one after the other.
    bool run(const QString &lockName, Messages &messages)
    {
        return acquireInstance(lockName, messages) && openDatabase(messages);
    }
};

// Sets the application font to one that holds Chinese glyphs, when such a font is installed.
void useChineseFont();
// Loads Qt's own Chinese texts, so standard buttons and dialogs say 确定, 取消, 是, 否. False when
// the translations are not installed; Qt's English texts then stay.
bool useChineseTranslations();

} // namespace cy
