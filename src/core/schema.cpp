#include "schema.h"

#include "database.h"
#include "errors.h"
#include "password.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace cy::schema {

namespace {

// Columns are declared as "name kind" pairs separated by commas; "ID" alone is the autonumber.
// Kinds: text int money num bool datetime date blob memo; "money=0" gives a default of zero.
// Text keeps up to 50 characters unless its width is given ("text(1)"); memo has no limit.
// Indexes: "col" or "col1+col2", a leading "!" for unique. A leading "?" is unique too, except in
// an older database that already holds the same value twice: its upgrade keeps a plain index there
// (the windows' own checks still refuse a second row) instead of failing or dropping data.
// "col@condition" indexes only the rows the condition holds for (a few per cent of the rows).
// A table or column added after version 1 says so: the table's `since`, a column's "vN" after its
// kind ("tcds num v11"). A database of version N must hold exactly what was declared up to N.
struct Decl
{
    const char *name;
    const char *columns;
    const char *indexes;
    int since = 1;
};

const Decl kTables[] = {
    // Dining tables, room types, charging standards. The status has no index: a restaurant's few
    // dozen tables are read whole anyway, and on a server a status change that touches no index
    // is written in place, where no other till's transaction sees it as a change of what it read.
    {"ctdw", "ID, ct_bh text, ct_th text, ct_jtsj date, ct_zt text(1), ct_lx text, ct_bz text, ct_zdxf money, "
             "ct_fwybh text, ct_fwy text, ct_rs int",
     "!ct_bh, !ct_th, ct_lx"},
    {"fwlx", "ID, fwlx_bh text, fwlx_mc text, zdxf money, jfbz text", "!fwlx_bh, ?fwlx_mc"},
    {"jfbz", "ID, jfbh text, jfmc text, jfnr text, jfjg money", "!jfbh, ?jfmc"},

    // Menu.
    {"cdfl", "ID, cdfl_bh text, cdfl_mc text, sfcg bool, ysfl text", "!cdfl_bh, ?cdfl_mc"},
    {"cdxm", "ID, cd_bh text, cd_mc text, fl_bh text, cd_dw text, cd_dj money, yscb money, ysml money, "
             "sfcg bool, sftc bool, jpmc text, cd_tp blob, js bool, gq bool, ty bool, sfjs bool, sfdz bool, "
             "zzbm text, tcds num",
     "!cd_bh, fl_bh, zzbm"},
    {"cddw", "ID, dwmc text", ""},
    // cdfs: where the department's orders go: 0 its printer, 1 the kitchen screens, 2 both. yjfz and
    // csfz: the minutes after which a card on the screens turns amber and red.
    {"zzbmb", "ID, bmbh text, bmmc text, sfdy bool, dyja text, dyjb text, cdfs int=0 v16, yjfz int=15 v16, "
              "csfz int=25 v16",
     "!bmbh, ?bmmc"},

    // Printers.
    {"dyjgl", "ID, pbh text, pmc text, pfl text, pid int, pljfs text, pip text, pdk text, dylb int", "!pbh, ?pmc, dylb"},

    // People and rights. The operator page reads yhb by position: BH, czyxm, czymm, zw, czyzt, then
    // dlzt, which that page leaves alone, then mlsx, dzdx, zssx; its row number comes last.
    {"ygxx", "ID, fwybh text, fwyxm text, xb text, sfz text, lxfs text, fwq text, fwdj text, fwzt text, "
             "sr date, gzrq date, bz text",
     "!fwybh, fwyxm"},
    {"yhb", "BH text, czyxm text, czymm text(255), zw text, czyzt bool, dlzt int, mlsx num, dzdx num, zssx num, ID",
     "!BH, czyxm"},
    {"passxm", "ID, BH text, yhm text, xmbh text, qx bool", "!BH+xmbh"},

    // Parameters and settings. The store information starts with the store name; the display
    // geometry is written by position counting ID as 0.
    {"xmcs", "ID, xmbh text, xmmc text, xs bool", "!xmbh"},
    {"bdwxx", "dwmc text, lxdh text, cz text, lxdz text, frdb text, gszh text, email text, wz text, ID", ""},
    {"ctcdwg", "ID, ctkd int, ctgd int, cdls int, cdmczt int, cdmcztys text", ""},
    {"zdbf", "ID, zd bool, lj text(255)", ""},

    // The live state of a table. A table has at most one open-table record, whichever till opens it.
    {"ktjl", "ID, ct_th text, fw_lx text, fwy text, zdxf money, jfbz text, ktsj datetime, bz text, sfgl bool, "
             "sfzt bool, glth text, jcrs int",
     "!ct_th, glth"},
    {"dcqrjl", "ID, ddid text, ct_th text, cd_flbh text, cd_bh text, cd_mc text, cd_dw text, cd_jg money, "
               "cd_sl num, tc_sl num, sc_qr bool, js_sl num, hj money, gkyq text, fwsbh text, fwymc text, zt bool, "
               "sfxd bool, sc_sj datetime, sfzs bool, tcly text, "
               // The operator who gave a line away: the gift growing later is held to that ceiling.
               "zsczy text v12, "
               // For the kitchen screens: when and from which table the line was sent, when a hurry
               // ticket asked for it, the notices about it, and when and by whom it was marked done.
               "xdsj datetime v16, xdth text v16, cdsj datetime v16, zhnr memo v16, wcsj datetime v16, "
               "wcczy text v16",
     "!ddid, ct_th, cd_bh"},
    {"dclsjl", "ID, ct_th text", "ct_th"},
    {"xdjl", "ID, ddid text, ct_th text, cd_flbh text, cd_bh text, cd_dw text, cd_jg money, cd_sl num, "
             "tc_sl num, hj money, fwsbh text, sfzs bool",
     "ct_th, ddid"},
    // Kitchen tickets in flight: a row per order line claimed for a printer's ticket, kept only
    // until the print's outcome is recorded. Rows left behind by a till that stopped in between
    // are what the front desk asks about at the next placing of the table and at start.
    {"xdfsjl", "ID, ct_th text, pmc text, dcid int, ddid text, fssj datetime, czy text", "ct_th, fssj", 4},
    // The cash drawer opened without a sale: who, when, on which till, and why it did not open
    // when it did not.
    {"qxjl", "ID, czybh text, czy text, dksj datetime, syj text, jg text", "dksj", 17},
    // The phrase lists keep each text once.
    {"gkyq", "ID, nr text", "?nr"},
    {"gktcyy", "ID, nr text", "?nr"},

    // Settled sales.
    {"jzjl", "ID, jzid text, ct_th text, xfhj money, jsfs text(1), dzbl num, xf_ml money, js_xj money, js_yhk money, "
             "js_czk money, js_djq money, js_xyk money, ssje money, gkmc text, syy text, fpje money, "
             "jzsj datetime, jzrq date, sfhy bool, lch text, "
             // The open-table record the bill settled (or a part of): the bills of one sitting.
             "ktid int v18",
     "!jzid, jzrq+lch, jzrq+ID, jzsj, ct_th, syy, syy+jzsj, "
     // The members' bills in their order, from the few bills that are members' alone.
     "ID@sfhy = true"},
    {"xfjl", "ID, jzid text, ct_th text, jzsj datetime, fwybh text, fwymc text, cd_fl text, cd_bh text, "
             "cd_mc text, cd_dw text, cd_dj money, jf_sl num, xfhj money, tc_sl num, tcly text, sfzs bool, xfrq date, "
             // What the reports need of the menu as it was when the line was settled: the
             // category's name and the dish's commission flag and points. A later change to the
             // menu never changes a past report.
             "cdfl_mc text v11, sftc bool v11, tcds num v11",
     // A bill's lines, with what the check sums of them per bill (the gift flag and the amount)
     // read from the index alone.
     "jzid+sfzs+xfhj, jzsj, fwybh, "
     // The reports: sums per category and per day read from the index alone; returns and gifts
     // from the few lines that have them. They also serve every look-up by category, day or dish
     // (each is the first column of one of them).
     "cd_fl+jzsj+jf_sl+xfhj, cd_fl+xfrq+xfhj, xfrq+cd_fl+xfhj, jzsj@tc_sl <> 0, jzsj@sfzs = true, "
     // The sums per dish (and per dish and category) in the index's order, without a sort.
     "cd_bh+cd_mc+cd_dw+cd_dj+cd_fl+jzsj+jf_sl+xfhj"},
    {"gzjl", "ID, jzid text, hybh text, gkmc text, lxdh text, gzje money, gzsj datetime, syy text", "jzid, gkmc"},
    {"gktcjl", "ID, ddid text, ct_th text, ycsj datetime, cd_bh text, cd_mc text, cd_dw text, cd_dj money, "
               "tc_sl num, tc_hj money, tc_yy text, fwybh text, czybh text",
     "ycsj, ct_th"},
    {"lrl", "ID, ny date, lr money", "!ny"},
    {"xfflhz", "ID, cdfl_bh text, cdfl_mc text, cd_bh text, cd_mc text, cd_dw text, cd_dj money, xf_sl num, xfzj money", ""},

    // Reservations.
    {"ctydgl", "ID, fwlx text, ct_th text, gkxm text, lxdh text, jcrs int, dcbz text, jcsd text, ydsj datetime, "
               "blsj datetime, dtsj datetime",
     "ct_th, ydsj, lxdh"},
    // Keyed by phone: two tills counting a new customer at once make one row. An older database
    // that already holds a phone twice keeps a plain index, and the upgrade names the table.
    {"khydjl", "ID, lxdh text, gkxm text, ydcs int, cgcs int", "?lxdh"},

    // Members. The top-up reads hy_kje at position 14 and hy_ljsc at 21, counting ID as 0.
    {"hyzl", "ID, hy_xh text, hy_bh text, hy_xm text, hy_jp text, hy_xb text, hy_sr date, hy_dh text, "
             "hy_hydj text, hy_dqjf num, hy_djrq date, hy_dqrq date, hy_zt text, hy_xfzje money, hy_kje money, "
             "hy_klx text, hy_nm text, hy_bz text, hymm text(255), sfjf bool, jfdb num, hy_ljsc money=0, zk bool",
     "!hy_xh, !hy_bh, hy_xm, hy_dh"},
    {"hycz", "ID, hy_bh text, hy_xm text, hy_czrq date, hy_bccz money, hy_czye money, jbr text, bz text",
     "hy_bh, hy_czrq"},
    {"hyjfdh", "ID, dhrq date, kh text, hymc text, dhjf num, czy text, bz text", "kh, dhrq"},

    // A table's bill paid in equal shares. Three kinds of row (lx): "0" a share to pay, written for
    // every share when the sharing starts, with the amount to share (zje, the whole bill after its
    // discount or round-off, which tz_* repeat), the concession and the share's amount; "1" a
    // payment of a share with what each method brought, the member charged and the points earned;
    // "2" the refund of a payment, the same amounts negated. Keyed by the bill's table (a group's
    // main table) and its open-table record; jzid is filled on every row when the bill is written.
    {"ffjz", "ID, ct_th text, ktid int, lx text(1), ff_xh int, ff_zs int, ff_je money, zje money, xf_ml money, "
             "tz_lx text(1), tz_zl int, tz_qb bool, tz_ml money, tz_czy text, ssje money, js_yhk money, "
             "js_xyk money, js_czk money, js_djq money, hy_bh text, hy_jf num, syy text, fksj datetime, jzid text",
     "ct_th+ktid, jzid, syy+fksj, !ct_th+ktid+ff_xh@lx = '0'",
     18},

    // Shift handover.
    {"jbjl", "ID, jbr text, jiebr text, qxje money, sjje money, jbsj datetime, bz text", "jbsj, jiebr+jbsj"},
    {"jbbb", "ID, syy text, kssj datetime, jzsj datetime, xfhj money, mlhj money, jsje money, jsyhk money, "
             "jsczk money, jsdjq money, jsxyk money, ssje money, gzje money, mdje money, fpje money, "
             "jbsj datetime, jbr text, bz text, "
             // The cash members' top-ups brought into the drawer and their refunds took out.
             "czxj money v12, tkxj money v12",
     "jbsj, syy+jzsj"},

    // Warehouse: categories, goods, warehouses, suppliers, stock.
    {"spflb", "ID, flmc text(30), flid int", "flid"},
    {"spb", "ID, spbh text, spflbh text, spmc text, spjp text, pp text, gg text, jldw text, jj money, cd text, "
            "hw text, bz text",
     "!spbh, spflbh"},
    // Documents resolve a warehouse by its name, so two warehouses never share one (since version
    // 13; an older database whose rows already repeat a name keeps a plain index).
    {"ckb", "ID, ckbh text, ckmc text, cfzl text, cgy text, lxdh text, lxsj text", "!ckbh, ?ckmc"},
    {"ghs", "ID, ghsbh text, ghsmc text, fzr text, lxdh text, lxsj text, lxdz text, gszh text, bz text",
     "!ghsbh, ghsmc"},
    {"kcb", "ID, ssck text, spbh text, spflbh text, jldw text, jj money, sl num, hj money", "!ssck+spbh, spbh"},

    // Warehouse documents.
    // The supplier's documents of a period (ghs+rkrq, ghs+thrq), the stock-outs of one kind
    // (ckfl+ckrq); the goods and warehouse columns of the lines are looked up before goods or a
    // warehouse is deleted (since version 13).
    {"rkzb", "ID, rkdh text, ysdh text, rkrq datetime, ck text, rkzje money, ghs text, jszt bool, jbr text, "
             "cgy text, bz text",
     "!rkdh, rkrq, ghs, ghs+rkrq, ck"},
    {"rkjl", "ID, rkdh text, ysdh text, rkrq datetime, spbh text, spfl text, jj money, sl num, hj money",
     "rkdh, rkrq, spbh"},
    {"ckzb", "ID, ckdh text, ysdh text, ckrq datetime, ckzje money, lhbm text, lhr text, cgy text, ckfl text, "
             "bz text",
     "!ckdh, ckrq, ckfl+ckrq"},
    {"ckjl", "ID, ckdh text, ysdh text, ckrq datetime, spbh text, spfl text, jj money, sl num, hj money, "
             "ckfl text, ssck text",
     "ckdh, ckrq, spbh, ssck"},
    {"thzb", "ID, thdh text, ysdh text, thrq datetime, thzje money, ghs text, jbr text, cgy text, jszt bool, bz text",
     "!thdh, thrq, ghs, ghs+thrq"},
    {"cgth", "ID, thdh text, ysdh text, thrq datetime, spbh text, spfl text, jj money, sl num, hj money",
     "thdh, thrq, spbh"},
    {"kcpd", "ID, pdrq datetime, pddh text, zt bool, czy text", "!pddh"},
    // czy: the operator whose working line it is (since version 13); lines written before have
    // none and belong to every operator until they are saved or deleted.
    {"pdlsb", "ID, pdrq datetime, pddh text, hpbh text, txm text, hpmc text, kcsl num, pdsl num, wcsl num, ck text, "
              "czy text v13",
     "pddh, czy"},
    {"pdjl", "ID, pdrq datetime, pddh text, hpbh text, txm text, kcsl num, pdsl num, wcsl num, ck text",
     "pddh, hpbh, ck"},

    // Working lines of documents being entered, each operator's own (czy, as in pdlsb).
    {"sprk_tmp", "ID, spbh text, spflbh text, spmc text, spjp text, pp text, gg text, jldw text, jj money, "
                 "rksl int, hj money, czy text v13",
     "czy"},
    {"ckjl_tmp", "ID, spbh text, spflbh text, spmc text, jldw text, jj money, cksl int, hj money, ssck text, "
                 "czy text v13",
     "czy"},
    {"cgth_tmp", "ID, spbh text, spflbh text, spmc text, jldw text, jj money, cksl int, hj money, ssck text, "
                 "czy text v13",
     "czy"},

    // Purchase ledger and warehouse report scratch tables.
    {"wlzmb", "ID, ghsbh text, yfk money, cgxm text, jbr text, bz text", ""},
    {"rkhzb", "ID, hpbh text, rksl num, rkhj money", ""},
    {"ckhzb", "ID, hpbh text, cksl num, ckhj money", ""},
    {"kclsb", "ID, hpbh text, sl num, hj money", ""},
    {"rkhzcx", "ID, hpbh text, rksl num, rkhj money, cksl num, ckhj money, xsl num, xhj money", ""},
    {"grkhzb", "ID, ghs text, spbh text, zsl num, zje money", ""},
    {"gthhzb", "ID, ghs text, spbh text, thsl num, thzje money", ""},

    // Finance: cash and bank.
    // An account is known by its name (movements and payments carry only the name), so no two
    // accounts share one.
    {"yhzh", "ID, zhmc text, zje money, bz text", "?zhmc"},
    {"jckjl", "ID, zhmc text, jk money, ck money, zy text, zhye money, jbr text, czr text, rq date", "zhmc, rq"},
    // tsj: when a row was written, so a shift's cash movements can be told from the day's.
    {"xjgl", "ID, tdate date, tadd money, tout money, xjye money, jbr text, zy text, szlx text, czr text, tsj datetime v12",
     "tdate, czr+tsj, jbr+tdate"},

    // Finance: income and expense.
    {"cwsr", "ID, czbh text, srxm text, je money, wlf text, jbr text, zy text, rq date, czr text", "!czbh, rq"},
    {"cwzc", "ID, czbh text, zcxm text, je money, wlf text, jbr text, zy text, rq date, czr text", "!czbh, rq"},

    // Finance: payables and receivables.
    {"yfhzb", "ID, fsrq date, khmc text, rkdh text, ysdh text, zje money, zy text, jbr text, czr text, jszt bool, "
              "zt bool",
     "khmc, fsrq, rkdh"},
    {"yfjsb", "ID, jsrq date, ghs text, qkzje money, bcjse money, bcjsye money, czr text, zy text", "ghs, jsrq"},
    {"yshzb", "ID, fsrq date, khmc text, xsdh text, ysdh text, zje money, zy text, jbr text, czr text, jszt bool, "
              "zt bool",
     "khmc, fsrq, xsdh"},
    {"yskjsb", "ID, jsrq date, khmc text, yszje money, bcjse money, bcjsye money, czr text, zy text", "khmc, jsrq"},

    // Finance: wages. Loading and modifying a row address its columns by position.
    {"yggzb", "ID, gzny text, bh text, xm text, bm text, jbgz num, jlgz num, jbbz num, bz num, yfgz num, "
              "cqts num, jbjs num, fk num, kk num, kg num, cd num, sfgz num, zbr text, zt bool, sfrz bool",
     // A month's sheet is listed whole or by name.
     "gzny, bh, gzny+xm"},
    {"gzbb", "ID, fsrq date, gzje money, fszh text, bz text", "fsrq"},
};

const View kViews[] = {
    // Dish to kitchen printer routing: the print flag and main printer of each dish's department.
    // A department whose orders go to the kitchen screens only prints nothing.
    {QStringLiteral("zzbmdyj"),
     QStringLiteral("select a.cd_bh as cd_bh, "
                    "case when b.cdfs = 1 then false else coalesce(b.sfdy, false) end as sfdy, "
                    "case when b.cdfs = 1 then null else b.dyja end as dyja "
                    "from cdxm a left join zzbmb b on a.zzbm = b.bmbh")},
    // Current order lines of dishes that may be discounted.
    {QStringLiteral("dqdcqr"),
     QStringLiteral("select a.* from dcqrjl a join cdxm b on a.cd_bh = b.cd_bh where b.sfdz = true")},
    // Stock rows with the goods' attributes.
    {QStringLiteral("kccx"),
     QStringLiteral("select k.ssck as ssck, k.spbh as spbh, s.spmc as spmc, s.spjp as spjp, s.pp as pp, s.gg as gg, "
                    "k.jldw as jldw, k.jj as jj, k.sl as sl, k.hj as hj, s.hw as hw, k.spflbh as spflbh "
                    "from kcb k left join spb s on k.spbh = s.spbh")},
    // Received, issued and current stock per goods, with the goods' attributes.
    {QStringLiteral("rkckhz"),
     QStringLiteral("select r.hpbh as hpbh, s.spmc as spmc, s.pp as pp, s.gg as gg, s.jldw as jldw, s.jj as jj, "
                    "r.rksl as rksl, r.rkhj as rkhj, r.cksl as cksl, r.ckhj as ckhj, r.xsl as xsl, r.xhj as xhj "
                    "from rkhzcx r left join spb s on r.hpbh = s.spbh")},
    // Per supplier: stock-in total, amount still owed, returns total.
    {QStringLiteral("ghsrkhz"),
     QStringLiteral("select g.ghsmc as ghsmc, sum(r.rkzje) as rkzje from rkzb r join ghs g on r.ghs = g.ghsbh "
                    "group by g.ghsmc")},
    {QStringLiteral("ghswjshz"),
     QStringLiteral("select g.ghsmc as ghsmc, sum(y.zje) as wjszje from yfhzb y join ghs g on y.khmc = g.ghsbh "
                    "group by g.ghsmc")},
    {QStringLiteral("ghsthhz"),
     QStringLiteral("select g.ghsmc as ghsmc, sum(t.thzje) as thzje from thzb t join ghs g on t.ghs = g.ghsbh "
                    "group by g.ghsmc")},
};

Kind kindOf(const QString &word, const QString &table)
{
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("text"), Kind::Text},         {QStringLiteral("int"), Kind::Int},
        {QStringLiteral("money"), Kind::Money},       {QStringLiteral("num"), Kind::Number},
        {QStringLiteral("bool"), Kind::Bool},         {QStringLiteral("datetime"), Kind::DateTime},
        {QStringLiteral("date"), Kind::Date},         {QStringLiteral("blob"), Kind::Blob},
        {QStringLiteral("memo"), Kind::Text},
    };
    auto it = kinds.find(word);
    if (it == kinds.end())
        qFatal("schema: unknown kind %s in %s", qPrintable(word), qPrintable(table));
    return *it;
}

QList<Table> buildTables()
{
    QList<Table> out;
    for (const Decl &d : kTables) {
        Table t;
        t.name = QString::fromLatin1(d.name);
        t.since = d.since;
        const QStringList cols = QString::fromLatin1(d.columns).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &c : cols) {
            const QStringList parts = c.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (parts.size() == 1 && parts[0] == QLatin1String("ID")) {
                t.columns << Column{QStringLiteral("ID"), Kind::Id, QString(), 0, d.since};
                continue;
            }
            int since = d.since;
            if (parts.size() == 3 && parts[2].startsWith(QLatin1Char('v')))
                since = parts[2].mid(1).toInt();
            else if (parts.size() != 2)
                qFatal("schema: bad column %s in %s", qPrintable(c), d.name);
            if (since < d.since || since > Version)
                qFatal("schema: bad version of column %s in %s", qPrintable(c), d.name);
            QString kindWord = parts[1];
            QString def;
            int eq = kindWord.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                def = kindWord.mid(eq + 1);
                kindWord = kindWord.left(eq);
            }
            int width = 0;
            const int paren = kindWord.indexOf(QLatin1Char('('));
            if (paren >= 0) {
                width = kindWord.mid(paren + 1).chopped(1).toInt();
                kindWord = kindWord.left(paren);
                if (width <= 0)
                    qFatal("schema: bad width in %s", qPrintable(c));
            } else if (kindWord == QLatin1String("text")) {
                width = 50;
            }
            t.columns << Column{parts[0], kindOf(kindWord, t.name), def, width, since};
        }
        const QStringList idx = QString::fromLatin1(d.indexes).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (QString i : idx) {
            i = i.trimmed();
            Index x;
            if (i.startsWith(QLatin1Char('!')) || i.startsWith(QLatin1Char('?'))) {
                x.unique = true;
                x.plainOnDuplicates = i.startsWith(QLatin1Char('?'));
                i = i.mid(1);
            }
            const int at = i.indexOf(QLatin1Char('@'));
            if (at >= 0) {
                x.where = i.mid(at + 1).trimmed();
                i = i.left(at).trimmed();
            }
            x.columns = i.split(QLatin1Char('+'));
            for (const QString &col : x.columns)
                if (!t.column(col))
                    qFatal("schema: index on unknown column %s.%s", d.name, qPrintable(col));
            t.indexes << x;
        }
        out << t;
    }
    return out;
}

QString indexName(const Table &t, const Index &i)
{
    QString name = QStringLiteral("ix_%1_%2").arg(t.name, i.columns.join(QLatin1Char('_')));
    if (!i.where.isEmpty())
        name += QStringLiteral("_w_") + i.where.section(QLatin1Char(' '), 0, 0);
    return name.toLower();
}

QString indexDdl(const Table &t, const Index &i)
{
    return QStringLiteral("create %1index if not exists %2 on %3 (%4)%5")
        .arg(i.unique ? QStringLiteral("unique ") : QString(), indexName(t, i), t.name,
             i.columns.join(QStringLiteral(", ")),
             i.where.isEmpty() ? QString() : QStringLiteral(" where ") + i.where);
}

// Whether some value of the index's columns occurs in more than one row.
bool hasDuplicates(Database &db, const Table &t, const Index &i)
{
    const QString cols = i.columns.join(QStringLiteral(", "));
    QStringList notNull;
    for (const QString &c : i.columns)
        notNull << c + QStringLiteral(" is not null");
    return !db.query(QStringLiteral("select %1 from %2 where %3 group by %1 having count(*) > 1 limit 1")
                         .arg(cols, t.name, notNull.join(QStringLiteral(" and "))))
                .isEmpty();
}

// Whether the database holds the index as a unique one.
bool heldUnique(Database &db, const QString &name)
{
    const QString ddl = db.isSqlite()
        ? Rows::toText(db.scalar(QStringLiteral("select sql from sqlite_master where type = 'index' and name = :n"), {{"n", name}}))
        : Rows::toText(db.scalar(QStringLiteral("select indexdef from pg_indexes where schemaname = current_schema() "
                                                "and indexname = :n"),
                                 {{"n", name}}));
    return ddl.contains(QStringLiteral("unique index"), Qt::CaseInsensitive);
}

// Creates a missing index. An index that became unique in a later version replaces the plain one
// of the same name, unless the data already breaks it; then the plain one stays. An index that is
// no longer unique (the day's meal numbers since version 12) is made plain.
void upgradeIndex(Database &db, const Table &t, const Index &i)
{
    if (!i.unique && heldUnique(db, indexName(t, i)))
        db.execScript(QStringLiteral("drop index %1").arg(indexName(t, i)));
    if (!i.plainOnDuplicates) {
        db.execScript(indexDdl(t, i));
        return;
    }
    if (hasDuplicates(db, t, i)) {
        Index plain = i;
        plain.unique = false;
        db.execScript(indexDdl(t, plain));
        return;
    }
    db.execScript(QStringLiteral("drop index if exists %1").arg(indexName(t, i)));
    db.execScript(indexDdl(t, i));
}

QString tableDdl(const Table &t, Engine engine)
{
    QStringList cols;
    for (const Column &c : t.columns)
        cols << columnDdl(c, engine);
    return QStringLiteral("create table %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
}

QString versionTableDdl()
{
    return QStringLiteral("create table db_schema (version integer not null)");
}

} // namespace

const Column *Table::column(const QString &n) const
{
    for (const Column &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

void checkText(const QString &field, const QString &value, const QString &tableName, const QString &columnName)
{
    if (!searchable(value))
        throw UserError(QStringLiteral("%1中有无法保存的字符。").arg(field));
    const Table *t = table(tableName);
    const Column *c = t ? t->column(columnName) : nullptr;
    if (!c)
        qFatal("schema: checkText on unknown column %s.%s", qPrintable(tableName), qPrintable(columnName));
    if (c->width > 0 && value.toUcs4().size() > c->width) // characters, not UTF-16 units
        throw UserError(QStringLiteral("%1太长，最多 %2 个字。").arg(field).arg(c->width));
}

bool searchable(const QString &text)
{
    return !text.contains(QChar(0));
}

const QList<Table> &tables()
{
    static const QList<Table> t = buildTables();
    return t;
}

const QList<View> &views()
{
    static const QList<View> v(std::begin(kViews), std::end(kViews));
    return v;
}

const Table *table(const QString &name)
{
    for (const Table &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString columnDdl(const Column &c, Engine engine)
{
    const bool pg = engine == Engine::Postgres;
    QString type;
    QString def = c.defaultValue;
    switch (c.kind) {
    case Kind::Id:
        return pg ? QStringLiteral("ID bigint generated by default as identity primary key")
                  : QStringLiteral("ID integer primary key autoincrement");
    case Kind::Text:
        type = QStringLiteral("text");
        break;
    case Kind::Int:
        type = QStringLiteral("integer");
        break;
    case Kind::Money:
    case Kind::Number:
        type = pg ? QStringLiteral("bigint") : QStringLiteral("integer");
        break;
    case Kind::Bool:
        // A yes/no value is never empty: a row inserted without one holds no.
        if (pg)
            return QStringLiteral("%1 boolean not null default false").arg(c.name);
        return QStringLiteral("%1 integer not null default 0 check (%1 in (0, 1))").arg(c.name);
    case Kind::DateTime:
        // SQLite keeps "yyyy-MM-dd HH:mm:ss" text, which orders and compares as time does.
        type = pg ? QStringLiteral("timestamp(0)") : QStringLiteral("text");
        break;
    case Kind::Date:
        type = pg ? QStringLiteral("date") : QStringLiteral("text");
        break;
    case Kind::Blob:
        type = pg ? QStringLiteral("bytea") : QStringLiteral("blob");
        break;
    }
    QString s = c.name + QLatin1Char(' ') + type;
    if (!def.isEmpty())
        s += QStringLiteral(" default ") + def;
    return s;
}

QStringList createStatements(Engine engine, WithIndexes indexes)
{
    QStringList out;
    for (const Table &t : tables()) {
        out << tableDdl(t, engine);
        if (indexes == WithIndexes::Yes)
            for (const Index &i : t.indexes)
                out << indexDdl(t, i);
    }
    for (const View &v : views())
        out << QStringLiteral("create view %1 as %2").arg(v.name, v.sql);
    if (engine == Engine::Postgres)
        out << QStringLiteral("create sequence if not exists %1").arg(OrderLineSequence);
    out << versionTableDdl();
    out << QStringLiteral("insert into db_schema (version) values (%1)").arg(Version);
    return out;
}

void create(Database &db, WithIndexes indexes)
{
    Transaction tx(db);
    for (const QString &s : createStatements(db.engine(), indexes))
        db.execScript(s);
    tx.commit();
}

QStringList existingTables(Database &db)
{
    Rows r = db.isSqlite()
        ? db.query(QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'"))
        : db.query(QStringLiteral("select table_name from information_schema.tables "
                                  "where table_schema = current_schema() and table_type = 'BASE TABLE'"));
    QStringList out;
    while (r.next())
        out << r.text(0).toLower();
    return out;
}

QStringList existingViews(Database &db)
{
    Rows r = db.isSqlite()
        ? db.query(QStringLiteral("select name from sqlite_master where type = 'view'"))
        : db.query(QStringLiteral("select table_name from information_schema.views where table_schema = current_schema()"));
    QStringList out;
    while (r.next())
        out << r.text(0).toLower();
    return out;
}

QStringList existingColumns(Database &db, const QString &table)
{
    QStringList out;
    if (db.isSqlite()) {
        Rows r = db.query(QStringLiteral("select name from pragma_table_info(:t) order by cid"), {{"t", table}});
        while (r.next())
            out << r.text(0).toLower();
    } else {
        Rows r = db.query(QStringLiteral("select column_name from information_schema.columns "
                                         "where table_schema = current_schema() and table_name = :t "
                                         "order by ordinal_position"),
                          {{"t", table.toLower()}});
        while (r.next())
            out << r.text(0).toLower();
    }
    return out;
}

int storedVersion(Database &db)
{
    if (!existingTables(db).contains(QStringLiteral("db_schema")))
        throw DbError(QStringLiteral("该数据库不是本系统的数据库（没有版本记录）：%1").arg(db.config().describe()));
    Rows r = db.query(QStringLiteral("select version from db_schema"));
    if (!r.first())
        throw DbError(QStringLiteral("数据库版本记录为空：%1").arg(db.config().describe()));
    return r.toInt(0);
}

namespace {

// Every table's columns as the database stores them, lower case, in one read of the catalogue.
// The database's tables and their columns, in lower case: each table's name, and each column as
// its table's name, a zero byte and its own name. Read as text rows, as the check at every start
// of a program reads it.
QSet<QByteArray> catalogue(Database &db)
{
    const QString sql = db.isSqlite()
        ? QStringLiteral("select m.name, p.name from sqlite_master m, pragma_table_info(m.name) p where m.type = 'table'")
        : QStringLiteral("select c.relname, a.attname from pg_attribute a join pg_class c on c.oid = a.attrelid "
                         "join pg_namespace n on n.oid = c.relnamespace where n.nspname = current_schema() "
                         "and c.relkind in ('r', 'p') and a.attnum > 0 and not a.attisdropped");
    QSet<QByteArray> out;
    out.reserve(1024);
    db.eachRow(sql, {}, [&](const Database::TextRow &r) {
        const QByteArray table = r.bytes(0).toByteArray().toLower();
        out.insert(table + '\0' + r.bytes(1).toByteArray().toLower());
        out.insert(table);
    });
    return out;
}

QString firstFew(const QStringList &names)
{
    constexpr int kShown = 5;
    if (names.size() <= kShown)
        return names.join(QStringLiteral("、"));
    return QStringLiteral("%1 等 %2 个").arg(names.mid(0, kShown).join(QStringLiteral("、"))).arg(names.size());
}

} // namespace

QString Conformance::missingTablesText() const
{
    return firstFew(missingTables);
}

QString Conformance::missingColumnsText() const
{
    return firstFew(missingColumns);
}

Conformance conformance(Database &db)
{
    Conformance out;
    const QSet<QByteArray> have = catalogue(db);
    if (!have.contains(QByteArrayLiteral("db_schema")))
        return out;
    QStringList rows;
    {
        Rows r = db.query(QStringLiteral("select version from db_schema"));
        while (r.next())
            rows << r.text(0).trimmed();
    }
    if (rows.isEmpty())
        return out;
    out.versionText = rows.first();
    // Only a whole number this program (or a later one) wrote; one row, as every version wrote it.
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
    out.state = Conformance::State::NotVersion;
    if (rows.size() != 1 || !number.match(out.versionText).hasMatch() || out.versionText.toInt() < 1)
        return out;
    out.version = out.versionText.toInt();
    if (out.version > Version) {
        out.state = Conformance::State::Newer;
        return out;
    }
    for (const Table &t : tables()) {
        if (t.since > out.version)
            continue;
        const QByteArray table = t.name.toLatin1().toLower();
        if (!have.contains(table)) {
            out.missingTables << t.name;
            continue;
        }
        for (const Column &c : t.columns)
            if (c.since <= out.version && !have.contains(table + '\0' + c.name.toLatin1().toLower()))
                out.missingColumns << t.name + QLatin1Char('.') + c.name;
    }
    out.state = out.missingTables.isEmpty() && out.missingColumns.isEmpty() ? Conformance::State::Ours
                                                                            : Conformance::State::Incomplete;
    return out;
}

QStringList uniqueIndexesHeldBack(Database &db)
{
    QStringList out;
    for (const Table &t : tables())
        for (const Index &i : t.indexes)
            if (i.plainOnDuplicates && hasDuplicates(db, t, i))
                out << QStringLiteral("%1 表的 %2 有重复的值，唯一索引没有建立；请删除重复的行后再升级一次。")
                           .arg(t.name, i.columns.join(QLatin1Char('+')));
    return out;
}

namespace {

// Several tills start at once after the program was updated: on a server one upgrades and the
// others wait for it, then find the database current. A lock of the server session, taken before
// the upgrade's transaction so that the transaction's snapshot already sees the first one's work.
class UpgradeLock
{
public:
    explicit UpgradeLock(Database &db) : m_db(db)
    {
        if (!m_db.isSqlite())
            m_db.query(QStringLiteral("select pg_advisory_lock(:k)"), {{"k", kKey}});
    }
    ~UpgradeLock()
    {
        if (!m_db.isSqlite()) {
            try {
                m_db.query(QStringLiteral("select pg_advisory_unlock(:k)"), {{"k", kKey}});
            } catch (const DbError &) {
                // A lost connection releases its session locks by itself.
            }
        }
    }

private:
    static constexpr qint64 kKey = 0x63796800;
    Database &m_db;
};

} // namespace

void ensureIndexes(Database &db)
{
    auto missing = [&] {
        QSet<QString> have;
        Rows r = db.isSqlite() ? db.query(QStringLiteral("select name from sqlite_master where type = 'index'"))
                               : db.query(QStringLiteral("select indexname from pg_indexes where schemaname = current_schema()"));
        while (r.next())
            have.insert(r.text(0).toLower());
        QList<std::pair<const Table *, const Index *>> out;
        for (const Table &t : tables())
            for (const Index &i : t.indexes)
                if (!have.contains(indexName(t, i)))
                    out.append({&t, &i});
        return out;
    };
    if (missing().isEmpty())
        return;
    db.transaction([&] {
        for (const auto &[t, i] : missing()) {
            if (i->unique && hasDuplicates(db, *t, *i)) {
                Index plain = *i;
                plain.unique = false;
                db.execScript(indexDdl(*t, plain));
            } else {
                db.execScript(indexDdl(*t, *i));
            }
        }
    });
}

void upgrade(Database &db)
{
    UpgradeLock lock(db);
    // Another program may have upgraded it while this one waited (on a file, for the write lock).
    Transaction tx(db);
    const int from = storedVersion(db);
    if (from >= Version) {
        tx.commit();
        return;
    }
    const QStringList have = existingTables(db);
    for (const Table &t : tables()) {
        if (!have.contains(t.name.toLower())) {
            db.execScript(tableDdl(t, db.engine()));
        } else {
            const QStringList cols = existingColumns(db, t.name);
            for (const Column &c : t.columns)
                if (!cols.contains(c.name.toLower()))
                    db.execScript(QStringLiteral("alter table %1 add column %2").arg(t.name, columnDdl(c, db.engine())));
        }
        for (const Index &i : t.indexes)
            upgradeIndex(db, t, i);
    }
    const QStringList haveViews = existingViews(db);
    for (const View &v : views()) {
        if (haveViews.contains(v.name.toLower()))
            db.execScript(QStringLiteral("drop view %1").arg(v.name));
        db.execScript(QStringLiteral("create view %1 as %2").arg(v.name, v.sql));
    }
    if (!db.isSqlite())
        db.execScript(QStringLiteral("create sequence if not exists %1").arg(OrderLineSequence));
    // Steps that are more than additions go here, keyed by the version they lead to.
    if (from < 11) {
        // Lines settled before their menu facts were kept with them take the menu as it is now,
        // the best that is known of it.
        db.exec(QStringLiteral("update xfjl set cdfl_mc = (select max(f.cdfl_mc) from cdfl f where f.cdfl_bh = xfjl.cd_fl), "
                               "sftc = exists (select 1 from cdxm m where m.cd_bh = xfjl.cd_bh and m.sftc = true), "
                               "tcds = (select max(m.tcds) from cdxm m where m.cd_bh = xfjl.cd_bh)"));
    }
    if (from < 12) {
        // The table status lost its index.
        db.execScript(QStringLiteral("drop index if exists ix_ctdw_ct_zt"));
        // Card passwords were kept as typed; from now on only their salted hashes are.
        Rows cards = db.query(QStringLiteral("select ID, hymm from hyzl where hymm is not null and hymm <> ''"));
        while (cards.next()) {
            const QString plain = cards.text(1);
            if (!plain.startsWith(QLatin1String("$argon2")))
                db.exec(QStringLiteral("update hyzl set hymm = :h where ID = :id"),
                        {{"h", password::hash(plain)}, {"id", cards.value(0)}});
        }
    }
    if (from < 16) {
        // The kitchen screens came with a right of their own: whoever takes orders may use them.
        db.exec(QStringLiteral("insert into passxm (BH, yhm, xmbh, qx) select p.BH, p.yhm, :code, :yes from passxm p "
                               "where p.xmbh = :ordering and p.qx = :held and not exists "
                               "(select 1 from passxm q where q.BH = p.BH and q.xmbh = :again)"),
                {{"code", QStringLiteral("sy_cfxs")},
                 {"yes", true},
                 {"ordering", QStringLiteral("sy_dd")},
                 {"held", true},
                 {"again", QStringLiteral("sy_cfxs")}});
    }
    if (from < 20) {
        // Indexes that only repeated the first columns of longer ones: every settled line wrote
        // an entry into each of them for nothing.
        for (const char *name : {"ix_xfjl_cd_fl", "ix_xfjl_xfrq", "ix_xfjl_cd_bh"})
            db.execScript(QStringLiteral("drop index if exists %1").arg(QLatin1String(name)));
    }
    if (from < 21) {
        // The index on a line's bill grew the gift flag and the amount (made above): the plain
        // one would only repeat its first column.
        db.execScript(QStringLiteral("drop index if exists ix_xfjl_jzid"));
    }
    db.exec(QStringLiteral("update db_schema set version = :v"), {{"v", Version}});
    tx.commit();
}

} // namespace cy::schema
