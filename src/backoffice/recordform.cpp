/*
 * Supplies the shared parts of a record window: the title, a 保存/退出 pair wired to the virtual
 * save() and to reject(), and saved(). saved() runs an operation through the messages so that
 * refusals are shown, then reports success and may close the window.
 */
#include "recordform.h"

#include "formfields.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace cy {

RecordForm::RecordForm(AppContext &ctx, const QString &caption, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(caption);
}

std::pair<QPushButton *, QPushButton *> RecordForm::saveAndExit()
{
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("save"));
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("exit"));
    for (QPushButton *b : {save, exit}) {
        // The buttons are not auto-default, so pressing Enter in a field presses neither 保存 nor
        // 退出.
        b->setAutoDefault(false);
        b->setMinimumSize(80, 30);
    }
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    return {save, exit};
}

QHBoxLayout *RecordForm::saveAndExitRow()
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    const auto [save, exit] = saveAndExit();
    row->addWidget(save);
    row->addWidget(exit);
    return row;
}

bool RecordForm::saved(const std::function<void()> &operation, const QString &done, bool closing)
{
    // A refusal leaves the window open; no success message follows and it does not close.
    if (!m_ctx.messages().run(this, operation))
        return false;
    m_ctx.messages().info(done);
    if (closing)
        accept();
    return true;
}

} // namespace cy
