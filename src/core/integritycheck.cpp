#include "integritycheck.h"

#include "database.h"
#include "schema.h"
#include "tablestate.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <cmath>
#include <optional>

namespace cy::IntegrityCheck {

namespace {

const QString &kTakeout = kTakeoutTable;

QString statusWord(const QString &status)
{
    switch (tableState(status)) {
    case TableState::Idle: return QStringLiteral("空台");
    case TableState::Reserved: return QStringLiteral("预订");
    case TableState::Occupied: return QStringLiteral("占用");
    case TableState::Ordering: return QStringLiteral("上台");
    case TableState::Settled: return QStringLiteral("未清");
    case TableState::Unknown: break;
    }
    return QStringLiteral("“%1”").arg(status);
}

// An integer the engine gives as a row's text (a sum of amounts); 0 when empty.
qint64 integerAt(const Database::TextRow &r, int column)
{
    qint64 v = 0;
    if (r.integer(column, &v))
        return v;
    if (r.isNull(column))
        return 0;
    bool ok = false;
    v = r.bytes(column).toLongLong(&ok);
    return ok ? v : qint64(std::llround(r.bytes(column).toDouble()));
}

bool isOpenStatus(const QString &status)
{
    const TableState s = tableState(status);
    return s == TableState::Occupied || s == TableState::Ordering;
}

void checkTables(Database &db, QStringList &out)
{
    QHash<QString, QString> status;
    Rows t = db.query(QStringLiteral("select ct_th, ct_zt from ctdw order by ct_th"));
    while (t.next())
        status.insert(t.text(0), t.text(1));
    QHash<QString, int> records;
    Rows k = db.query(QStringLiteral("select ct_th, count(*) from ktjl group by ct_th"));
    while (k.next())
        records.insert(k.text(0), k.toInt(1));
    QHash<QString, int> lines;
    Rows l = db.query(QStringLiteral("select ct_th, count(*) from dcqrjl group by ct_th"));
    while (l.next())
        lines.insert(l.text(0), l.toInt(1));

    QStringList tables = status.keys();
    tables.sort();
    for (const QString &th : tables) {
        const QString s = status.value(th);
        const bool open = records.value(th) > 0;
        if (isOpenStatus(s) && !open)
            out << QStringLiteral("餐台 %1 的状态为%2，但是没有开台记录。").arg(th, statusWord(s));
        else if (!isOpenStatus(s) && open)
            out << QStringLiteral("餐台 %1 的状态为%2，但是有开台记录。").arg(th, statusWord(s));
        if (!isOpenStatus(s) && lines.value(th) > 0)
            out << QStringLiteral("餐台 %1 的状态为%2，但是有 %3 条点菜记录。").arg(th, statusWord(s)).arg(lines.value(th));
    }
    QStringList others = lines.keys();
    others.sort();
    for (const QString &th : others) {
        if (th == kTakeout) {
            if (records.value(th) == 0)
                out << QStringLiteral("外卖有 %1 条点菜记录，但是没有外卖开台记录。").arg(lines.value(th));
        } else if (!status.contains(th)) {
            out << QStringLiteral("点菜记录的台号 %1 不存在（%2 条）。").arg(th).arg(lines.value(th));
        }
    }
    QStringList recorded = records.keys();
    recorded.sort();
    for (const QString &th : recorded)
        if (th != kTakeout && !status.contains(th))
            out << QStringLiteral("开台记录的台号 %1 不存在。").arg(th);

    // Joined tables: the main table must be open and itself recorded as the group's main.
    QSet<QString> mains;
    Rows m = db.query(QStringLiteral("select ct_th from ktjl where sfgl = true and sfzt = true"));
    while (m.next())
        mains.insert(m.text(0));
    Rows g = db.query(QStringLiteral("select ct_th, glth from ktjl where sfgl = true and sfzt = false order by ct_th"));
    while (g.next()) {
        const QString main = g.text(1);
        if (!isOpenStatus(status.value(main)) || records.value(main) == 0)
            out << QStringLiteral("关联餐台 %1 的主台 %2 没有开台。").arg(g.text(0), main);
        else if (!mains.contains(main))
            out << QStringLiteral("关联餐台 %1 的主台 %2 不是关联主台。").arg(g.text(0), main);
    }
}

void checkBills(Database &db, QStringList &out)
{
    // The settled amount and the concession together are what the charged lines came to; a free
    // bill marks every line as given, so there they can only be compared from above. One fen of
    // rounding is allowed. The lines are summed per bill and compared on the engine in one
    // statement: only the bills at fault come back, so a year of history costs the engine's own
    // pass over it (a server sends nothing for a sound year, instead of every bill and its sums).
    const QString billed = QStringLiteral("(coalesce(j.xfhj, 0) + coalesce(j.xf_ml, 0))");
    // The sums are made once, as a table of their own: joined as a subquery, the server planned
    // the bills in parallel parts and summed the whole line history again for each part.
    db.eachRow(QStringLiteral("with x as materialized (select jzid, count(*) as n, "
                              "coalesce(sum(case when sfzs = false then xfhj else 0 end), 0) as charged, "
                              "coalesce(sum(xfhj), 0) as everything from xfjl where jzid is not null group by jzid) "
                              "select j.jzid, coalesce(j.jsfs, ''), %1, x.n, x.charged, x.everything from jzjl j "
                              "left join x on x.jzid = j.jzid where x.n is null or (coalesce(j.jsfs, '') = '2' and %1 - x.everything > :fen) "
                              "or (coalesce(j.jsfs, '') <> '2' and abs(%1 - x.charged) > :fen) order by j.ID")
                   .arg(billed),
               {{"fen", qint64(100)}}, [&](const Database::TextRow &b) {
                   const QString id = b.text(0);
                   if (b.isNull(3)) {
                       out << QStringLiteral("结账单 %1 没有消费明细。").arg(id);
                       return;
                   }
                   const QString amount = Decimal::fromRaw(integerAt(b, 2)).toString();
                   if (b.bytes(1) == "2")
                       out << QStringLiteral("结账单 %1 的金额 %2 大于明细合计 %3。")
                                  .arg(id, amount, Decimal::fromRaw(integerAt(b, 5)).toString());
                   else
                       out << QStringLiteral("结账单 %1 的金额 %2 与明细合计 %3 不符。")
                                  .arg(id, amount, Decimal::fromRaw(integerAt(b, 4)).toString());
               });
}

// Bills paid in shares: the shares of a written bill sum to its amount, each is paid once, and the
// money they took by method is what the bill says; shares still running belong to a table that is
// open under the same open-table record.
void checkShares(Database &db, QStringList &out)
{
    Rows b = db.query(QStringLiteral(
        "select f.jzid, "
        "sum(case when f.lx = '0' then f.ff_je else 0 end), "
        "sum(case when f.lx = '0' then 1 when f.lx = '1' then -1 else 1 end), "
        "sum(case when f.lx <> '0' then f.ssje else 0 end), sum(case when f.lx <> '0' then f.js_yhk else 0 end), "
        "sum(case when f.lx <> '0' then f.js_xyk else 0 end), sum(case when f.lx <> '0' then f.js_czk else 0 end), "
        "sum(case when f.lx <> '0' then f.js_djq else 0 end), "
        "max(j.js_xj), max(j.ssje), max(j.js_yhk), max(j.js_xyk), max(j.js_czk), max(j.js_djq), count(j.jzid) "
        "from ffjz f left join jzjl j on j.jzid = f.jzid where f.jzid is not null group by f.jzid order by f.jzid"));
    while (b.next()) {
        const QString id = b.text(0);
        if (b.toInt(14) == 0) {
            out << QStringLiteral("分份结账记录的结账单 %1 不存在。").arg(id);
            continue;
        }
        if (b.decimal(1) != b.decimal(8))
            out << QStringLiteral("结账单 %1 的各份合计 %2 与结算金额 %3 不符。").arg(id, b.decimal(1).toString(), b.decimal(8).toString());
        if (b.toInt(2) != 0)
            out << QStringLiteral("结账单 %1 有未付款或重复付款的分份。").arg(id);
        const char *methods[] = {"现金", "银行卡", "信用卡", "储值卡", "代金卷"};
        for (int m = 0; m < 5; ++m)
            if (b.decimal(3 + m) != b.decimal(9 + m))
                out << QStringLiteral("结账单 %1 的%2 %3 与各份合计 %4 不符。")
                           .arg(id, QString::fromUtf8(methods[m]), b.decimal(9 + m).toString(), b.decimal(3 + m).toString());
    }
    Rows r = db.query(QStringLiteral(
        "select distinct f.ct_th, f.ktid, t.ct_zt, k.ID from ffjz f left join ctdw t on t.ct_th = f.ct_th "
        "left join ktjl k on k.ct_th = f.ct_th where f.jzid is null and f.lx = '0' order by f.ct_th"));
    while (r.next()) {
        const QString status = r.text(2);
        if (!isOpenStatus(status) || r.value(3).isNull() || Rows::toInt64(r.value(3)) != Rows::toInt64(r.value(1)))
            out << QStringLiteral("餐台 %1 有未结束的分份结账，但是该餐台已经结账或不在使用中。").arg(r.text(0));
    }
}

void checkMembers(Database &db, QStringList &out)
{
    Rows m = db.query(QStringLiteral("select hy_bh, hy_kje from hyzl where hy_kje < 0 order by hy_bh"));
    while (m.next())
        out << QStringLiteral("会员 %1 的储值余额为负数：%2。").arg(m.text(0), m.decimal(1).toPlainString());
}

// Goods name their category by its ID as text; a category its parent by ID (0 at the top).
void checkGoodsCategories(Database &db, QStringList &out)
{
    QSet<QString> ids;
    Rows c = db.query(QStringLiteral("select ID from spflb"));
    while (c.next())
        ids.insert(c.text(0));
    Rows g = db.query(QStringLiteral("select spbh, spmc, spflbh from spb order by spbh"));
    while (g.next())
        if (!ids.contains(g.text(2)))
            out << QStringLiteral("商品 %1（%2）的分类“%3”不存在。").arg(g.text(0), g.text(1), g.text(2));
    Rows p = db.query(QStringLiteral("select s.ID, s.flmc, s.flid from spflb s where s.flid <> 0 and not exists "
                                     "(select 1 from spflb p where p.ID = s.flid) order by s.ID"));
    while (p.next())
        out << QStringLiteral("商品分类 %1（%2）的上级分类 %3 不存在。").arg(p.text(0), p.text(1), p.text(2));
}

void checkDuplicates(Database &db, QStringList &out)
{
    // Every code and document number that must be unique, as the schema declares them. The
    // names come from the schema declaration, never from outside.
    for (const schema::Table &t : schema::tables()) {
        for (const schema::Index &i : t.indexes) {
            if (!i.unique)
                continue;
            const QString cols = i.columns.join(QStringLiteral(", "));
            QStringList notNull;
            for (const QString &c : i.columns)
                notNull << c + QStringLiteral(" is not null");
            // A partial index promises one row per value only among the rows of its condition.
            if (!i.where.isEmpty())
                notNull << QStringLiteral("(") + i.where + QStringLiteral(")");
            Rows d = db.query(QStringLiteral("select %1, count(*) from %2 where %3 group by %1 having count(*) > 1 order by %1")
                                  .arg(cols, t.name, notNull.join(QStringLiteral(" and "))));
            while (d.next()) {
                QStringList values;
                for (int c = 0; c < i.columns.size(); ++c)
                    values << d.text(c);
                out << QStringLiteral("%1 表的 %2 有重复的值：%3（%4 条）。")
                           .arg(t.name, i.columns.join(QLatin1Char('+')), values.join(QLatin1Char('+')))
                           .arg(d.toInt(int(i.columns.size())));
            }
        }
    }
}

void checkStock(Database &db, QStringList &out)
{
    // Every stock row holds what its movements come to: the stock-in lines of its warehouse and
    // goods less the stock-out and return lines (ckjl; cgth repeats the return lines and is not
    // counted again), plus the difference counted − book of every applied stock-take line (an
    // uncounted line counts 0; a pending stock-take counts nothing). A movement sum without a row
    // is only right at 0 (rows are deleted at 0 only).
    QMap<std::pair<QString, QString>, Decimal> moved;
    Rows m = db.query(QStringLiteral("select z.ck, a.spbh, sum(a.sl) from rkjl a join rkzb z on a.rkdh = z.rkdh group by z.ck, a.spbh"));
    while (m.next())
        moved[{m.text(0), m.text(1)}] += m.decimal(2);
    Rows o = db.query(QStringLiteral("select ssck, spbh, sum(sl) from ckjl group by ssck, spbh"));
    while (o.next())
        moved[{o.text(0), o.text(1)}] -= o.decimal(2);
    Rows t = db.query(QStringLiteral("select a.ck, a.hpbh, sum(coalesce(a.pdsl, 0) - a.kcsl) from pdjl a join kcpd k on a.pddh = k.pddh "
                                     "where k.zt = :t group by a.ck, a.hpbh"),
                      {{"t", true}});
    while (t.next())
        moved[{t.text(0), t.text(1)}] += t.decimal(2);
    Rows k = db.query(QStringLiteral("select ssck, spbh, sl from kcb order by ssck, spbh"));
    while (k.next()) {
        const std::pair<QString, QString> key{k.text(0), k.text(1)};
        const Decimal sum = moved.take(key);
        if (k.decimal(2) != sum)
            out << QStringLiteral("库存 仓库 %1 商品 %2 的数量 %3 与出入库记录的 %4 不符。")
                       .arg(key.first, key.second, k.decimal(2).toPlainString(), sum.toPlainString());
    }
    for (auto it = moved.cbegin(); it != moved.cend(); ++it)
        if (!it.value().isZero())
            out << QStringLiteral("仓库 %1 商品 %2 有出入库记录（数量 %3）却没有库存记录。")
                       .arg(it.key().first, it.key().second, it.value().toPlainString());
}

void checkStockInDocuments(Database &db, QStringList &out)
{
    Rows h = db.query(QStringLiteral("select rkdh from rkzb z where not exists (select 1 from rkjl a where a.rkdh = z.rkdh) order by rkdh"));
    while (h.next())
        out << QStringLiteral("入库单 %1 没有明细。").arg(h.text(0));
    Rows l = db.query(QStringLiteral("select distinct rkdh from rkjl a where not exists (select 1 from rkzb z where z.rkdh = a.rkdh) "
                                     "order by rkdh"));
    while (l.next())
        out << QStringLiteral("入库明细的入库单 %1 不存在。").arg(l.text(0));
}

// Every stock-take has its lines, every stored line its stock-take, and a stock-take counts each
// goods of a warehouse once.
void checkStockTakes(Database &db, QStringList &out)
{
    Rows h = db.query(QStringLiteral("select pddh from kcpd k where not exists (select 1 from pdjl a where a.pddh = k.pddh) order by pddh"));
    while (h.next())
        out << QStringLiteral("盘点单 %1 没有盘点记录。").arg(h.text(0));
    Rows l = db.query(QStringLiteral("select distinct pddh from pdjl a where not exists (select 1 from kcpd k where k.pddh = a.pddh) "
                                     "order by pddh"));
    while (l.next())
        out << QStringLiteral("盘点记录的盘点单 %1 不存在。").arg(l.text(0));
    Rows d = db.query(QStringLiteral("select pddh, ck, hpbh, count(*) from pdjl group by pddh, ck, hpbh having count(*) > 1 "
                                     "order by pddh, ck, hpbh"));
    while (d.next())
        out << QStringLiteral("盘点单 %1 有 %2 条仓库 %3 商品 %4 的记录。").arg(d.text(0)).arg(d.toInt(3)).arg(d.text(1), d.text(2));
}

void checkIssueDocuments(Database &db, QStringList &out)
{
    // Every stock-out and return has its lines; a return (kind "2") also has its thzb row of the
    // same total and cgth lines that come to what its ckjl lines come to; no cgth line is left
    // without its thzb row.
    Rows h = db.query(QStringLiteral("select ckdh from ckzb z where not exists (select 1 from ckjl a where a.ckdh = z.ckdh) order by ckdh"));
    while (h.next())
        out << QStringLiteral("出库单 %1 没有明细。").arg(h.text(0));
    Rows l = db.query(QStringLiteral("select distinct ckdh from ckjl a where not exists (select 1 from ckzb z where z.ckdh = a.ckdh) "
                                     "order by ckdh"));
    while (l.next())
        out << QStringLiteral("出库明细的出库单 %1 不存在。").arg(l.text(0));
    QMap<QString, Decimal> issued;
    Rows s = db.query(QStringLiteral("select ckdh, sum(hj) from ckjl where ckfl = :k group by ckdh"), {{"k", QStringLiteral("2")}});
    while (s.next())
        issued.insert(s.text(0), s.decimal(1));
    QMap<QString, Decimal> returned;
    Rows c = db.query(QStringLiteral("select thdh, sum(hj) from cgth group by thdh"));
    while (c.next())
        returned.insert(c.text(0), c.decimal(1));
    Rows r = db.query(QStringLiteral("select c.ckdh, c.ckzje, t.thzje, t.thdh from ckzb c left join thzb t on t.thdh = c.ckdh "
                                     "where c.ckfl = :k order by c.ckdh"),
                      {{"k", QStringLiteral("2")}});
    while (r.next()) {
        const QString n = r.text(0);
        if (r.value(3).isNull())
            out << QStringLiteral("采购退货单 %1 没有退货单记录（thzb）。").arg(n);
        else if (r.decimal(2) != r.decimal(1))
            out << QStringLiteral("采购退货单 %1 的退货金额 %2 与出库金额 %3 不符。").arg(n, r.decimal(2).toString(2), r.decimal(1).toString(2));
        if (returned.value(n) != issued.value(n))
            out << QStringLiteral("采购退货单 %1 的退货明细金额 %2 与出库明细的 %3 不符。")
                       .arg(n, returned.value(n).toPlainString(), issued.value(n).toPlainString());
    }
    Rows o = db.query(QStringLiteral("select distinct thdh from cgth a where not exists (select 1 from thzb t where t.thdh = a.thdh) "
                                     "order by thdh"));
    while (o.next())
        out << QStringLiteral("退货明细的退货单 %1 不存在。").arg(o.text(0));
}

void checkSupplierPayables(Database &db, QStringList &out)
{
    // A stock-in and a return may share a number, so per number: the payable rows come to the
    // stock-in's total when it was not paid at entry, less the return's total, and each names the
    // supplier of one of them.
    struct Owed
    {
        Decimal expected;
        Decimal booked;
        QSet<QString> suppliers;
        QMap<QString, Decimal> booking; // per supplier named
    };
    QMap<QString, Owed> owed;
    Rows i = db.query(QStringLiteral("select rkdh, rkzje, jszt, ghs from rkzb"));
    while (i.next()) {
        Owed &o = owed[i.text(0)];
        if (!i.toBool(2))
            o.expected += i.decimal(1);
        o.suppliers.insert(i.text(3));
    }
    Rows r = db.query(QStringLiteral("select c.ckdh, c.ckzje, t.ghs from ckzb c left join thzb t on t.thdh = c.ckdh where c.ckfl = :k"),
                      {{"k", QStringLiteral("2")}});
    while (r.next()) {
        Owed &o = owed[r.text(0)];
        o.expected -= r.decimal(1);
        o.suppliers.insert(r.text(2));
    }
    // The rows a settlement or a discount writes (number "0000") belong to no document.
    Rows y = db.query(QStringLiteral("select rkdh, zje, khmc from yfhzb where rkdh is not null and rkdh <> '' and rkdh <> :settled order by ID"),
                      {{"settled", QStringLiteral("0000")}});
    while (y.next()) {
        Owed &o = owed[y.text(0)];
        o.booked += y.decimal(1);
        o.booking[y.text(2)] += y.decimal(1);
    }
    for (auto it = owed.cbegin(); it != owed.cend(); ++it) {
        if (it->booked != it->expected)
            out << QStringLiteral("单号 %1 的应付款合计 %2 与单据应有的 %3 不符。")
                       .arg(it.key(), it->booked.toString(2), it->expected.toString(2));
        // A deleted document leaves no supplier to compare with, and its rows come to 0 under
        // its supplier.
        for (auto b = it->booking.cbegin(); b != it->booking.cend(); ++b)
            if (!it->suppliers.isEmpty() && !it->suppliers.contains(b.key()) && !b.value().isZero()) {
                out << QStringLiteral("单号 %1 的应付款记在供货商 %2 名下，不是该单据的供货商。").arg(it.key(), b.key());
                break;
            }
    }
}

void checkCashJournal(Database &db, QStringList &out)
{
    // Every running balance is what the rows up to it come to. A row without one is passed over,
    // as the cash balance passes over it.
    Rows r = db.query(QStringLiteral("select ID, tadd, tout, xjye from xjgl order by ID"));
    Decimal sum;
    while (r.next()) {
        sum += r.decimal(1) - r.decimal(2);
        if (r.value(3).isNull())
            continue;
        if (r.decimal(3) != sum)
            out << QStringLiteral("现金日记账 ID %1 的现金余额 %2 与累计收支 %3 不符。")
                       .arg(r.text(0), r.decimal(3).toString(2), sum.toString(2));
    }
}

void checkBankAccounts(Database &db, QStringList &out)
{
    // The cash account's balance is set from the journal, so only bank accounts are compared.
    // A movement carries only the account's name: a balance of 0 may end an earlier account of
    // that name (deleted at 0, its movements kept), and a new one starts from its opening
    // balance, which has no movement; what follows a 0 is therefore not compared with it.
    // The movements are read once, each account's in their order.
    struct Movement
    {
        QString id;
        Decimal in, out, balance;
    };
    QHash<QString, QList<Movement>> movements;
    Rows m = db.query(QStringLiteral("select zhmc, ID, jk, ck, zhye from jckjl order by ID"));
    while (m.next())
        movements[m.text(0)].append({m.text(1), m.decimal(2), m.decimal(3), m.decimal(4)});
    Rows a = db.query(QStringLiteral("select ID, zhmc, zje from yhzh where zhmc <> :c order by ID"),
                      {{"c", QStringLiteral("现金")}});
    while (a.next()) {
        const QString name = a.text(1);
        std::optional<Decimal> before;
        for (const Movement &mv : movements.value(name)) {
            const Decimal after = mv.balance;
            if (before && !before->isZero() && after != *before + mv.in - mv.out)
                out << QStringLiteral("账户 %1 的收支记录 ID %2 的余额 %3 与上一条的余额 %4 加减本次金额不符。")
                           .arg(name, mv.id, after.toString(2), before->toString(2));
            before = after;
        }
        if (before && !before->isZero() && a.decimal(2) != *before)
            out << QStringLiteral("账户 %1 的余额 %2 与最后一条收支记录的余额 %3 不符。")
                       .arg(name, a.decimal(2).toString(2), before->toString(2));
    }
}

void checkIncomeAndExpenses(Database &db, QStringList &out)
{
    struct Kind
    {
        const char *table;
        const char *type;   // the cash row's entry type
        const char *column; // its amount column
        const char *prefix; // its summary before the entry number
        const char *word;
    };
    const Kind kinds[] = {{"cwsr", "1", "tadd", "现金收入 ", "其它收入"}, {"cwzc", "4", "tout", "费用支出 ", "费用支出"}};
    for (const Kind &k : kinds) {
        // The cash rows of the kind, by summary, read once.
        QHash<QString, QList<Decimal>> cash;
        Rows x = db.query(QStringLiteral("select zy, %1 from xjgl where szlx = :t").arg(QLatin1String(k.column)),
                          {{"t", QString::fromLatin1(k.type)}});
        while (x.next())
            cash[x.text(0)].append(x.decimal(1));
        Rows e = db.query(QStringLiteral("select czbh, je from %1 order by ID").arg(QLatin1String(k.table)));
        while (e.next()) {
            const QString number = e.text(0);
            const QList<Decimal> rows = cash.value(QString::fromUtf8(k.prefix) + number);
            if (rows.size() != 1)
                out << QStringLiteral("%1 %2 有 %3 条现金日记账记录（应为 1 条）。").arg(QString::fromUtf8(k.word), number).arg(rows.size());
            else if (rows.first() != e.decimal(1))
                out << QStringLiteral("%1 %2 的金额 %3 与现金日记账的 %4 不符。")
                           .arg(QString::fromUtf8(k.word), number, e.decimal(1).toString(2), rows.first().toString(2));
        }
    }
}

void checkSettlements(Database &db, QStringList &out)
{
    struct Kind
    {
        const char *records; // the settlement records
        const char *before;  // their debt before
        const char *items;   // the rows of what is owed
        const char *number;  // their document number
        const char *word;
    };
    const Kind kinds[] = {{"yfjsb", "qkzje", "yfhzb", "rkdh", "应付款"}, {"yskjsb", "yszje", "yshzb", "xsdh", "应收款"}};
    for (const Kind &k : kinds) {
        // A record's debt after is its debt before less the amount settled or granted.
        Rows r = db.query(QStringLiteral("select ID, %1, bcjse, bcjsye from %2 order by ID").arg(QLatin1String(k.before), QLatin1String(k.records)));
        while (r.next())
            if (r.decimal(3) != r.decimal(1) - r.decimal(2))
                out << QStringLiteral("%1结算记录 ID %2 的结算余额 %3 不等于欠款总金额 %4 减本次结算额 %5。")
                           .arg(QString::fromUtf8(k.word), r.text(0), r.decimal(3).toString(2), r.decimal(1).toString(2),
                                r.decimal(2).toString(2));
        // The rows a settlement or discount writes (number "0000") are closed from the start. A
        // document's own rows may be open and closed side by side (a stock-in deleted after it
        // was settled adds an open row), so only these are looked at.
        Rows o = db.query(QStringLiteral("select ID from %1 where %2 = :n and jszt = :f order by ID").arg(QLatin1String(k.items), QLatin1String(k.number)),
                          {{"n", QStringLiteral("0000")}, {"f", false}});
        while (o.next())
            out << QStringLiteral("%1记录 ID %2 是结算或优惠所写，却没有结清。").arg(QString::fromUtf8(k.word), o.text(0));
    }
}

void checkWagePayments(Database &db, QStringList &out)
{
    // A wage payment in cash and its cash row carry no common key: they are written together, on
    // the same day with the same amount, so each day and amount must have as many of one as of
    // the other.
    QMap<std::pair<QDate, qint64>, std::pair<int, int>> counts;
    Rows g = db.query(QStringLiteral("select fsrq, gzje from gzbb where fszh = :cash"), {{"cash", QStringLiteral("1")}});
    while (g.next())
        ++counts[{g.date(0), g.decimal(1).raw()}].first;
    Rows x = db.query(QStringLiteral("select tdate, tout from xjgl where szlx = :wages"), {{"wages", QStringLiteral("5")}});
    while (x.next())
        ++counts[{x.date(0), x.decimal(1).raw()}].second;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it->first != it->second)
            out << QStringLiteral("%1 现金发放工资 %2 有 %3 条，现金日记账的工资入账有 %4 条。")
                       .arg(it.key().first.toString(QStringLiteral("yyyy-MM-dd")), Decimal::fromRaw(it.key().second).toString(2))
                       .arg(it->first)
                       .arg(it->second);
}

} // namespace

QStringList run(Database &db)
{
    QStringList out;
    checkTables(db, out);
    checkBills(db, out);
    checkShares(db, out);
    checkMembers(db, out);
    checkGoodsCategories(db, out);
    checkCashJournal(db, out);
    checkBankAccounts(db, out);
    checkIncomeAndExpenses(db, out);
    checkSettlements(db, out);
    checkWagePayments(db, out);
    checkStock(db, out);
    checkStockInDocuments(db, out);
    checkIssueDocuments(db, out);
    checkStockTakes(db, out);
    checkSupplierPayables(db, out);
    checkDuplicates(db, out);
    return out;
}

} // namespace cy::IntegrityCheck
