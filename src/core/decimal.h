#pragma once

// Exact decimal value for money, quantities and rates: an int64 count of ten-thousandths,
// the precision of a currency column. Stored in the database as that integer.
// Arithmetic never goes through double; rounding is half away from zero.

#include "errors.h"

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace cy {

// An amount beyond what a Decimal holds. It is a refusal like any other: whatever computed the
// amount stops and the operator reads why, and a transaction it happened in is rolled back.
class DecimalOverflow : public UserError
{
public:
    DecimalOverflow() : UserError(QStringLiteral("金额超出范围。")) {}
};

class Decimal
{
public:
    static constexpr int Places = 4;
    static constexpr std::int64_t Scale = 10000;

    constexpr Decimal() = default;
    // Whole units: Decimal(12) is 12.0000.
    constexpr explicit Decimal(int units) : m_raw(std::int64_t(units) * Scale) {}
    static constexpr Decimal fromRaw(std::int64_t raw) { Decimal d; d.m_raw = raw; return d; }
    static Decimal fromUnits(std::int64_t units);

    // Parses "12", "-0.5", "1,234.50", " 3.14159 " (rounded to four places, half away from zero).
    // Empty text, text that is not a number, or a value outside the range gives nullopt.
    static std::optional<Decimal> parse(const QString &text);
    // Like parse, but empty or invalid text gives zero: the reading of a stored value.
    static Decimal parseOrZero(const QString &text);

    constexpr std::int64_t raw() const { return m_raw; }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }

    // Rounded to the given number of decimal places (0..4), half away from zero.
    Decimal rounded(int places) const;
    Decimal roundedToFen() const { return rounded(2); }
    // Whole units, rounded half away from zero.
    std::int64_t roundedUnits() const;
    // Fen (hundredths), rounded half away from zero: the amount a bill charges.
    std::int64_t fen() const { return rounded(2).m_raw / 100; }

    // Fixed-point text with the given places, rounded half away from zero: toString(2) is "0.00".
    QString toString(int places = 2) const;
    // Shortest text without trailing zeros: 88.5, 3, -0.25.
    QString toPlainString() const;

    Decimal abs() const { return fromRaw(m_raw < 0 ? -m_raw : m_raw); }

    Decimal operator-() const;
    Decimal &operator+=(Decimal o);
    Decimal &operator-=(Decimal o);
    friend Decimal operator+(Decimal a, Decimal b) { return a += b; }
    friend Decimal operator-(Decimal a, Decimal b) { return a -= b; }
    // Product and quotient rounded to four places, half away from zero. Sums, differences,
    // products and quotients beyond the range throw DecimalOverflow.
    friend Decimal operator*(Decimal a, Decimal b);
    // Throws std::domain_error on division by zero.
    friend Decimal operator/(Decimal a, Decimal b);

    friend constexpr bool operator==(Decimal a, Decimal b) = default;
    friend constexpr std::strong_ordering operator<=>(Decimal a, Decimal b) { return a.m_raw <=> b.m_raw; }

private:
    std::int64_t m_raw = 0;
};

} // namespace cy

Q_DECLARE_METATYPE(cy::Decimal)
