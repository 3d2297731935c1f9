/*
 * Provides a modal on-screen keyboard that edits a copy of a field's text, plus helpers that put a
 * "键盘" button beside a line edit. Each key button calls press with its caption, and press edits
 * the dialog's own line edit at its cursor. The helper opens the dialog on the field's text. On 确定
 * it replaces the field's content and emits returnPressed, so the field reacts as if the text were
 * typed and Enter pressed. keyboardField wraps that row in a widget of its own.
 */
#include "textkeyboard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

TextKeyboard::TextKeyboard(const QString &text, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("键盘"));
    setObjectName(QStringLiteral("TextKeyboard"));
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_field = new QLineEdit(text, this);
    m_field->setObjectName(QStringLiteral("field"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(24);
    f.setBold(true);
    m_field->setFont(f);
    m_field->setMinimumHeight(44);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    for (QPushButton *b : {ok, cancel}) {
        b->setMinimumSize(90, 44);
        b->setAutoDefault(false);
    }
    top->addWidget(m_field, 1);
    top->addWidget(ok);
    top->addWidget(cancel);
    outer->addLayout(top);

    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    // Each string is one grid row, and each character's position in it is its column.
    const QStringList rows = {QStringLiteral("1234567890"), QStringLiteral("QWERTYUIOP"), QStringLiteral("ASDFGHJKL-"),
                              QStringLiteral("ZXCVBNM")};
    QFont keyFont = font();
    keyFont.setPixelSize(18);
    keyFont.setBold(true);
    auto addKey = [&](const QString &caption, const QString &name, int row, int column, int span) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Keys never take focus, so clicking them leaves the cursor and focus in the entry field.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(keyFont);
        // Width grows with the span: the two-column backspace is at least 124 px wide.
        b->setMinimumSize(span * 62, 44);
        grid->addWidget(b, row, column, 1, span);
        // The caption is captured by value and is what press compares against. The special
        // captions here must match the strings in press exactly.
        connect(b, &QPushButton::clicked, this, [this, caption] { press(caption); });
    };
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString k = rows[r].mid(c, 1);
            // Object names follow the caption ("keyA", "key7"), except the hyphen, which becomes
            // "keyHyphen".
            addKey(k, k == QLatin1String("-") ? QStringLiteral("keyHyphen") : QStringLiteral("key") + k, r, c, 1);
        }
    // Row 3 has seven letters in columns 0–6, so backspace takes columns 7–8 and 清空 takes 9. The
    // space bar spans columns 2–7 of a fifth row.
    addKey(QStringLiteral("<-"), QStringLiteral("keyBackspace"), 3, 7, 2);
    addKey(QStringLiteral("清空"), QStringLiteral("keyClear"), 3, 9, 1);
    addKey(QStringLiteral("空格"), QStringLiteral("keySpace"), 4, 2, 6);
    outer->addLayout(grid);
    // The dialog is sized to its layout and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The keys type at the end of what the field already holds; the field takes the focus only
    // when clicked, so opening the keyboard never selects (and then replaces) that text.
    m_field->setFocusPolicy(Qt::ClickFocus);
    // Puts the cursor after the existing text without selecting it.
    m_field->end(false);
}

QString TextKeyboard::text() const
{
    return m_field->text();
}

void TextKeyboard::press(const QString &key)
{
    // Letters, digits and the space are inserted at the cursor, replacing any selection. Backspace
    // removes the selection or the character before the cursor.
    if (key == QLatin1String("<-"))
        m_field->backspace();
    else if (key == QStringLiteral("清空"))
        m_field->clear();
    else if (key == QStringLiteral("空格"))
        m_field->insert(QStringLiteral(" "));
    else
        m_field->insert(key);
}

QHBoxLayout *withKeyboardButton(QLineEdit *field)
{
    // The button belongs to the field's parent, and its name is the field's name plus "Keyboard".
    auto *button = new QPushButton(QStringLiteral("键盘"), field->parentWidget());
    button->setObjectName(field->objectName() + QStringLiteral("Keyboard"));
    button->setToolTip(QStringLiteral("键盘"));
    button->setAutoDefault(false);
    button->setMinimumSize(64, 36);
    // The field is the context object, so the connection ends when the field is destroyed.
    QObject::connect(button, &QPushButton::clicked, field, [field] {
        // The keyboard is centred over the field's window and runs modally on the stack.
        TextKeyboard keyboard(field->text(), field->window());
        if (keyboard.exec() == QDialog::Accepted) {
            // As if typed and ended with Enter: the field's own checks and the window's reactions
            // run, and a field that looks something up on Enter does.
            field->setFocus();
            // Selecting all before insert replaces the whole text the way typing over a selection
            // does, so the line edit's own input rules apply.
            field->selectAll();
            field->insert(keyboard.text());
            emit field->returnPressed();
        }
    });
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field, 1);
    row->addWidget(button);
    // The caller must add the returned layout; the field and button are reparented when that
    // layout is installed on a widget.
    return row;
}

} // namespace cy

namespace cy {

QWidget *keyboardField(QLineEdit *field)
{
    // The box takes the field's old parent and name plus "Row"; the field is moved into the box
    // before the layout is set.
    auto *box = new QWidget(field->parentWidget());
    box->setObjectName(field->objectName() + QStringLiteral("Row"));
    field->setParent(box);
    box->setLayout(withKeyboardButton(field));
    return box;
}

} // namespace cy
