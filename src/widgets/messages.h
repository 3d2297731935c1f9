#pragma once

// How windows talk to the operator: "提示" information boxes, "程序运行确认" Yes/No questions and
// error boxes. The programs use Qt message boxes; tests use a scripted fake that records every
// text and answers questions from a queue.

#include <QString>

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
    // A notice that must not stop the work (a bill that could not be printed): shown without
    // waiting for the operator.
    virtual void notify(const QString &text) { info(text); }
};

class QtMessages : public Messages
{
public:
    explicit QtMessages(QWidget *parent = nullptr) : m_parent(parent) {}
    void info(const QString &text) override;
    bool question(const QString &text, bool defaultYes = true, Icon icon = Icon::Question) override;
    void error(const QString &text) override;
    void notify(const QString &text) override;

private:
    QWidget *m_parent;
};

} // namespace cy
