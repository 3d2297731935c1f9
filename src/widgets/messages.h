#pragma once

// How windows talk to the operator: "提示" information boxes, "程序运行确认" Yes/No questions and
// error boxes. The programs use Qt message boxes, opened over the window in front; tests use a
// scripted fake that records every text and answers questions from a queue.

#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace cy {

class Messages
{
public:
    virtual ~Messages() = default;
    enum class Icon { Question, Stop };

    virtual void info(const QString &text) = 0;
    // Yes/No question; defaultYes names the button Enter presses. True for Yes.
    virtual bool question(const QString &text, bool defaultYes = true, Icon icon = Icon::Question) = 0;
    virtual void error(const QString &text) = 0;
    // A refusal captioned "警告" with the warning icon (an operator who could not be confirmed).
    virtual void warn(const QString &text) { info(text); }
    // An information box under another caption than "提示" (the notepad's "错误").
    virtual void infoCaptioned(const QString &caption, const QString &text) { info(text); }
    // A notice that must not stop the work (a bill that could not be printed): shown without
    // waiting for the operator, after the boxes and modal windows open now have closed.
    virtual void notify(const QString &text) { info(text); }

    // What a run came to: true when the operation finished; otherwise the failure that stopped
    // it, already shown, which the window may look at by its type to close or read again.
    class Outcome
    {
    public:
        Outcome() = default;
        explicit Outcome(std::exception_ptr failure) : m_failure(std::move(failure)) {}
        operator bool() const { return !m_failure; }
        // The failure when it is an E; none when it is not or the operation finished.
        template<typename E>
        std::optional<E> failure() const
        {
            if (!m_failure)
                return std::nullopt;
            try {
                std::rethrow_exception(m_failure);
            } catch (const E &e) {
                return e;
            } catch (...) {
            }
            return std::nullopt;
        }

    private:
        std::exception_ptr m_failure;
    };

    // Runs an operation of `window` and tells the operator how it failed: a refusal (UserError)
    // as a "提示" box with its text, and when it names a field (FieldError) the focus goes to the
    // child of the window of that object name, its text selected; an operator not confirmed as a
    // "警告"; a database failure as the error box with the engine's text (after `dbContext` when
    // given); any other failure as the error box with its own text. The program goes on in every
    // case. This is the one place where a failure becomes a message box.
    Outcome run(QWidget *window, const std::function<void()> &operation, const QString &dbContext = QString());
    // The same for an operation of no window: nothing gets the focus.
    Outcome run(const std::function<void()> &operation, const QString &dbContext = QString())
    {
        return run(nullptr, operation, dbContext);
    }
    // The same for a failure already caught.
    void show(const std::exception_ptr &failure, const QString &dbContext = QString(), QWidget *window = nullptr);
};

class QtMessages : public Messages
{
public:
    explicit QtMessages(QWidget *parent = nullptr) : m_parent(parent) {}
    void info(const QString &text) override;
    bool question(const QString &text, bool defaultYes = true, Icon icon = Icon::Question) override;
    void error(const QString &text) override;
    void warn(const QString &text) override;
    void infoCaptioned(const QString &caption, const QString &text) override;
    void notify(const QString &text) override;

private:
    QWidget *m_parent;
};

} // namespace cy
