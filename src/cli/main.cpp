// cygl: the administration command of the program folder it lives in.

#include "office/databasesetup.h"

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/integritycheck.h"
#include "core/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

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
                    前台收银员 "002"（口令 123）和几位会员。
        --force     工作数据库已经存在时，将其删除后重建（原有数据全部丢失）。
        --password  操作员 "001" 的初始口令，默认 947。

  pristine
      只写出原始数据库 firstdata/cygl.asp（构建程序时自动运行；不动工作数据库）。

  info
      显示工作数据库的位置、数据库版本和各主要表的记录数。

  check
      读取整个数据库，逐行列出违反营业规则的数据：餐台状态与开台记录不符、
      未开台的餐台上有点菜记录、关联餐台的主台没有开台、结账单金额与明细不符
      或没有明细、会员储值余额为负数、重复的编号和单号。全部正常时退出码为 0，
      有问题时为 1。不修改任何数据。

  upgrade
      把较旧版本的工作数据库升级到本程序的版本（只增加表、列和索引，不删除数据）。

  use-server --host <主机> [--port <端口>] --name <数据库名> [--user <用户名>]
      让本程序文件夹的所有程序改用 PostgreSQL 服务器上的数据库，写入 database.ini。
      口令不写入任何文件：由 PostgreSQL 自己的口令文件（~/.pgpass 或 PGPASSFILE）
      或环境变量 PGPASSWORD 提供。

  use-file
      删除 database.ini，改回使用 data/cygl.asp 文件。

  --help, help
      显示本说明。
)";

int usageError(const QString &text)
{
    err() << text << "\n" << QStringLiteral("运行 cygl --help 查看用法。") << "\n";
    return 2;
}

// Reads "--name value" pairs and lone flags from the arguments after the command.
struct Args
{
    QStringList flags;
    QHash<QString, QString> values;
    QString problem;
};

Args parse(const QStringList &args, const QStringList &flagNames, const QStringList &valueNames)
{
    Args a;
    for (int i = 0; i < args.size(); ++i) {
        const QString &s = args[i];
        if (flagNames.contains(s)) {
            a.flags << s;
        } else if (valueNames.contains(s)) {
            if (i + 1 >= args.size()) {
                a.problem = QStringLiteral("选项 %1 后面缺少值。").arg(s);
                return a;
            }
            a.values.insert(s, args[++i]);
        } else {
            a.problem = QStringLiteral("不认识的选项：%1").arg(s);
            return a;
        }
    }
    return a;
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
    cy::DatabaseSetup::Result r = cy::DatabaseSetup::initProgramFolder(paths, o, clock);
    out() << QStringLiteral("已写出原始数据库：%1").arg(QDir::toNativeSeparators(r.pristine)) << "\n";
    out() << QStringLiteral("已建立工作数据库：%1").arg(r.working) << (o.demo ? QStringLiteral("（含示范餐厅）") : QString())
          << "\n";
    out() << QStringLiteral("操作员编号 001，初始口令%1。")
                 .arg(a.values.contains(QStringLiteral("--password")) ? QStringLiteral("为所设口令") : QStringLiteral(" 947"))
          << "\n";
    return 0;
}

int cmdPristine(const cy::AppPaths &paths)
{
    if (!QDir().mkpath(paths.firstData()))
        throw cy::UserError(QStringLiteral("无法建立文件夹：%1").arg(QDir::toNativeSeparators(paths.firstData())));
    cy::DatabaseSetup::writePristineFile(paths.pristineDatabase(), cy::DatabaseSetup::defaultAdminPassword());
    out() << QStringLiteral("已写出原始数据库：%1").arg(QDir::toNativeSeparators(paths.pristineDatabase())) << "\n";
    return 0;
}

int cmdInfo(const cy::AppPaths &paths)
{
    cy::Database db(cy::DbConfig::forProgramFolder(paths));
    db.open();
    out() << QStringLiteral("数据库：%1").arg(db.config().describe()) << "\n";
    out() << QStringLiteral("数据库版本：%1").arg(cy::schema::storedVersion(db)) << "\n";
    const QList<std::pair<const char *, const char *>> counts = {
        {"ctdw", "餐台"}, {"fwlx", "房间类型"}, {"cdxm", "菜品"}, {"yhb", "操作员"}, {"hyzl", "会员"},
        {"ktjl", "开台记录"}, {"dcqrjl", "点菜记录"}, {"jzjl", "结账记录"}};
    for (const auto &[table, caption] : counts) {
        qint64 n = cy::Rows::toInt64(db.scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))));
        out() << QStringLiteral("  %1（%2）：%3").arg(QString::fromUtf8(caption), QString::fromLatin1(table)).arg(n) << "\n";
    }
    return 0;
}

int cmdCheck(const cy::AppPaths &paths)
{
    cy::Database db(cy::DbConfig::forProgramFolder(paths));
    db.open();
    const QStringList findings = cy::IntegrityCheck::run(db);
    for (const QString &f : findings)
        out() << f << "\n";
    if (findings.isEmpty()) {
        out() << QStringLiteral("检查完毕，没有发现问题：%1").arg(db.config().describe()) << "\n";
        return 0;
    }
    out() << QStringLiteral("检查完毕，发现 %1 个问题。").arg(findings.size()) << "\n";
    return 1;
}

int cmdUpgrade(const cy::AppPaths &paths)
{
    // Opening checks that the database is ours and upgrades it when it is older.
    cy::Database db(cy::DbConfig::forProgramFolder(paths));
    db.open();
    out() << QStringLiteral("数据库版本：%1 → %2").arg(db.versionFound()).arg(cy::schema::Version) << "\n";
    // Rows that already repeat a value keep an index from becoming unique; the manager is told
    // which, rather than the upgrade failing half way or dropping rows.
    const QStringList heldBack = cy::schema::uniqueIndexesHeldBack(db);
    for (const QString &line : heldBack)
        out() << line << "\n";
    return heldBack.isEmpty() ? 0 : 1;
}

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

int cmdUseFile(const cy::AppPaths &paths)
{
    if (QFileInfo::exists(paths.serverSettings()) && !QFile::remove(paths.serverSettings()))
        throw cy::UserError(QStringLiteral("无法删除 %1").arg(QDir::toNativeSeparators(paths.serverSettings())));
    out() << QStringLiteral("改用数据库文件：%1").arg(QDir::toNativeSeparators(paths.database())) << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")
        || args[0] == QLatin1String("help")) {
        out() << QString::fromUtf8(kHelp);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    const cy::AppPaths paths = cy::AppPaths::fromApplication();
    try {
        if (command == QLatin1String("init"))
            return cmdInit(paths, args);
        if (!args.isEmpty() && command != QLatin1String("use-server"))
            return usageError(QStringLiteral("命令 %1 不带选项。").arg(command));
        if (command == QLatin1String("pristine"))
            return cmdPristine(paths);
        if (command == QLatin1String("info"))
            return cmdInfo(paths);
        if (command == QLatin1String("check"))
            return cmdCheck(paths);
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
