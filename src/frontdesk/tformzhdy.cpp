/*
 * Shows the stored customer requests from the kitchen ticket service in a two-column grid, copies
 * a clicked request into the text field, and on 确 定 hands the table, the dish code and that text
 * to the service's notice. The requests are read once, in the constructor. pick only fills the
 * field, and send never closes the window, so the same notice can be sent again or changed and
 * resent.
 */
#include "tformzhdy.h"

#include "widgets/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cy {

namespace {

constexpr int kColumns = 2;
constexpr int kVisibleRows = 5;
constexpr int kRowHeight = 32;

} // namespace

TFormzhdy::TFormzhdy(KitchenTicketService kitchen, Messages &messages, const QString &table, const OrderLine &line,
                     QWidget *parent)
    : QDialog(parent), m_kitchen(std::move(kitchen)), m_messages(messages), m_table(table.trimmed()),
      m_dishCode(line.dishCode)
{
    setWindowTitle(QStringLiteral("知会后厨内容"));
    setObjectName(QStringLiteral("TFormzhdy"));

    auto *tableLabel = new QLabel(QStringLiteral("餐台号：") + m_table, this);
    tableLabel->setObjectName(QStringLiteral("table"));
    auto *dish = new QLabel(line.dishName, this);
    dish->setObjectName(QStringLiteral("dish"));
    QFont bold = dish->font();
    bold.setBold(true);
    dish->setFont(bold);
    tableLabel->setFont(bold);

    // The stored requests, two to a row, five rows in sight.
    m_requests = new QTableWidget(this);
    m_requests->setObjectName(QStringLiteral("requests"));
    m_requests->setColumnCount(kColumns);
    m_requests->horizontalHeader()->hide();
    m_requests->verticalHeader()->hide();
    m_requests->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_requests->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_requests->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_requests->setSelectionMode(QAbstractItemView::SingleSelection);
    // Five rows of 32 pixels plus the frame on both sides: 5 × 32 = 160 plus twice frameWidth, so
    // a sixth row of requests scrolls.
    m_requests->setFixedHeight(kVisibleRows * kRowHeight + 2 * m_requests->frameWidth());
    QStringList texts;
    // If the requests cannot be read, the run reports it, texts stays empty and the grid opens
    // with no rows.
    m_messages.run([&] { texts = m_kitchen.customerRequests(); });
    // Rows round up: 5 requests give (5 + 1) / 2 = 3 rows, 4 give 2, and none give 0.
    m_requests->setRowCount(int((texts.size() + kColumns - 1) / kColumns));
    for (int i = 0; i < texts.size(); ++i)
        m_requests->setItem(i / kColumns, i % kColumns, new QTableWidgetItem(texts.at(i)));
    connect(m_requests, &QTableWidget::cellClicked, this, &TFormzhdy::pick);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setMaxLength(50);

    auto *form = new QGridLayout;
    form->setVerticalSpacing(10);
    form->addWidget(tableLabel, 0, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("菜单名称："), this), 1, 0, Qt::AlignRight);
    form->addWidget(dish, 1, 1);
    form->addWidget(m_requests, 2, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("知会内容："), this), 3, 0, Qt::AlignRight);
    form->addWidget(m_text, 3, 1);
    form->setColumnStretch(1, 1);

    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    for (QPushButton *b : {ok, cancel}) {
        // Neither button is the dialog's default, so Enter in the text field presses neither of
        // them.
        b->setAutoDefault(false);
        b->setMinimumSize(90, 40);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addSpacing(24);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 12);
    outer->addLayout(form);
    outer->addStretch();
    outer->addLayout(buttons);
    setFixedSize(512, 345);

    connect(ok, &QPushButton::clicked, this, &TFormzhdy::send);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormzhdy::pick(int row, int column)
{
    // With an odd count the last row's second cell has no item, and a click there leaves the text
    // as it is.
    if (const QTableWidgetItem *item = m_requests->item(row, column))
        m_text->setText(item->text().trimmed());
}

void TFormzhdy::send()
{
    KitchenReport report;
    // A failed notice is reported by the run and puts the cursor back in the text; nothing else
    // changes.
    if (!m_messages.run([&] { report = m_kitchen.notice(m_table, m_dishCode, m_text->text()); })) {
        m_text->setFocus();
        return;
    }
    // Success says nothing; what did not reach a kitchen is told, and the window stays open for
    // another try.
    for (const QString &n : report.waitingNotices())
        m_messages.notify(n);
    const QString text = report.text();
    if (!text.isEmpty())
        m_messages.info(text);
}

} // namespace cy
