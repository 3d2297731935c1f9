/*
 * Turns the English error texts of database engines and libraries into Chinese sentences for the
 * operator, using an ordered table of case-insensitive patterns. It also joins a message to its
 * technical details with the details mark, and splits such text back apart. DbError's constructor
 * combines these: the operator's text, the explanation of the engine's text, then the engine's own
 * text after the mark.
 */
#include "errors.h"

#include <QRegularExpression>

namespace cy {

namespace {

QString mark()
{
    // Rebuilt as a QString on each call from the UTF-16 constant.
    return QString::fromUtf16(kDetailsMark);
}

struct Explanation
{
    QRegularExpression pattern; // the first capture, when there is one, is put in as %1
    QString sentence;
};

// The engines' and libraries' texts an operator meets, most telling first.
const QList<Explanation> &explanations()
{
    auto rule = [](const char *pattern, const char *sentence) {
        return Explanation{QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::CaseInsensitiveOption),
                           QString::fromUtf8(sentence)};
    };
    // A function-local static, so the patterns are compiled once, on first use.
    static const QList<Explanation> rules{
        // SQLite
        rule("file is not a database|file is encrypted", "该文件不是数据库文件。"),
        rule("database disk image is malformed|malformed database schema", "数据库文件已损坏，请用备份恢复。"),
        rule("no such table: *([^\\s]+)", "数据库中没有数据表 %1：它不是本系统完整的数据库。请用备份恢复，或请技术人员检查。"),
        rule("no such column: *([^\\s]+)", "数据库中没有数据列 %1：数据库与程序的版本不符。请用 cygl upgrade 升级数据库，或请技术人员检查。"),
        rule("unable to open database file|cannot open file",
             "无法打开数据库文件：文件不存在、没有读写权限，或它所在的文件夹不能写入。请检查文件和文件夹的权限。"),
        rule("attempt to write a readonly database|readonly database", "数据库文件只能读、不能写。请检查文件的权限。"),
        rule("database( table)? is locked|database is busy", "数据库正被另一个程序占用。请稍后再试。"),
        rule("database or disk is full|disk full|no space left", "磁盘已满。请腾出磁盘空间后再试。"),
        rule("disk I/O error|input/output error", "读写磁盘出错。请检查磁盘后再试。"),
        rule("UNIQUE constraint failed|duplicate key", "数据重复：同样的编号或名称已经存在。"),
        // PostgreSQL and its library
        rule("database \"([^\"]+)\" does not exist", "数据库服务器上没有名为 %1 的数据库。请检查 database.ini 中的数据库名（name）。"),
        rule("role \"([^\"]+)\" does not exist", "数据库服务器上没有名为 %1 的用户。请检查 database.ini 中的用户名（user）。"),
        rule("password authentication failed|no password supplied|authentication failed",
             "数据库服务器拒绝登录：用户名或口令不对。请检查 database.ini 中的用户名和 PostgreSQL 的口令文件。"),
        rule("Connection refused|could not connect to server|connection to server .* failed",
             "连接不上数据库服务器：服务器没有运行，或地址、端口不对。请启动数据库服务器，或检查 database.ini 中的地址和端口。"),
        rule("could not translate host name|Name or service not known|Temporary failure in name resolution",
             "找不到数据库服务器的主机名。请检查 database.ini 中的主机（host）。"),
        rule("timeout expired|timed out", "连接数据库服务器超时。请检查网络和服务器。"),
        rule("server closed the connection|terminating connection|no connection to the server|connection not open",
             "与数据库服务器的连接断开了。请稍后重试。"),
        rule("permission denied", "数据库用户没有该项操作的权限。请技术人员检查数据库用户的权限。"),
        rule("out of range|overflow", "数值超出了数据库能保存的范围。"),
        // libxlsxwriter
        rule("workbook_close|Error creating",
             "无法写入文件：文件夹不存在、没有写入权限，或文件正被其他程序打开。请换一个位置，或关闭该文件后再试。"),
    };
    // The first matching rule wins, so order matters. For example, "connection to server at x
    // failed: timeout expired" is caught by the connection-refused rule, and the timeout rule is
    // never reached.
    return rules;
}

} // namespace

QString withDetails(const QString &message, const QString &details)
{
    // Details that are only whitespace count as none and leave the message alone. Otherwise the
    // details are trimmed before being appended.
    return details.trimmed().isEmpty() ? message : message + mark() + details.trimmed();
}

QString messagePart(const QString &text)
{
    // Splits at the first occurrence of the mark; text without the mark is returned whole.
    const qsizetype at = text.indexOf(mark());
    return at < 0 ? text : text.left(at);
}

QString detailsPart(const QString &text)
{
    const qsizetype at = text.indexOf(mark());
    // Gives an empty string when there is no mark.
    return at < 0 ? QString() : text.mid(at + mark().size());
}

QString explainEngineText(const QString &engineText)
{
    for (const Explanation &e : explanations()) {
        const QRegularExpressionMatch m = e.pattern.match(engineText);
        // Only patterns with a capture group fill %1. For example, "no such table: orders" puts
        // "orders" into the sentence.
        if (m.hasMatch())
            return e.pattern.captureCount() > 0 ? e.sentence.arg(m.captured(1)) : e.sentence;
    }
    // Any text that no rule matches gets this generic sentence.
    return QStringLiteral("数据库报告了错误。请把详细信息告诉技术人员。");
}

// When the engine text is blank, what() is the text alone. Otherwise it is the text, a newline,
// the explanation, then the mark and the engine text. m_text keeps only the plain text, which
// context() returns.
DbError::DbError(const QString &text, const QString &engineText, const QString &nativeCode)
    : std::runtime_error(
          (engineText.trimmed().isEmpty() ? text
                                          : withDetails(text + QLatin1Char('\n') + explainEngineText(engineText), engineText))
              .toStdString()),
      m_text(text), m_engineText(engineText), m_code(nativeCode)
{
}

} // namespace cy
