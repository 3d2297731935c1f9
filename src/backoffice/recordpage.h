#pragma once

// The part of a page that keeps a list of records (employees, operators, room types, tables,
// dishes, categories, departments; later goods, warehouses, suppliers, accounts): a grid over the
// records with its footer row, an edit form whose fields are the page's widgets named after the
// record's fields, and the operations on the source behind it (the service, or a thin adapter
// over it): list, search, add, modify, delete. Each operation runs the way every page runs it: a
// refusal is shown with the focus on the field it names (FieldError), a success is told, and the
// grid is read again with the selected record still selected. "导出" writes the grid to a
// spreadsheet. A page declares its columns, its fields and its source; it lays out the grid, the
// footer and its buttons itself and wires the buttons to the operations it offers.

#include "formfields.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>

class QTableView;

namespace cy {

class FooterRow;
class RecordModel;
class SpreadsheetExport;

// A column of the grid: its title and width (0: the grid's), the value it shows of a record (a
// text, or a Decimal, number, date or flag: shown as "0.00", the number, yyyy-MM-dd, 是/否, and
// exported as itself), right-aligned or not, what the footer row says under it, and a colour
// shown before the text.
template<typename T>
struct RecordColumn
{
    QString title;
    int width = 0;
    std::function<QVariant(const T &)> value;
    bool right = false;
    std::function<QString(const QList<T> &)> footer = {};
    std::function<QVariant(const T &)> decoration = {};

    RecordColumn footed(std::function<QString(const QList<T> &)> sum) &&
    {
        footer = std::move(sum);
        return std::move(*this);
    }
};

template<typename T, typename M>
RecordColumn<T> column(const char *title, int width, M T::*member, bool right = false)
{
    return {QString::fromUtf8(title), width, [member](const T &r) { return QVariant::fromValue(r.*member); }, right};
}

// The text a value is shown as in a grid: Decimal "0.00", a date yyyy-MM-dd (nothing when
// invalid), a flag 是/否, anything else as itself.
QString recordText(const QVariant &value);

// Footer cells: a fixed text, the number of rows, the sum of a column.
inline auto footerLabel(const char *text)
{
    return [t = QString::fromUtf8(text)](const auto &) { return t; };
}
inline auto footerCount()
{
    return [](const auto &rows) { return QString::number(rows.size()); };
}
template<typename T, typename M>
std::function<QString(const QList<T> &)> footerSum(M T::*member)
{
    return [member](const QList<T> &rows) {
        M sum{};
        for (const T &r : rows)
            sum += r.*member;
        return recordText(QVariant::fromValue(sum));
    };
}

// A field of the edit form: the object name of its widget in the page, how a record is shown in
// it and how it is read back into a record.
template<typename T>
struct RecordField
{
    QString name;
    std::function<void(const T &, QWidget *)> write;
    std::function<void(T &, const QWidget *)> read;
};

template<typename T, typename M>
RecordField<T> field(const char *name, M T::*member)
{
    return {QString::fromLatin1(name),
            [member](const T &r, QWidget *w) { formfields::setValue(w, QVariant::fromValue(r.*member)); },
            [member](T &r, const QWidget *w) { r.*member = formfields::value(w).template value<M>(); }};
}

// What a record page works on. An operation a page does not offer is never called.
template<typename T>
class RecordSource
{
public:
    virtual ~RecordSource() = default;
    virtual QList<RecordField<T>> fields() { return {}; }
    virtual QList<T> list() = 0;
    virtual QList<T> search(const QString &) { throw std::logic_error("no search"); }
    virtual void add(const T &) { throw std::logic_error("no add"); }
    virtual void modify(const T &) { throw std::logic_error("no modify"); }
    virtual void remove(const T &) { throw std::logic_error("no delete"); }
};

// The thin adapter over a service: each operation makes the service from the context (the acting
// operator's, so its rights are checked) and makes the call the page names; what the page leaves
// out it does not offer.
template<typename T, typename S>
class ServiceSource : public RecordSource<T>
{
public:
    struct Calls
    {
        std::function<QList<RecordField<T>>()> fields = {};
        std::function<QList<T>(S &)> list = {};
        std::function<QList<T>(S &, const QString &)> search = {};
        std::function<void(S &, const T &)> add = {};
        std::function<void(S &, const T &)> modify = {};
        std::function<void(S &, const T &)> remove = {};
    };
    ServiceSource(AppContext &ctx, Calls calls) : m_ctx(ctx), m_calls(std::move(calls)) {}

    QList<RecordField<T>> fields() override { return m_calls.fields ? m_calls.fields() : QList<RecordField<T>>(); }
    QList<T> list() override { return call(m_calls.list); }
    QList<T> search(const QString &keyword) override { return call(m_calls.search, keyword); }
    void add(const T &record) override { call(m_calls.add, record); }
    void modify(const T &record) override { call(m_calls.modify, record); }
    void remove(const T &record) override { call(m_calls.remove, record); }

private:
    template<typename F, typename... A>
    auto call(const F &operation, const A &...arguments)
    {
        if (!operation)
            throw std::logic_error("not offered by this page");
        S service = m_ctx.template service<S>();
        return operation(service, arguments...);
    }

    AppContext &m_ctx;
    Calls m_calls;
};

template<typename T, typename S>
std::unique_ptr<RecordSource<T>> serviceSource(AppContext &ctx, typename ServiceSource<T, S>::Calls calls)
{
    return std::make_unique<ServiceSource<T, S>>(ctx, std::move(calls));
}

// What the grid looks like: its object name and its footer's (none when empty), the rows' height
// (0: the style's), whether one row at a time is selected, the file name 导出 proposes, and
// whether every column is centred.
struct RecordGridLook
{
    const char *grid;
    const char *footer = "";
    int rowHeight = 0;
    bool singleSelection = true;
    const char *exportName = "file1";
    bool centred = false;
};

// The grid, the selection kept across readings, the run of an operation, the export: everything
// that does not depend on the kind of record.
class RecordPageBase
{
public:
    RecordPageBase(const RecordPageBase &) = delete;
    RecordPageBase &operator=(const RecordPageBase &) = delete;
    virtual ~RecordPageBase();

    QTableView *view() const { return m_view; }
    FooterRow *footer() const { return m_footer; }
    int currentRow() const;
    // Makes the row the current one; it stays current when the grid is read again.
    void select(int row);
    // Gives a column another title (a list whose column means something else in another mode).
    void setColumnTitle(int column, const QString &title);

    // Runs an operation of the page: a refusal is shown with the focus on its field.
    bool run(const std::function<void()> &operation);
    // "导出": the grid's titles, rows and footer to a spreadsheet. False when cancelled or failed.
    bool exportGrid();
    SpreadsheetExport &exporter() { return *m_export; }
    // Asks for a keyword ("关键字查询" with the prompt); false when cancelled.
    bool askKeyword(const QString &prompt, QString &keyword) const;

protected:
    struct ColumnLook
    {
        QString title;
        int width;
        bool right;
    };
    RecordPageBase(AppContext &ctx, QWidget *page, const QList<ColumnLook> &columns, const RecordGridLook &look);

    virtual int count() const = 0;
    virtual QVariant value(int row, int column) const = 0;
    virtual QVariant decoration(int row, int column) const = 0;
    virtual QString keyAt(int row) const = 0;
    // After the rows changed: the grid and footer redrawn, the kept row selected again.
    void shown(const QStringList &footerTexts);
    // The page is whole: the grid may ask for its rows.
    void built() { m_built = true; }

    AppContext &m_ctx;
    QWidget *m_page;

private:
    friend class RecordModel;
    QList<ColumnLook> m_columns;
    QTableView *m_view = nullptr;
    QPointer<RecordModel> m_model;
    FooterRow *m_footer = nullptr;
    std::unique_ptr<SpreadsheetExport> m_export;
    QString m_kept; // key of the current record
    bool m_built = false;
    bool m_centred = false;
};

template<typename T>
class RecordPage : public RecordPageBase
{
public:
    // key: what tells a record from the others, to keep it selected.
    RecordPage(AppContext &ctx, QWidget *page, std::unique_ptr<RecordSource<T>> source, QList<RecordColumn<T>> columns,
               const RecordGridLook &look, std::function<QString(const T &)> key)
        : RecordPageBase(ctx, page, looks(columns), look), m_source(std::move(source)), m_columns(std::move(columns)),
          m_key(std::move(key)), m_refresh([this] { reload(); })
    {
        built();
    }

    RecordSource<T> &source() const { return *m_source; }

    const QList<T> &rows() const { return m_rows; }
    const T *at(int row) const { return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr; }
    const T *current() const { return at(currentRow()); }

    // Shows rows read elsewhere (a filter of the page's own).
    void show(QList<T> rows)
    {
        m_rows = std::move(rows);
        QStringList footer;
        for (const RecordColumn<T> &c : m_columns)
            footer << (c.footer ? c.footer(m_rows) : QString());
        shown(footer);
    }
    // Reads the rows again: those of the last search, else all.
    bool reload()
    {
        QList<T> rows;
        if (!run([&] { rows = m_searching ? m_source->search(m_keyword) : m_source->list(); }))
            return false;
        show(std::move(rows));
        return true;
    }
    bool showAll()
    {
        m_searching = false;
        return reload();
    }
    bool search(const QString &keyword)
    {
        m_searching = true;
        m_keyword = keyword;
        return reload();
    }
    // 查找 / 查询: asks for the keyword, then searches.
    void find(const QString &prompt)
    {
        if (QString keyword; askKeyword(prompt, keyword))
            search(keyword);
    }
    // What 刷新 does, and what follows every change: reload() unless the page says otherwise.
    void setRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }
    void refresh() { m_refresh(); }

    // The record the edit form holds, and a record shown in it.
    T typed() const
    {
        T r;
        for (const RecordField<T> &f : m_source->fields())
            f.read(r, m_page->findChild<QWidget *>(f.name));
        return r;
    }
    void load(const T &record)
    {
        for (const RecordField<T> &f : m_source->fields())
            f.write(record, m_page->findChild<QWidget *>(f.name));
    }

    // The edit form's operations: `done` is told after a success (nothing when empty), then the
    // page refreshes.
    bool save(const QString &done) { return change([this] { m_source->add(typed()); }, done); }
    bool modify(const QString &done) { return change([this] { m_source->modify(typed()); }, done); }
    bool remove(const QString &done) { return change([this] { m_source->remove(typed()); }, done); }
    // Deletes the current record, after the question when there is one (No preselected).
    bool removeCurrent(const QString &question, const QString &done)
    {
        const T *r = current();
        if (!r || (!question.isEmpty() && !m_ctx.messages().question(question, false)))
            return false;
        const T record = *r;
        return change([&] { m_source->remove(record); }, done);
    }
    // Shows the current record in its editing window (made once by `make`, shown again for each
    // record). True when the window saved it.
    template<typename W>
    bool editCurrent(W *&window, const std::function<W *()> &make)
    {
        const T *r = current();
        if (!r)
            return false;
        if (!window)
            window = make();
        window->load(*r);
        return window->exec() == QDialog::Accepted;
    }
    // Opens a window of the page (an add window) and waits for it to close.
    template<typename W, typename... A>
    void openWindow(A &&...arguments)
    {
        W window(m_ctx, std::forward<A>(arguments)..., m_page);
        window.exec();
    }
    bool change(const std::function<void()> &operation, const QString &done)
    {
        if (!run(operation))
            return false;
        if (!done.isEmpty())
            m_ctx.messages().info(done);
        refresh();
        return true;
    }

protected:
    int count() const override { return int(m_rows.size()); }
    QVariant value(int row, int column) const override { return m_columns[column].value(m_rows[row]); }
    QVariant decoration(int row, int column) const override
    {
        const auto &d = m_columns[column].decoration;
        return d ? d(m_rows[row]) : QVariant();
    }
    QString keyAt(int row) const override { return m_key(m_rows[row]); }

private:
    static QList<ColumnLook> looks(const QList<RecordColumn<T>> &columns)
    {
        QList<ColumnLook> out;
        for (const RecordColumn<T> &c : columns)
            out.append({c.title, c.width, c.right});
        return out;
    }

    std::unique_ptr<RecordSource<T>> m_source;
    QList<RecordColumn<T>> m_columns;
    std::function<QString(const T &)> m_key;
    std::function<void()> m_refresh;
    QList<T> m_rows;
    bool m_searching = false;
    QString m_keyword;
};

} // namespace cy
