/*
 * Shows a wait window while a given job runs on its own thread. The job starts the first time the
 * window is shown, and any exception it throws is kept. When the thread finishes, the window
 * closes as rejected if the job threw and as accepted otherwise. Until then it cannot be rejected.
 */
#include "tysform.h"

#include <QLabel>
#include <QPixmap>
#include <QThread>
#include <QVBoxLayout>

namespace cy {

Tysform::Tysform(std::function<void()> work, const QString &picture, QWidget *parent)
    : QDialog(parent), m_work(std::move(work))
{
    setObjectName(QStringLiteral("Tysform"));
    setWindowTitle(QStringLiteral("压缩和修复数据库"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto *v = new QVBoxLayout(this);
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("picture"));
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(QPixmap(picture)); // a missing picture leaves the text alone
    v->addWidget(image);
    auto *text = new QLabel(QStringLiteral("系统正在保存数据..........."), this);
    text->setObjectName(QStringLiteral("text"));
    text->setAlignment(Qt::AlignCenter);
    QFont f = text->font();
    f.setPointSize(f.pointSize() + 3);
    text->setFont(f);
    v->addWidget(text);
    setMinimumSize(360, 160);
}

void Tysform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A later show, such as one after hiding, does not start the job again.
    if (m_started)
        return;
    m_started = true;
    QThread *worker = QThread::create([this] {
        try {
            m_work();
        } catch (...) {
            // The exception is stored instead of leaving the thread; here it only decides a
            // Rejected result.
            m_failure = std::current_exception();
        }
    });
    // The window closes when the work has ended, however long it took.
    connect(worker, &QThread::finished, this, [this, worker] {
        worker->deleteLater();
        m_done = true;
        done(m_failure ? QDialog::Rejected : QDialog::Accepted);
    });
    worker->start();
}

void Tysform::reject()
{
    // Escape and other rejects are ignored while the job is still running.
    if (m_done)
        QDialog::reject();
}

} // namespace cy
