/*
 * Runs the purchase-return page. The constructor lays out the header fields, the tool row and a
 * RecordPage over the operator's working lines from ReturnService. open resets the date to today,
 * shows a preview number and lists every line. chooseGoods, deleteLine and query each end by
 * reloading the lines. save builds a ReturnHeader from the fields, and afterwards open runs again.
 */
#include "returnpage.h"

#include "tcformkccx.h"
#include "tthcxform.h"
#include "warehouselookups.h"

#include "widgets/footerrow.h"

#include "core/clock.h"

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

enum { WarehouseColumn = 6 };

QList<RecordColumn<L>> columns()
{
    // The footer shows the label under 商品编号, the line count under 商品名称, and the sums of 数量 and 合计.
    return {column("商品编号", 130, &L::goods).footed(footerLabel("合计：")),
            column("商品名称", 160, &L::name).footed(footerCount()),
            column("单位", 70, &L::unit),
            column("进价", 80, &L::price, true),
            column("数量", 80, &L::quantity, true).footed(footerSum(&L::quantity)),
            column("合计", 90, &L::amount, true).footed(footerSum(&L::amount)),
            column("所属仓库", 100, &L::warehouse)};
}

} // namespace

ReturnPage::ReturnPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("returnsPage"));
    auto *v = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("采购退货单"), this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 6);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setAlignment(Qt::AlignCenter);
    v->addWidget(heading);

    m_number = formfields::named<QLineEdit>("number", this);
    m_number->setReadOnly(true);
    m_supplier = formfields::named<QLineEdit>("supplier", this);
    m_supplier->setReadOnly(true);
    m_source = formfields::named<QLineEdit>("sourceNumber", this);
    m_date = formfields::named<QDateEdit>("date", this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_handler = formfields::named<QLineEdit>("handler", this);
    m_handler->setReadOnly(true);
    m_remark = formfields::named<QLineEdit>("remark", this);
    auto *supplierButton = formfields::named<QPushButton>("chooseSupplier", this, QStringLiteral("选择"));
    auto *handlerButton = formfields::named<QPushButton>("chooseHandler", this, QStringLiteral("选择"));
    m_supplierButton = supplierButton;
    m_handlerButton = handlerButton;
    connect(supplierButton, &QPushButton::clicked, this, &ReturnPage::chooseSupplier);
    connect(handlerButton, &QPushButton::clicked, this, &ReturnPage::chooseHandler);

    auto *form = new QGridLayout;
    auto label = [this](const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    const auto withButton = [](QWidget *field, QWidget *button) {
        auto *h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(field, 1);
        h->addWidget(button);
        return h;
    };
    form->addWidget(label("退货单号："), 0, 0);
    form->addWidget(m_number, 0, 1);
    form->addWidget(label("供货商："), 0, 2);
    form->addLayout(withButton(m_supplier, supplierButton), 0, 3);
    form->addWidget(label("原始单号："), 0, 4);
    form->addWidget(m_source, 0, 5);
    form->addWidget(label("退货日期："), 1, 0);
    form->addWidget(m_date, 1, 1);
    form->addWidget(label("经办人："), 1, 2);
    form->addLayout(withButton(m_handler, handlerButton), 1, 3);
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

    using S = ReturnService;
    m_lines = std::make_unique<RecordPage<L>>(ctx, this, serviceSource<L, S>(ctx, {.list = [](S &s) { return s.workingLines(); }}),
                                              columns(), RecordGridLook{"lineGrid", "lineFooter", 24},
                                              [](const L &l) { return QString::number(l.id); });
    // Index 6 is 所属仓库, the seventh column, which stays in the model but is not shown.
    m_lines->view()->setColumnHidden(WarehouseColumn, true);
    v->addWidget(m_lines->view(), 1);
    v->addWidget(m_lines->footer());
    // These defaults are set only here, so text typed into 原始单号 and 备注 survives later calls to
    // open.
    m_source->setText(QStringLiteral("-"));
    m_remark->setText(QStringLiteral("-"));
}

ReturnPage::~ReturnPage() = default;

void ReturnPage::open()
{
    m_date->setDate(m_ctx.clock().today());
    // The preview number is fetched inside the page's run, so a failure there is handled the same
    // way as the lines' own errors.
    m_lines->run([&] { m_number->setText(service().previewNumber()); });
    m_lines->showAll();
}

void ReturnPage::reloadLines()
{
    m_lines->reload();
}

void ReturnPage::chooseGoods()
{
    TcFormkccx picker(m_ctx, PickFor::Return, this);
    picker.exec();
    // The lines are reloaded after the picker closes, however it closed, so the grid shows what
    // the service now holds.
    reloadLines();
}

void ReturnPage::chooseSupplier()
{
    // 供货商 is read-only and filled only from this lookup. When nothing is picked, the field keeps
    // its text.
    if (const std::optional<QString> name = TFormghscx::pick(m_ctx, NameLookupFor::Return, m_supplierButton))
        m_supplier->setText(*name);
}

void ReturnPage::chooseHandler()
{
    if (const std::optional<QString> name = TFormygcx::pick(m_ctx, NameLookupFor::Return, m_handlerButton))
        m_handler->setText(*name);
}

void ReturnPage::deleteLine()
{
    const L *line = m_lines->current();
    if (!line)
        return;
    if (!m_ctx.messages().question(QStringLiteral("确实要删除这条记录吗?")))
        return;
    // The id is copied out so the service call does not rely on the row pointer while the lines
    // change.
    const qint64 id = line->id;
    m_lines->run([&] { service().deleteLine(id); });
    reloadLines();
}

void ReturnPage::save()
{
    const ReturnHeader h{m_number->text(), m_supplier->text(), m_source->text(), m_date->date(), m_handler->text(), m_remark->text()};
    QString number;
    // The number shown is the one save returns, and the success message appears only when run
    // completes.
    if (m_ctx.messages().run(this, [&] { number = service().save(h); }, QStringLiteral("保存失败。"))) {
        m_number->setText(number);
        m_ctx.messages().info(QStringLiteral("保存成功。"));
    }
    // open runs whether or not the save went through. It resets the date to today and fetches a
    // preview number, while 供货商, 经办人, 原始单号 and 备注 keep their text.
    open();
}

void ReturnPage::query()
{
    Tthcxform records(m_ctx, this);
    // The return query opens modally. The working lines are reloaded after it closes.
    records.exec();
    reloadLines();
}

} // namespace cy
