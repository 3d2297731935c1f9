/*
 * Builds the parts the two button-appearance dialogs share: a named spin box with a range, step
 * and starting value, and a centred row holding the two buttons, which the caller adds to its own
 * layout.
 */
#include "buttonlookparts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>

namespace cy::lookparts {

QSpinBox *number(QDialog *window, const char *name, int low, int high, int step, int value)
{
    auto *box = new QSpinBox(window);
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setValue(value);
    box->setMinimumSize(120, 32);
    return box;
}

QBoxLayout *okCancel(QDialog *window, const std::function<void()> &confirm)
{
    auto *ok = new QPushButton(QStringLiteral("确 定"), window);
    ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = new QPushButton(QStringLiteral("取 消"), window);
    cancel->setObjectName(QStringLiteral("cancel"));
    for (QPushButton *b : {ok, cancel}) {
        // With auto-default off on both buttons, Enter in a field presses neither of them.
        b->setAutoDefault(false);
        b->setMinimumSize(90, 40);
    }
    // The OK button does not accept the dialog by itself; only confirm decides whether the window
    // closes. The connection uses the window as its context, so it ends when the window does.
    QObject::connect(ok, &QPushButton::clicked, window, confirm);
    QObject::connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addSpacing(20);
    row->addWidget(cancel);
    row->addStretch();
    return row;
}

} // namespace cy::lookparts
