/*
 * Keeps the goods categories in a tree and a grid side by side and changes them through the
 * category service. Each button or menu entry calls the service inside the record page's run,
 * which reports failures. On success, reload() reads the whole list again into both views and
 * keeps the affected category selected. The tree's context menu first asks for a name for the name
 * field, then runs the same member as the matching button; edits made directly on a tree node go
 * through renameInPlace.
 */
#include "tformspfl.h"

#include "widgets/categorytree.h"
#include "widgets/footerrow.h"
#include "widgets/inputdialog.h"

#include "core/errors.h"
#include "office/goodscategoryservice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace cy {

namespace {

using C = GoodsCategory;

QList<RecordColumn<C>> columns()
{
    // The name column's footer shows the row count.
    return {column("编号", 70, &C::id, true), column("分类名称", 0, &C::name).footed(footerCount())};
}

} // namespace

TFormspfl::TFormspfl(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormspfl"));
    setWindowTitle(QStringLiteral("商品分类设置"));
    auto *h = new QHBoxLayout(this);
    m_tree = new CategoryTree(this);
    m_tree->setObjectName(QStringLiteral("categoryTree"));
    m_tree->setRenamable(true);
    m_tree->setMinimumWidth(220);
    h->addWidget(m_tree, 1);

    auto *right = new QVBoxLayout;
    using S = GoodsCategoryService;
    m_records = std::make_unique<RecordPage<C>>(
        ctx, this, serviceSource<C, S>(ctx, {.list = [](S &s) { return s.list(); }}), columns(),
        RecordGridLook{"categoryGrid", "categoryFooter", 0, true, "文件命名"}, [](const C &c) { return QString::number(c.id); });
    right->addWidget(m_records->view(), 1);
    right->addWidget(m_records->footer());
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("分类名称："), this));
    m_name = formfields::named<QLineEdit>("categoryName", this);
    m_name->setMaxLength(30);
    nameRow->addWidget(m_name, 1);
    right->addLayout(nameRow);
    auto *buttons = new QGridLayout;
    const QList<formfields::Tool> tools = {
        {"同级分类", "addSibling", [this] { addSibling(); }}, {"下级分类", "addChild", [this] { addChild(); }},
        {"删 除", "remove", [this] { remove(); }},            {"查 找", "find", [this] { find(); }},
        {"修 改", "rename", [this] { rename(); }},            {"导 出", "export", [this] { exportGrid(); }}};
    // The six tools are laid out two per row: i / 2 gives the row and i % 2 the column, so i = 4
    // (修 改) goes to row 2, column 0.
    for (int i = 0; i < tools.size(); ++i) {
        auto *row = new QHBoxLayout;
        formfields::addTools(row, this, {tools[i]}, QSize(90, 30));
        buttons->addLayout(row, i / 2, i % 2);
    }
    right->addLayout(buttons);
    h->addLayout(right, 1);

    m_menu = new QMenu(m_tree);
    m_menu->setObjectName(QStringLiteral("treeMenu"));
    const QList<std::tuple<const char *, const char *, void (TFormspfl::*)()>> items = {
        {"同级分类", "menuSibling", &TFormspfl::addSibling},
        {"下级分类", "menuChild", &TFormspfl::addChild},
        {"删除", "menuRemove", &TFormspfl::remove},
        {"修改", "menuRename", &TFormspfl::rename}};
    for (const auto &[text, name, button] : items) {
        QAction *a = m_menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        // 删除 runs remove() directly, so it asks for no name; the other entries go through
        // menuAction with their button's member.
        if (button == &TFormspfl::remove)
            connect(a, &QAction::triggered, this, [this] { remove(); });
        else
            connect(a, &QAction::triggered, this, [this, b = button] { menuAction(b); });
    }
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_tree->viewport()->mapToGlobal(at)); });
    connect(m_tree, &CategoryTree::renamed, this, &TFormspfl::renameInPlace);
    // The grid follows the tree's selection, and the tree the grid's.
    connect(m_tree, &CategoryTree::currentCategoryChanged, this, [this](qint64 id) {
        // The currentRow check skips a row that is already current, so a selection made from the
        // grid is not made again.
        for (int r = 0; r < m_records->rows().size(); ++r)
            if (m_records->rows()[r].id == id && m_records->currentRow() != r)
                m_records->select(r);
    });
    connect(m_records->view(), &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (const C *c = m_records->at(i.row()))
            m_tree->select(c->id, false);
    });
    resize(640, 460);
    reload();
}

TFormspfl::~TFormspfl() = default;

void TFormspfl::reload(qint64 keep)
{
    QList<C> rows;
    // On a failed read both views keep what they showed.
    if (!m_records->run([&] { rows = m_ctx.service<GoodsCategoryService>().list(); }))
        return;
    m_records->show(rows);
    // A nonzero keep wins; otherwise the tree keeps its current id across the reload.
    m_tree->load(rows, keep != 0 ? keep : m_tree->currentId());
}

void TFormspfl::add(bool below)
{
    qint64 added = 0;
    const qint64 selected = m_tree->currentId();
    if (!m_records->run([&] {
            GoodsCategoryService s = m_ctx.service<GoodsCategoryService>();
            // The new category is placed relative to the selected one, as its child or its
            // sibling, and named from 分类名称. Its returned id becomes the selection after reload:
            // adding under id 3 with a returned id of 8 reloads with 8 selected.
            added = below ? s.addChild(selected, m_name->text()) : s.addSibling(selected, m_name->text());
        }))
        return;
    reload(added);
}

void TFormspfl::addSibling()
{
    add(false);
}

void TFormspfl::addChild()
{
    add(true);
}

void TFormspfl::remove()
{
    const qint64 id = m_tree->currentId();
    // Id 0 means no category is selected, and then nothing happens.
    if (id == 0)
        return;
    if (m_records->run([&] { m_ctx.service<GoodsCategoryService>().remove(id); }))
        reload();
}

void TFormspfl::find()
{
    if (m_name->text().trimmed().isEmpty()) {
        // An empty name is reported through run as a field error naming categoryName, the same
        // path that service refusals take.
        m_records->run([] { throw FieldError(QStringLiteral("请录入分类名称。"), QStringLiteral("categoryName")); });
        return;
    }
    if (!m_tree->findByName(m_name->text()))
        m_ctx.messages().info(QStringLiteral("没有该分类名称。"));
}

void TFormspfl::rename()
{
    const qint64 id = m_tree->currentId();
    if (!m_records->run([&] {
            if (m_name->text().trimmed().isEmpty() || id != 0)
                m_ctx.service<GoodsCategoryService>().rename(id, m_name->text());
        }))
        return;
    // With no selection nothing is reloaded.
    if (id != 0)
        reload(id);
}

void TFormspfl::renameInPlace(qint64 id, const QString &name)
{
    m_records->run([&] { m_ctx.service<GoodsCategoryService>().rename(id, name); });
    // Shown as stored: the new name, or the old one after a refusal. Not while the editor that
    // sent the new text is still closing.
    QMetaObject::invokeMethod(this, [this, id] { reload(id); }, Qt::QueuedConnection);
}

bool TFormspfl::exportGrid()
{
    return m_records->exportGrid();
}

void TFormspfl::menuAction(void (TFormspfl::*button)())
{
    QString name;
    if (InputDialog::ask(this, windowTitle(), QStringLiteral("输入分类名称"), name))
        m_name->setText(name);
    (this->*button)();
}

} // namespace cy
