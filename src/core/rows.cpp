#include "rows.h"

#include "errors.h"

#include <cmath>
#include <optional>

namespace cy {

namespace {

// The column index of a list of names: each name in lower case, and as it is spelled, at the
// first column whose name is the same in lower case. A name asked for as the statement spells
// it is then found without making its lower case first.
std::shared_ptr<QHash<QString, int>> makeIndex(const QStringList &columns)
{
    auto index = std::make_shared<QHash<QString, int>>();
    index->reserve(columns.size() * 2);
    for (int i = 0; i < columns.size(); ++i) {
        const QString key = columns[i].toLower();
        const int first = index->value(key, -1);
        if (first < 0)
            index->insert(key, i);
        if (!index->contains(columns[i]))
            index->insert(columns[i], first < 0 ? i : first);
    }
    return index;
}

// The indexes of the column lists seen, by the lists' identity: a statement the engine keeps
// hands the same list (shared, not copied) to every result, so its index is made once. Each
// index holds its list, so no other list can sit at the same address while it is kept, and a
// shared list is never changed in place: the same address and size mean the same names. Lists
// made afresh for each result come and go.
struct KnownIndex
{
    QStringList columns;
    std::shared_ptr<QHash<QString, int>> index;
};
thread_local QHash<const QString *, KnownIndex> t_indexes;

// The index of no columns, shared by every empty result (an index is never changed once made).
const std::shared_ptr<QHash<QString, int>> &noIndex()
{
    static const auto none = std::make_shared<QHash<QString, int>>();
    return none;
}

std::shared_ptr<QHash<QString, int>> indexOf(const QStringList &columns)
{
    if (columns.isEmpty())
        return noIndex();
    const auto known = t_indexes.constFind(columns.constData());
    if (known != t_indexes.cend() && known->columns.size() == columns.size())
        return known->index;
    if (t_indexes.size() >= 1024)
        t_indexes.clear();
    auto index = makeIndex(columns);
    t_indexes.insert(columns.constData(), {columns, index});
    return index;
}

// "yyyy-MM-dd HH:mm:ss" exactly, as the local time the ISO reader below makes of it; nothing for
// any other text (which that reader then reads, its own way).
std::optional<QDateTime> plainDateTime(const QString &s)
{
    if (s.size() != 19 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-') || s.at(10) != QLatin1Char(' ')
        || s.at(13) != QLatin1Char(':') || s.at(16) != QLatin1Char(':'))
        return std::nullopt;
    int parts[6];
    const int starts[6] = {0, 5, 8, 11, 14, 17};
    for (int p = 0; p < 6; ++p) {
        const int width = p == 0 ? 4 : 2;
        int n = 0;
        for (int i = starts[p]; i < starts[p] + width; ++i) {
            const char16_t c = s.at(i).unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            n = n * 10 + (c - u'0');
        }
        parts[p] = n;
    }
    // Hour 24 and the like are the ISO reader's to interpret.
    if (parts[0] < 1 || parts[3] > 23 || parts[4] > 59 || parts[5] > 59)
        return std::nullopt;
    const QDate date(parts[0], parts[1], parts[2]);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(parts[3], parts[4], parts[5]));
}

} // namespace

Rows::Rows() : m_index(noIndex()) {}

Rows::Rows(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns)), m_index(indexOf(m_columns)), m_rows(std::move(rows))
{
}

bool Rows::next()
{
    if (m_pos < count())
        ++m_pos;
    return m_pos < count();
}

bool Rows::first()
{
    m_pos = isEmpty() ? -1 : 0;
    return !isEmpty();
}

bool Rows::last()
{
    m_pos = count() - 1;
    return !isEmpty();
}

bool Rows::seek(int index)
{
    if (index < 0 || index >= count())
        return false;
    m_pos = index;
    return true;
}

int Rows::columnIndex(const QString &name) const
{
    const int spelled = m_index->value(name, -2);
    return spelled != -2 ? spelled : m_index->value(name.toLower(), -1);
}

QVariant Rows::value(int column) const
{
    if (!isValid())
        throw DbError(QStringLiteral("读取数据时没有当前行"));
    if (column < 0 || column >= columnCount())
        throw DbError(QStringLiteral("读取数据时列号超出范围"), QString::number(column));
    return m_rows.at(m_pos).at(column);
}

QVariant Rows::value(const QString &column) const
{
    int i = columnIndex(column);
    if (i < 0)
        throw DbError(QStringLiteral("查询结果中没有该列"), column);
    return value(i);
}

QString Rows::toText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

qint64 Rows::toInt64(const QVariant &v)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return qint64(std::llround(v.toDouble()));
    case QMetaType::QString: {
        bool ok = false;
        qint64 r = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return r;
        return Decimal::parseOrZero(v.toString()).roundedUnits();
    }
    default:
        return v.toLongLong();
    }
}

Decimal Rows::toDecimal(const QVariant &v)
{
    if (v.isNull())
        return Decimal();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // An engine gives a floating value only where a sum left the integer range of SQLite.
        return Decimal::fromRaw(qint64(std::llround(v.toDouble())));
    case QMetaType::QString: {
        // A sum over a large integer column arrives as exact numeric text.
        QString s = v.toString().trimmed();
        bool ok = false;
        qint64 r = s.toLongLong(&ok);
        if (ok)
            return Decimal::fromRaw(r);
        Decimal d = Decimal::parseOrZero(s);
        return Decimal::fromRaw(d.roundedUnits());
    }
    default:
        return Decimal::fromRaw(v.toLongLong());
    }
}

bool Rows::toBool(const QVariant &v)
{
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString: {
        QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("-1")
            || s == QLatin1String("1") || s == QLatin1String("yes");
    }
    default:
        return v.toLongLong() != 0;
    }
}

QDateTime Rows::toDateTime(const QVariant &v)
{
    if (v.isNull())
        return QDateTime();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    default: {
        if (v.typeId() == QMetaType::QString) {
            // The text every engine's time is stored as: read without the general parser.
            if (const auto t = plainDateTime(*static_cast<const QString *>(v.constData())))
                return *t;
        }
        QString s = v.toString().trimmed();
        if (s.isEmpty())
            return QDateTime();
        if (s.size() == 10)
            return QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        s.replace(QLatin1Char(' '), QLatin1Char('T'));
        return QDateTime::fromString(s, Qt::ISODate);
    }
    }
}

} // namespace cy
