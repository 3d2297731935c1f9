// Amounts in Chinese capitals and the pinyin initials of names: the two text conversions the
// printed documents and the short names rely on.

#include "core/errors.h"
#include "core/moneytocn.h"
#include "core/pinyin.h"

#include <QTest>

using namespace cy;

// Checks moneyToCn and the pinyin helpers against tables of input and expected text.
class TestMoneyToCn : public QObject
{
    Q_OBJECT

private slots:
    // Each amount is rounded to fen, half away from zero, before conversion, and 整 ends the text
    // only when there are no fen. A run of zeros shows as one 零, so 1005.2 reads 壹仟零伍元贰角整, and
    // 100000001 has a single 零 after 亿.
    void capitals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("10") << "10" << "壹拾元整";
        QTest::newRow("0.5") << "0.5" << "伍角整";
        QTest::newRow("0") << "0" << "零元整";
        QTest::newRow("1005.2") << "1005.2" << "壹仟零伍元贰角整";
        QTest::newRow("one hundred million") << "100000000" << "壹亿零元整";
        QTest::newRow("-3") << "-3" << "负叁元整";
        QTest::newRow("100010") << "100010" << "壹拾万零壹拾元整";
        QTest::newRow("fen only") << "0.05" << "伍分";
        QTest::newRow("zero jiao") << "1.05" << "壹元零伍分";
        QTest::newRow("jiao and fen") << "26.78" << "贰拾陆元柒角捌分";
        QTest::newRow("one million") << "1000000" << "壹佰万元整";
        QTest::newRow("yi and wan") << "110000000" << "壹亿壹仟万元整";
        QTest::newRow("zero wan group") << "1000010000" << "壹拾亿零壹万元整";
        QTest::newRow("zero after yi, never doubled") << "100000001" << "壹亿零壹元整";
        QTest::newRow("long run of zeros") << "100000000.01" << "壹亿零元零壹分";
        QTest::newRow("zeros everywhere") << "101010101.01" << "壹亿零壹佰零壹万零壹佰零壹元零壹分";
        QTest::newRow("negative with fen") << "-1234.56" << "负壹仟贰佰叁拾肆元伍角陆分";
        // 0.005 rounds up to one fen, and -2.345 rounds to -2.35.
        QTest::newRow("rounds half up to a fen") << "0.005" << "壹分";
        QTest::newRow("rounds half away from zero") << "-2.345" << "负贰元叁角伍分";
        QTest::newRow("rounds down") << "2.3449" << "贰元叁角肆分";
        // -0.004 rounds to zero fen and loses its sign.
        QTest::newRow("rounds to nothing, no sign") << "-0.004" << "零元整";
        // Thirteen integer digits plus two fen are the most accepted; one integer digit more must
        // be refused.
        QTest::newRow("largest") << "9999999999999.99"
                                 << "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
        QTest::newRow("largest negative") << "-9999999999999.99"
                                          << "负玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
    }

    void capitals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        QCOMPARE(moneyToCn(*Decimal::parse(amount)), expected);
    }

    // Each row parses as a valid Decimal but must be refused. 9999999999999.995 is refused because
    // rounding to fen carries it to fourteen integer digits.
    void tooLargeAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::newRow("16 digits of fen") << "10000000000000";
        QTest::newRow("rounding makes it 16") << "9999999999999.995";
        QTest::newRow("negative") << "-10000000000000";
        QTest::newRow("largest decimal") << "922337203685477.5807";
    }

    void tooLargeAmounts()
    {
        QFETCH(QString, amount);
        const auto value = Decimal::parse(amount);
        // Makes sure any refusal comes from moneyToCn and not from parsing.
        QVERIFY(value);
        try {
            moneyToCn(*value);
            QFAIL("no refusal");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("金额太大，无法转换为大写。"));
        }
    }

    // Only Chinese characters give initials, while ASCII letters, digits, blanks and signs give
    // nothing, so 7喜 汽水! gives XQS. A character outside the basic plane, stored as a surrogate
    // pair, still gives one initial.
    void pinyinInitials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("学") << "学" << "X";
        QTest::newRow("可口可乐") << "可口可乐" << "KKKL";
        QTest::newRow("雪碧") << "雪碧" << "XB";
        QTest::newRow("宫保鸡丁") << "宫保鸡丁" << "GBJD";
        QTest::newRow("ASCII gives nothing") << "Coke 2L" << "";
        QTest::newRow("mixed") << "7喜 汽水!" << "XQS";
        QTest::newRow("first and last of the table") << "啊座" << "AZ";
        QTest::newRow("second level from its reading") << "亍鲈" << "CL";
        QTest::newRow("a character beyond the basic plane") << QString::fromUcs4(U"\U00020000") << "H";
    }

    void pinyinInitials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(pinyin::initials(name), initials);
    }

    // The short name goes character by character: every Chinese character gives its initial (the
    // first-level table, else ICU's reading); any other character makes it the whole name, and
    // the letters after it append; a Latin letter before Chinese characters must not shift later
    // characters onto a wrong letter.
    void shortNames_data()
    {
        // After the first non-Chinese character the whole name is kept and the initials of later
        // characters are appended. A可乐 gives A可乐KL, while 可乐Z has nothing after the Z and stays
        // 可乐Z.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("level-1 characters") << "可口可乐" << "KKKL";
        QTest::newRow("张三") << "张三" << "ZS";
        QTest::newRow("Latin only") << "Tom" << "Tom";
        QTest::newRow("Latin first") << "A可乐" << "A可乐KL";
        QTest::newRow("second level inside") << "干煸四季豆" << "GBSJD";
        QTest::newRow("清蒸鲈鱼") << "清蒸鲈鱼" << "QZLY";
        QTest::newRow("油焖大虾") << "油焖大虾" << "YMDX";
        QTest::newRow("酸辣馄饨") << "酸辣馄饨" << "SLHT";
        QTest::newRow("a sign inside") << "鱼·虾" << "鱼·虾X";
        QTest::newRow("digit first") << "7喜" << "7喜X";
        QTest::newRow("Latin last") << "可乐Z" << "可乐Z";
        QTest::newRow("学 is X") << "学生" << "XS";
        QTest::newRow("empty") << "" << "";
    }

    void shortNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        QCOMPARE(pinyin::shortName(name), shortName);
    }
};

// Runs the cases without creating a QApplication.
QTEST_APPLESS_MAIN(TestMoneyToCn)
#include "tst_moneytocn.moc"
