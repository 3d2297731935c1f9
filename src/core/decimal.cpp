/*
 * Implements Decimal, a fixed-point number held as an int64 count of ten-thousandths. Every sum,
 * product and quotient is first computed in __int128, so it cannot wrap before checked() tests
 * whether the result fits. divRound provides the half-away-from-zero rounding used by
 * multiplication, division, rounded(), roundedUnits() and toString(). parse builds the same raw
 * count straight from text, without going through a floating-point value.
 */
#include "decimal.h"

#include <limits>
#include <stdexcept>

namespace cy {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The allowed range is symmetric, from -kMax to kMax, which leaves out INT64_MIN. Because of this,
// negating any stored value never overflows.
std::int64_t checked(__int128 v)
{
    if (v > kMax || v < -kMax)
        throw DecimalOverflow();
    return std::int64_t(v);
}

// Divides with rounding half away from zero.
__int128 divRound(__int128 num, __int128 den)
{
    // Rounds the absolute values and applies the sign afterwards. For example, 25/10 gives q=2
    // with remainder 5, and 5*2 >= 10 lifts it to 3. -25/10 gives -3.
    bool neg = (num < 0) != (den < 0);
    __int128 n = num < 0 ? -num : num;
    __int128 d = den < 0 ? -den : den;
    __int128 q = n / d;
    if ((n % d) * 2 >= d)
        ++q;
    return neg ? -q : q;
}

constexpr std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

} // namespace

Decimal Decimal::fromUnits(std::int64_t units)
{
    return fromRaw(checked(__int128(units) * Scale));
}

std::optional<Decimal> Decimal::parse(const QString &input)
{
    QString t = input.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool neg = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        neg = t[0] == QLatin1Char('-');
        ++i;
    }
    __int128 intPart = 0;
    int intDigits = 0;
    // The extra test against 128 limits the digits to ASCII. isDigit alone would also accept other
    // Unicode digits, and those would break the subtraction of '0'.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        intPart = intPart * 10 + (t[i].unicode() - '0');
        // Stops as soon as the whole part exceeds the range, so a long string of digits cannot
        // keep growing the __int128.
        if (intPart > kMax)
            return std::nullopt;
        ++intDigits;
    }
    __int128 frac = 0;
    int fracDigits = 0;
    // Only the fifth decimal digit decides rounding. For "3.14159", frac becomes 1415 and extra
    // becomes 5, so raw is 31415+1 = 31416.
    int extra = -1; // first digit beyond four places, for rounding
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
            int digit = t[i].unicode() - '0';
            if (fracDigits < Places) {
                frac = frac * 10 + digit;
                ++fracDigits;
            } else if (extra < 0) {
                extra = digit;
            }
        }
        // Accepts ".5" and "5." but rejects a lone "." or a sign with no digits.
        if (intDigits == 0 && fracDigits == 0 && extra < 0)
            return std::nullopt;
    } else if (intDigits == 0) {
        return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    // Pads short fractions to four places: "0.5" gives frac 5, which becomes 5000.
    while (fracDigits < Places) {
        frac *= 10;
        ++fracDigits;
    }
    __int128 raw = intPart * Scale + frac;
    if (extra >= 5)
        ++raw; // half away from zero: the sign is applied afterwards
    // Rejects positive and negative values past kMax alike, matching the range that checked()
    // allows.
    if (raw > kMax)
        return std::nullopt;
    return fromRaw(std::int64_t(neg ? -raw : raw));
}

Decimal Decimal::parseOrZero(const QString &text)
{
    return parse(text).value_or(Decimal());
}

Decimal Decimal::rounded(int places) const
{
    if (places >= Places)
        return *this;
    if (places < 0)
        places = 0;
    // For places=2 the unit is 100. Raw 12350 (1.235) divides to 123.5, which rounds to 124,
    // giving 12400. checked() is needed because rounding up can push a value past the range.
    std::int64_t unit = pow10(Places - places);
    return fromRaw(checked(divRound(m_raw, unit) * unit));
}

std::int64_t Decimal::roundedUnits() const
{
    // Needs no range check, because dividing by Scale always makes the value smaller.
    return std::int64_t(divRound(m_raw, Scale));
}

QString Decimal::toString(int places) const
{
    if (places > Places)
        places = Places;
    if (places < 0)
        places = 0;
    std::int64_t unit = pow10(Places - places);
    // Rounding happens before the sign is read, so -0.001 shown with two places becomes 0 and
    // prints "0.00" with no minus sign.
    __int128 v = divRound(m_raw, unit); // value in units of 10^-places
    bool neg = v < 0;
    if (neg)
        v = -v;
    std::int64_t div = pow10(places);
    auto whole = std::uint64_t(v / div);
    auto frac = std::uint64_t(v % div);
    QString s = QString::number(whole);
    if (places > 0)
        s += QLatin1Char('.') + QString::number(frac).rightJustified(places, QLatin1Char('0'));
    return neg ? QLatin1Char('-') + s : s;
}

QString Decimal::toPlainString() const
{
    // Four places, then trailing zeros and the point are stripped: 88.5000 becomes "88.5", and
    // 3.0000 becomes "3." and then "3".
    QString s = toString(Places);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

Decimal Decimal::operator-() const
{
    return fromRaw(checked(-__int128(m_raw)));
}

Decimal &Decimal::operator+=(Decimal o)
{
    m_raw = checked(__int128(m_raw) + o.m_raw);
    return *this;
}

Decimal &Decimal::operator-=(Decimal o)
{
    m_raw = checked(__int128(m_raw) - o.m_raw);
    return *this;
}

Decimal operator*(Decimal a, Decimal b)
{
    // The product of two raw values carries the scale twice, so it is divided by Scale once. For
    // 1.5 * 2.25: 15000*22500 = 337500000, divided by 10000 gives 33750, which is 3.375.
    return Decimal::fromRaw(checked(divRound(__int128(a.m_raw) * b.m_raw, Decimal::Scale)));
}

Decimal operator/(Decimal a, Decimal b)
{
    if (b.m_raw == 0)
        throw std::domain_error("division by zero");
    // The numerator is scaled up first to keep four places. For 1/3: 10000*10000/30000 = 3333.33,
    // which rounds to 3333, giving 0.3333.
    return Decimal::fromRaw(checked(divRound(__int128(a.m_raw) * Decimal::Scale, b.m_raw)));
}

} // namespace cy
