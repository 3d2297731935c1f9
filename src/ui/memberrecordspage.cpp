/*
 * Holds the records that the given function reads and shows in its own model only those that match
 * the keyword, with a footer giving the count and the sums. reload reads and then searches; search
 * only filters what was last read and never reads again.
 */
#include "memberrecordspage.h"

#include "memberparts.h"

#include "widgets/footerrow.h"
#include "widgets/texttablemodel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

using namespace memberui;

MemberRecordsPage::MemberRecordsPage(const Layout &layout, std::function<QList<QStringList>()> read, QWidget *parent)
    : QWidget(parent), m_summed(layout.summed), m_read(std::move(read))
{
    m_model = new TextTableModel(layout.columns, layout.amounts, this);
    m_keyword = edit(layout.prefix + QStringLiteral("Keyword"), this);
    auto *searchButton = button(QStringLiteral("查询"), layout.prefix + QStringLiteral("Search"), this);
    connect(searchButton, &QPushButton::clicked, this, &MemberRecordsPage::search);
    connect(m_keyword, &QLineEdit::returnPressed, this, &MemberRecordsPage::search);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(layout.keywordCaption, this));
    bar->addWidget(m_keyword);
    bar->addWidget(searchButton);
    bar->addStretch(1);
    auto *view = grid(this, layout.prefix + QStringLiteral("Grid"), m_model, layout.widths);
    // The footer sits under the view and follows its columns; the summed columns are right-aligned
    // in the footer as well.
    m_footer = new FooterRow(view, this);
    m_footer->setObjectName(layout.prefix + QStringLiteral("Footer"));
    m_footer->setColours(QColor(255, 255, 160), Qt::black);
    for (int c : m_summed)
        m_footer->setAlignment(c, Qt::AlignRight);
    auto *v = new QVBoxLayout(this);
    v->addLayout(bar);
    v->addWidget(view, 1);
    v->addWidget(m_footer);
}

void MemberRecordsPage::reload()
{
    m_rows = m_read();
    search();
}

void MemberRecordsPage::search()
{
    // The keyword is trimmed, so spaces typed around it do not change which rows match.
    m_model->setRows(keep(m_rows, m_keyword->text().trimmed()));
    // Index 0 holds the caption and index 1 the row count, and each summed column then writes over
    // its own index. For two rows with amounts 10 and 5.5, the footer reads 合计, 2, …, 15.50.
    QStringList texts(m_model->columnCount());
    texts[0] = QStringLiteral("合计");
    texts[1] = QString::number(m_model->rowCount());
    for (int c : m_summed)
        texts[c] = sumOf(m_model->rows(), c);
    m_footer->setTexts(texts);
}

} // namespace cy
