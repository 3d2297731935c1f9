#pragma once

// The tree of goods categories that the category windows and the goods and stock pickers show:
// built from the categories in the order flid, ID, with an index from ID to node. A top-level
// category (flid 0) comes last among the top-level nodes, any other first among its parent's
// children, so the top level shows the oldest first and each parent its newest child first. A
// category whose parent is missing (or whose parents run in a circle) is placed at the top level,
// never dropped. Node images: 1 without children, 2 expanded, 0 collapsed.

#include "core/goodscategory.h"

#include <QHash>
#include <QIcon>
#include <QTreeWidget>

#include <optional>

namespace cy {

class CategoryTree : public QTreeWidget
{
    Q_OBJECT

public:
    // The role of a node's ID and of its image number.
    static constexpr int IdRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;

    explicit CategoryTree(QWidget *parent = nullptr);

    // Rebuilds the tree and its index. Nodes that were expanded stay expanded; the category
    // `keep` is selected again when it is still there, otherwise the first node (none in an
    // empty tree).
    void load(const QList<GoodsCategory> &rows, qint64 keep = 0);

    QTreeWidgetItem *node(qint64 id) const { return m_index.value(id); }
    // The category of the selected node; nullopt when none is selected.
    std::optional<GoodsCategory> current() const;
    qint64 currentId() const; // 0 when none
    // Selects the category's node, opening the nodes above it, and focuses the tree unless told
    // not to. False when absent.
    bool select(qint64 id, bool focus = true);
    bool hasChildren(qint64 id) const;
    // Selects and focuses the first node in tree order whose text is exactly `name`.
    bool findByName(const QString &name);
    // The category's ID followed by the IDs of every category below it, in tree order.
    QList<qint64> subtreeIds(qint64 id) const;
    // The image number a node shows.
    static int image(const QTreeWidgetItem *node) { return node->data(0, ImageRole).toInt(); }

    // Whether a node's text may be edited in place (a double-click or F2); an edit is told by
    // renamed() and shown as it was until the tree is loaded again.
    void setRenamable(bool renamable);

signals:
    void currentCategoryChanged(qint64 id);
    void renamed(qint64 id, const QString &name);

private:
    void updateImage(QTreeWidgetItem *node);
    void updateImages();

    QHash<qint64, QTreeWidgetItem *> m_index;
    QHash<qint64, GoodsCategory> m_rows;
    QIcon m_icons[3]; // by image number
    bool m_renamable = false;
    bool m_loading = false;
};

} // namespace cy
