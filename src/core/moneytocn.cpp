#include "moneytocn.h"

#include "errors.h"

namespace cy {

namespace {

// A run of zeros, however long, reads as one 零.
void collapseZeros(QString &text)
{
    while (text.contains(QStringLiteral("零零")))
        text.replace(QStringLiteral("零零"), QStringLiteral("零"));
}

} // namespace

QString moneyToCn(Decimal amount)
{
    static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // The unit of each digit, counted from the last (fen) digit.
    static const QString units = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");

    const std::int64_t fen = amount.abs().fen();
    const QString digits = QString::number(fen);
    if (digits.size() > units.size())
        throw UserError(QStringLiteral("金额太大，无法转换为大写。"));

    // An amount that rounds to no fen at all has no sign to show.
    QString out = amount.isNegative() && fen != 0 ? QStringLiteral("负") : QString();
    QString text;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        text += numerals.at(digits.at(i).digitValue());
        text += units.at(n - 1 - i);
    }

    // Zeros inside a group collapse into one 零; trailing zeros become 整.
    text.replace(QStringLiteral("零仟"), QStringLiteral("零"));
    text.replace(QStringLiteral("零佰"), QStringLiteral("零"));
    text.replace(QStringLiteral("零拾"), QStringLiteral("零"));
    text.replace(QStringLiteral("零角"), QStringLiteral("零"));
    text.replace(QStringLiteral("零分"), QStringLiteral("整"));
    collapseZeros(text);
    // The group units stay even when the digit before them is zero.
    text.replace(QStringLiteral("零亿"), QStringLiteral("亿"));
    text.replace(QStringLiteral("零万"), QStringLiteral("万"));
    text.replace(QStringLiteral("零元"), QStringLiteral("元"));

    if (text == QStringLiteral("整"))
        return out + QStringLiteral("零元整");
    text.replace(QStringLiteral("亿万"), QStringLiteral("亿零"));
    // That can put a 零 beside another one (壹亿零零壹元): never show two.
    collapseZeros(text);
    text.replace(QStringLiteral("零整"), QStringLiteral("整"));
    return out + text;
}

} // namespace cy
