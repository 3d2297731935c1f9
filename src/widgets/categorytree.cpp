/*
 * Shows goods categories in a one-column tree with two lookups keyed by category ID: m_index leads
 * to the node and m_rows to the loaded row, and the query and selection methods read them. load()
 * rebuilds the nodes, both lookups, the expansion and the selection at once, while m_loading holds
 * back both signals. A node's icon follows its image number, which is recomputed on load and on
 * every expand or collapse. An edited text counts as a rename only when it differs from the name
 * kept in m_rows.
 */
#include "categorytree.h"

#include <QApplication>
#include <QHeaderView>
#include <QSet>
#include <QStyle>

namespace cy {

namespace {

// 0 gives a closed folder, 2 an open folder, and any other number, such as 1, a file.
QIcon imageIcon(int image)
{
    QStyle *style = QApplication::style();
    switch (image) {
    case 0: return style->standardIcon(QStyle::SP_DirClosedIcon);
    case 2: return style->standardIcon(QStyle::SP_DirOpenIcon);
    default: return style->standardIcon(QStyle::SP_FileIcon);
    }
}

} // namespace

CategoryTree::CategoryTree(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Made once: the style makes each icon anew when asked.
    for (int i = 0; i < 3; ++i)
        m_icons[i] = imageIcon(i);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemExpanded, this, &CategoryTree::updateImage);
    connect(this, &QTreeWidget::itemCollapsed, this, &CategoryTree::updateImage);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // While loading, clear() and the rebuild move the current item; listeners hear only the
        // selection made after load() resets m_loading, and a null item reports ID 0.
        if (!m_loading)
            emit currentCategoryChanged(item ? item->data(0, IdRole).toLongLong() : 0);
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        // m_rows changes only in load(), so an edit is compared with the loaded name: editing the
        // text back to that name reports nothing.
        const qint64 id = item->data(0, IdRole).toLongLong();
        // Setting an image changes the item too; only a new text is a rename.
        if (!m_loading && m_rows.contains(id) && item->text(0) != m_rows.value(id).name)
            emit renamed(id, item->text(0));
    });
}

void CategoryTree::load(const QList<GoodsCategory> &rows, qint64 keep)
{
    // Read from the old nodes now, because clear() below deletes them.
    QSet<qint64> expanded;
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        if (it.value()->isExpanded())
            expanded.insert(it.key());
    m_loading = true;
    setUpdatesEnabled(false);
    clear();
    m_index.clear();
    m_rows.clear();
    for (const GoodsCategory &c : rows) {
        // A repeated ID keeps its first row and gets only one node.
        if (m_rows.contains(c.id))
            continue;
        m_rows.insert(c.id, c);
        auto *node = new QTreeWidgetItem(QStringList(c.name));
        node->setData(0, IdRole, c.id);
        if (m_renamable)
            node->setFlags(node->flags() | Qt::ItemIsEditable);
        m_index.insert(c.id, node);
    }
    // Whether following the parents from a category reaches the top without coming back to it.
    auto placeable = [&](qint64 id) {
        QSet<qint64> seen;
        // Example: 1 with parent 2 and 2 with parent 1 both come back to themselves and go to the
        // top level; 3 with parent 1 sees 1, then 2, then 1 again and goes under 1.
        for (qint64 p = m_rows.value(id).parent; p != 0 && m_rows.contains(p); p = m_rows.value(p).parent) {
            if (p == id)
                return false; // its parents come back to it
            if (seen.contains(p))
                return true; // a circle above it, whose categories go to the top level themselves
            seen.insert(p);
        }
        return true;
    };
    // The nodes are joined while none is in the tree yet, then the top level is added at once:
    // a node added to the tree one at a time costs the view an update each.
    QSet<qint64> placed;
    QList<QTreeWidgetItem *> top;
    for (const GoodsCategory &c : rows) {
        // Repeated IDs come through this pass too; the check keeps their one node from being
        // placed twice.
        if (placed.contains(c.id))
            continue;
        placed.insert(c.id);
        QTreeWidgetItem *node = m_index.value(c.id);
        // insertChild(0) puts each child before its earlier siblings, so rows B then C under A
        // show as C, B.
        if (c.parent != 0 && m_rows.contains(c.parent) && placeable(c.id))
            m_index.value(c.parent)->insertChild(0, node);
        else
            top.append(node);
    }
    addTopLevelItems(top);
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        if (expanded.contains(it.key()))
            it.value()->setExpanded(true);
    updateImages();
    setUpdatesEnabled(true);
    m_loading = false;
    // When keep is missing, the first top-level node is selected instead; an empty tree has no
    // current item to change, so 0 is emitted here directly.
    if (!select(keep) && topLevelItemCount() > 0)
        select(topLevelItem(0)->data(0, IdRole).toLongLong());
    else if (topLevelItemCount() == 0)
        emit currentCategoryChanged(0);
}

std::optional<GoodsCategory> CategoryTree::current() const
{
    const QTreeWidgetItem *item = currentItem();
    if (!item)
        return std::nullopt;
    return m_rows.value(item->data(0, IdRole).toLongLong());
}

qint64 CategoryTree::currentId() const
{
    const QTreeWidgetItem *item = currentItem();
    return item ? item->data(0, IdRole).toLongLong() : 0;
}

bool CategoryTree::select(qint64 id, bool focus)
{
    QTreeWidgetItem *node = m_index.value(id);
    if (!node)
        return false;
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    setCurrentItem(node);
    scrollToItem(node);
    if (focus)
        setFocus();
    return true;
}

bool CategoryTree::hasChildren(qint64 id) const
{
    const QTreeWidgetItem *node = m_index.value(id);
    return node && node->childCount() > 0;
}

bool CategoryTree::findByName(const QString &name)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->text(0) == name)
            return select((*it)->data(0, IdRole).toLongLong());
    return false;
}

QList<qint64> CategoryTree::subtreeIds(qint64 id) const
{
    QList<qint64> out;
    const QTreeWidgetItem *node = m_index.value(id);
    if (!node)
        return out;
    // Children are pushed last first so the first child is popped next: A with children B and C,
    // and D under B, gives A, B, D, C.
    QList<const QTreeWidgetItem *> stack{node};
    while (!stack.isEmpty()) {
        const QTreeWidgetItem *n = stack.takeLast();
        out << n->data(0, IdRole).toLongLong();
        for (int i = n->childCount() - 1; i >= 0; --i)
            stack << n->child(i);
    }
    return out;
}

void CategoryTree::setRenamable(bool renamable)
{
    m_renamable = renamable;
    setEditTriggers(renamable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              : QAbstractItemView::NoEditTriggers);
    for (QTreeWidgetItem *node : std::as_const(m_index))
        node->setFlags(renamable ? node->flags() | Qt::ItemIsEditable : node->flags() & ~Qt::ItemIsEditable);
}

void CategoryTree::updateImage(QTreeWidgetItem *node)
{
    const int number = node->childCount() == 0 ? 1 : node->isExpanded() ? 2 : 0;
    // A new node has no ImageRole yet, which image() reads as 0, so the isValid() check keeps a
    // collapsed parent from skipping its first icon.
    if (node->data(0, ImageRole).isValid() && image(node) == number)
        return;
    // Raised so the itemChanged fired by setData is ignored, then restored rather than cleared, so
    // a call from load() keeps load()'s flag set.
    const bool loading = m_loading;
    m_loading = true;
    node->setData(0, ImageRole, number);
    node->setIcon(0, m_icons[number]);
    m_loading = loading;
}

void CategoryTree::updateImages()
{
    for (QTreeWidgetItem *node : std::as_const(m_index))
        updateImage(node);
}

} // namespace cy
