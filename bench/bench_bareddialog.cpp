// The floor for the programs' start: a bare Qt dialog with a line of Chinese text and a button,
// ended the way the programs end under CYGL_QUIT_AT_LOGIN=1 (closed as cancelled on the turn of
// the event loop after its first paint). bench/launch times it beside the programs.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class CloseAfterPaint : public QObject
{
public:
    explicit CloseAfterPaint(QDialog &dialog) : m_dialog(dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Paint) {
            m_dialog.removeEventFilter(this);
            QMetaObject::invokeMethod(&m_dialog, [d = &m_dialog] { d->reject(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QDialog &m_dialog;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("登陆"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("默认编号：001 口令：947"), &dialog));
    layout->addWidget(new QPushButton(QStringLiteral("确 定"), &dialog));
    CloseAfterPaint close(dialog);
    return dialog.exec() == QDialog::Rejected ? 0 : 1;
}
