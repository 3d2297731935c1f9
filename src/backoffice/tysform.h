#pragma once

// The compaction window (caption "压缩和修复数据库"): a picture and "系统正在保存数据...........",
// no buttons. It runs its work on a thread of its own, so the window keeps painting, and closes
// itself when the work has ended; what went wrong is kept for the caller to show.

#include <QDialog>

#include <exception>
#include <functional>

namespace cy {

class Tysform : public QDialog
{
    Q_OBJECT

public:
    // work runs on another thread: it must open what it needs there (a connection of its own).
    Tysform(std::function<void()> work, const QString &picture, QWidget *parent = nullptr);

    // The work's failure after the window closed; null when it finished.
    std::exception_ptr failure() const { return m_failure; }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // Escape does not leave while the work runs

private:
    std::function<void()> m_work;
    std::exception_ptr m_failure;
    bool m_started = false;
    bool m_done = false;
};

} // namespace cy
