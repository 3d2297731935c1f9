#pragma once

// How windows talk to the operator: "提示" information boxes, "程序运行确认" Yes/No questions and
// error boxes. The programs use Qt message boxes, opened over the window in front; tests use a
// scripted fake that records every text and answers questions from a queue.

#include <QString>

#include <exception>
#include <functional>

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

    // Runs an operation and tells the operator how it failed: a refusal (UserError, payment
    // refusals included) as a "提示" box with its text, a database failure as the error box with
    // the engine's text (after `dbContext` when given), and any other failure as the error box
    // with its own text; the program goes on in every case. True when the operation finished.
    bool run(const std::function<void()> &operation, const QString &dbContext = QString());
    // The same for a failure already caught.
    void show(const std::exception_ptr &failure, const QString &dbContext = QString());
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
