/*
 * Builds the modal name lists and lets one name be picked from them. The constructor lays out the
 * optional keyword row, the list and its hint, places the dialog from its button and fills it
 * once. A double-click goes through choose, which keeps the name and accepts the dialog.
 */
#include "namepicklist.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace cy {

void placeFromButton(QWidget *window, QWidget *button, QPoint offset)
{
    if (!button)
        return;
    // The button's top-left is taken on its own window, shifted by offset and then turned into
    // screen coordinates. For example, a button at (100, 40) with offset (0, 25) puts the dialog
    // at (100, 65) of that window.
    QWidget *owner = button->window();
    window->move(owner->mapToGlobal(button->mapTo(owner, QPoint(0, 0)) + offset));
}

NamePickList::NamePickList(AppContext &ctx, const QString &caption, const QString &name, Source source, bool filtered,
                           QWidget *button, QPoint offset, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_source(std::move(source))
{
    setObjectName(name);
    setWindowTitle(caption);
    auto *v = new QVBoxLayout(this);
    if (filtered) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("录入关键字查询："), this));
        m_keyword = new QLineEdit(this);
        m_keyword->setObjectName(QStringLiteral("keyword"));
        row->addWidget(m_keyword, 1);
        v->addLayout(row);
        // Each change of the keyword asks the source again and replaces the whole list.
        connect(m_keyword, &QLineEdit::textChanged, this, &NamePickList::fill);
    }
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("names"));
    m_list->setToolTip(QStringLiteral("双击选择记录"));
    v->addWidget(m_list, 1);
    auto *hint = new QLabel(QStringLiteral("双击选择记录"), this);
    hint->setObjectName(QStringLiteral("hint"));
    v->addWidget(hint);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    resize(260, 320);
    placeFromButton(this, button, offset);
    fill();
}

void NamePickList::fill()
{
    QStringList names;
    // Without a keyword field the source gets an empty keyword. If run does not complete, names
    // stays empty and the list ends up cleared.
    m_ctx.messages().run([&] { names = m_source(m_keyword ? m_keyword->text() : QString()); });
    m_list->clear();
    m_list->addItems(names);
}

void NamePickList::choose(int row)
{
    // A row out of range leaves the dialog open and chosen() as it was.
    if (row < 0 || row >= m_list->count())
        return;
    m_chosen = m_list->item(row)->text();
    accept();
}

} // namespace cy
