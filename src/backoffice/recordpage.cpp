/*
 * Implements the part of a record page that every kind of record shares: the table view and its
 * model, the optional footer row, the selection kept by key across readings, and the export. The
 * model asks the page for counts, values, decorations and keys through virtual calls that
 * RecordPage answers from its rows. After each change the page calls shown(), which resets the
 * model and selects the kept record again.
 */
#include "recordpage.h"

#include "widgets/footerrow.h"
#include "widgets/inputdialog.h"
#include "widgets/messages.h"
#include "widgets/spreadsheetexport.h"

#include "core/decimal.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHeaderView>
#include <QTableView>

namespace cy {

QString recordText(const QVariant &value)
{
    // Decimal has no fixed meta type id to switch on, so it is checked in the default branch and
    // shown with two decimals.
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return value.value<Decimal>().toString(2);
        return value.toString();
    }
}

// The grid's rows: a model over the page's records, so a long list shows without an item per
// cell.
class RecordModel : public QAbstractTableModel
{
public:
    RecordModel(const RecordPageBase &page, QObject *parent) : QAbstractTableModel(parent), m_page(page) {}

    // A reset drops the view's rows and its selection, so shown() has to select the kept row again
    // afterwards.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    // No rows until the page is made whole: the view asks while the page is still being built.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() || !m_page.m_built ? 0 : m_page.count(); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_page.m_columns.size()); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Titles come from the page's column looks, so a title changed by setColumnTitle() shows
        // through here.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_page.m_columns.size())
            return m_page.m_columns[section].title;
        return QVariant();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !m_page.m_built || index.row() >= m_page.count())
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return recordText(m_page.value(index.row(), index.column()));
        case Qt::DecorationRole:
            return m_page.decoration(index.row(), index.column());
        case Qt::TextAlignmentRole:
            // In a centred grid every cell is centred, whatever a column's right alignment says.
            if (m_page.m_centred)
                return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
            if (m_page.m_columns[index.column()].right)
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            return QVariant();
        default:
            return QVariant();
        }
    }

private:
    const RecordPageBase &m_page;
};

RecordPageBase::RecordPageBase(AppContext &ctx, QWidget *page, const QList<ColumnLook> &columns,
                               const RecordGridLook &look)
    : m_ctx(ctx), m_page(page), m_columns(columns), m_export(std::make_unique<SpreadsheetExport>(page, ctx.messages(), QString::fromUtf8(look.exportName))),
      m_centred(look.centred)
{
    // The view is a child of the page widget and the model a child of the view; this object owns
    // neither through Qt's parents.
    m_view = new QTableView(page);
    m_view->setObjectName(QString::fromLatin1(look.grid));
    m_model = new RecordModel(*this, m_view);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (look.singleSelection)
        m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (look.rowHeight > 0)
        m_view->verticalHeader()->setDefaultSectionSize(look.rowHeight);
    m_view->verticalHeader()->hide();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].width > 0)
            m_view->setColumnWidth(c, columns[c].width);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // Each move of the current row stores that row's key, so the record stays selected after the
    // rows are read again. A current row past the end is ignored.
    QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, m_model,
                     [this](const QModelIndex &current) {
                         if (current.isValid() && current.row() < count())
                             m_kept = keyAt(current.row());
                     });
    // A footer is made only when the look names one, since an empty name means none. Its cells
    // follow the columns' alignment, and a centred grid centres them all.
    if (*look.footer) {
        m_footer = new FooterRow(m_view, page);
        m_footer->setObjectName(QString::fromLatin1(look.footer));
        m_footer->setColours(QColor(255, 255, 160), Qt::black);
        for (int c = 0; c < columns.size(); ++c)
            if (look.centred)
                m_footer->setAlignment(c, Qt::AlignCenter);
            else if (columns[c].right)
                m_footer->setAlignment(c, Qt::AlignRight);
    }
}

// The page's widgets may outlive it (they go with the window, after its members): the grid then
// shows an empty model instead of asking a page that is gone.
RecordPageBase::~RecordPageBase()
{
    // The QPointer is null if the view has already deleted its model, and deleting null does
    // nothing.
    delete m_model;
}

int RecordPageBase::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void RecordPageBase::select(int row)
{
    // Rows out of range, including -1 for no current row, change nothing.
    if (row < 0 || row >= count())
        return;
    m_kept = keyAt(row);
    m_view->setCurrentIndex(m_model->index(row, 0));
    m_view->selectRow(row);
}

void RecordPageBase::setColumnTitle(int column, const QString &title)
{
    // Unknown columns and unchanged titles are ignored. Otherwise only that one header section is
    // redrawn.
    if (column < 0 || column >= m_columns.size() || m_columns[column].title == title)
        return;
    m_columns[column].title = title;
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
}

void RecordPageBase::shown(const QStringList &footerTexts)
{
    m_model->reset();
    if (m_footer)
        m_footer->setTexts(footerTexts);
    // With no kept key, nothing is selected after the reset. Otherwise the first row with that key
    // is selected. When no row has it, the key stays for a later reading.
    if (m_kept.isEmpty())
        return;
    for (int r = 0; r < count(); ++r)
        if (keyAt(r) == m_kept) {
            select(r);
            return;
        }
}

bool RecordPageBase::run(const std::function<void()> &operation)
{
    return m_ctx.messages().run(m_page, operation);
}

bool RecordPageBase::askKeyword(const QString &prompt, QString &keyword) const
{
    return InputDialog::ask(m_page, QStringLiteral("关键字查询"), prompt, keyword);
}

bool RecordPageBase::exportGrid()
{
    QStringList titles;
    for (const ColumnLook &c : m_columns)
        titles << c.title;
    QStringList footerTexts;
    // The footer texts are read back from the footer row, and there are none when the grid has no
    // footer.
    for (int c = 0; m_footer && c < m_columns.size(); ++c)
        footerTexts << m_footer->text(c);
    return m_export->save(
        titles, count(),
        [this](qsizetype r) {
            QVariantList row;
            for (int c = 0; c < m_columns.size(); ++c) {
                const QVariant v = value(int(r), c);
                // Flags are exported as 是/否, as the grid shows them. Other values, such as
                // numbers, Decimals and dates, go out as themselves.
                row << (v.metaType().id() == QMetaType::Bool ? QVariant(recordText(v)) : v);
            }
            return row;
        },
        footerTexts);
}

} // namespace cy
