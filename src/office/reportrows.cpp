#include "reportrows.h"

#include "core/rows.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

namespace cy {

namespace {

// An empty amount, time or date.
constexpr std::int64_t kNull = std::numeric_limits<std::int64_t>::min();

struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

// A time as the number yyyyMMddHHmmss: ordered as the times are, and cheap to take apart.
std::int64_t packTime(int y, int mo, int d, int h, int mi, int s)
{
    return ((((std::int64_t(y) * 100 + mo) * 100 + d) * 100 + h) * 100 + mi) * 100 + s;
}

std::int64_t packTime(const QDateTime &t)
{
    if (!t.isValid())
        return kNull;
    const QDate d = t.date();
    const QTime c = t.time();
    return packTime(d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second());
}

QDateTime unpackTime(std::int64_t v)
{
    const int s = int(v % 100), mi = int(v / 100 % 100), h = int(v / 10000 % 100);
    const std::int64_t day = v / 1000000;
    return QDateTime(QDate(int(day / 10000), int(day / 100 % 100), int(day % 100)), QTime(h, mi, s));
}

bool digits(QByteArrayView t, qsizetype from, qsizetype count, int *out)
{
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = t.at(i);
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

// "yyyy-MM-dd HH:mm:ss" (or with a T, fractions, or a date alone) as a packed time.
std::int64_t parseTime(QByteArrayView t)
{
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (t.size() >= 10 && t.at(4) == '-' && t.at(7) == '-' && digits(t, 0, 4, &y) && digits(t, 5, 2, &mo) && digits(t, 8, 2, &d)) {
        if (t.size() == 10)
            return packTime(y, mo, d, 0, 0, 0);
        if (t.size() >= 19 && (t.at(10) == ' ' || t.at(10) == 'T') && t.at(13) == ':' && t.at(16) == ':' && digits(t, 11, 2, &h)
            && digits(t, 14, 2, &mi) && digits(t, 17, 2, &s))
            return packTime(y, mo, d, h, mi, s);
    }
    return packTime(Rows::toDateTime(QString::fromUtf8(t)));
}

std::int64_t parseNumber(QByteArrayView t)
{
    // Amounts are stored as integers; a sum too large for the engine's integers comes as text
    // of a floating value.
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (ok)
        return v;
    const double d = t.toDouble(&ok);
    if (ok)
        return std::int64_t(std::llround(d));
    return Rows::toDecimal(QString::fromUtf8(t)).raw();
}

} // namespace

struct ReportRows::Column
{
    ColumnKind kind = ColumnKind::Text;
    // Amounts and quantities: the stored integer; times packed; dates as Julian days. kNull when
    // empty.
    std::vector<std::int64_t> numbers;
    // Texts: each row's index into the distinct texts.
    std::vector<quint32> indexes;
    QStringList texts;
    std::unordered_map<std::string, quint32, TextHash, std::equal_to<>> known;
    const std::string *last = nullptr; // the text of the previous row, tried first
    quint32 lastIndex = 0;

    bool isText() const { return kind == ColumnKind::Text; }

    quint32 intern(std::string_view utf8)
    {
        if (last && *last == utf8)
            return lastIndex;
        auto it = known.find(utf8);
        if (it == known.end()) {
            it = known.emplace(std::string(utf8), quint32(texts.size())).first;
            texts << QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        }
        last = &it->first;
        lastIndex = it->second;
        return lastIndex;
    }
};

ReportRows::ReportRows(const QList<ColumnKind> &kinds)
{
    for (ColumnKind k : kinds) {
        auto c = std::make_unique<Column>();
        c->kind = k;
        m_columns.push_back(std::move(c));
    }
}

ReportRows::ReportRows(const ReportRows &other) : m_size(other.m_size)
{
    for (const auto &c : other.m_columns) {
        auto copy = std::make_unique<Column>();
        copy->kind = c->kind;
        copy->numbers = c->numbers;
        copy->indexes = c->indexes;
        copy->texts = c->texts;
        // The lookup of known texts is only needed while rows are added; it is made again then.
        for (qsizetype i = 0; i < copy->texts.size(); ++i)
            copy->known.emplace(copy->texts.at(i).toStdString(), quint32(i));
        m_columns.push_back(std::move(copy));
    }
}

ReportRows &ReportRows::operator=(const ReportRows &other)
{
    if (this != &other) {
        ReportRows copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ReportRows::ReportRows() = default;
ReportRows::~ReportRows() = default;
ReportRows::ReportRows(ReportRows &&) noexcept = default;
ReportRows &ReportRows::operator=(ReportRows &&) noexcept = default;

ColumnKind ReportRows::kind(int column) const
{
    return m_columns.at(std::size_t(column))->kind;
}

void ReportRows::clear()
{
    for (auto &c : m_columns) {
        c->numbers = {};
        c->indexes = {};
        c->texts.clear();
        c->known.clear();
        c->last = nullptr;
    }
    m_size = 0;
}

void ReportRows::reserve(qsizetype rows)
{
    for (auto &c : m_columns) {
        if (c->isText())
            c->indexes.reserve(std::size_t(rows));
        else
            c->numbers.reserve(std::size_t(rows));
    }
}

QVariant ReportRows::value(qsizetype row, int column) const
{
    const Column &c = *m_columns.at(std::size_t(column));
    if (c.isText())
        return c.texts.at(c.indexes.at(std::size_t(row)));
    const std::int64_t v = c.numbers.at(std::size_t(row));
    if (v == kNull)
        return QVariant();
    switch (c.kind) {
    case ColumnKind::Money:
    case ColumnKind::Quantity:
        return QVariant::fromValue(Decimal::fromRaw(v));
    case ColumnKind::DateTime:
        return unpackTime(v);
    case ColumnKind::Date:
        return QDate::fromJulianDay(v);
    case ColumnKind::Text:
        break;
    }
    return QVariant();
}

QVariantList ReportRows::row(qsizetype row) const
{
    QVariantList out;
    out.reserve(qsizetype(m_columns.size()));
    for (int c = 0; c < columnCount(); ++c)
        out << value(row, c);
    return out;
}

QList<QVariantList> ReportRows::toList() const
{
    QList<QVariantList> out;
    out.reserve(m_size);
    for (qsizetype r = 0; r < m_size; ++r)
        out << row(r);
    return out;
}

bool ReportRows::isNull(qsizetype row, int column) const
{
    const Column &c = *m_columns.at(std::size_t(column));
    return !c.isText() && c.numbers.at(std::size_t(row)) == kNull;
}

Decimal ReportRows::decimal(qsizetype row, int column) const
{
    const std::int64_t v = m_columns.at(std::size_t(column))->numbers.at(std::size_t(row));
    return v == kNull ? Decimal() : Decimal::fromRaw(v);
}

Decimal ReportRows::sum(int column) const
{
    std::int64_t total = 0;
    for (std::int64_t v : m_columns.at(std::size_t(column))->numbers)
        if (v != kNull)
            total += v;
    return Decimal::fromRaw(total);
}

void ReportRows::append(const QVariantList &values)
{
    for (int i = 0; i < columnCount(); ++i) {
        Column &c = *m_columns[std::size_t(i)];
        const QVariant v = values.value(i);
        switch (c.kind) {
        case ColumnKind::Text:
            c.indexes.push_back(c.intern(Rows::toText(v).toStdString()));
            break;
        case ColumnKind::Money:
        case ColumnKind::Quantity:
            c.numbers.push_back(v.isNull()                                    ? kNull
                                : v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().raw()
                                                                       : Rows::toDecimal(v).raw());
            break;
        case ColumnKind::DateTime:
            c.numbers.push_back(v.isNull() ? kNull : packTime(Rows::toDateTime(v)));
            break;
        case ColumnKind::Date: {
            const QDate d = v.isNull() ? QDate() : Rows::toDateTime(v).date();
            c.numbers.push_back(d.isValid() ? d.toJulianDay() : kNull);
            break;
        }
        }
    }
    ++m_size;
}

void ReportRows::beginRow()
{
    ++m_size;
}

void ReportRows::setText(int column, QByteArrayView utf8)
{
    Column &c = *m_columns[std::size_t(column)];
    c.indexes.push_back(c.intern(std::string_view(utf8.data(), std::size_t(utf8.size()))));
}

void ReportRows::setNumberText(int column, QByteArrayView text, bool null)
{
    m_columns[std::size_t(column)]->numbers.push_back(null ? kNull : parseNumber(text));
}

void ReportRows::setDateText(int column, QByteArrayView text, bool null)
{
    Column &c = *m_columns[std::size_t(column)];
    if (null || text.isEmpty()) {
        c.numbers.push_back(kNull);
        return;
    }
    const std::int64_t t = parseTime(text);
    if (c.kind == ColumnKind::DateTime) {
        c.numbers.push_back(t);
    } else {
        const std::int64_t day = t == kNull ? 0 : t / 1000000;
        const QDate d(int(day / 10000), int(day / 100 % 100), int(day % 100));
        c.numbers.push_back(d.isValid() ? d.toJulianDay() : kNull);
    }
}

void ReportRows::setDecimal(qsizetype row, int column, Decimal value)
{
    m_columns[std::size_t(column)]->numbers[std::size_t(row)] = value.raw();
}

void ReportRows::sortBy(int column, bool ascending)
{
    if (column < 0 || column >= columnCount() || m_size < 2)
        return;
    const Column &key = *m_columns[std::size_t(column)];
    // Each row's sort key as a number: texts by the rank of their text among the distinct ones.
    std::vector<std::int64_t> keys;
    if (key.isText()) {
        std::vector<quint32> order(std::size_t(key.texts.size()));
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return key.texts.at(a) < key.texts.at(b); });
        std::vector<std::int64_t> rank(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            rank[order[i]] = std::int64_t(i);
        keys.reserve(std::size_t(m_size));
        for (quint32 i : key.indexes)
            keys.push_back(rank[i]);
    } else {
        keys = key.numbers; // empty values (the smallest number) come first
    }
    std::vector<qsizetype> perm(static_cast<std::size_t>(m_size));
    std::iota(perm.begin(), perm.end(), qsizetype(0));
    if (ascending)
        std::stable_sort(perm.begin(), perm.end(), [&](qsizetype a, qsizetype b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
    else
        std::stable_sort(perm.begin(), perm.end(), [&](qsizetype a, qsizetype b) { return keys[std::size_t(b)] < keys[std::size_t(a)]; });
    for (auto &c : m_columns) {
        if (c->isText()) {
            std::vector<quint32> moved(c->indexes.size());
            for (std::size_t i = 0; i < moved.size(); ++i)
                moved[i] = c->indexes[std::size_t(perm[i])];
            c->indexes = std::move(moved);
        } else {
            std::vector<std::int64_t> moved(c->numbers.size());
            for (std::size_t i = 0; i < moved.size(); ++i)
                moved[i] = c->numbers[std::size_t(perm[i])];
            c->numbers = std::move(moved);
        }
        c->last = nullptr;
    }
}

} // namespace cy
