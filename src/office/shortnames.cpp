/*
 * Regenerates the stored short names of dishes, goods and members in one transaction, counting the
 * rows read and the rows actually rewritten per table.
 */
#include "shortnames.h"

#include "core/database.h"
#include "core/pinyin.h"
#include "core/schema.h"

namespace cy {

namespace {

ShortNameRebuild::Count rebuild(Database &db, const QString &table, const QString &name, const QString &shortName)
{
    ShortNameRebuild::Count count;
    // Assumes the schema knows this table and column; a width of 0 or less means no cut.
    const int width = schema::table(table)->column(shortName)->width;
    QList<std::tuple<qint64, QString, QString>> changes;
    Rows r = db.query(QStringLiteral("select ID, %1, %2 from %3 order by ID").arg(name, shortName, table));
    while (r.next()) {
        ++count.rows;
        QString made = pinyin::shortName(r.text(1).trimmed());
        // The cut counts code points through UCS-4, so a character outside the BMP is never split;
        // a width of 4 keeps the first four.
        if (const QList<uint> points = made.toUcs4(); width > 0 && points.size() > width)
            made = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), width);
        if (made != r.text(2))
            changes.append({Rows::toInt64(r.value(0)), r.text(1), made});
    }
    // Every read is done before any update. Matching the name read means a row renamed in between
    // updates nothing and is not counted.
    const QString update = QStringLiteral("update %1 set %2 = :jp where ID = :id and %3 = :mc").arg(table, shortName, name);
    for (const auto &[id, was, made] : changes)
        count.changed += db.exec(update, {{"jp", made}, {"id", id}, {"mc", was}});
    return count;
}

} // namespace

ShortNameRebuild ShortNameRebuild::run(Database &db)
{
    return db.transaction([&] {
        ShortNameRebuild out;
        out.dishes = rebuild(db, QStringLiteral("cdxm"), QStringLiteral("cd_mc"), QStringLiteral("jpmc"));
        out.goods = rebuild(db, QStringLiteral("spb"), QStringLiteral("spmc"), QStringLiteral("spjp"));
        out.members = rebuild(db, QStringLiteral("hyzl"), QStringLiteral("hy_xm"), QStringLiteral("hy_jp"));
        return out;
    });
}

} // namespace cy
