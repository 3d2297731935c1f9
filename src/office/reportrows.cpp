/*
 * Stores report rows column by column. Each Column keeps either 64-bit integers (amounts and
 * quantities as raw integers, times packed as yyyyMMddHHmmss, dates as Julian days, kNull when
 * empty) or per-row indexes into a pool of distinct UTF-8 texts found again through an open hash
 * table. Rows arrive as QVariantLists through append, or from engine text through beginRow
 * followed by one setter per column. Values leave as QVariants on demand or as CSV text written
 * straight into a std::string. Sorting builds one integer key per row, and permute moves every
 * column by the same permutation.
 */
#include "reportrows.h"

#include "core/rows.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>

namespace cy {

namespace {

// An empty amount, time or date.
constexpr std::int64_t kNull = std::numeric_limits<std::int64_t>::min();

// A time as the number yyyyMMddHHmmss: ordered as the times are, and cheap to take apart.
std::int64_t packTime(int y, int mo, int d, int h, int mi, int s)
{
    // Each field takes two decimal places below the year, so numeric order is time order; a time
    // of 14:07:09 fills the lowest six digits as 140709.
    return ((((std::int64_t(y) * 100 + mo) * 100 + d) * 100 + h) * 100 + mi) * 100 + s;
}

std::int64_t packTime(const QDateTime &t)
{
    // An invalid time packs to kNull, which makes the stored value empty.
    if (!t.isValid())
        return kNull;
    const QDate d = t.date();
    const QTime c = t.time();
    return packTime(d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second());
}

QDateTime unpackTime(std::int64_t v)
{
    // Undoes packTime by peeling two digits at a time off the right; the remaining day part is
    // split again into year, month and day.
    const int s = int(v % 100), mi = int(v / 100 % 100), h = int(v / 10000 % 100);
    const std::int64_t day = v / 1000000;
    return QDateTime(QDate(int(day / 10000), int(day / 100 % 100), int(day % 100)), QTime(h, mi, s));
}

// Reads count ASCII digits starting at from and leaves out untouched on any other byte; parseTime
// checks the length before each call.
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
    // The fast path needs dashes at positions 4 and 7 and digits in the fields around them.
    if (t.size() >= 10 && t.at(4) == '-' && t.at(7) == '-' && digits(t, 0, 4, &y) && digits(t, 5, 2, &mo) && digits(t, 8, 2, &d)) {
        // A date alone, exactly ten bytes, packs as midnight.
        if (t.size() == 10)
            return packTime(y, mo, d, 0, 0, 0);
        // Anything after the seconds, such as fractions, is ignored. Text matching neither shape
        // goes through Rows::toDateTime, and an invalid result packs to kNull.
        if (t.size() >= 19 && (t.at(10) == ' ' || t.at(10) == 'T') && t.at(13) == ':' && t.at(16) == ':' && digits(t, 11, 2, &h)
            && digits(t, 14, 2, &mi) && digits(t, 17, 2, &s))
            return packTime(y, mo, d, h, mi, s);
    }
    return packTime(Rows::toDateTime(QString::fromUtf8(t)));
}

void appendDigits(std::string &out, std::uint64_t v, int width)
{
    // Digits are collected backwards and written out in reverse, padded with leading zeros to
    // width: v = 7 with width 2 gives "07", and v = 0 still writes "0" because the loop runs at
    // least once.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v || n < width);
    while (n)
        out += digits[--n];
}

// As Decimal::toString(2) and toPlainString() write an amount and a quantity.
void appendMoney(std::string &out, std::int64_t raw)
{
    // Rounded to the fen, half away from zero.
    const bool negative = raw < 0;
    // The magnitude is taken in unsigned arithmetic so that negating the smallest int64 does not
    // overflow.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    // Raw values are ten-thousandths, so dropping two digits gives fen: raw 123456 gives 1234 fen,
    // plus one because the remainder 56 is at least 50, and prints "12.35".
    const std::uint64_t fen = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    // A negative amount that rounds to zero, such as raw -40, prints "0.00" with no sign.
    if (negative && fen)
        out += '-';
    appendDigits(out, fen / 100, 1);
    out += '.';
    appendDigits(out, fen % 100, 2);
}

void appendQuantity(std::string &out, std::int64_t raw)
{
    const bool negative = raw < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    if (negative && magnitude)
        out += '-';
    // The whole part is written first, then the fraction with its trailing zeros stripped while
    // its width shrinks to keep leading zeros: raw 10050 gives "1" and fraction 50, which becomes
    // 5 with width 3, so "1.005"; raw 20000 prints just "2".
    appendDigits(out, magnitude / 10000, 1);
    std::uint64_t fraction = magnitude % 10000;
    if (!fraction)
        return;
    int width = 4;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --width;
    }
    out += '.';
    appendDigits(out, fraction, width);
}

void appendCsvText(std::string &out, std::string_view text)
{
    // A comma, quote or newline puts the field in quotes and every quote is doubled, so a"b
    // becomes "a""b".
    if (text.find_first_of(",\"\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

std::int64_t ReportRows::parseNumber(QByteArrayView t)
{
    // Amounts are stored as integers; a sum too large for the engine's integers comes as text
    // of a floating value.
    const qsizetype n = t.size();
    // The fast path takes an optional minus and at most 18 digits, which cannot overflow int64. A
    // lone "-", empty text or any other byte falls through to the library parsers.
    qsizetype i = n > 0 && t.at(0) == '-' ? 1 : 0;
    if (i < n && n - i <= 18) {
        std::int64_t v = 0;
        for (; i < n; ++i) {
            const char c = t.at(i);
            if (c < '0' || c > '9')
                break;
            v = v * 10 + (c - '0');
        }
        if (i == n)
            return t.at(0) == '-' ? -v : v;
    }
    bool ok = false;
    const qlonglong whole = t.toLongLong(&ok);
    if (ok)
        return whole;
    // Text only the floating parser accepts is rounded to the nearest integer: "1.5e3" gives 1500.
    const double d = t.toDouble(&ok);
    if (ok)
        return std::int64_t(std::llround(d));
    // Text that neither parser reads is converted through Rows::toDecimal, and its raw integer is
    // used.
    return Rows::toDecimal(QString::fromUtf8(t)).raw();
}

// One column's storage. Every kind but Text fills numbers; Text fills indexes backed by the text
// pool.
struct ReportRows::Column
{
    ColumnKind kind = ColumnKind::Text;
    // Amounts and quantities: the stored integer; times packed; dates as Julian days. kNull when
    // empty.
    std::vector<std::int64_t> numbers;
    // Texts: each row's index into the distinct texts, kept as UTF-8 one after another (a string
    // is made only when a value is asked for), found again through an open hash table.
    std::vector<quint32> indexes;
    std::string bytes;
    std::vector<std::size_t> starts{0}; // distinct text i is bytes[starts[i], starts[i + 1])
    std::vector<quint32> table;         // index + 1 of a distinct text, 0 for a free slot
    // Per distinct text: 1 when it is valid UTF-8 that CSV writes as it is (no quotes), found
    // once when the text is first kept instead of for every row written.
    std::vector<char> plainCsv;
    quint32 lastIndex = kNone;          // the previous row's text, tried first

    static constexpr quint32 kNone = std::numeric_limits<quint32>::max();

    bool isText() const { return kind == ColumnKind::Text; }
    quint32 distinct() const { return quint32(starts.size() - 1); }
    // starts has one more entry than there are distinct texts, so i must be below distinct().
    std::string_view textAt(quint32 i) const { return std::string_view(bytes).substr(starts[i], starts[i + 1] - starts[i]); }
    QString stringAt(quint32 i) const
    {
        const std::string_view t = textAt(i);
        return QString::fromUtf8(t.data(), qsizetype(t.size()));
    }

    // Re-inserts a known text after the table has grown. Probing is linear from its hash, masked
    // because the table size is always 64 doubled some number of times, and ends at the first free
    // slot.
    void place(quint32 index)
    {
        const std::size_t mask = table.size() - 1;
        for (std::size_t at = std::hash<std::string_view>()(textAt(index)) & mask;; at = (at + 1) & mask)
            if (!table[at]) {
                table[at] = index + 1;
                return;
            }
    }

    quint32 intern(std::string_view utf8)
    {
        // Consecutive rows often repeat a text, so the previous row's index is compared first and
        // hashing is skipped.
        if (lastIndex != kNone && textAt(lastIndex) == utf8)
            return lastIndex;
        // The table is kept at most half full. Before the next text could pass that limit, the
        // table is rebuilt at double size (64 the first time, when it is still empty) and every
        // distinct text is placed again.
        if ((std::size_t(distinct()) + 1) * 2 > table.size()) {
            table.assign(std::max<std::size_t>(64, table.size() * 2), 0);
            for (quint32 i = 0; i < distinct(); ++i)
                place(i);
        }
        const std::size_t mask = table.size() - 1;
        // Probing ends either at a free slot, where the text is new and is appended to the pool,
        // or at a slot whose text matches.
        for (std::size_t at = std::hash<std::string_view>()(utf8) & mask;; at = (at + 1) & mask) {
            const quint32 q = table[at];
            if (!q) {
                bytes.append(utf8);
                starts.push_back(bytes.size());
                plainCsv.push_back(utf8.find_first_of(",\"\n") == std::string_view::npos
                                   && QUtf8StringView(utf8.data(), qsizetype(utf8.size())).isValidUtf8());
                // Once starts has grown, distinct() equals the new text's index plus one, which is
                // what a slot holds so that 0 can mean free.
                table[at] = distinct();
                return lastIndex = distinct() - 1;
            }
            if (textAt(q - 1) == utf8)
                return lastIndex = q - 1;
        }
    }

    // Assigning empty containers releases storage as well as contents; starts goes back to its
    // single 0 so the pool reads as empty.
    void clear()
    {
        numbers = {};
        indexes = {};
        bytes = {};
        starts = {0};
        table = {};
        plainCsv = {};
        lastIndex = kNone;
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

// Each Column is duplicated, text pool and hash table included, because the unique_ptr members
// cannot be shared between two ReportRows.
ReportRows::ReportRows(const ReportRows &other) : m_size(other.m_size)
{
    for (const auto &c : other.m_columns)
        m_columns.push_back(std::make_unique<Column>(*c));
}

ReportRows &ReportRows::operator=(const ReportRows &other)
{
    if (this != &other) {
        // Copying first and moving in afterwards leaves this object unchanged if the copy throws.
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
    for (auto &c : m_columns)
        c->clear();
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

// A text column always gives a QString; only the other kinds turn kNull into a null QVariant.
QVariant ReportRows::value(qsizetype row, int column) const
{
    const Column &c = *m_columns.at(std::size_t(column));
    if (c.isText())
        return c.stringAt(c.indexes.at(std::size_t(row)));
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

void ReportRows::appendCsvField(std::string &out, qsizetype row, int column) const
{
    const Column &c = *m_columns.at(std::size_t(column));
    if (c.isText()) {
        const quint32 index = c.indexes.at(std::size_t(row));
        const std::string_view t = c.textAt(index);
        // The flag stored with each text settles the common case without a scan; only texts that
        // need quoting are checked for valid UTF-8 each time they are written.
        if (c.plainCsv[index]) {
            out += t;
        } else if (QUtf8StringView(t.data(), qsizetype(t.size())).isValidUtf8()) {
            appendCsvText(out, t);
        } else {
            // Bytes that are no UTF-8 are shown as the string made of them shows them.
            const QByteArray shown = c.stringAt(c.indexes.at(std::size_t(row))).toUtf8();
            appendCsvText(out, std::string_view(shown.constData(), std::size_t(shown.size())));
        }
        return;
    }
    const std::int64_t v = c.numbers.at(std::size_t(row));
    if (v == kNull)
        return;
    switch (c.kind) {
    case ColumnKind::Money:
        appendMoney(out, v);
        return;
    case ColumnKind::Quantity:
        appendQuantity(out, v);
        return;
    case ColumnKind::DateTime: {
        // The seconds are checked for validity but not written, because times print to the minute.
        const int mi = int(v / 100 % 100), h = int(v / 10000 % 100);
        const std::int64_t day = v / 1000000;
        const int y = int(day / 10000), mo = int(day / 100 % 100), d = int(day % 100);
        // A time that is no date shows as nothing, as an invalid QDateTime does; years beyond
        // four digits as QDateTime writes them.
        if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, int(v % 100)))
            return;
        // The hand-written digits cover years 0 to 9999; any other year is formatted by QDateTime.
        if (y < 0 || y > 9999) {
            out += unpackTime(v).toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
            return;
        }
        appendDigits(out, std::uint64_t(y), 4);
        out += '-';
        appendDigits(out, std::uint64_t(mo), 2);
        out += '-';
        appendDigits(out, std::uint64_t(d), 2);
        out += ' ';
        appendDigits(out, std::uint64_t(h), 2);
        out += ':';
        appendDigits(out, std::uint64_t(mi), 2);
        return;
    }
    case ColumnKind::Date: {
        int y = 0, mo = 0, d = 0;
        // Julian days are turned back into year, month and day by QDate; years outside 0 to 9999
        // use QDate's own formatting.
        QDate::fromJulianDay(v).getDate(&y, &mo, &d);
        if (y < 0 || y > 9999) {
            out += QDate::fromJulianDay(v).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
            return;
        }
        appendDigits(out, std::uint64_t(y), 4);
        out += '-';
        appendDigits(out, std::uint64_t(mo), 2);
        out += '-';
        appendDigits(out, std::uint64_t(d), 2);
        return;
    }
    case ColumnKind::Text:
        break;
    }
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
    // Text columns never hold kNull, so this is false for them.
    return !c.isText() && c.numbers.at(std::size_t(row)) == kNull;
}

Decimal ReportRows::decimal(qsizetype row, int column) const
{
    const std::int64_t v = m_columns.at(std::size_t(column))->numbers.at(std::size_t(row));
    // An empty value reads as a default Decimal, the zero the header promises.
    return v == kNull ? Decimal() : Decimal::fromRaw(v);
}

Decimal ReportRows::sum(int column) const
{
    // kNull is the smallest int64, so it is skipped here rather than added.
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
        // QList::value gives a null QVariant past the end, so a short list leaves the remaining
        // amounts, times and dates empty.
        const QVariant v = values.value(i);
        switch (c.kind) {
        case ColumnKind::Text:
            c.indexes.push_back(c.intern(Rows::toText(v).toStdString()));
            break;
        case ColumnKind::Money:
        case ColumnKind::Quantity:
            // A Decimal gives its raw integer directly; any other type goes through
            // Rows::toDecimal.
            c.numbers.push_back(v.isNull()                                    ? kNull
                                : v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().raw()
                                                                       : Rows::toDecimal(v).raw());
            break;
        case ColumnKind::DateTime:
            c.numbers.push_back(v.isNull() ? kNull : packTime(Rows::toDateTime(v)));
            break;
        case ColumnKind::Date: {
            // Only the date part is kept, as a Julian day; a value that does not convert to a
            // valid date is stored as empty.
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
    // beginRow only counts the row, and each setter pushes one value. Every column must therefore
    // be set exactly once before the next row starts, or the columns fall out of step with size().
    ++m_size;
}

void ReportRows::setText(int column, QByteArrayView utf8)
{
    Column &c = *m_columns[std::size_t(column)];
    c.indexes.push_back(c.intern(std::string_view(utf8.data(), std::size_t(utf8.size()))));
}

// The text is the engine's raw integer with no decimal point; parseNumber reads it.
void ReportRows::setNumberText(int column, QByteArrayView text, bool null)
{
    m_columns[std::size_t(column)]->numbers.push_back(null ? kNull : parseNumber(text));
}

void ReportRows::setNumber(int column, std::int64_t raw)
{
    m_columns[std::size_t(column)]->numbers.push_back(raw);
}

void ReportRows::setDateText(int column, QByteArrayView text, bool null)
{
    Column &c = *m_columns[std::size_t(column)];
    // Null or empty text stores kNull without parsing.
    if (null || text.isEmpty()) {
        c.numbers.push_back(kNull);
        return;
    }
    const std::int64_t t = parseTime(text);
    if (c.kind == ColumnKind::DateTime) {
        c.numbers.push_back(t);
    } else {
        // A Date column keeps only the day part. Text that does not parse gives kNull, its day 0
        // builds QDate(0, 0, 0), which is invalid, and the value stays empty.
        const std::int64_t day = t == kNull ? 0 : t / 1000000;
        const QDate d(int(day / 10000), int(day / 100 % 100), int(day % 100));
        c.numbers.push_back(d.isValid() ? d.toJulianDay() : kNull);
    }
}

void ReportRows::setDecimal(qsizetype row, int column, Decimal value)
{
    // Writes in place with no bounds check, so the row must already exist; an empty value can be
    // replaced this way too.
    m_columns[std::size_t(column)]->numbers[std::size_t(row)] = value.raw();
}

void ReportRows::sortBy(int column, bool ascending)
{
    // An out-of-range column, or fewer than two rows, leaves the order as it is.
    if (column < 0 || column >= columnCount() || m_size < 2)
        return;
    const Column &key = *m_columns[std::size_t(column)];
    // Each row's sort key as a number: texts by the rank of their text among the distinct ones.
    std::vector<std::int64_t> keys;
    if (key.isText()) {
        QStringList texts;
        for (quint32 i = 0; i < key.distinct(); ++i)
            texts << key.stringAt(i);
        std::vector<quint32> order(std::size_t(texts.size()));
        std::iota(order.begin(), order.end(), 0u);
        // Texts are ranked by QString's comparison, which orders UTF-16 code units rather than by
        // locale. Each row's key is its text's rank, so equal texts get equal keys.
        std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return texts.at(a) < texts.at(b); });
        std::vector<std::int64_t> rank(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            rank[order[i]] = std::int64_t(i);
        keys.reserve(std::size_t(m_size));
        for (quint32 i : key.indexes)
            keys.push_back(rank[i]);
    } else {
        keys = key.numbers; // empty values (the smallest number) come first
    }
    permute(keys, ascending);
}

void ReportRows::orderBy(const std::vector<std::int64_t> &keys)
{
    // A key list of the wrong length is ignored, and keys that are already ascending skip the
    // reordering.
    if (std::size_t(m_size) != keys.size() || std::is_sorted(keys.begin(), keys.end()))
        return;
    permute(keys, true);
}

void ReportRows::permute(const std::vector<std::int64_t> &keys, bool ascending)
{
    // perm[i] becomes the old index of the row that ends at position i; stable_sort keeps equal
    // keys in their present order in both directions.
    std::vector<qsizetype> perm(static_cast<std::size_t>(m_size));
    std::iota(perm.begin(), perm.end(), qsizetype(0));
    if (ascending)
        std::stable_sort(perm.begin(), perm.end(), [&](qsizetype a, qsizetype b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
    else
        std::stable_sort(perm.begin(), perm.end(), [&](qsizetype a, qsizetype b) { return keys[std::size_t(b)] < keys[std::size_t(a)]; });
    // Every column is gathered through the same permutation so that rows stay whole.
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
        // The previous-row hint is cleared because the column's last row is now a different row.
        c->lastIndex = Column::kNone;
    }
}

} // namespace cy
