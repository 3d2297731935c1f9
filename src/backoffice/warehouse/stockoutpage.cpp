/*
 * Runs the requisition stock-out page. The constructor lays out the header fields, the tool row
 * and a RecordPage over the operator's working lines from StockOutService. open sets today's date,
 * shows a preview number, refills 领料部门 and lists the lines. 领料人 comes only from the employee
 * lookup. save sends a StockOutHeader with the department's current text, and then open runs again
 * whether or not it succeeded.
 */
#include "stockoutpage.h"

#include "tcformkccx.h"
#include "tckckdcx.h"
#include "warehouselookups.h"

#include "widgets/footerrow.h"

#include "core/clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using L = IssueWorkLine;

enum { AmountColumn = 4 };

QList<RecordColumn<L>> columns()
{
    // The footer shows the label under 商品编号, the count under 商品名称, and the sums of 出库数量 and 合计.
    return {column("商品编号", 130, &L::goods).footed(footerLabel("合计")),
            column("商品名称", 160, &L::name).footed(footerCount()),
            column("单位", 70, &L::unit),
            column("出库数量", 90, &L::quantity, true).footed(footerSum(&L::quantity)),
            column("合计", 90, &L::amount, true).footed(footerSum(&L::amount))};
}

} // namespace

StockOutPage::StockOutPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("stockOutPage"));
    auto *v = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("领料出库单"), this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 6);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setAlignment(Qt::AlignCenter);
    v->addWidget(heading);

    m_number = formfields::named<QLineEdit>("number", this);
    m_number->setReadOnly(true);
    m_source = formfields::named<QLineEdit>("sourceNumber", this);
    m_department = formfields::named<QComboBox>("department", this);
    m_date = formfields::named<QDateEdit>("date", this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_receiver = formfields::named<QLineEdit>("receiver", this);
    m_receiver->setReadOnly(true);
    m_remark = formfields::named<QLineEdit>("remark", this);
    auto *receiverButton = formfields::named<QPushButton>("chooseReceiver", this, QStringLiteral("选择"));
    m_receiverButton = receiverButton;
    connect(receiverButton, &QPushButton::clicked, this, &StockOutPage::chooseReceiver);

    auto *form = new QGridLayout;
    auto label = [this](const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto *receiverRow = new QHBoxLayout;
    receiverRow->setContentsMargins(0, 0, 0, 0);
    receiverRow->addWidget(m_receiver, 1);
    receiverRow->addWidget(receiverButton);
    form->addWidget(label("出库单号："), 0, 0);
    form->addWidget(m_number, 0, 1);
    form->addWidget(label("原始单号："), 0, 2);
    form->addWidget(m_source, 0, 3);
    form->addWidget(label("领料部门："), 0, 4);
    form->addWidget(m_department, 0, 5);
    form->addWidget(label("入库日期："), 1, 0);
    form->addWidget(m_date, 1, 1);
    form->addWidget(label("领料人："), 1, 2);
    form->addLayout(receiverRow, 1, 3);
    form->addWidget(label("备注："), 1, 4);
    form->addWidget(m_remark, 1, 5);
    for (int c : {1, 3, 5})
        form->setColumnStretch(c, 1);
    v->addLayout(form);

    v->addLayout(formfields::toolRow(this, {{"选择货品", "chooseGoods", [this] { chooseGoods(); }},
                                            {"删除", "deleteLine", [this] { deleteLine(); }},
                                            {"保存", "save", [this] { save(); }},
                                            {"查询", "query", [this] { query(); }},
                                            {"退出", "leave", [this] { emit exitRequested(); }}}));

    using S = StockOutService;
    m_lines = std::make_unique<RecordPage<L>>(ctx, this, serviceSource<L, S>(ctx, {.list = [](S &s) { return s.workingLines(); }}),
                                              columns(), RecordGridLook{"lineGrid", "lineFooter", 24},
                                              [](const L &l) { return QString::number(l.id); });
    // Index 4 is 合计, so the amounts stay in the model and footer data but their column is hidden.
    m_lines->view()->setColumnHidden(AmountColumn, true);
    v->addWidget(m_lines->view(), 1);
    v->addWidget(m_lines->footer());
    // These are set only once, so text typed into 原始单号 and 备注 is kept across later calls to open.
    m_source->setText(QStringLiteral("-"));
    m_remark->setText(QStringLiteral("-"));
}

StockOutPage::~StockOutPage() = default;

void StockOutPage::open()
{
    m_date->setDate(m_ctx.clock().today());
    // The preview number and the department list are both fetched inside the page's run, from one
    // service value.
    m_lines->run([&] {
        const StockOutService s = service();
        m_number->setText(s.previewNumber());
        // The list is cleared before it is refilled, so repeated opens do not duplicate
        // departments. Index 0 then selects the first department, if there is one.
        m_department->clear();
        m_department->addItems(s.departments());
        m_department->setCurrentIndex(0);
    });
    m_lines->showAll();
}

void StockOutPage::reloadLines()
{
    m_lines->reload();
}

void StockOutPage::chooseGoods()
{
    TcFormkccx picker(m_ctx, PickFor::StockOut, this);
    picker.exec();
    // The lines are reloaded however the picker closed.
    reloadLines();
}

void StockOutPage::chooseReceiver()
{
    // The lookup is given the 选择 button it opens from. When nothing is picked, 领料人 keeps its text.
    if (const std::optional<QString> name = TFormygcx::pick(m_ctx, NameLookupFor::StockOut, m_receiverButton))
        m_receiver->setText(*name);
}

void StockOutPage::deleteLine()
{
    const L *line = m_lines->current();
    if (!line)
        return;
    if (!m_ctx.messages().question(QStringLiteral("确实要删除这条记录吗?")))
        return;
    // The id is copied before the service call, so the call does not rely on the row pointer.
    const qint64 id = line->id;
    m_lines->run([&] { service().deleteLine(id); });
    reloadLines();
}

void StockOutPage::save()
{
    // 领料部门 is sent as its current text, which is empty when the department list is empty.
    const StockOutHeader h{m_number->text(), m_source->text(), m_department->currentText(), m_date->date(), m_receiver->text(),
                           m_remark->text()};
    QString number;
    if (m_ctx.messages().run(this, [&] { number = service().save(h); }, QStringLiteral("保存失败。"))) {
        // The number the document was saved under, which another till may have made differ.
        m_number->setText(number);
        m_ctx.messages().info(QStringLiteral("保存成功。"));
    }
    // Running open resets the date to today and the number to a fresh preview, and refills the
    // departments with the first one selected.
    open();
}

void StockOutPage::query()
{
    Tckckdcx records(m_ctx, this);
    // The working lines are reloaded after the stock-out query closes.
    records.exec();
    reloadLines();
}

} // namespace cy
