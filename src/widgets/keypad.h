#pragma once

// The touch keypad of the front desk: twelve keys, 9 8 7 / 6 5 4 / 3 2 1 / 0 . 清空. A key
// types into the line edit it is pointed at (replacing its selection, so at the caret); 清空
// empties it. The keys never take the focus, so the field being typed into keeps it.

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace cy {

class Keypad : public QWidget
{
    Q_OBJECT

public:
    explicit Keypad(QWidget *parent = nullptr, QSize keySize = QSize(85, 41));
    void setTarget(QLineEdit *edit) { m_target = edit; }
    QLineEdit *target() const { return m_target; }

signals:
    // After a key has changed the target.
    void typed();

private:
    void press(const QString &key);
    QPointer<QLineEdit> m_target;
};

} // namespace cy
