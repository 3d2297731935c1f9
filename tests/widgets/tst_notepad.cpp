// The shared notepad: its file (GB18030 with CR LF, written whole or not at all, knowing when the
// other program changed it), the window's date line, search, emptying and copy, closing that
// never loses what was typed; and the front desk's new start after a handover.

#include "widgets/notefile.h"
#include "widgets/programstart.h"
#include "widgets/tjsbform.h"

#include "core/clock.h"
#include "core/singleinstance.h"

#include "fixtures/scriptedmessages.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using test::ScriptedMessages;

namespace {

// A file that cannot be opened, whether missing or a folder, reads as an empty array, the same as
// an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// On failure, QVERIFY inside this helper returns only from the helper; the failure is still
// recorded for the running test, which carries on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// One test's surroundings: a fresh temporary folder, a clock fixed at 2024-03-05 09:00, scripted
// message boxes that record what is shown and answer from a queue, and the note's path inside the
// folder.
struct Desk
{
    // Members are built in declaration order, so dir already exists when note is made from its
    // path.
    Desk() : clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0))), note(dir.filePath(QStringLiteral("text/note.txt")))
    {
        // Only the text folder is made and note.txt itself is absent, so each new Desk starts with
        // a missing note.
        QDir(dir.path()).mkpath(QStringLiteral("text"));
    }
    QTemporaryDir dir;
    FixedClock clock;
    ScriptedMessages messages;
    QString note;
};

} // namespace

class TestNotepad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Under the C locale too the notepad writes dates as 2024-03-05, never "5 Mar 2024".
        QLocale::setDefault(QLocale::c());
    }

    void fileIsGbkCompatibleWithCrLf()
    {
        Desk d;
        NoteFile f(d.note);
        QString text;
        QString error;
        // A note that was never written loads as Missing, not as an error.
        QCOMPARE(f.load(text, error), NoteFile::Read::Missing);
        // 𠀀 and € are outside GBK: GB18030 keeps them instead of writing "?".
        const QString note = QStringLiteral("进货：豆腐\n第二行 𠀀 €\n");
        QVERIFY(f.save(note, error));
        const QByteArray bytes = readAll(d.note);
        QVERIFY(bytes.startsWith(QByteArray("\xBD\xF8\xBB\xF5", 4))); // 进货 in GBK
        // The \n line ends of the text are written to disk as CR LF.
        QVERIFY(bytes.contains("\r\n"));
        QVERIFY(!bytes.contains('?'));
        // A fresh NoteFile reads back exactly the same string: CR LF turns back into \n, and the
        // characters outside GBK survive the round trip.
        QCOMPARE(NoteFile(d.note).load(text, error), NoteFile::Read::Loaded);
        QCOMPARE(text, note);

        // A note written elsewhere with bare CR or LF line ends reads as lines too.
        writeAll(d.note, QByteArray("a\rb\nc"));
        QCOMPARE(NoteFile(d.note).load(text, error), NoteFile::Read::Loaded);
        // Lone CR and lone LF both become \n, and no line end is added after the last line.
        QCOMPARE(text, QStringLiteral("a\nb\nc"));
    }

    void fileKnowsWhenTheOtherProgramWroteIt()
    {
        Desk d;
        writeAll(d.note, "old");
        // Two NoteFile objects on one path stand for two programs; each one judges a change
        // against the file as it last loaded or saved it.
        NoteFile mine(d.note);
        NoteFile theirs(d.note);
        QString text;
        QString error;
        mine.load(text, error);
        theirs.load(text, error);
        QVERIFY(!mine.changedOnDisk());
        QVERIFY(theirs.save(QStringLiteral("theirs"), error));
        // A save updates only what the saving object remembers, so only the other object sees the
        // file as changed.
        QVERIFY(!theirs.changedOnDisk());
        QVERIFY(mine.changedOnDisk());
        // NoteFile itself writes over a changed file; the asking is done by the window, as
        // secondCloseAsksBeforeOverwriting shows.
        QVERIFY(mine.save(QStringLiteral("mine"), error));
        QVERIFY(!mine.changedOnDisk());
    }

    void typedTextIsKeptAndTheCaretEndsUpAtTheEnd()
    {
        Desk d;
        {
            // The window is destroyed at the end of this block, before the file is checked, so
            // reject must already have written the file.
            Tjsbform w(d.clock, d.messages, d.note);
            QCOMPARE(w.windowTitle(), QStringLiteral("记事本"));
            QCOMPARE(w.size(), QSize(800, 580));
            QVERIFY(w.editor()->toPlainText().isEmpty());
            w.editor()->insertPlainText(QStringLiteral("第一行\n第二行"));
            // reject is the window's close: it saves the text and then hides.
            w.reject();
            QVERIFY(!w.isVisible());
        }
        // The bytes on disk are exactly what NoteFile::encode makes of the typed text.
        QCOMPARE(readAll(d.note), NoteFile::encode(QStringLiteral("第一行\n第二行")));
        Tjsbform again(d.clock, d.messages, d.note);
        QCOMPARE(again.editor()->toPlainText(), QStringLiteral("第一行\n第二行"));
        // Reopening puts the caret after the last character, so its position equals the text's
        // length.
        QCOMPARE(again.editor()->textCursor().position(), again.editor()->toPlainText().size());
        QVERIFY(d.messages.shown.isEmpty());
    }

    void dateLineIsFoundBySearch()
    {
        Desk d;
        writeAll(d.note, NoteFile::encode(QStringLiteral("买菜")));
        Tjsbform w(d.clock, d.messages, d.note);
        // Before any search, the search text is the clock's date in yyyy-MM-dd form.
        QCOMPARE(w.searchText(), QStringLiteral("2024-03-05"));
        w.insertDate();
        // insertDate starts a new line and writes the date between five stars on each side.
        QCOMPARE(w.editor()->toPlainText(), QStringLiteral("买菜\n*****2024-03-05*****"));
        w.insertDate();
        QCOMPARE(w.editor()->toPlainText(), QStringLiteral("买菜\n*****2024-03-05*****\n*****2024-03-05*****"));

        w.editor()->moveCursor(QTextCursor::Start);
        QVERIFY(w.findNext(w.searchText()));
        QCOMPARE(w.editor()->textCursor().selectedText(), QStringLiteral("2024-03-05"));
        // 8 = 2 for 买菜 + 1 for the line end + 5 stars.
        QCOMPARE(w.editor()->textCursor().selectionStart(), 8);
        QVERIFY(w.findNext(w.searchText()));
        // 29 = 3 for the first line with its end + 20 for the first date line + 1 line end + 5
        // stars.
        QCOMPARE(w.editor()->textCursor().selectionStart(), 29);
        QVERIFY(d.messages.shown.isEmpty());
        // Past the last match, with a match selected.
        QVERIFY(!w.findNext(w.searchText()));
        QCOMPARE(d.messages.last(), QStringLiteral("文本已到结尾。"));
        QCOMPARE(d.messages.shown.last().caption, QStringLiteral("提示"));
        // No match at all, nothing selected; the search matches case.
        w.editor()->moveCursor(QTextCursor::Start);
        // When nothing matches anywhere, both the message and the caption differ from the
        // end-of-text case.
        QVERIFY(!w.findNext(QStringLiteral("买菜X")));
        QCOMPARE(d.messages.last(), QStringLiteral("找不到指定的字符串。"));
        QCOMPARE(d.messages.shown.last().caption, QStringLiteral("错误"));
        w.editor()->setPlainText(QStringLiteral("Apple"));
        // Matching is case sensitive: apple does not find Apple.
        QVERIFY(!w.findNext(QStringLiteral("apple")));
    }

    void clearingWritesTheEmptyNoteAtOnce()
    {
        Desk d;
        writeAll(d.note, NoteFile::encode(QStringLiteral("要清掉的")));
        Tjsbform w(d.clock, d.messages, d.note);
        // Each question takes one answer from the queue; false declines the clearing, and the text
        // stays.
        d.messages.answers.enqueue(false);
        w.clearAll();
        QCOMPARE(w.editor()->toPlainText(), QStringLiteral("要清掉的"));
        d.messages.answers.enqueue(true);
        w.clearAll();
        QCOMPARE(d.messages.last(), QStringLiteral("您确认要清空记事本的所有内容吗?"));
        QVERIFY(w.editor()->toPlainText().isEmpty());
        // Clearing writes the empty note at once, without waiting for the window to close.
        QCOMPARE(readAll(d.note), QByteArray());
    }

    void saveAsCopiesWhatIsOnTheScreen()
    {
        Desk d;
        writeAll(d.note, NoteFile::encode(QStringLiteral("旧的")));
        Tjsbform w(d.clock, d.messages, d.note);
        // appendPlainText starts a new paragraph, so the copy holds 旧的 and 刚打的 on two lines.
        w.editor()->appendPlainText(QStringLiteral("刚打的"));
        const QString copy = d.dir.filePath(QStringLiteral("copy.txt"));
        // The copy's target already exists, yet it is replaced without a question: the success
        // message is the only one shown.
        writeAll(copy, "replaced");
        // The chooser stands in for the file dialog and returns the path to write.
        w.setSaveFileChooser([&] { return copy; });
        w.saveAs();
        QCOMPARE(d.messages.texts(), QStringList{QStringLiteral("  保存成功。  ")});
        // The copy holds what the editor shows, including text not yet saved to the note, in the
        // note's own encoding.
        QCOMPARE(readAll(copy), NoteFile::encode(QStringLiteral("旧的\n刚打的")));

        // A copy that cannot be made is told, not reported as saved.
        d.messages.clear();
        // A path inside folders that do not exist cannot be written.
        w.setSaveFileChooser([&] { return d.dir.filePath(QStringLiteral("no/such/folder/copy.txt")); });
        w.saveAs();
        QCOMPARE(d.messages.shown.size(), 1);
        QCOMPARE(d.messages.shown.first().kind, ScriptedMessages::Shown::Error);
    }

    void secondCloseAsksBeforeOverwriting()
    {
        Desk d;
        writeAll(d.note, NoteFile::encode(QStringLiteral("共用")));
        // Both windows load 共用 when they are built.
        Tjsbform frontDesk(d.clock, d.messages, d.note);
        Tjsbform backOffice(d.clock, d.messages, d.note);
        frontDesk.show();
        backOffice.show();
        frontDesk.editor()->appendPlainText(QStringLiteral("前台写的"));
        backOffice.editor()->appendPlainText(QStringLiteral("后台写的"));
        // The front desk closes first; the file is still as it loaded it, so it is written without
        // a question.
        frontDesk.reject();
        QVERIFY(!frontDesk.isVisible());
        QVERIFY(d.messages.shown.isEmpty());

        // No: the window stays open with its text, and the front desk's note is kept.
        d.messages.answers.enqueue(false);
        backOffice.reject();
        QCOMPARE(d.messages.last(), QStringLiteral("记事本已被另一程序修改，是否覆盖？"));
        // Declining leaves the window open and the file as the front desk wrote it.
        QVERIFY(backOffice.isVisible());
        QCOMPARE(NoteFile::decode(readAll(d.note)), QStringLiteral("共用\n前台写的"));
        // Yes: overwritten.
        d.messages.answers.enqueue(true);
        // The next close asks again and takes true, so the back office's text replaces the front
        // desk's.
        backOffice.reject();
        QVERIFY(!backOffice.isVisible());
        QCOMPARE(NoteFile::decode(readAll(d.note)), QStringLiteral("共用\n后台写的"));
    }

    void failedWriteKeepsTheWindowAndTheText()
    {
        Desk d;
        Tjsbform w(d.clock, d.messages, d.note);
        w.show();
        w.editor()->setPlainText(QStringLiteral("不能丢"));
        // The text folder is gone and a file stands in its place: nothing can be written there.
        QVERIFY(QDir(d.dir.filePath(QStringLiteral("text"))).removeRecursively());
        writeAll(d.dir.filePath(QStringLiteral("text")), "not a folder");
        // The failed save is reported once, as an error starting with 记事本没有保存：, and the window
        // stays open with what was typed.
        w.reject();
        QCOMPARE(d.messages.shown.size(), 1);
        QCOMPARE(d.messages.shown.first().kind, ScriptedMessages::Shown::Error);
        QVERIFY(d.messages.last().startsWith(QStringLiteral("记事本没有保存：")));
        QVERIFY(w.isVisible());
        QCOMPARE(w.editor()->toPlainText(), QStringLiteral("不能丢"));
    }

    void unreadableNoteIsNotOverwrittenUnasked()
    {
        Desk d;
        // A folder where the note should be cannot be read as a file.
        QDir(d.dir.path()).mkpath(QStringLiteral("text/note.txt"));
        Tjsbform w(d.clock, d.messages, d.note);
        w.show();
        // The read failure is reported when the window is built, and the editor starts empty.
        QVERIFY(d.messages.last().startsWith(QStringLiteral("记事本文件无法读取：")));
        QVERIFY(w.editor()->toPlainText().isEmpty());
        w.editor()->setPlainText(QStringLiteral("新的"));
        // Declining the overwrite still closes the window, unlike with a note the other program
        // changed, and the folder stays where it is.
        d.messages.answers.enqueue(false);
        w.reject();
        QCOMPARE(d.messages.last(), QStringLiteral("记事本文件打开时没有读出，是否用现在的内容覆盖它？"));
        QVERIFY(!w.isVisible());
        QVERIFY(QFileInfo(d.note).isDir());
    }

    void startAgainReleasesTheLockBeforeLaunching()
    {
        QTemporaryDir tmp;
        // TMPDIR points at a fresh folder for this test and is unset at its end.
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        ProgramStart start;
        ScriptedMessages messages;
        QVERIFY(start.acquireInstance(QStringLiteral("notepadtest"), messages));
        // While start holds the instance, a second holder of the same name is refused.
        QVERIFY(!SingleInstance(QStringLiteral("notepadtest")).acquire());
        bool lockFree = false;
        QString launched;
        // The launcher runs inside startAgain, so taking the lock here succeeds only if startAgain
        // released it before launching; returning true reports the launch as done.
        QVERIFY(start.startAgain([&](const QString &program, const QString &) {
            lockFree = SingleInstance(QStringLiteral("notepadtest")).acquire();
            launched = program;
            return true;
        }));
        QVERIFY(lockFree);
        // The program started again is this executable itself.
        QCOMPARE(launched, QCoreApplication::applicationFilePath());
        QVERIFY(!start.db);
        qunsetenv("TMPDIR");
    }
};

// QTEST_MAIN builds the application and runs each private slot in declaration order; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestNotepad)
#include "tst_notepad.moc"
