#include "inputdialog.h"

#include "textkeyboard.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace cy {

namespace {

// Dialog units of a font: a quarter of the average letter width across, an eighth of the line
// height down, so the dialog keeps its proportions whatever font size the system uses.
struct DialogUnits
{
    double x;
    double y;
    int across(int units) const { return int(units * x + 0.5); }
    int down(int units) const { return int(units * y + 0.5); }
};

DialogUnits unitsOf(const QFont &font)
{
    const QFontMetrics fm(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double average = fm.horizontalAdvance(letters) / double(letters.size());
    return {average / 4.0, fm.height() / 8.0};
}

} // namespace

InputDialog::InputDialog(const QString &caption, const QString &prompt, const QString &value, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InputDialog"));
    setWindowTitle(caption);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    QFont f = font();
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), f.family()});
    f.setPointSize(9);
    setFont(f);
    const DialogUnits du = unitsOf(f);

    m_prompt = new QLabel(prompt, this);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_prompt->setWordWrap(true);
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int inner = du.across(164);
    m_prompt->setFixedSize(inner, m_prompt->heightForWidth(inner));

    m_edit = new QLineEdit(value, this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setMaxLength(255);
    m_edit->setFixedWidth(inner);
    m_edit->selectAll();

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    for (QPushButton *b : {ok, cancel})
        b->setFixedSize(du.across(50), du.down(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // At a till without keys the answer is typed on the on-screen keyboard.
    auto *keyboard = new QPushButton(QStringLiteral("键盘"), this);
    keyboard->setObjectName(QStringLiteral("keyboard"));
    keyboard->setAutoDefault(false);
    keyboard->setFixedSize(du.across(24), du.down(14));
    connect(keyboard, &QPushButton::clicked, this, [this] {
        TextKeyboard keys(m_edit->text(), this);
        if (keys.exec() == QDialog::Accepted)
            m_edit->setText(keys.text());
        m_edit->setFocus();
    });

    // Prompt and edit 8 units in from the left and top, the edit 5 pixels under the prompt, the
    // buttons 15 pixels under the edit and centred with 4 units between them, 13 pixels to spare
    // below: 180 units across in all.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(du.across(4));
    buttons->addStretch();
    // As wide as the keyboard button on the other side, so 确定 and 取消 stay centred.
    buttons->addSpacing(keyboard->width() + du.across(4));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(keyboard);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(du.across(8), du.down(8), du.across(8), 13);
    layout->setSpacing(0);
    layout->addWidget(m_prompt);
    layout->addSpacing(5);
    layout->addWidget(m_edit);
    layout->addSpacing(15);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    m_edit->setFocus();
}

void InputDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen, not on the parent; the frame is only known once the window shows.
    if (QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QString InputDialog::value() const
{
    return m_edit->text();
}

bool InputDialog::ask(QWidget *parent, const QString &caption, const QString &prompt, QString &value)
{
    InputDialog dialog(caption, prompt, value, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.value();
    return true;
}

} // namespace cy
