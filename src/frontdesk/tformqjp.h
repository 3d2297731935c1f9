#pragma once

// The full on-screen keyboard (caption "键盘"): a frameless pop-up beside the table map that
// types letters, digits and hyphens into the dish search box, copying its text there on every
// change. Only one exists at a time; closing it destroys it.

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace cy {

class TFormqjp : public QWidget
{
    Q_OBJECT

public:
    // target: the box every change of the keyboard's field is copied into.
    explicit TFormqjp(QLineEdit *target, QWidget *parent = nullptr);

    // Shows the keyboard for the target, creating it when none is open. Returns the one open.
    static TFormqjp *showFor(QLineEdit *target, QWidget *parent);
    // The keyboard that is open now, or none.
    static TFormqjp *current();

    QLineEdit *field() const { return m_field; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void press(const QString &key);
    void copyToTarget();
    void placeAtBottomRight();

    QLineEdit *m_field;
    QPointer<QLineEdit> m_target;
    QPoint m_dragOffset;
    bool m_dragging = false;

    static QPointer<TFormqjp> s_open;
};

} // namespace cy
