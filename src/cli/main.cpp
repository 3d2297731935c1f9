// cygl: the administration command of the program folder it lives in.

#include "office/databasemaintenance.h"
#include "office/databasesetup.h"
#include "office/financereports.h"
#include "office/settlementreports.h"
#include "office/reportprint.h"
#include "office/reportservice.h"
#include "office/shortnames.h"
#include "office/stockinservice.h"
#include "office/stockoutservice.h"
#include "office/stockqueryservice.h"
#include "office/stocktakeservice.h"
#include "office/warehousesummaryservice.h"
#include "report/reportoutput.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/integritycheck.h"
#include "core/schema.h"
#include "core/spreadsheet.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A single QTextStream on stdout, created on first use and shared by every message. It buffers, so
// writeReport flushes it before writing to stdout directly.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// The same for stderr: one stream, created on first use, used for every error and progress line.
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

const char *kHelp = R"(用法：cygl <命令> [选项]

cygl 管理它所在的程序文件夹（frontdesk、backoffice 与 cygl 同在的文件夹）中的数据库。

命令：
  init [--demo] [--force] [--password <口令>]
      建立全新的数据库：写出原始数据库 firstdata/cygl.asp，并建立工作数据库
      （默认 data/cygl.asp；程序文件夹中的 database.ini 指定服务器时，建在该服务器的数据库中）。
      新数据库中有操作员 "001"，拥有全部权限，口令默认为 947（可用 --password 另设）。
        --demo      同时加入示范餐厅：房间类型、餐台、菜单、制作部门、员工、
                    前台收银员 "002"（口令 123）、几位会员，以及仓库的商品分类、
                    商品、仓库和供货商。
        --force     工作数据库已经存在时重建它；原有数据先另存到 databak/初始化前-<时间>.asp。
        --password  操作员 "001" 的初始口令，默认 947。

  pristine
      只写出原始数据库 firstdata/cygl.asp（构建程序时自动运行；不动工作数据库）。

  info
      显示工作数据库的位置、数据库版本和各主要表的记录数。

  check [--full]
      读取整个数据库，逐行列出问题：数据库本身的检查（SQLite 文件的快速检查；
      服务器的连接与数据库版本），以及违反营业规则的数据：餐台状态与开台记录不符、
      未开台的餐台上有点菜记录、关联餐台的主台没有开台、结账单金额与明细不符
      或没有明细、会员储值余额为负数、商品的分类不存在、商品分类的上级分类不存在、
      现金日记账的余额与累计收支不符、银行账户的余额与收支记录不符、其它收入或费用支出
      没有恰好一条同额的现金记录、应付款或应收款结算记录的结算余额不等于欠款总金额减
      本次结算额、结算或优惠所写的应付款或应收款记录没有结清、现金发放的工资与现金
      日记账的工资入账记录不符、库存数量与出入库记录（及已修正库存的盘点差额）不符、
      盘点单没有盘点记录或盘点记录没有盘点单、同一盘点单中同一仓库的同一商品有两条记录、入库单没有明细或明细没有
      入库单、出库单没有明细或明细没有出库单、采购退货单没有同额的退货单记录或退货
      明细与出库明细不符、退货明细没有退货单、同一单号的应付款与未结算入库单（减采购
      退货单）金额不符或不是该单据的供货商、重复的编号和单号（商品、供货商编号，仓库
      名称等）。
      全部正常时退出码为 0，有问题时为 1。不修改任何数据。
        --full  SQLite 文件做完整的完整性检查（另外核对每个索引与数据表一致），
                历史数据多时要多花许多时间。

  backup [--file <文件> | --dir <文件夹>] [--keep <份数>]
      备份数据库（前台和后台运行时也可以）。备份文件是本系统格式的 SQLite 文件（.asp），
      无论数据库是文件还是服务器，都可以用 restore 恢复到任一种数据库。
        --file  写到指定文件。
        --dir   写到文件夹中，文件名为 <年-月-日-时分>.asp（默认 databak/）。
        --keep  只保留该文件夹中最新的几份按日期命名的备份，较旧的删除。
      定时备份（cron）：  30 2 * * *  /opt/qycy/cygl backup --dir /srv/备份 --keep 30

  restore <文件> --yes
      用备份文件替换数据库中的全部数据。先完整检查备份文件（本系统的各个数据表和列、
      SQLite 的完整性检查），不合格的备份文件不会改动任何数据；再把当前数据保存到
      databak/恢复前-<时间>.asp，然后替换（前台和后台不必退出，会看到恢复后的数据）。
      数据库文件已损坏、程序打不开时也可以恢复：原文件照原样另存。必须加 --yes 表示确认。

  compact
      检查并压缩数据库：SQLite 文件先做快速检查（损坏的文件不动），再整理空间；
      服务器数据库做 vacuum 与 analyze。

  copy-to-server --host <主机> [--port <端口>] --name <数据库名> [--user <用户名>] [--force]
      把本文件夹的数据库文件中的全部数据复制到 PostgreSQL 服务器上的数据库，然后让本文件夹
      改用该服务器（写入 database.ini）。服务器数据库已有营业数据时要加 --force。

  copy-to-file [--force]
      把服务器数据库中的全部数据复制到 data/cygl.asp，然后让本文件夹改用该文件
      （删除 database.ini）。该文件已经存在时要加 --force（先另存一份到 databak/）。

  upgrade
      把较旧版本的工作数据库升级到本程序的版本（只增加表、列和索引，不删除数据）。

  shortnames --rebuild
      重算简码：按现在的规则重新生成全部菜品、商品和会员的简拼。已存的简拼平时不会自动改变，
      需要时用这个命令重算（名称中较生僻的汉字现在也有拼音字母）。

  use-server --host <主机> [--port <端口>] --name <数据库名> [--user <用户名>]
      让本程序文件夹的所有程序改用 PostgreSQL 服务器上的数据库，写入 database.ini。
      口令不写入任何文件：由 PostgreSQL 自己的口令文件（~/.pgpass 或 PGPASSFILE）
      或环境变量 PGPASSWORD 提供。

  use-file
      删除 database.ini，改回使用 data/cygl.asp 文件。

  report --list
  report <报表> --from "yyyy-MM-dd HH:mm" --to "yyyy-MM-dd HH:mm" [--by <分组>] [--key <关键字>]
         [--xlsx <文件> | --pdf <文件>]
  report xjrjz|yhjcjl --from yyyy-MM-dd --to yyyy-MM-dd [--handler <编号> | --account <账户>]
         [--xlsx <文件> | --pdf <文件>]
  report yhxjzm [--xlsx <文件> | --pdf <文件>]
  report yfkhz | yfkmx [--supplier <供货商名称>] | gzjl [--customer <顾客名称>] [--xlsx <文件>]
  report yfjsjl --supplier <供货商编号> | yskjsjl [--customer <顾客名称>]
         --from yyyy-MM-dd --to yyyy-MM-dd [--xlsx <文件>]
  report hzbb|lrjs --from yyyy-MM-dd --to yyyy-MM-dd [--xlsx <文件> | --pdf <文件>]
  report gzbb --month yyyy-MM [--xlsx <文件> | --pdf <文件>]
  report rkhz --from yyyy-MM-dd --to yyyy-MM-dd [--category <分类ID>] [--warehouse <仓库编号>] [--brand <品牌>]
         [--supplier <供货商编号>] [--handler <经办人编号>] [--keeper <仓管员编号>] [--name <名称>]
         [--goods <编号>] [--xlsx <文件> | --pdf <文件>]
  report ckhz --from yyyy-MM-dd --to yyyy-MM-dd [--category <分类ID>] [--warehouse <仓库编号>]
         [--brand <品牌>] [--department <部门>] [--receiver <领料人>] [--keeper <操作员编号>]
         [--name <货品名称>] [--goods <货品编号>] [--xlsx <文件> | --pdf <文件>]
  report kcbb [--warehouse <仓库编号>] [--xlsx <文件> | --pdf <文件>]
  report crkhzb|rklzb|cklzb --from yyyy-MM-dd --to yyyy-MM-dd [--xlsx <文件> | --pdf <文件>]
  report wlzmba [--from yyyy-MM-dd --to yyyy-MM-dd] | wlzmbb --from yyyy-MM-dd --to yyyy-MM-dd --supplier <供货商编号>
         [--xlsx <文件> | --pdf <文件>]
  report pdjl --key <盘点单号> | --by pending|shortages|surpluses [--xlsx <文件> | --pdf <文件>]
      查询营业报表（与后台“营业报表”窗口相同的查询和版式），写成 Excel 表格或 PDF；
      不指定文件时以 CSV 写到标准输出。--list 列出报表名称。
      --by：yyhzbb 按 table（餐台号）、cashier（收银员）或 waiter（服务生）分组；
            tcjl、zsjl、fwytc 按 table、customer（顾客名称）、cashier 或 waiter 的 --key 查询。
      --key：上述条件的关键字；cdhz 只列菜单名称含关键字的菜单。
      财务报表按日期查询：--from 和 --to 为 "yyyy-MM-dd"，含首尾两天。
      xjrjz（现金日记报表）可加 --handler <操作员编号> 只列该经办人的记录；
      yhjcjl（银行现金进款出款记录）可加 --account <账户名称> 只列该账户的记录；
      yhxjzm（银行现金账目）列出各账户的现有余额，不带 --from 和 --to。
      应收应付（只写成 CSV 或 Excel 表格）：yfkhz（应付款汇总）列出各供货商的欠款；
      yfkmx（应付款明细）列出未结清的应付款，--supplier 只列该名称的供货商的；
      gzjl（挂账记录）列出挂账记录，--customer 只列该顾客的（可用 % 和 _）；
      yfjsjl（应付款结算记录）列出一个供货商（--supplier 为供货商编号）在这些天的结算和优惠；
      yskjsjl（应收款结算记录）列出这些天的应收款结算和优惠，--customer 只列该顾客的。
      hzbb（汇总报表）列出期间的十六项汇总金额（应收、应付总额不分期间）；
      lrjs（利润计算）列出期间的收入、支出、余额、查询月数、平均利润和利润率；
      gzbb（工资报表）列出 --month 所给工资年月的全部工资记录。
      rkhz（入库明细查询）按日期列出入库明细，条件与“入库记录查询”窗口的“入库明细查询”相同：
            --category 分类、--warehouse 仓库、--brand 品牌、--supplier 供货商、--handler 经办人
            （以上须完全相同）；--keeper 仓管员、--name 货品名称、--goods 货品编号（包含即可）。
      ckhz（出库明细，含领料出库和采购退货）按日期查询，条件与“出库记录查询”的出库明细查询相同：
            --category 商品分类的 ID，--warehouse 仓库编号，--brand 品牌，--department 领料部门，
            --receiver 领料人，--keeper 库管（操作员编号），--name、--goods 货品名称、编号中含有的文字。
      kcbb（库存报表）列出现有库存（各仓库合计，按进价分行），--warehouse <仓库编号> 只列该仓库不为 0 的库存。
      crkhzb（出入库汇总表）、rklzb（入库累总）、cklzb（出库累总）按 --from、--to 的日期汇总。
      wlzmba（供货往来账目）列出各供货商的入库、未结算和退货总额（不分期间，给出的日期只印在表上）；
      wlzmbb 列出 --supplier <供货商编号> 在这些天购入和退回的各货品。
      pdjl（仓库盘点记录）列出 --key <盘点单号> 的盘点记录，或 --by pending（未修正库存）、
            shortages（盘亏）、surpluses（盘盈）的记录。
      例（cron 每天早上发送昨天的收银明细）：
        cygl report sybb --from "$(date -d yesterday +%F) 00:00" --to "$(date -d yesterday +%F) 23:59" --xlsx 昨天.xlsx

  --help, help
      显示本说明。
)";

// Every wrong-argument path ends here. It prints the message plus a hint and returns 2, which
// keeps usage errors apart from failed work, which exits with 1.
int usageError(const QString &text)
{
    err() << text << "\n" << QStringLiteral("运行 cygl --help 查看用法。") << "\n";
    return 2;
}

// Reads "--name value" pairs and lone flags from the arguments after the command.
struct Args
{
    // The lone flags given, in order; parse() refuses to take the same flag twice.
    QStringList flags;
    // Option name to value, at most one value per option.
    QHash<QString, QString> values;
    // The first problem found, or empty if there is none. Callers must check it before reading
    // flags or values, because parse() stops at the first problem and the rest is unread.
    QString problem;
};

// Walks the arguments left to right. For example, with flag --demo and value option --password,
// ["--password", "x", "--demo"] gives values {--password: x} and flags [--demo]. ["--demo",
// "--demo"] stops with the "只能给一次" problem.
Args parse(const QStringList &args, const QStringList &flagNames, const QStringList &valueNames)
{
    Args a;
    for (int i = 0; i < args.size(); ++i) {
        const QString &s = args[i];
        // Names are checked against flagNames first, so a name that appears in both lists is
        // treated as a flag.
        if (flagNames.contains(s)) {
            if (a.flags.contains(s)) {
                a.problem = QStringLiteral("选项 %1 只能给一次。").arg(s);
                return a;
            }
            a.flags << s;
        } else if (valueNames.contains(s)) {
            if (i + 1 >= args.size()) {
                a.problem = QStringLiteral("选项 %1 后面缺少值。").arg(s);
                return a;
            }
            // Which of two values was meant is not guessed.
            if (a.values.contains(s)) {
                a.problem = QStringLiteral("选项 %1 只能给一次。").arg(s);
                return a;
            }
            // The next argument is always taken as the value, whatever it looks like; "--file
            // --dir" gives --file the value "--dir".
            a.values.insert(s, args[++i]);
        } else {
            // Any other word, including a bare positional argument, is refused.
            a.problem = QStringLiteral("不认识的选项：%1").arg(s);
            return a;
        }
    }
    return a;
}

// The working database of the folder saved to databak/ before it is replaced, when there is one
// that opens. Says where it went, or why there is none.
void safetyCopyBeforeReplacing(const cy::AppPaths &paths, const QString &label)
{
    cy::SystemClock clock;
    try {
        // Opening can throw, for instance on a damaged file. The catch below reports it and
        // returns normally, so the caller goes on replacing the database without a copy.
        cy::Database db(cy::DbConfig::forProgramFolder(paths));
        db.open();
        // The name is the label plus the time to the minute, so two runs within the same minute
        // produce the same file name.
        const QString file = QDir(paths.databak()).filePath(
            QStringLiteral("%1-%2.asp").arg(label, clock.now().toString(QStringLiteral("yyyy-MM-dd-hhmm"))));
        cy::DatabaseMaintenance::unattended(db, paths, clock).backup(file);
        out() << QStringLiteral("原有数据已保存在：%1").arg(QDir::toNativeSeparators(file)) << "\n";
    } catch (const std::exception &e) {
        err() << QStringLiteral("原有数据库无法打开，没有另存：%1").arg(QString::fromUtf8(e.what())) << "\n";
    }
}

int cmdInit(const cy::AppPaths &paths, const QStringList &rest)
{
    Args a = parse(rest, {QStringLiteral("--demo"), QStringLiteral("--force")}, {QStringLiteral("--password")});
    if (!a.problem.isEmpty())
        return usageError(a.problem);
    cy::DatabaseSetup::Options o;
    o.demo = a.flags.contains(QStringLiteral("--demo"));
    o.force = a.flags.contains(QStringLiteral("--force"));
    if (a.values.contains(QStringLiteral("--password")))
        o.adminPassword = a.values.value(QStringLiteral("--password"));
    cy::SystemClock clock;
    const cy::DbConfig current = cy::DbConfig::forProgramFolder(paths);
    // A copy is attempted only with --force and only when there is something to lose: any server
    // configuration, or a database file that exists.
    if (o.force && (current.engine != cy::Engine::Sqlite || QFileInfo::exists(current.sqlitePath)))
        safetyCopyBeforeReplacing(paths, QStringLiteral("初始化前"));
    // Builds the pristine file and the working database. Its exceptions reach main, which exits
    // with 1.
    cy::DatabaseSetup::Result r = cy::DatabaseSetup::initProgramFolder(paths, o, clock);
    out() << QStringLiteral("已写出原始数据库：%1").arg(QDir::toNativeSeparators(r.pristine)) << "\n";
    out() << QStringLiteral("已建立工作数据库：%1").arg(r.working) << (o.demo ? QStringLiteral("（含示范餐厅）") : QString())
          << "\n";
    // With --password the message names no password; otherwise it prints the default, with its
    // leading space.
    out() << QStringLiteral("操作员编号 001，初始口令%1。")
                 .arg(a.values.contains(QStringLiteral("--password")) ? QStringLiteral("为所设口令") : QStringLiteral(" 947"))
          << "\n";
    return 0;
}

int cmdPristine(const cy::AppPaths &paths)
{
    // The folder must exist before the pristine file is written; failing to create it stops the
    // command with a UserError.
    if (!QDir().mkpath(paths.firstData()))
        throw cy::UserError(QStringLiteral("无法建立文件夹：%1").arg(QDir::toNativeSeparators(paths.firstData())));
    // Always uses the default admin password, because pristine takes no options.
    cy::DatabaseSetup::writePristineFile(paths.pristineDatabase(), cy::DatabaseSetup::defaultAdminPassword());
    out() << QStringLiteral("已写出原始数据库：%1").arg(QDir::toNativeSeparators(paths.pristineDatabase())) << "\n";
    return 0;
}

int cmdInfo(const cy::AppPaths &paths)
{
    // An open failure propagates to main and exits with 1; nothing is printed about the tables.
    cy::Database db(cy::DbConfig::forProgramFolder(paths));
    db.open();
    out() << QStringLiteral("数据库：%1").arg(db.config().describe()) << "\n";
    out() << QStringLiteral("数据库版本：%1").arg(cy::schema::storedVersion(db)) << "\n";
    // Fixed table names and their captions. The names are put directly into the SQL text, so only
    // these constants ever reach the query.
    const QList<std::pair<const char *, const char *>> counts = {
        {"ctdw", "餐台"}, {"fwlx", "房间类型"}, {"cdxm", "菜品"}, {"yhb", "操作员"}, {"hyzl", "会员"},
        {"ktjl", "开台记录"}, {"dcqrjl", "点菜记录"}, {"jzjl", "结账记录"}};
    for (const auto &[table, caption] : counts) {
        qint64 n = cy::Rows::toInt64(db.scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))));
        out() << QStringLiteral("  %1（%2）：%3").arg(QString::fromUtf8(caption), QString::fromLatin1(table)).arg(n) << "\n";
    }
    return 0;
}

int cmdCheck(const cy::AppPaths &paths, const QStringList &rest)
{
    // check accepts only --full; anything else is a usage error.
    const Args a = parse(rest, {QStringLiteral("--full")}, {});
    if (!a.problem.isEmpty())
        return usageError(a.problem);
    const auto depth = a.flags.contains(QStringLiteral("--full")) ? cy::DatabaseMaintenance::FileCheck::Full
                                                                  : cy::DatabaseMaintenance::FileCheck::Quick;
    cy::Database db(cy::DbConfig::forProgramFolder(paths));
    db.open();
    cy::SystemClock clock;
    // Findings from the database engine come first, then the business-rule findings, one line per
    // finding.
    const QStringList findings = cy::DatabaseMaintenance::unattended(db, paths, clock).engineCheck(depth) + cy::IntegrityCheck::run(db);
    for (const QString &f : findings)
        out() << f << "\n";
    if (findings.isEmpty()) {
        out() << QStringLiteral("检查完毕，没有发现问题：%1").arg(db.config().describe()) << "\n";
        return 0;
    }
    out() << QStringLiteral("检查完毕，发现 %1 个问题。").arg(findings.size()) << "\n";
    // Exits with 1 when anything was found, which allows scripts to test the result.
    return 1;
}

int cmdBackup(const cy::AppPaths &paths, const QStringList &rest)
{
    Args a = parse(rest, {}, {QStringLiteral("--file"), QStringLiteral("--dir"), QStringLiteral("--keep")});
    if (!a.problem.isEmpty())
        return usageError(a.problem);
    // The two destinations are exclusive and are checked before the database is touched.
    if (a.values.contains(QStringLiteral("--file")) && a.values.contains(QStringLiteral("--dir")))
        return usageError(QStringLiteral("--file 和 --dir 只能选一个。"));
    bool ok = true;
    // --keep defaults to "0". Text such as "abc" fails toInt and negative numbers are refused;
    // both give exit 2.
    const int keep = a.values.value(QStringLiteral("--keep"), QStringLiteral("0")).toInt(&ok);
    if (!ok || keep < 0)
        return usageError(QStringLiteral("--keep 后面应是份数。"));
    cy::Database db(cy::DbConfig::forProgramFolder(paths));
    db.open();
    cy::SystemClock clock;
    cy::DatabaseMaintenance m = cy::DatabaseMaintenance::unattended(db, paths, clock);
    QString file;
    // --keep affects only folder backups; it is parsed but not used when --file is given.
    if (a.values.contains(QStringLiteral("--file"))) {
        file = a.values.value(QStringLiteral("--file"));
        m.backup(file);
    } else {
        // Without --dir, the folder is databak. backupToFolder returns the name it chose, which is
        // printed below.
        file = m.backupToFolder(a.values.value(QStringLiteral("--dir"), paths.databak()), keep);
    }
    out() << QStringLiteral("已备份到：%1").arg(QDir::toNativeSeparators(file)) << "\n";
    return 0;
}

int cmdRestore(const cy::AppPaths &paths, const QStringList &rest)
{
    QString file;
    bool yes = false;
    // Parsed by hand, because the backup file is a positional argument that parse() would refuse.
    // Order is free: both "a.asp --yes" and "--yes a.asp" work, and a second file or any other
    // "--" word is refused.
    for (const QString &arg : rest) {
        if (arg == QLatin1String("--yes") && yes)
            return usageError(QStringLiteral("选项 --yes 只能给一次。"));
        if (arg == QLatin1String("--yes"))
            yes = true;
        else if (arg.startsWith(QLatin1String("--")) || !file.isEmpty())
            return usageError(QStringLiteral("不认识的选项：%1").arg(arg));
        else
            file = arg;
    }
    // Both the file and --yes are required before anything is opened.
    if (file.isEmpty() || !yes)
        return usageError(QStringLiteral("restore 需要备份文件，并加 --yes 确认用它替换全部数据。"));
    cy::Database db(cy::DbConfig::forProgramFolder(paths));
    if (!db.isSqlite()) {
        // An empty server database (just made by its administrator) gets the schema first.
        db.openRaw(false);
        if (cy::schema::existingTables(db).isEmpty())
            cy::schema::create(db);
        db.close();
        db.open();
    }
    // A database file is replaced without being opened here: a damaged one (the very reason
    // to restore) is set aside byte for byte and the backup takes its place.
    cy::SystemClock clock;
    // Returns where the current data was set aside, or an empty string when nothing was saved;
    // only a non-empty path is reported.
    const QString safety = cy::DatabaseMaintenance::unattended(db, paths, clock).restore(file);
    if (!safety.isEmpty())
        out() << QStringLiteral("恢复前的数据已保存在：%1").arg(QDir::toNativeSeparators(safety)) << "\n";
    out() << QStringLiteral("已从 %1 恢复数据。").arg(QDir::toNativeSeparators(file)) << "\n";
    return 0;
}

int cmdCompact(const cy::AppPaths &paths)
{
    cy::Database db(cy::DbConfig::forProgramFolder(paths));
    db.open();
    cy::SystemClock clock;
    cy::DatabaseMaintenance::unattended(db, paths, clock).compact();
    out() << QStringLiteral("数据库已检查并压缩：%1").arg(db.config().describe()) << "\n";
    return 0;
}

int cmdCopyToServer(const cy::AppPaths &paths, const QStringList &rest)
{
    Args a = parse(rest, {QStringLiteral("--force")},
                   {QStringLiteral("--host"), QStringLiteral("--port"), QStringLiteral("--name"), QStringLiteral("--user")});
    if (!a.problem.isEmpty())
        return usageError(a.problem);
    cy::DbConfig server;
    server.engine = cy::Engine::Postgres;
    server.host = a.values.value(QStringLiteral("--host"));
    server.name = a.values.value(QStringLiteral("--name"));
    server.user = a.values.value(QStringLiteral("--user"));
    bool ok = true;
    // --port defaults to 5432. Text that is not a number clears ok, and the check below then
    // refuses it along with values outside 1 to 65535.
    server.port = a.values.value(QStringLiteral("--port"), QStringLiteral("5432")).toInt(&ok);
    if (server.host.isEmpty() || server.name.isEmpty())
        return usageError(QStringLiteral("copy-to-server 需要 --host 和 --name。"));
    if (!ok || server.port <= 0 || server.port > 65535)
        return usageError(QStringLiteral("端口号不正确。"));
    const cy::DbConfig here = cy::DbConfig::forProgramFolder(paths);
    // Copies only from a folder that uses a file database.
    if (here.engine != cy::Engine::Sqlite)
        throw cy::UserError(QStringLiteral("本文件夹已经使用服务器数据库：%1").arg(here.describe()));
    cy::Database source(here);
    source.open();
    cy::Database target(server);
    // The target is opened with openRaw, so a server database that has no tables at all is
    // accepted as a target.
    target.openRaw(false);
    // Business data is counted only when the server already has the db_schema table. One or more
    // bills or tables in total refuses the copy unless --force is given.
    if (cy::schema::existingTables(target).contains(QStringLiteral("db_schema")) && !a.flags.contains(QStringLiteral("--force"))) {
        const qint64 bills = cy::Rows::toInt64(target.scalar(QStringLiteral("select count(*) from jzjl")));
        const qint64 tables = cy::Rows::toInt64(target.scalar(QStringLiteral("select count(*) from ctdw")));
        if (bills + tables > 0)
            throw cy::UserError(QStringLiteral("服务器数据库中已有营业数据：%1\n要用本文件夹的数据替换，请加 --force。").arg(server.describe()));
    }
    cy::SystemClock clock;
    // The settings are written only after the copy returns. If copyInto throws, database.ini is
    // not written and the folder keeps using its file.
    cy::DatabaseMaintenance::unattended(source, paths, clock).copyInto(target);
    cy::DbConfig::writeServerSettings(paths.serverSettings(), server);
    out() << QStringLiteral("已把数据复制到 %1，本文件夹改用该服务器。").arg(server.describe()) << "\n";
    return 0;
}

int cmdCopyToFile(const cy::AppPaths &paths, const QStringList &rest)
{
    Args a = parse(rest, {QStringLiteral("--force")}, {});
    if (!a.problem.isEmpty())
        return usageError(a.problem);
    const cy::DbConfig here = cy::DbConfig::forProgramFolder(paths);
    if (here.engine == cy::Engine::Sqlite)
        throw cy::UserError(QStringLiteral("本文件夹使用的就是数据库文件：%1").arg(QDir::toNativeSeparators(here.sqlitePath)));
    const QString file = paths.database();
    cy::SystemClock clock;
    // An existing file is either refused or moved aside; it is never overwritten in place.
    if (QFileInfo::exists(file)) {
        if (!a.flags.contains(QStringLiteral("--force")))
            throw cy::UserError(QStringLiteral("数据库文件已经存在：%1\n要用服务器的数据替换它，请加 --force。").arg(QDir::toNativeSeparators(file)));
        const QString kept = QDir(paths.databak()).filePath(
            QStringLiteral("复制前-%1.asp").arg(clock.now().toString(QStringLiteral("yyyy-MM-dd-hhmm"))));
        QDir().mkpath(paths.databak());
        // If the rename fails, the command stops before anything is copied, and the folder still
        // uses the server.
        if (!QFile::rename(file, kept))
            throw cy::UserError(QStringLiteral("无法另存原有的数据库文件：%1").arg(QDir::toNativeSeparators(file)));
        // Leftover -wal and -shm files beside the old path would otherwise sit next to the new
        // file of the same name, and SQLite treats such files as belonging to the database at that
        // path.
        for (const char *side : {"-wal", "-shm"})
            QFile::remove(file + QLatin1String(side));
        out() << QStringLiteral("原有的数据库文件已另存为：%1").arg(QDir::toNativeSeparators(kept)) << "\n";
    }
    cy::Database source(here);
    source.open();
    cy::Database target(cy::DbConfig::sqlite(file));
    cy::DatabaseMaintenance::unattended(source, paths, clock).copyInto(target);
    // database.ini is removed only after the copy. If the removal fails, the command exits with 1
    // even though the data was already copied.
    if (!QFile::remove(paths.serverSettings()))
        throw cy::UserError(QStringLiteral("无法删除 %1").arg(QDir::toNativeSeparators(paths.serverSettings())));
    out() << QStringLiteral("已把数据复制到 %1，本文件夹改用该文件。").arg(QDir::toNativeSeparators(file)) << "\n";
    return 0;
}

int cmdUpgrade(const cy::AppPaths &paths)
{
    // Opening checks that the database is ours and upgrades it when it is older.
    cy::Database db(cy::DbConfig::forProgramFolder(paths));
    db.open();
    // versionFound() is the version the database had before open() upgraded it; it is printed
    // against the program's version.
    out() << QStringLiteral("数据库版本：%1 → %2").arg(db.versionFound()).arg(cy::schema::Version) << "\n";
    // Rows that already repeat a value keep an index from becoming unique; the manager is told
    // which, rather than the upgrade failing half way or dropping rows.
    const QStringList heldBack = cy::schema::uniqueIndexesHeldBack(db);
    for (const QString &line : heldBack)
        out() << line << "\n";
    // Exits with 1 when any unique index was held back, so the listed duplicate rows can be sorted
    // out and the upgrade run again.
    return heldBack.isEmpty() ? 0 : 1;
}

int cmdShortNames(const cy::AppPaths &paths, const QStringList &rest)
{
    Args a = parse(rest, {QStringLiteral("--rebuild")}, {});
    if (!a.problem.isEmpty())
        return usageError(a.problem);
    // Rebuilding rewrites every stored short name, so the command insists on --rebuild being given
    // explicitly.
    if (!a.flags.contains(QStringLiteral("--rebuild")))
        return usageError(QStringLiteral("shortnames 需要 --rebuild 确认重算全部简拼。"));
    cy::Database db(cy::DbConfig::forProgramFolder(paths));
    db.open();
    // The result counts, for dishes, goods and members, the rows looked at and the rows changed.
    const cy::ShortNameRebuild r = cy::ShortNameRebuild::run(db);
    out() << QStringLiteral("重算简码：菜品 %1 个（改动 %2 个），商品 %3 个（改动 %4 个），会员 %5 个（改动 %6 个）。")
                 .arg(r.dishes.rows)
                 .arg(r.dishes.changed)
                 .arg(r.goods.rows)
                 .arg(r.goods.changed)
                 .arg(r.members.rows)
                 .arg(r.members.changed)
          << "\n";
    return 0;
}

// Checked like copy-to-server, but it only writes database.ini: no connection is made and no data
// is copied.
int cmdUseServer(const cy::AppPaths &paths, const QStringList &rest)
{
    Args a = parse(rest, {}, {QStringLiteral("--host"), QStringLiteral("--port"), QStringLiteral("--name"), QStringLiteral("--user")});
    if (!a.problem.isEmpty())
        return usageError(a.problem);
    cy::DbConfig c;
    c.engine = cy::Engine::Postgres;
    c.host = a.values.value(QStringLiteral("--host"));
    c.name = a.values.value(QStringLiteral("--name"));
    c.user = a.values.value(QStringLiteral("--user"));
    bool ok = true;
    c.port = a.values.value(QStringLiteral("--port"), QStringLiteral("5432")).toInt(&ok);
    if (c.host.isEmpty() || c.name.isEmpty())
        return usageError(QStringLiteral("use-server 需要 --host 和 --name。"));
    if (!ok || c.port <= 0 || c.port > 65535)
        return usageError(QStringLiteral("端口号不正确。"));
    cy::DbConfig::writeServerSettings(paths.serverSettings(), c);
    out() << QStringLiteral("已写入 %1：%2").arg(QDir::toNativeSeparators(paths.serverSettings()), c.describe()) << "\n";
    return 0;
}

// One report's command-line name and its caption for --list.
struct NamedReport
{
    const char *name;
    const char *caption;
};

// Sets the order of --list and which names cmdReport accepts. Which function serves each name is
// decided separately, in cmdReport.
const NamedReport kReports[] = {
    {"sybb", "收银明细报表"},       {"yyhzbb", "营业汇总报表"},   {"tcjl", "营业查询报表：退菜记录"},
    {"zsjl", "营业查询报表：赠送记录"}, {"fwytc", "营业查询报表：服务生提成"}, {"xfflhz", "消费分类汇总：按菜单类别"},
    {"cdhz", "消费分类汇总：按菜单名称"}, {"zhtjbb", "综合统计报表"},     {"jbbb", "交班记录报表"},
    {"xjrjz", "现金日记报表"},       {"yhxjzm", "银行现金账目"},   {"yhjcjl", "银行现金进款出款记录"},
    {"yfkhz", "应付款汇总"},         {"yfkmx", "应付款明细"},     {"gzjl", "挂账记录"},
    {"yfjsjl", "应付款结算记录"},     {"yskjsjl", "应收款结算记录"},
    {"gzbb", "工资报表"},           {"hzbb", "汇总报表"},         {"lrjs", "利润计算"},
    {"rkhz", "入库明细查询"},
    {"ckhz", "出库明细（出库记录查询的出库明细查询）"},
    {"kcbb", "库存报表"},           {"crkhzb", "出入库汇总表"},   {"rklzb", "入库累总查询"},
    {"cklzb", "出库累总查询"},       {"wlzmba", "供货往来账目"},   {"wlzmbb", "供货往来明细（按供货商）"},
    {"pdjl", "仓库盘点记录"},
};

// Quotes a field only when it contains a comma, a quote or a newline, and doubles any quotes
// inside; for example, a"b becomes "a""b" while ab stays ab.
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Writes a report as --xlsx or --pdf ask, or as CSV to standard output.
int writeReport(cy::Database &db, const cy::AppPaths &paths, const cy::ReportTable &t, const QVariantMap &vars, const Args &a)
{
    // The spreadsheet gets the titles, every row, and one footer row when the footer has any
    // value.
    if (a.values.contains(QStringLiteral("--xlsx"))) {
        // The footer's counts and sums as numbers, as the window's export writes them.
        const QVariantList footer = t.footerValues();
        // For example, 10 rows and a footer with a sum give 11 rows, and the callback returns the
        // footer for r == 10.
        const bool anyFooter = std::any_of(footer.begin(), footer.end(), [](const QVariant &v) { return !v.isNull(); });
        cy::spreadsheet::write(a.values.value(QStringLiteral("--xlsx")), QString(), t.titles(), t.rows.size() + (anyFooter ? 1 : 0),
                               [&](qsizetype r) { return r < t.rows.size() ? t.rows.row(r) : footer; });
        return 0;
    }
    if (a.values.contains(QStringLiteral("--pdf"))) {
        // The PDF layout is chosen from the table's data-set name, and the report is stamped with
        // the current time.
        std::unique_ptr<cy::report::Report> r =
            cy::makeReport(db, paths.reports(), cy::reportLayoutName(t.dataSet), t, vars, cy::SystemClock().now());
        QString error;
        // A failed export becomes a UserError carrying the exporter's message, which ends in exit
        // 1.
        if (!cy::report::exportPdf(*r, a.values.value(QStringLiteral("--pdf")), &error))
            throw cy::UserError(error);
        return 0;
    }
    // The rows go from the report's column store into one buffer written out a megabyte at a
    // time: a listing of millions of rows makes no string or list per value.
    out().flush();
    std::string buffer;
    // Reserving 2 MiB gives the 1 MiB flush threshold, plus one more row, room to grow without
    // reallocating.
    buffer.reserve(1 << 21);
    auto flush = [&buffer] {
        std::fwrite(buffer.data(), 1, buffer.size(), stdout);
        buffer.clear();
    };
    // Used for the title row and the footer, which are short lists of strings; the data rows take
    // the cheaper path below.
    auto appendLine = [&buffer](const QStringList &fields) {
        QStringList line;
        for (const QString &f : fields)
            line << csvField(f);
        // toStdString() gives UTF-8, so the CSV is written in UTF-8.
        buffer += line.join(QLatin1Char(',')).toStdString();
        buffer += '\n';
    };
    appendLine(t.titles());
    // A column whose rows were made of another kind than it shows is written as the grid shows it.
    std::vector<bool> stored;
    // Decided once per column: true means the stored kind matches the displayed kind, so the value
    // can be written straight from the store.
    for (int c = 0; c < t.columns.size(); ++c)
        stored.push_back(t.rows.kind(c) == t.columns.at(c).kind);
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
        for (int c = 0; c < t.columns.size(); ++c) {
            if (c > 0)
                buffer += ',';
            if (stored[std::size_t(c)])
                t.rows.appendCsvField(buffer, r, c);
            else
                buffer += csvField(cy::ReportTable::display(t.rows.value(r, c), t.columns.at(c).kind)).toStdString();
        }
        buffer += '\n';
        // Written out once the buffer passes 1 MiB, so memory stays bounded however many rows
        // there are.
        if (buffer.size() >= (1 << 20))
            flush();
    }
    // The footer, when the report has one (a summary of all bills is its own total).
    const QStringList footer = t.footer();
    // A footer made only of empty strings is left out.
    if (std::any_of(footer.begin(), footer.end(), [](const QString &f) { return !f.isEmpty(); }))
        appendLine(footer);
    flush();
    // Flushes stdio before returning, so all of the CSV is out before the process exits.
    std::fflush(stdout);
    return 0;
}

// The finance reports take whole days (--from and --to "yyyy-MM-dd", both included); the cash
// journal one handler's rows (--handler, an operator number), the movements one account's
// (--account). The account list is the accounts as they stand and takes no period.
// The wage report takes one month (--month yyyy-MM) instead of a period.
bool isFinanceReport(const QString &name)
{
    // The six finance reports; financeTable serves each of them.
    static const QStringList names{QStringLiteral("xjrjz"), QStringLiteral("yhxjzm"), QStringLiteral("yhjcjl"),
                                   QStringLiteral("gzbb"),  QStringLiteral("hzbb"),   QStringLiteral("lrjs")};
    return names.contains(name);
}

std::optional<cy::ReportTable> financeTable(cy::Database &db, const QString &name, const Args &a, QVariantMap &vars,
                                            QString &problem)
{
    // gzbb takes a month, yhxjzm takes nothing, and the other four take a period of days.
    const bool wages = name == QLatin1String("gzbb");
    const bool period = name != QLatin1String("yhxjzm") && !wages;
    // Each check that fails overwrites problem, so the last failing check is the one reported; for
    // example, yhxjzm --by x --handler y reports the --handler message.
    for (const char *option : {"--by", "--key"})
        if (a.values.contains(QLatin1String(option)))
            problem = QStringLiteral("报表 %1 不能用 %2。").arg(name, QLatin1String(option));
    if (a.values.contains(QStringLiteral("--handler")) && name != QLatin1String("xjrjz"))
        problem = QStringLiteral("只有报表 xjrjz 能用 --handler。");
    if (a.values.contains(QStringLiteral("--account")) && name != QLatin1String("yhjcjl"))
        problem = QStringLiteral("只有报表 yhjcjl 能用 --account。");
    if (name == QLatin1String("yhxjzm") && (a.values.contains(QStringLiteral("--from")) || a.values.contains(QStringLiteral("--to"))))
        problem = QStringLiteral("报表 yhxjzm 列出账户的现有余额，不带 --from 和 --to。");
    if (a.values.contains(QStringLiteral("--month")) && !wages)
        problem = QStringLiteral("只有报表 gzbb 能用 --month。");
    if (wages && (a.values.contains(QStringLiteral("--from")) || a.values.contains(QStringLiteral("--to"))))
        problem = QStringLiteral("报表 gzbb 按工资年月查询：用 --month yyyy-MM，不带 --from 和 --to。");
    if (!problem.isEmpty())
        return std::nullopt;
    cy::SystemClock clock;
    if (wages) {
        // "-01" is appended so that a yyyy-MM value parses as the first day of its month; a
        // missing or malformed --month gives an invalid date.
        const QDate month = QDate::fromString(a.values.value(QStringLiteral("--month")) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        if (!month.isValid()) {
            problem = QStringLiteral("报表 gzbb 需要 --month，形式为 \"yyyy-MM\"。");
            return std::nullopt;
        }
        return cy::wageReport(cy::WageService::unattended(db, clock).list(month));
    }
    // yhxjzm lists the account balances as they stand now, without a period or report variables.
    if (!period)
        return cy::accountsReport(cy::BankAccountService::unattended(db, clock).accounts());
    const QString format = QStringLiteral("yyyy-MM-dd");
    const QDate from = QDate::fromString(a.values.value(QStringLiteral("--from")), format);
    const QDate to = QDate::fromString(a.values.value(QStringLiteral("--to")), format);
    if (!from.isValid() || !to.isValid()) {
        problem = QStringLiteral("报表 %1 的 --from 和 --to 应是 \"yyyy-MM-dd\" 形式的日期。").arg(name);
        return std::nullopt;
    }
    // Equal dates are allowed and give a single day.
    if (from > to) {
        problem = QStringLiteral("--from 的日期晚于 --to 的日期。");
        return std::nullopt;
    }
    const cy::DayPeriod days{from, to};
    // The dates go to the report as QDate values; hzbb then replaces these variables with its own.
    vars.insert(QStringLiteral("qssj"), from);
    vars.insert(QStringLiteral("jzsj"), to);
    if (name == QLatin1String("hzbb")) {
        const cy::FinanceSummary summary = cy::FinanceSummaryService::unattended(db, clock).summary(days);
        // The assignment replaces the whole map, so qssj and jzsj survive only if summaryVariables
        // includes them.
        vars = cy::summaryVariables(summary);
        return cy::summaryReport(summary);
    }
    if (name == QLatin1String("lrjs"))
        return cy::profitReport(cy::FinanceSummaryService::unattended(db, clock).profit(days));
    if (name == QLatin1String("xjrjz")) {
        // Distinguishes an absent --handler (nullopt) from one that was given, even with an empty
        // value.
        const std::optional<QString> handler =
            a.values.contains(QStringLiteral("--handler")) ? std::optional<QString>(a.values.value(QStringLiteral("--handler")))
                                                           : std::nullopt;
        return cy::journalReport(cy::CashJournalService::unattended(db).journal(days, handler));
    }
    // Only yhjcjl reaches this point; with no --account, the account name passed is empty.
    return cy::movementsReport(
        cy::BankAccountService::unattended(db, clock).movements(a.values.value(QStringLiteral("--account")), days));
}

// The lists of the page "应收应付": what is owed now (no period), and the settlement records of
// whole days. --supplier names a supplier (yfkmx by name, as 按供货商; yfjsjl by number, the key of
// its records); --customer a credit customer. They are written as CSV or .xlsx only.
bool isSettlementReport(const QString &name)
{
    for (const char *n : {"yfkhz", "yfkmx", "gzjl", "yfjsjl", "yskjsjl"})
        if (name == QLatin1String(n))
            return true;
    return false;
}

std::optional<cy::ReportTable> settlementTable(cy::Database &db, const QString &name, const Args &a, QString &problem)
{
    // Only the two settlement-record reports take a period.
    const bool records = name == QLatin1String("yfjsjl") || name == QLatin1String("yskjsjl");
    const bool supplier = a.values.contains(QStringLiteral("--supplier"));
    const bool customer = a.values.contains(QStringLiteral("--customer"));
    // --pdf is among the refused options, so these reports can only be written as CSV or .xlsx.
    for (const char *option : {"--by", "--key", "--handler", "--account", "--pdf", "--month", "--category", "--warehouse", "--brand",
                               "--keeper", "--name", "--goods", "--department", "--receiver"})
        if (a.values.contains(QLatin1String(option)))
            problem = QStringLiteral("报表 %1 不能用 %2。").arg(name, QLatin1String(option));
    if (supplier && name != QLatin1String("yfkmx") && name != QLatin1String("yfjsjl"))
        problem = QStringLiteral("只有报表 yfkmx 和 yfjsjl 能用 --supplier。");
    if (customer && name != QLatin1String("gzjl") && name != QLatin1String("yskjsjl"))
        problem = QStringLiteral("只有报表 gzjl 和 yskjsjl 能用 --customer。");
    // yfjsjl always needs a supplier number.
    if (name == QLatin1String("yfjsjl") && !supplier)
        problem = QStringLiteral("报表 yfjsjl 需要 --supplier <供货商编号>。");
    if (!records && (a.values.contains(QStringLiteral("--from")) || a.values.contains(QStringLiteral("--to"))))
        problem = QStringLiteral("报表 %1 列出现在的欠款，不带 --from 和 --to。").arg(name);
    if (!problem.isEmpty())
        return std::nullopt;
    cy::SystemClock clock;
    // The supplier if one was given, otherwise the customer, or an empty string when neither is
    // given.
    const QString party = a.values.value(supplier ? QStringLiteral("--supplier") : QStringLiteral("--customer"));
    if (name == QLatin1String("yfkhz"))
        return cy::payableTotalsReport(cy::PayablesService::unattended(db, clock).totals());
    if (name == QLatin1String("yfkmx"))
        return cy::payableItemsReport(
            cy::PayablesService::unattended(db, clock).items(supplier ? std::optional<QString>(party) : std::nullopt), supplier);
    if (name == QLatin1String("gzjl"))
        return cy::creditsReport(cy::ReceivablesService::unattended(db, clock)
                                     .credits(customer ? cy::CreditCondition::CustomerName : cy::CreditCondition::All, party));
    const QString format = QStringLiteral("yyyy-MM-dd");
    const QDate from = QDate::fromString(a.values.value(QStringLiteral("--from")), format);
    const QDate to = QDate::fromString(a.values.value(QStringLiteral("--to")), format);
    if (!from.isValid() || !to.isValid()) {
        problem = QStringLiteral("报表 %1 的 --from 和 --to 应是 \"yyyy-MM-dd\" 形式的日期。").arg(name);
        return std::nullopt;
    }
    if (from > to) {
        problem = QStringLiteral("--from 的日期晚于 --to 的日期。");
        return std::nullopt;
    }
    if (name == QLatin1String("yfjsjl"))
        return cy::settlementRecordsReport(cy::PayablesService::unattended(db, clock).records(party, {from, to}), cy::DueKind::Payables);
    // The receivable records cover every customer; --customer keeps one.
    QList<cy::SettlementRecord> rows = cy::ReceivablesService::unattended(db, clock).records(QString(), {from, to});
    if (customer)
        rows.removeIf([&](const cy::SettlementRecord &r) { return r.party != party; });
    return cy::settlementRecordsReport(rows, cy::DueKind::Receivables);
}

// The stock, the warehouse summaries and the stock-take records: the stock now (kcbb, one
// warehouse with --warehouse), the summaries of whole days (crkhzb, rklzb, cklzb, wlzmbb of the
// supplier --supplier), the supplier accounts of all time (wlzmba; a period given is printed), the
// stock-take records of one number (--key) or --by pending|shortages|surpluses (pdjl).
bool isWarehouseReport(const QString &name)
{
    for (const char *n : {"kcbb", "crkhzb", "rklzb", "cklzb", "wlzmba", "wlzmbb", "pdjl"})
        if (name == QLatin1String(n))
            return true;
    return false;
}

std::optional<cy::ReportTable> warehouseTable(cy::Database &db, const QString &name, const Args &a, QVariantMap &vars, QString &problem)
{
    // The options each report may take. --xlsx and --pdf are allowed for all of them and are
    // skipped in the check below.
    const QHash<QString, QStringList> allowed{
        {QStringLiteral("kcbb"), {QStringLiteral("--warehouse")}},
        {QStringLiteral("crkhzb"), {QStringLiteral("--from"), QStringLiteral("--to")}},
        {QStringLiteral("rklzb"), {QStringLiteral("--from"), QStringLiteral("--to")}},
        {QStringLiteral("cklzb"), {QStringLiteral("--from"), QStringLiteral("--to")}},
        {QStringLiteral("wlzmba"), {QStringLiteral("--from"), QStringLiteral("--to")}},
        {QStringLiteral("wlzmbb"), {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--supplier")}},
        {QStringLiteral("pdjl"), {QStringLiteral("--by"), QStringLiteral("--key")}}};
    // Every value option that was given is checked; as in financeTable, the last refused option
    // sets the message.
    for (auto it = a.values.cbegin(); it != a.values.cend(); ++it)
        if (it.key() != QLatin1String("--xlsx") && it.key() != QLatin1String("--pdf") && !allowed.value(name).contains(it.key()))
            problem = QStringLiteral("报表 %1 不能用 %2。").arg(name, it.key());
    if (!problem.isEmpty())
        return std::nullopt;
    cy::SystemClock clock;
    if (name == QLatin1String("kcbb")) {
        cy::StockQueryService q = cy::StockQueryService::unattended(db);
        // With --warehouse, only that warehouse's stock is listed; without it, the totals over all
        // warehouses.
        return a.values.contains(QStringLiteral("--warehouse")) ? q.inWarehouse(a.values.value(QStringLiteral("--warehouse"))) : q.totals();
    }
    if (name == QLatin1String("pdjl")) {
        const QString by = a.values.value(QStringLiteral("--by"));
        const bool number = a.values.contains(QStringLiteral("--key"));
        const QHash<QString, cy::StockTakeRecords> kinds{{QStringLiteral("pending"), cy::StockTakeRecords::Pending},
                                                          {QStringLiteral("shortages"), cy::StockTakeRecords::Shortages},
                                                          {QStringLiteral("surpluses"), cy::StockTakeRecords::Surpluses}};
        // Exactly one of --key and --by must be given. Both, or neither, fails, and a --by word
        // that is not one of the three kinds fails too; for example, --by shortages alone passes.
        if (number == !by.isEmpty() || (!number && !kinds.contains(by))) {
            problem = QStringLiteral("报表 pdjl 需要 --key <盘点单号> 或 --by pending|shortages|surpluses（二选一）。");
            return std::nullopt;
        }
        // With --key the kind is Number; otherwise --key is empty and the kind comes from --by.
        return cy::StockTakeService::unattended(db, clock)
            .records(number ? cy::StockTakeRecords::Number : kinds.value(by), a.values.value(QStringLiteral("--key")));
    }
    const bool hasPeriod = a.values.contains(QStringLiteral("--from")) || a.values.contains(QStringLiteral("--to"));
    const QString format = QStringLiteral("yyyy-MM-dd");
    const QDate from = QDate::fromString(a.values.value(QStringLiteral("--from")), format);
    const QDate to = QDate::fromString(a.values.value(QStringLiteral("--to")), format);
    // Only wlzmba may leave out the period. Once either date is given, both must be valid, for
    // wlzmba as well.
    if ((hasPeriod || name != QLatin1String("wlzmba")) && (!from.isValid() || !to.isValid())) {
        problem = QStringLiteral("报表 %1 的 --from 和 --to 应是 \"yyyy-MM-dd\" 形式的日期。").arg(name);
        return std::nullopt;
    }
    if (from > to) {
        problem = QStringLiteral("--from 的日期晚于 --to 的日期。");
        return std::nullopt;
    }
    // The dates are set as variables only when given, so wlzmba without a period prints no dates.
    if (from.isValid()) {
        vars.insert(QStringLiteral("qssj"), from);
        vars.insert(QStringLiteral("jzsj"), to);
    }
    const cy::DayPeriod days{from, to};
    const cy::WarehouseSummaryService w = cy::WarehouseSummaryService::unattended(db);
    if (name == QLatin1String("crkhzb"))
        return w.flows(days);
    if (name == QLatin1String("rklzb"))
        return w.received(days);
    if (name == QLatin1String("cklzb"))
        return w.issued(days);
    if (name == QLatin1String("wlzmba"))
        return w.accounts();
    // Only wlzmbb reaches this point, and it needs a supplier number.
    if (!a.values.contains(QStringLiteral("--supplier"))) {
        problem = QStringLiteral("报表 wlzmbb 需要 --supplier <供货商编号>。");
        return std::nullopt;
    }
    return w.supplierDetail(days, a.values.value(QStringLiteral("--supplier")));
}

// The stock-in lines of whole days (--from and --to "yyyy-MM-dd", both included) under the
// conditions of the record window's second tab.
int stockInReport(const cy::AppPaths &paths, const Args &a)
{
    // Options that rkhz never takes are refused here. cmdReport has already refused --department
    // and --receiver, so --supplier and --handler pass on as conditions.
    for (const char *option : {"--by", "--key", "--account", "--customer", "--month"})
        if (a.values.contains(QLatin1String(option)))
            return usageError(QStringLiteral("报表 rkhz 不能用 %1。").arg(QLatin1String(option)));
    const QString format = QStringLiteral("yyyy-MM-dd");
    const QDate from = QDate::fromString(a.values.value(QStringLiteral("--from")), format);
    const QDate to = QDate::fromString(a.values.value(QStringLiteral("--to")), format);
    if (!from.isValid() || !to.isValid())
        return usageError(QStringLiteral("报表 rkhz 的 --from 和 --to 应是 \"yyyy-MM-dd\" 形式的日期。"));
    if (from > to)
        return usageError(QStringLiteral("--from 的日期晚于 --to 的日期。"));
    // Tells an option that was not given (nullopt) from one given with any value, even an empty
    // one.
    const auto option = [&](const char *name) -> std::optional<QString> {
        const QString key = QLatin1String(name);
        return a.values.contains(key) ? std::optional<QString>(a.values.value(key)) : std::nullopt;
    };
    // Each condition is either nullopt or the text given, in StockInConditions order; the service
    // then applies them.
    const cy::StockInConditions c{option("--category"), option("--warehouse"), option("--brand"), option("--supplier"),
                                  option("--handler"),  option("--keeper"),    option("--name"),  option("--goods")};
    cy::Database db(cy::DbConfig::forProgramFolder(paths));
    db.open();
    cy::SystemClock clock;
    const cy::ReportTable t = cy::StockInService::unattended(db, clock).details({from, to}, c);
    // No report variables are passed for rkhz.
    return writeReport(db, paths, t, {}, a);
}

// The stock-out detail list (ckhz) takes whole days and the record window's conditions, each an
// option: --category (a category ID), --warehouse (a warehouse number), --brand, --department,
// --receiver (names), --keeper (an operator number), --name and --goods (contained).
std::optional<cy::ReportTable> stockOutTable(cy::Database &db, const Args &a, QString &problem)
{
    for (const char *option : {"--by", "--key", "--handler", "--account", "--supplier", "--customer", "--month"})
        if (a.values.contains(QLatin1String(option)))
            problem = QStringLiteral("报表 ckhz 不能用 %1。").arg(QLatin1String(option));
    const QString format = QStringLiteral("yyyy-MM-dd");
    const QDate from = QDate::fromString(a.values.value(QStringLiteral("--from")), format);
    const QDate to = QDate::fromString(a.values.value(QStringLiteral("--to")), format);
    // Only the first failing check sets problem: an option refusal, otherwise a bad date,
    // otherwise a reversed period.
    if (problem.isEmpty() && (!from.isValid() || !to.isValid()))
        problem = QStringLiteral("报表 ckhz 的 --from 和 --to 应是 \"yyyy-MM-dd\" 形式的日期。");
    else if (problem.isEmpty() && from > to)
        problem = QStringLiteral("--from 的日期晚于 --to 的日期。");
    if (!problem.isEmpty())
        return std::nullopt;
    const auto option = [&](const char *name) -> std::optional<QString> {
        if (!a.values.contains(QLatin1String(name)))
            return std::nullopt;
        return a.values.value(QLatin1String(name));
    };
    const cy::StockOutConditions c{option("--category"), option("--brand"),  option("--warehouse"), option("--receiver"),
                                   option("--department"), option("--keeper"), option("--name"),      option("--goods")};
    cy::SystemClock clock;
    return cy::StockOutService::unattended(db, clock).details({from, to}, c);
}

int cmdReport(const cy::AppPaths &paths, const QStringList &rest)
{
    // --list must be the only argument.
    if (!rest.isEmpty() && rest.first() == QLatin1String("--list")) {
        if (rest.size() > 1)
            return usageError(QStringLiteral("多余的参数：%1（report --list 不带其他参数）。").arg(rest.mid(1).join(QLatin1Char(' '))));
        for (const NamedReport &r : kReports)
            out() << QString::fromLatin1(r.name) << "\t" << QString::fromUtf8(r.caption) << "\n";
        return 0;
    }
    // The report name must come first, before any option.
    if (rest.isEmpty() || rest.first().startsWith(QLatin1String("--")))
        return usageError(QStringLiteral("report 需要报表名称（cygl report --list 列出名称）。"));
    const QString name = rest.first();
    bool known = false;
    // The name must appear in kReports; unknown names are refused before any options are parsed.
    for (const NamedReport &r : kReports)
        known = known || name == QLatin1String(r.name);
    if (!known)
        return usageError(QStringLiteral("没有这个报表：%1（cygl report --list 列出名称）。").arg(name));
    // Every report option is accepted at this stage; each report's handler then refuses the ones
    // it does not take.
    Args a = parse(rest.mid(1), {},
                   {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--xlsx"), QStringLiteral("--pdf"),
                    QStringLiteral("--by"), QStringLiteral("--key"), QStringLiteral("--handler"), QStringLiteral("--account"),
                    QStringLiteral("--supplier"), QStringLiteral("--customer"), QStringLiteral("--month"),
                    QStringLiteral("--category"), QStringLiteral("--warehouse"), QStringLiteral("--brand"),
                    QStringLiteral("--keeper"), QStringLiteral("--name"), QStringLiteral("--goods"),
                    QStringLiteral("--department"), QStringLiteral("--receiver")});
    if (!a.problem.isEmpty())
        return usageError(a.problem);
    // A report can go to only one file type.
    if (a.values.contains(QStringLiteral("--xlsx")) && a.values.contains(QStringLiteral("--pdf")))
        return usageError(QStringLiteral("--xlsx 和 --pdf 只能选一个。"));
    // These two are refused here; stockInReport refuses the others that rkhz does not take.
    if (name == QLatin1String("rkhz")) {
        for (const char *option : {"--department", "--receiver"})
            if (a.values.contains(QLatin1String(option)))
                return usageError(QStringLiteral("报表 rkhz 不能用 %1。").arg(QLatin1String(option)));
        return stockInReport(paths, a);
    }
    if (name == QLatin1String("ckhz")) {
        cy::Database db(cy::DbConfig::forProgramFolder(paths));
        db.open();
        QString problem;
        const std::optional<cy::ReportTable> t = stockOutTable(db, a, problem);
        if (!t)
            return usageError(problem);
        return writeReport(db, paths, *t, {}, a);
    }
    if (isWarehouseReport(name)) {
        cy::Database db(cy::DbConfig::forProgramFolder(paths));
        db.open();
        QVariantMap vars;
        QString problem;
        const std::optional<cy::ReportTable> t = warehouseTable(db, name, a, vars, problem);
        if (!t)
            return usageError(problem);
        return writeReport(db, paths, *t, vars, a);
    }
    if (isSettlementReport(name)) {
        cy::Database db(cy::DbConfig::forProgramFolder(paths));
        db.open();
        QString problem;
        const std::optional<cy::ReportTable> t = settlementTable(db, name, a, problem);
        if (!t)
            return usageError(problem);
        return writeReport(db, paths, *t, {}, a);
    }
    // Reports past the warehouse and settlement groups never take a supplier or a customer.
    if (a.values.contains(QStringLiteral("--supplier")) || a.values.contains(QStringLiteral("--customer")))
        return usageError(QStringLiteral("报表 %1 不能用 --supplier 或 --customer。").arg(name));
    // The warehouse reports' conditions.
    for (const char *option : {"--category", "--warehouse", "--brand", "--keeper", "--name", "--goods", "--department", "--receiver"})
        if (a.values.contains(QLatin1String(option)))
            return usageError(QStringLiteral("只有报表 rkhz 和 ckhz 能用 %1。").arg(QLatin1String(option)));
    // Finance reports check their own remaining options; the code below serves only the sales
    // reports.
    if (isFinanceReport(name)) {
        cy::Database db(cy::DbConfig::forProgramFolder(paths));
        db.open();
        QVariantMap vars;
        QString problem;
        const std::optional<cy::ReportTable> t = financeTable(db, name, a, vars, problem);
        if (!t)
            return usageError(problem);
        return writeReport(db, paths, *t, vars, a);
    }
    if (a.values.contains(QStringLiteral("--handler")) || a.values.contains(QStringLiteral("--account")) ||
        a.values.contains(QStringLiteral("--month")))
        return usageError(QStringLiteral("报表 %1 不能用 --handler、--account 或 --month。").arg(name));
    // The grouping or condition, as the window's choices.
    const bool lineReport = name == QLatin1String("tcjl") || name == QLatin1String("zsjl") || name == QLatin1String("fwytc");
    // The value of --by; it stays empty when the option is not given.
    const QString by = a.values.value(QStringLiteral("--by"));
    const bool hasKey = a.values.contains(QStringLiteral("--key"));
    const QString key = a.values.value(QStringLiteral("--key"));
    cy::SummaryGrouping grouping = cy::SummaryGrouping::All;
    cy::LineCondition condition = cy::LineCondition::All;
    // yyhzbb takes a grouping, and tcjl, zsjl and fwytc take a condition; any other --by word, or
    // --by on another report, is refused.
    if (!by.isEmpty()) {
        const QHash<QString, cy::SummaryGrouping> groupings{{QStringLiteral("table"), cy::SummaryGrouping::Table},
                                                             {QStringLiteral("cashier"), cy::SummaryGrouping::Cashier},
                                                             {QStringLiteral("waiter"), cy::SummaryGrouping::Waiter}};
        const QHash<QString, cy::LineCondition> conditions{{QStringLiteral("table"), cy::LineCondition::Table},
                                                            {QStringLiteral("customer"), cy::LineCondition::Customer},
                                                            {QStringLiteral("cashier"), cy::LineCondition::Cashier},
                                                            {QStringLiteral("waiter"), cy::LineCondition::Waiter}};
        if (name == QLatin1String("yyhzbb") && groupings.contains(by))
            grouping = groupings.value(by);
        else if (lineReport && conditions.contains(by))
            condition = conditions.value(by);
        else
            return usageError(QStringLiteral("报表 %1 不能用 --by %2。").arg(name, by));
    }
    // --key is allowed only with a line report that has a --by condition, or on cdhz. For example,
    // tcjl --key 5 is refused, while tcjl --by table --key 5 passes.
    if (hasKey && !(lineReport && condition != cy::LineCondition::All) && name != QLatin1String("cdhz"))
        return usageError(QStringLiteral("报表 %1 的 --key 要与 --by 一起用（cdhz 除外）。").arg(name));
    // The sales reports take minutes, "yyyy-MM-dd HH:mm", unlike the date-only reports.
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    const QDateTime from = QDateTime::fromString(a.values.value(QStringLiteral("--from")), format);
    const QDateTime to = QDateTime::fromString(a.values.value(QStringLiteral("--to")), format);
    if (!from.isValid() || !to.isValid())
        return usageError(QStringLiteral("--from 和 --to 应是 \"yyyy-MM-dd HH:mm\" 形式的时间。"));
    if (from > to)
        return usageError(QStringLiteral("--from 的时间晚于 --to 的时间。"));

    cy::Database db(cy::DbConfig::forProgramFolder(paths));
    db.open();
    // A line on standard error when the report takes longer than a second.
    std::atomic<bool> done{false};
    // Checks every 100 ms, up to ten times, whether the report is done, so the notice appears only
    // after about a second and never for a quick report.
    std::thread progress([&done] {
        for (int i = 0; i < 10 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) {
            err() << QStringLiteral("正在查询报表……") << Qt::endl;
        }
    });
    // Its destructor sets done and joins the thread. It is declared after done and progress, so it
    // runs first on every return or exception, and the thread never outlives the variables it
    // uses.
    struct Join
    {
        std::atomic<bool> &done;
        std::thread &t;
        ~Join()
        {
            done = true;
            t.join();
        }
    } join{done, progress};

    const cy::ReportService s = cy::ReportService::unattended(db);
    const cy::ReportPeriod p{from, to};
    cy::ReportTable t;
    // The only kReports name that matches none of these branches and is left for the final else is
    // jbbb.
    if (name == QLatin1String("sybb"))
        t = s.bills(p, QString(), cy::PaymentKind::All);
    else if (name == QLatin1String("yyhzbb"))
        t = s.salesSummary(p, cy::PaymentKind::All, grouping);
    else if (name == QLatin1String("tcjl"))
        t = s.lines(p, cy::LineItem::Returns, condition, key);
    else if (name == QLatin1String("zsjl"))
        t = s.lines(p, cy::LineItem::Gifts, condition, key);
    else if (name == QLatin1String("fwytc"))
        t = s.lines(p, cy::LineItem::Commissions, condition, key);
    else if (name == QLatin1String("xfflhz"))
        t = s.byCategory(p, QString());
    else if (name == QLatin1String("cdhz"))
        t = s.byDish(p, hasKey ? std::optional<QString>(key) : std::nullopt);
    else if (name == QLatin1String("zhtjbb"))
        t = s.compositeStatistics(p);
    else
        t = s.shiftRecords(p);

    QVariantMap vars;
    // For the tjph data set, the dates go in as quoted date text; every other data set gets the
    // full date-times.
    if (t.dataSet == QLatin1String("tjph")) {
        vars.insert(QStringLiteral("qssj"), QStringLiteral("'%1'").arg(from.date().toString(QStringLiteral("yyyy-MM-dd"))));
        vars.insert(QStringLiteral("jzsj"), QStringLiteral("'%1'").arg(to.date().toString(QStringLiteral("yyyy-MM-dd"))));
    } else {
        vars.insert(QStringLiteral("qssj"), from);
        vars.insert(QStringLiteral("jzsj"), to);
    }
    // The jzjl data set also gets the syy variable.
    if (t.dataSet == QLatin1String("jzjl"))
        vars.insert(QStringLiteral("syy"), QStringLiteral("'所有'"));
    return writeReport(db, paths, t, vars, a);
}

int cmdUseFile(const cy::AppPaths &paths)
{
    // A missing database.ini is not an error; only a failed removal of an existing one is.
    if (QFileInfo::exists(paths.serverSettings()) && !QFile::remove(paths.serverSettings()))
        throw cy::UserError(QStringLiteral("无法删除 %1").arg(QDir::toNativeSeparators(paths.serverSettings())));
    out() << QStringLiteral("改用数据库文件：%1").arg(QDir::toNativeSeparators(paths.database())) << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // A PDF report draws text and needs the GUI library; no screen is needed for that.
    bool pdf = false;
    // Looks for --pdf in the raw arguments, because the application type must be chosen before the
    // application object exists.
    for (int i = 1; i < argc; ++i)
        pdf = pdf || QByteArray(argv[i]) == "--pdf";
    // A QT_QPA_PLATFORM that is already set is left as it is.
    if (pdf && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only PDF output needs QGuiApplication; every other command runs with QCoreApplication.
    std::unique_ptr<QCoreApplication> app = pdf ? std::make_unique<QGuiApplication>(argc, argv)
                                                : std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")
        || args[0] == QLatin1String("help")) {
        out() << QString::fromUtf8(kHelp);
        // Running with no arguments prints help and exits 2; an explicit help request exits 0.
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    const cy::AppPaths paths = cy::AppPaths::fromApplication();
    try {
        // These commands parse their own options, so they are dispatched before the no-options
        // check below.
        if (command == QLatin1String("init"))
            return cmdInit(paths, args);
        if (command == QLatin1String("backup"))
            return cmdBackup(paths, args);
        if (command == QLatin1String("restore"))
            return cmdRestore(paths, args);
        if (command == QLatin1String("copy-to-server"))
            return cmdCopyToServer(paths, args);
        if (command == QLatin1String("copy-to-file"))
            return cmdCopyToFile(paths, args);
        if (command == QLatin1String("report"))
            return cmdReport(paths, args);
        if (command == QLatin1String("shortnames"))
            return cmdShortNames(paths, args);
        if (command == QLatin1String("check"))
            return cmdCheck(paths, args);
        // The remaining commands take no options, apart from use-server.
        if (!args.isEmpty() && command != QLatin1String("use-server"))
            return usageError(QStringLiteral("命令 %1 不带选项。").arg(command));
        if (command == QLatin1String("pristine"))
            return cmdPristine(paths);
        if (command == QLatin1String("info"))
            return cmdInfo(paths);
        if (command == QLatin1String("compact"))
            return cmdCompact(paths);
        if (command == QLatin1String("upgrade"))
            return cmdUpgrade(paths);
        if (command == QLatin1String("use-server"))
            return cmdUseServer(paths, args);
        if (command == QLatin1String("use-file"))
            return cmdUseFile(paths);
        return usageError(QStringLiteral("不认识的命令：%1").arg(command));
    } catch (const cy::UserError &e) {
        err() << e.text() << "\n";
        return 1;
    } catch (const cy::DbError &e) {
        err() << e.text() << "\n";
        return 1;
    } catch (const std::exception &e) {
        err() << QString::fromLocal8Bit(e.what()) << "\n";
        return 1;
    }
}
