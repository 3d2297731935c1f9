// Operators, passwords, rights and switches: only hashes are stored, every comparison verifies
// in code, and a missing right or switch row means no.

#include "fixtures/settings.h"
#include "fixtures/testmain.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/operatorservice.h"
#include "core/password.h"
#include "core/rightsstore.h"
#include "core/switches.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;
using cy::test::Seed;
using cy::test::TestDb;

namespace {

void addOperator(Database &db, const QString &bh, const QString &name, const QString &stored, bool usable = true)
{
    // The zs value of 50 is the one loginByNameSetsTheMark later reads back as giftCap, and the
    // usable flag goes into czyzt, so passing false adds a stopped operator.
    db.exec(QStringLiteral("insert into yhb (BH, czyxm, czymm, czyzt, mlsx, dzdx, zssx) values (:bh, :xm, :mm, :zt, 0, 0, :zs)"),
            {{"bh", bh}, {"xm", name}, {"mm", stored}, {"zt", usable}, {"zs", QVariant::fromValue(Decimal(50))}});
}

} // namespace

class TestOperators : public QObject
{
    Q_OBJECT

private slots:
    void hashesAreSaltedAndVerified()
    {
        const QString a = password::hash(QStringLiteral("947"));
        const QString b = password::hash(QStringLiteral("947"));
        // Two hashes of the same text must differ, so a stored hash can only be checked through
        // password::verify and never by comparing strings.
        QVERIFY(a != b); // salted
        // The stored text never holds the password itself. (A short one like "947" may turn up in
        // the random salt's letters by chance, so a password that cannot is used.)
        QVERIFY(!password::hash(QStringLiteral("口令secret947")).contains(QStringLiteral("secret947")));
        QVERIFY(a.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(password::verify(QStringLiteral("947"), a));
        // A typed password that merely starts with the real one, such as "9470" against "947",
        // must still fail.
        QVERIFY(!password::verify(QStringLiteral("9470"), a));
        // An empty typed password must not match the hash of a non-empty one.
        QVERIFY(!password::verify(QString(), a));
        // The empty password is a password like any other once hashed.
        QVERIFY(password::verify(QString(), password::hash(QString())));
    }

    void storedFormsThatNeverMatch_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        // Each row pairs a stored czymm value that is not a hash made by password::hash with a
        // typed password, and every path through OperatorService must refuse it.
        QTest::newRow("empty stored, empty typed") << QString() << QString();
        QTest::newRow("empty stored") << QString() << QStringLiteral("947");
        QTest::newRow("old scrambled hex") << QStringLiteral("3A3F41") << QStringLiteral("947");
        // The stored text equals the typed text here, so a plain string comparison would let this
        // row in; the refusal shows that only verification against a hash counts.
        QTest::newRow("plain text stored") << QStringLiteral("947") << QStringLiteral("947");
    }
    void storedFormsThatNeverMatch()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        TestDb t(Seed::Schema);
        addOperator(t.db(), QStringLiteral("005"), QStringLiteral("老王"), stored);
        OperatorService ops(t.db());
        QVERIFY(!ops.login(QStringLiteral("老王"), typed));
        QVERIFY(!ops.verify(QStringLiteral("005"), typed));
        // Changing the password also needs the old one to verify, so an operator whose stored form
        // never matches cannot be given a new password either.
        QVERIFY(!ops.changePassword(QStringLiteral("005"), typed, QStringLiteral("1")));
    }

    void loginByNameSetsTheMark()
    {
        TestDb t(Seed::Pristine);
        // Two operators may share a name: the password tells them apart.
        addOperator(t.db(), QStringLiteral("007"), QStringLiteral("系统管理员"), password::hash(QStringLiteral("555")), false);
        OperatorService ops(t.db());
        // "123" fits neither operator with that name, so login returns an empty result rather than
        // throwing.
        QVERIFY(!ops.login(QStringLiteral("系统管理员"), QStringLiteral("123")));
        auto first = ops.login(QStringLiteral("系统管理员"), QStringLiteral("947"));
        QVERIFY(first);
        // Only 001's hash verifies "947", so the name alone does not pick the operator; the
        // password does.
        QCOMPARE(first->number, QStringLiteral("001"));
        // A stopped operator is refused by name, and the login mark stays as it was.
        try {
            // "555" verifies against the stopped 007, so the refusal comes as a UserError with a
            // message instead of an empty result.
            ops.login(QStringLiteral("系统管理员"), QStringLiteral("555"));
            QFAIL("a stopped operator logged in");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("该操作员已停用。"));
        }
        // The refused login must leave 007's dlzt at 0.
        QCOMPARE(Rows::toInt64(t->scalar(QStringLiteral("select dlzt from yhb where BH = '007'"))), qint64(0));
        // Once 007 is re-enabled, the same name and password log in as 007.
        t->exec(QStringLiteral("update yhb set czyzt = :zt where BH = '007'"), {{"zt", true}});
        auto second = ops.login(QStringLiteral("系统管理员"), QStringLiteral("555"));
        QVERIFY(second);
        QCOMPARE(second->number, QStringLiteral("007"));
        QCOMPARE(second->giftCap, Decimal(50));
        // The successful login of 001 earlier in this test set its dlzt to 1.
        QCOMPARE(Rows::toInt64(t->scalar(QStringLiteral("select dlzt from yhb where BH = '001'"))), qint64(1));
        // A name carrying quotes and an always-true clause must match no operator and log nobody
        // in.
        QVERIFY(!ops.login(QStringLiteral("系统管理员' or '1'='1"), QStringLiteral("947")));
    }

    // The login hint's memo answers only for the stored hash it was written for: a changed
    // password is checked again, a memo that is not ours is ignored and rewritten, and the file
    // never holds the stored hash itself.
    void defaultPasswordMemo()
    {
        TestDb t(Seed::Pristine);
        OperatorService ops(t.db());
        QTemporaryDir dir;
        const QString memo = dir.filePath(QStringLiteral("defaultpassword.memo"));
        const auto memoText = [&] {
            QFile f(memo);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const auto stored = [&] { return t->scalar(QStringLiteral("select czymm from yhb where BH = '001'")).toString(); };

        // No memo file exists yet, so the answer is worked out from the stored hash and written as
        // the fingerprint followed by " 1".
        QVERIFY(ops.defaultPasswordInUse(memo));
        QCOMPARE(memoText(), password::fingerprint(stored()) + " 1\n");
        QVERIFY(!memoText().contains("argon2"));
        // This second call finds a memo written for the current stored hash and answers from it.
        QVERIFY(ops.defaultPasswordInUse(memo));

        QVERIFY(ops.changePassword(QStringLiteral("001"), QStringLiteral("947"), QStringLiteral("1234")));
        QVERIFY(!ops.defaultPasswordInUse(memo));
        // The change gives a new stored hash, so the old memo no longer applies; the check runs
        // again and the memo is rewritten with " 0".
        QCOMPARE(memoText(), password::fingerprint(stored()) + " 0\n");
        QVERIFY(ops.changePassword(QStringLiteral("001"), QStringLiteral("1234"), QStringLiteral("947")));
        // Setting 947 again gives a fresh salted hash and a new fingerprint, so the answer is
        // worked out once more and comes back true.
        QVERIFY(ops.defaultPasswordInUse(memo));

        // What the memo says for the current stored hash is what is answered: it is read.
        for (const QByteArray &text : {password::fingerprint(stored()) + " 0\n", QByteArray("garbage 1\n"), QByteArray()}) {
            QFile f(memo);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
            f.close();
            // A memo naming the current fingerprint with " 0" is believed even though 947 is in
            // use. A garbage line or an empty file is ignored, and the answer is worked out again
            // as true.
            QCOMPARE(ops.defaultPasswordInUse(memo), text.startsWith("garbage") || text.isEmpty());
        }
        // The last pass wrote an empty memo, which was replaced by the current fingerprint with "
        // 1".
        QCOMPARE(memoText(), password::fingerprint(stored()) + " 1\n");
    }

    void passwordChange()
    {
        TestDb t(Seed::Pristine);
        OperatorService ops(t.db());
        // The form with no argument gives the same answer for the pristine seed.
        QVERIFY(ops.defaultPasswordInUse());
        // A wrong old password makes changePassword return false rather than throw, and the
        // password stays as it was.
        QVERIFY(!ops.changePassword(QStringLiteral("001"), QStringLiteral("948"), QStringLiteral("1234")));
        QVERIFY(ops.defaultPasswordInUse());
        // An empty new password is refused with a UserError before anything is stored.
        QVERIFY_THROWS_EXCEPTION(UserError, ops.changePassword(QStringLiteral("001"), QStringLiteral("947"), QString()));
        QVERIFY(ops.defaultPasswordInUse());
        QVERIFY(ops.changePassword(QStringLiteral("001"), QStringLiteral("947"), QStringLiteral("1234")));
        QVERIFY(!ops.defaultPasswordInUse());
        QVERIFY(ops.verify(QStringLiteral("001"), QStringLiteral("1234")));
        const QString stored = t->scalar(QStringLiteral("select czymm from yhb where BH = '001'")).toString();
        QVERIFY(stored.startsWith(QStringLiteral("$argon2")));
        // An unknown operator number gives false, not an exception.
        QVERIFY(!ops.changePassword(QStringLiteral("999"), QStringLiteral("947"), QStringLiteral("1")));
    }

    void approvalChecksNumberNameAndPassword()
    {
        TestDb t(Seed::Pristine);
        OperatorService ops(t.db());
        try {
            // A number made only of spaces counts as empty, so the number is trimmed before it is
            // checked.
            ops.approve(QStringLiteral("  "), QString(), QStringLiteral("947"));
            QFAIL("empty number accepted");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("编号不能为空。"));
        }
        try {
            ops.approve(QStringLiteral("001"), QString(), QStringLiteral("947"));
            QFAIL("empty name accepted");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("姓名不能为空。"));
        }
        QVERIFY(!ops.approve(QStringLiteral("001"), QStringLiteral("系统管理员"), QStringLiteral("000")));
        // The spaces around both the number and the password are trimmed, so " 947 " is accepted
        // as 947.
        auto ok = ops.approve(QStringLiteral(" 001 "), QStringLiteral("系统管理员"), QStringLiteral(" 947 "));
        QVERIFY(ok);
        QCOMPARE(ok->approver().number, QStringLiteral("001"));
        // What the approver may allow is the approver's own: no free settlement without "jzmd".
        try {
            // Operator 001 lacks the jzmd right in the pristine seed, so a FreeOfCharge approval
            // fails even though the number, name and password are correct.
            ops.approve(QStringLiteral("001"), QStringLiteral("系统管理员"), QStringLiteral("947"), ApprovalPurpose::FreeOfCharge);
            QFAIL("a free settlement approved without the right");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), RightsStore::refusal());
        }
    }

    void rightsAndSwitches()
    {
        TestDb t(Seed::Pristine);
        RightsStore rights(t.db());
        QVERIFY(rights.has(QStringLiteral("001"), QStringLiteral("sy_jz")));
        // The existing comment on this line states the rule the tests rely on: when no row exists,
        // the right is not held.
        QVERIFY(!rights.has(QStringLiteral("001"), QStringLiteral("jzmd"))); // no row: no right
        QVERIFY(!rights.has(QStringLiteral("002"), QStringLiteral("sy_jz")));
        try {
            // require throws a UserError where has would return false.
            rights.require(QStringLiteral("002"), QStringLiteral("sy_kd"));
            QFAIL("a right without a row was granted");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("你没有该项操作的权限。"));
        }
        // The same RightsStore object sees each change made through setRight, so has reads the
        // current rows on every call instead of keeping a copy from construction.
        cy::test::setRight(t.db(), QStringLiteral("001"), QStringLiteral("sy_jz"), false);
        QVERIFY(!rights.has(QStringLiteral("001"), QStringLiteral("sy_jz")));
        cy::test::setRight(t.db(), QStringLiteral("001"), QStringLiteral("jzmd"), true);
        QVERIFY(rights.has(QStringLiteral("001"), QStringLiteral("jzmd")));

        // Switches follows the same rule as rights: a missing row is off, and each isOn call sees
        // the latest row.
        Switches sw(t.db());
        QVERIFY(!sw.isOn(QStringLiteral("zkgn"))); // missing row: off
        cy::test::setSwitch(t.db(), QStringLiteral("zkgn"), true);
        QVERIFY(sw.isOn(QStringLiteral("zkgn")));
        cy::test::setSwitch(t.db(), QStringLiteral("zkgn"), false);
        QVERIFY(!sw.isOn(QStringLiteral("zkgn")));
    }
};

CY_TEST_MAIN(TestOperators)
#include "tst_operators.moc"
