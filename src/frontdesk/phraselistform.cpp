/*
 * A dialog over a PhraseList of one kind, built on the context's database. The grid shows each
 * phrase's id and text, the field supplies the text of a new phrase, and 删 除 removes the phrase of
 * the current row. Every database call goes through Messages::run. After each change, reload reads
 * the whole list again and rebuilds the grid, so the rows of m_phrases and of the grid stand in
 * the same order. The constructor is protected, so a derived class supplies the kind, the caption
 * and the object name.
 */
#include "phraselistform.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cy {

PhraseListForm::PhraseListForm(AppContext &ctx, PhraseList::Kind kind, const QString &caption, const QString &name,
                               QWidget *parent)
    : QDialog(parent), m_messages(ctx.messages()), m_list(ctx.db(), kind)
{
    setWindowTitle(caption);
    setObjectName(name);

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("内容")});
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->setColumnWidth(0, 60);
    m_grid->verticalHeader()->hide();
    // Cells are read-only; phrases change only through the field and the buttons.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setMaxLength(50);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("内容："), this));
    row->addWidget(m_text, 1);

    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto *remove = new QPushButton(QStringLiteral("删 除"), this);
    remove->setObjectName(QStringLiteral("delete"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, remove, cancel}) {
        // With auto-default off, no button becomes the dialog's default, so Enter in the field
        // does not press 确 定 or 删 除.
        b->setAutoDefault(false);
        b->setMinimumSize(90, 40);
        buttons->addWidget(b);
    }

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_grid, 1);
    outer->addLayout(row);
    outer->addLayout(buttons);
    resize(400, 420);

    connect(ok, &QPushButton::clicked, this, &PhraseListForm::add);
    connect(remove, &QPushButton::clicked, this, &PhraseListForm::removeSelected);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    reload();
}

void PhraseListForm::reload()
{
    // The list is cleared first, so a failed read leaves an empty list and grid rather than stale
    // rows that no longer match the database.
    m_phrases.clear();
    m_messages.run([&] { m_phrases = m_list.list(); });
    m_grid->setRowCount(int(m_phrases.size()));
    for (int i = 0; i < m_phrases.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(QString::number(m_phrases[i].id)));
        m_grid->setItem(i, 1, new QTableWidgetItem(m_phrases[i].text));
    }
}

void PhraseListForm::add()
{
    // When the add fails, the typed text stays and focus returns to the field; the list is not
    // read again.
    if (!m_messages.run([&] { m_list.add(m_text->text()); })) {
        m_text->setFocus();
        return;
    }
    reload();
    m_grid->selectRow(m_grid->rowCount() - 1);
}

void PhraseListForm::removeSelected()
{
    const int row = m_grid->currentRow();
    // currentRow gives -1 when no row is current; the upper bound keeps the index inside
    // m_phrases.
    if (row < 0 || row >= m_phrases.size())
        return;
    // The id is taken from m_phrases, not from the grid's text. The list is read again whether or
    // not the removal succeeded.
    m_messages.run([&] { m_list.remove(m_phrases[row].id); });
    reload();
}

} // namespace cy
