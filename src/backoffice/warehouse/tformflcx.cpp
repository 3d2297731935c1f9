/*
 * Shows the goods categories as a tree and lets a double-click pick one leaf category, which the
 * caller reads from chosen() after accept. The tree is filled once at construction from the
 * category service. A branch pick emits branchChosen and keeps the picker open. The add button
 * opens the category window modally and then rejects the picker, so chosen() stays empty on that
 * path.
 */
#include "tformflcx.h"

#include "namepicklist.h"
#include "tformspfl.h"

#include "widgets/appcontext.h"
#include "widgets/categorytree.h"
#include "widgets/messages.h"

#include "office/goodscategoryservice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cy {

TFormflcx::TFormflcx(AppContext &ctx, QWidget *button, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormflcx"));
    setWindowTitle(QStringLiteral("分类查询"));
    auto *v = new QVBoxLayout(this);
    m_tree = new CategoryTree(this);
    m_tree->setObjectName(QStringLiteral("categoryTree"));
    m_tree->setToolTip(QStringLiteral("双击选择分类名称"));
    v->addWidget(m_tree, 1);
    v->addWidget(new QLabel(QStringLiteral("双击选择分类名称"), this));
    auto *row = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("添加新分类"), this);
    add->setObjectName(QStringLiteral("addCategory"));
    add->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    row->addStretch();
    row->addWidget(add);
    row->addWidget(cancel);
    v->addLayout(row);
    connect(add, &QPushButton::clicked, this, &TFormflcx::addCategories);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { choose(item->data(0, CategoryTree::IdRole).toLongLong()); });
    resize(280, 380);
    placeFromButton(this, button, QPoint(170, 52));
    load();
}

void TFormflcx::load()
{
    QList<GoodsCategory> rows;
    // If the service call fails, run reports it and the tree stays empty.
    if (m_ctx.messages().run([&] { rows = m_ctx.service<GoodsCategoryService>().list(); }))
        m_tree->load(rows);
}

void TFormflcx::choose(qint64 id)
{
    // A double-click on an id the tree doesn't know does nothing.
    if (!m_tree->node(id))
        return;
    if (m_tree->hasChildren(id)) {
        // Emitted before the message is shown; the picker stays open and chosen() keeps its value.
        emit branchChosen();
        m_ctx.messages().info(QStringLiteral("请选择最小分类名称。"));
        return;
    }
    m_tree->select(id);
    m_chosen = m_tree->current();
    accept();
}

void TFormflcx::addCategories()
{
    TFormspfl window(m_ctx, this);
    window.exec();
    // Rejected after the category window closes, whatever was done there, so no category counts as
    // chosen.
    reject();
}

} // namespace cy
