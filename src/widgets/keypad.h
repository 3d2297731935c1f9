#pragma once

// The touch keypad of the front desk: twelve keys, 9 8 7 / 6 5 4 / 3 2 1 / 0 . 清空. A key
// types into the line edit it is pointed at (replacing its selection, so at the caret); 清空
// empties it. The keys never take the focus, so the field being typed into keeps it.

#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QWidget>

namespace cy {

class Keypad : public QWidget
{
    Q_OBJECT

public:
    explicit Keypad(QWidget *parent = nullptr, QSize keySize = QSize(85, 41));
    // More keys after the twelve, three to a row, each typing its caption (the letters of the
    // house's table numbers, say). Object names "key" + caption.
    void addKeys(const QStringList &keys);
    void setTarget(QLineEdit *edit) { m_target = edit; }
    QLineEdit *target() const { return m_target; }

signals:
    // After a key has changed the target.
    void typed();

private:
    void press(const QString &key);
    QPushButton *makeKey(const QString &caption);
    QPointer<QLineEdit> m_target;
    QSize m_keySize;
    int m_count = 0;
};

} // namespace cy
