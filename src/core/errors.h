#pragma once

// The two kinds of failure that cross from a service to a window: a refusal the operator must
// read (its text is shown as it stands) and a database failure carrying the engine's own text.
// A refusal may say more by its type: the field to correct, or that the window has nothing left
// to do.

#include <QString>
#include <stdexcept>

namespace cy {

// Messages in Chinese that carry an engine's or a library's own (English) text keep it for the
// technician after this line; a message box shows it as the box's details.
inline constexpr char16_t kDetailsMark[] = u"\n详细信息：";
// The message, then the details after the mark (the message alone when there are none).
QString withDetails(const QString &message, const QString &details);
// The message without its details, and the details alone.
QString messagePart(const QString &text);
QString detailsPart(const QString &text);
// What an engine's or library's text means for the operator, as a Chinese sentence that says
// what happened and what to do ("file is not a database" → "该文件不是数据库文件。").
QString explainEngineText(const QString &engineText);

class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

class DbError : public std::runtime_error
{
public:
    // text: what failed, in the operator's words; engineText: the engine's message;
    // nativeCode: the engine's error code, when there is one.
    DbError(const QString &text, const QString &engineText = QString(), const QString &nativeCode = QString());
    const QString &engineText() const { return m_engineText; }
    const QString &nativeCode() const { return m_code; }
    // A unique index refused the row: SQLite's extended codes 2067 and 1555, PostgreSQL's 23505.
    bool isUniqueViolation() const
    {
        return m_code == QLatin1String("2067") || m_code == QLatin1String("1555") || m_code == QLatin1String("23505");
    }
    // The server refused a transaction because another one overlapped it: a serialization
    // failure (40001) or a deadlock (40P01). Running the transaction again may succeed.
    bool isConcurrencyConflict() const
    {
        return m_code == QLatin1String("40001") || m_code == QLatin1String("40P01");
    }
    // SQLite's file lock could not be had within the busy timeout (SQLITE_BUSY and its kinds).
    bool isBusy() const
    {
        return m_code == QLatin1String("5") || m_code == QLatin1String("261") || m_code == QLatin1String("517");
    }
    // The connection to the server broke; duringCommit: while the commit was under way, so
    // whether it took effect is unknown.
    bool isConnectionLost() const { return m_lost != Lost::No; }
    bool lostDuringCommit() const { return m_lost == Lost::DuringCommit; }
    static DbError connectionLost(bool duringCommit)
    {
        DbError e(QStringLiteral("与数据库服务器的连接已断开，请稍后重试。"));
        e.m_lost = duringCommit ? Lost::DuringCommit : Lost::Before;
        return e;
    }
    // The whole message to show: what failed and what the engine's text means (explainEngineText),
    // then the engine's own text as its details.
    QString text() const { return QString::fromStdString(what()); }
    const QString &context() const { return m_text; }

private:
    enum class Lost { No, Before, DuringCommit };
    QString m_text;
    QString m_engineText;
    QString m_code;
    Lost m_lost = Lost::No;
};

// A refusal of what was typed into one field. The field is named by the object name of its
// widget in the window that ran the operation, and the window puts the focus there: the service
// decides the message and the field, the window only follows it.
class FieldError : public UserError
{
public:
    FieldError(const QString &text, const QString &field) : UserError(text), m_field(field) {}
    const QString &field() const { return m_field; }

private:
    QString m_field;
};

// An operator who could not be confirmed by the password typed into the field: told as a warning.
class NotConfirmed : public FieldError
{
public:
    using FieldError::FieldError;
};

// What the operation was to act on is no longer there for it: the booking was deleted, or the
// table was taken by another till meanwhile. Nothing was written; the window that asked has
// nothing left to do and closes.
class Unavailable : public UserError
{
public:
    using UserError::UserError;
};

// Runs a check of one field's value: its refusal names that field.
template<typename F>
void inField(const QString &field, F &&check)
{
    try {
        check();
    } catch (const FieldError &) {
        throw;
    } catch (const UserError &e) {
        throw FieldError(e.text(), field);
    }
}

// An adjustment beyond the acting operator's limit: another operator must approve it.
class ApprovalNeeded : public UserError
{
public:
    using UserError::UserError;
};

} // namespace cy
