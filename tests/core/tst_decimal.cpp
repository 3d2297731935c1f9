// Exact money: parsing, rounding half away from zero, products, sums of many small amounts.

#include "core/decimal.h"

#include <QTest>

using cy::Decimal;
using cy::DecimalOverflow;
using cy::UserError;

// Checks the fixed-point Decimal against worked cases; every raw value is in ten-thousandths, so
// 12 is raw 120000 and 0.5 is raw 5000.
class TestDecimal : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs the input text with whether it parses and the raw value; invalid rows carry 0
    // only to fill the column, since parse() never compares raw for them.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("whole") << "12" << true << qint64(120000);
        QTest::newRow("fraction") << "0.5" << true << qint64(5000);
        QTest::newRow("negative") << "-3.25" << true << qint64(-32500);
        QTest::newRow("plus and blanks") << " +7.10 " << true << qint64(71000);
        QTest::newRow("thousands") << "1,234.5" << true << qint64(12345000);
        QTest::newRow("leading dot") << ".75" << true << qint64(7500);
        // A fifth decimal place is rounded away, half away from zero: 0.00005 becomes raw 1,
        // 0.00004 becomes raw 0, and -0.00005 becomes raw -1 rather than 0.
        QTest::newRow("five places rounds up") << "0.00005" << true << qint64(1);
        QTest::newRow("five places rounds down") << "0.00004" << true << qint64(0);
        QTest::newRow("negative rounds away") << "-0.00005" << true << qint64(-1);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("only dot") << "." << false << qint64(0);
        QTest::newRow("two dots") << "1.2.3" << false << qint64(0);
        // Only ASCII digits count, so the full-width digit characters make the text invalid
        // instead of reading as 12.
        QTest::newRow("full-width digits") << QString::fromUtf8("１２") << false << qint64(0);
        // Twenty nines need more than a qint64 of ten-thousandths can hold, so parsing must report
        // no value instead of wrapping.
        QTest::newRow("too large") << "99999999999999999999" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, raw);
        auto d = Decimal::parse(text);
        // The optional's state must match the row before raw() is read, and raw() is read only for
        // valid rows because d is empty otherwise.
        QCOMPARE(d.has_value(), valid);
        if (valid)
            QCOMPARE(d->raw(), raw);
    }

    // Each raw value is shown two ways: toString rounds to two places, half away from zero, while
    // toPlainString keeps all four places and drops trailing zeros.
    void format_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("plain");
        QTest::newRow("zero") << qint64(0) << "0.00" << "0";
        QTest::newRow("half fen up") << qint64(12350) << "1.24" << "1.235";
        QTest::newRow("below half") << qint64(12349) << "1.23" << "1.2349";
        QTest::newRow("negative half away") << qint64(-12350) << "-1.24" << "-1.235";
        // -0.0049 rounds to zero fen and is shown as 0.00 with no minus sign.
        QTest::newRow("negative small to zero") << qint64(-49) << "0.00" << "-0.0049";
        QTest::newRow("group amount") << qint64(885000) << "88.50" << "88.5";
        // Rounding carries through every digit: 9999.995 goes up to 10000.00.
        QTest::newRow("carry") << qint64(99999950) << "10000.00" << "9999.995";
    }
    void format()
    {
        QFETCH(qint64, raw);
        QFETCH(QString, fen);
        QFETCH(QString, plain);
        QCOMPARE(Decimal::fromRaw(raw).toString(), fen);
        QCOMPARE(Decimal::fromRaw(raw).toPlainString(), plain);
    }

    void arithmetic()
    {
        const Decimal price = *Decimal::parse("38.80");
        QCOMPARE((price * Decimal(3)).toString(), QStringLiteral("116.40"));
        // 80 % of 99.99 is 79.992: kept exactly, charged as 79.99.
        const Decimal rate = *Decimal::parse("0.8");
        QCOMPARE((*Decimal::parse("99.99") * rate).raw(), qint64(799920));
        QCOMPARE((*Decimal::parse("99.99") * rate).roundedToFen().toString(), QStringLiteral("79.99"));
        // Division rounds half away from zero at four places.
        QCOMPARE((Decimal(10) / Decimal(3)).raw(), qint64(33333));
        QCOMPARE((Decimal(-2) / Decimal(3)).raw(), qint64(-6667));
        QCOMPARE((Decimal(100) / *Decimal::parse("0.5")).toString(), QStringLiteral("200.00"));
        QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal(1) / Decimal(0));
        // fen() rounds to whole fen half away from zero for both signs; roundedUnits() does the
        // same to whole units, so 1.5 gives 2.
        QCOMPARE(Decimal::fromRaw(250).fen(), qint64(3)); // 0.025 charges 0.03
        QCOMPARE(Decimal::fromRaw(-250).fen(), qint64(-3));
        QCOMPARE(Decimal::fromRaw(15000).roundedUnits(), qint64(2));
    }

    // Repeated += must not gather error: 10 000 additions of raw 100 give exactly raw 1 000 000,
    // and three additions of 0.1 equal 0.3.
    void manySmallAmountsAddUpExactly()
    {
        // A double would drift here; ten thousand lines of 0.01 must be exactly 100.00.
        Decimal sum;
        const Decimal cent = *Decimal::parse("0.01");
        for (int i = 0; i < 10000; ++i)
            sum += cent;
        QCOMPARE(sum, Decimal(100));
        Decimal tenth;
        for (int i = 0; i < 3; ++i)
            tenth += *Decimal::parse("0.1");
        QCOMPARE(tenth, *Decimal::parse("0.3"));
    }

    void overflowIsRefused()
    {
        // One raw unit below the qint64 maximum, so adding Decimal(1), which is raw 10000, cannot
        // fit; each operation must throw DecimalOverflow rather than wrap.
        const Decimal big = Decimal::fromRaw(std::numeric_limits<qint64>::max() - 1);
        QVERIFY_THROWS_EXCEPTION(DecimalOverflow, big + Decimal(1));
        QVERIFY_THROWS_EXCEPTION(DecimalOverflow, big * Decimal(2));
        // Negating big and then subtracting 2 goes below the qint64 minimum.
        QVERIFY_THROWS_EXCEPTION(DecimalOverflow, -big - Decimal(2));
        // A refusal the operator reads, not the end of the program.
        try {
            (void)(big * big);
            // Reached only if big * big returned a value.
            QFAIL("no overflow");
        } catch (const UserError &e) {
            // The overflow is caught as a UserError, so the test expects it to carry the message
            // shown to the operator.
            QCOMPARE(e.text(), QStringLiteral("金额超出范围。"));
        }
    }
};

// Runs the cases without creating a QApplication.
QTEST_APPLESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
