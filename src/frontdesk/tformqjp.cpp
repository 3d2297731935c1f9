/*
 * Implements a single-instance on-screen keyboard whose own field is mirrored into a target line
 * edit. showFor creates the window when none is open; it deletes itself on close, which empties
 * the guarded s_open. When one is already open, showFor only retargets it and brings it forward.
 * Key buttons call press, which edits the field. The field's textChanged signal does the copying,
 * and 确定 copies once more before closing. Keys sit on a fixed grid, and the frameless window
 * paints its own strip and border and is dragged with the mouse.
 */
#include "tformqjp.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace cy {

QPointer<TFormqjp> TFormqjp::s_open;

namespace {

constexpr int KeyWidth = 70;
constexpr int KeyHeight = 41;
constexpr int Pitch = 76;    // from one key's left edge to the next one's
constexpr int RowPitch = 53; // from one row's top to the next one's
constexpr int StripWidth = 34;
constexpr int Left = StripWidth + 6;
constexpr int Top = 25;

// Where a key spanning `span` key places from place `column` of row `row` sits.
QRect keyRect(int row, int column, int span = 1)
{
    // Row 4, column 4, span 3 gives x 40 + 4*76 = 344, y 25 + 4*53 = 237, width 2*76 + 70 = 222
    // and height 41.
    return QRect(Left + column * Pitch, Top + row * RowPitch, (span - 1) * Pitch + KeyWidth, KeyHeight);
}

} // namespace

TFormqjp::TFormqjp(QLineEdit *target, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_target(target)
{
    setWindowTitle(QStringLiteral("键盘"));
    setObjectName(QStringLiteral("TFormqjp"));
    setFixedSize(800, 300);

    struct Key
    {
        QString text;
        int row;
        int column;
        int span;
        const char *name; // the object name of keys whose caption is not a character
    };
    QList<Key> keys;
    const QStringList rows = {QStringLiteral("1234567890"), QStringLiteral("QWERTYUIOP"), QStringLiteral("ASDFGHJKL-"),
                              QStringLiteral("ZXCVBNM")};
    // Each character of a row string becomes a one-place key at its index. Row 3 ends at column 6,
    // which leaves columns 7 and 8 for backspace and 9 for clear.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            keys.append({rows[r].mid(c, 1), r, c, 1, nullptr});
    keys.append({QStringLiteral("<-"), 3, 7, 2, "keyBackspace"});
    keys.append({QStringLiteral("清空"), 3, 9, 1, "keyClear"});
    // Columns 0 to 3 of row 4 are left for the field, placed with keyRect(4, 0, 4) below.
    keys.append({QStringLiteral("空格"), 4, 4, 3, "keySpace"});
    keys.append({QStringLiteral("确定"), 4, 7, 2, "ok"});
    keys.append({QStringLiteral("退出"), 4, 9, 1, "exit"});

    QFont keyFont = font();
    keyFont.setPixelSize(18);
    keyFont.setBold(true);
    for (const Key &k : keys) {
        auto *b = new QPushButton(k.text, this);
        // Character keys are named "key" plus their caption, such as "keyQ"; the hyphen gets
        // "keyHyphen".
        b->setObjectName(k.name ? QString::fromLatin1(k.name)
                                : k.text == QLatin1String("-") ? QStringLiteral("keyHyphen")
                                                               : QStringLiteral("key") + k.text);
        b->setGeometry(keyRect(k.row, k.column, k.span));
        // Keys never take focus, so the field keeps its cursor while keys are pressed.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(keyFont);
        // Each button captures its caption, and press compares that caption to decide what the key
        // does.
        connect(b, &QPushButton::clicked, this, [this, key = k.text] { press(key); });
    }

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("field"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(29);
    f.setBold(true);
    m_field->setFont(f);
    m_field->setStyleSheet(QStringLiteral("color: red;"));
    m_field->setGeometry(keyRect(4, 0, 4));
    connect(m_field, &QLineEdit::textChanged, this, &TFormqjp::copyToTarget);
}

TFormqjp *TFormqjp::showFor(QLineEdit *target, QWidget *parent)
{
    if (!s_open) {
        s_open = new TFormqjp(target, parent);
        s_open->setAttribute(Qt::WA_DeleteOnClose);
        s_open->placeAtBottomRight();
    }
    // The target is replaced even when the keyboard was already open, and the field keeps its
    // text, so the next edit or 确定 writes that whole text into the new target.
    s_open->m_target = target;
    s_open->show();
    s_open->raise();
    s_open->activateWindow();
    return s_open;
}

TFormqjp *TFormqjp::current()
{
    return s_open;
}

void TFormqjp::press(const QString &key)
{
    if (key == QLatin1String("<-")) {
        m_field->setFocus();
        m_field->backspace();
    } else if (key == QStringLiteral("清空")) {
        // Clearing an already empty field emits no textChanged, so the target is also cleared
        // directly.
        m_field->clear();
        if (m_target)
            m_target->clear();
    } else if (key == QStringLiteral("空格")) {
        m_field->insert(QStringLiteral(" "));
    } else if (key == QStringLiteral("确定")) {
        // The extra copy covers a target switched by showFor since the field last changed.
        copyToTarget();
        close();
    } else if (key == QStringLiteral("退出")) {
        close();
    } else {
        // The dish search matches initials without regard to case; the keyboard types lower case.
        m_field->insert(key.toLower());
    }
}

void TFormqjp::copyToTarget()
{
    // m_target is a QPointer, so a target deleted meanwhile is skipped.
    if (m_target)
        m_target->setText(m_field->text());
}

void TFormqjp::placeAtBottomRight()
{
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect area = s->geometry();
    // Uses the full screen geometry, not the available area, and leaves a 20-pixel gap above the
    // bottom edge.
    move(area.left() + area.width() - width(), area.top() + area.height() - height() - 20);
}

void TFormqjp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // The picture strip down the left side.
    const QRect strip(1, 1, StripWidth, height() - 2);
    QLinearGradient g(strip.topLeft(), strip.bottomLeft());
    g.setColorAt(0, QColor(46, 160, 67));
    g.setColorAt(0.5, QColor(120, 200, 110));
    g.setColorAt(1, QColor(20, 100, 40));
    p.fillRect(strip, g);
    p.setPen(QColor(90, 90, 90));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The whole surface outside the keys and the field drags the window, since it has no title bar.
void TFormqjp::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // The offset between the cursor and the window's corner is kept so the window follows the
        // cursor without jumping.
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TFormqjp::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TFormqjp::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace cy
