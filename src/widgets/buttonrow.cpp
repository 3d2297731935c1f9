/*
 * Lays the buttons out in a new row, with a leading stretch that pushes them to the right; each is
 * parented to the caller's widget.
 */
#include "buttonrow.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace cy {

ButtonRow::ButtonRow(QWidget *parent, const QList<ButtonSpec> &buttons, QSize minimum)
    : m_layout(new QHBoxLayout)
{
    m_layout->addStretch();
    for (const ButtonSpec &spec : buttons) {
        auto *b = new QPushButton(spec.text, parent);
        b->setObjectName(spec.name);
        b->setMinimumSize(minimum);
        // m_buttons is empty only while the first button is made, so only that button is default
        // and auto-default.
        b->setDefault(m_buttons.isEmpty());
        b->setAutoDefault(m_buttons.isEmpty());
        m_layout->addWidget(b);
        m_buttons << b;
    }
}

} // namespace cy
