#include "canvaspainter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace cy {

namespace {

const QString sansCjk = QStringLiteral("Noto Sans CJK SC");
const QString serifCjk = QStringLiteral("Noto Serif CJK SC");

// Windows Chinese font names the layouts use, and which kind of face they are.
bool isSansName(const QString &family)
{
    static const QStringList names = {
        QStringLiteral("黑体"), QStringLiteral("simhei"), QStringLiteral("微软雅黑"), QStringLiteral("microsoft yahei"),
        QStringLiteral("幼圆"), QStringLiteral("youyuan"), QStringLiteral("等线"), QStringLiteral("dengxian"),
    };
    return names.contains(family.trimmed().toLower());
}

} // namespace

QString CanvasPainter::installedFamily(const QString &family)
{
    static QMutex mutex;
    static QHash<QString, QString> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(family);
    if (it != cache.constEnd())
        return *it;
    QString result;
    if (!family.trimmed().isEmpty() && QFontDatabase::hasFamily(family))
        result = family;
    else
        result = isSansName(family) ? sansCjk : serifCjk;
    cache.insert(family, result);
    return result;
}

QFont CanvasPainter::toQFont(const PrintFont &font)
{
    QFont f;
    // The CJK face comes second so that a Latin-only family still finds Chinese glyphs.
    f.setFamilies({installedFamily(font.family), isSansName(font.family) ? sansCjk : serifCjk});
    f.setPointSize(font.pointSize > 0 ? font.pointSize : 1);
    f.setBold(font.bold);
    // Unhinted outlines give the same advances on every device, so what a layout measures on
    // one resolution is what is drawn on the page.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Chinese and Latin need no shaping. Shaping would put the Noto fonts' contextual digit forms
    // after a Latin letter ("A08"), glyphs that have no character behind them, so that the text
    // of a PDF could no longer be searched or copied.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QSize CanvasPainter::measure(const PrintFont &font, const QString &text, const QPaintDevice *device)
{
    const QFontMetricsF fm(toQFont(font), device);
    return QSize(qCeil(fm.horizontalAdvance(text) - 0.01), qCeil(fm.height() - 0.01));
}

double CanvasPainter::rollLengthMm(const QList<DrawnText> &texts, const QPaintDevice *device, int dpiY)
{
    constexpr double mmPerInch = 25.4;
    constexpr double bottomMarginMm = 5;
    constexpr double minimumMm = 20;
    constexpr double maximumMm = 5080; // 200 inches, the largest page a PDF reader must accept
    int bottom = 0;
    for (const DrawnText &t : texts) {
        if (t.text.isEmpty())
            continue;
        int textBottom = t.pos.y() + measure(t.font, t.text, device).height();
        if (t.clipped)
            textBottom = std::min(textBottom, t.clip.bottom() + 1);
        bottom = std::max(bottom, textBottom);
    }
    return std::clamp(bottom * mmPerInch / dpiY + bottomMarginMm, minimumMm, maximumMm);
}

void CanvasPainter::paintPage(QPainter &painter, const DrawnPage &page)
{
    for (const DrawnImage &i : page.images)
        painter.drawImage(i.target, i.image);
    for (const DrawnLine &l : page.lines) {
        painter.setPen(QPen(Qt::black, l.width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(l.from, l.to);
    }
    for (const DrawnText &t : page.texts)
        paint(painter, t);
}

void CanvasPainter::paint(QPainter &painter, const DrawnText &text)
{
    if (text.text.isEmpty())
        return;
    const QFont font = toQFont(text.font);
    painter.setFont(font);
    painter.setPen(text.font.color);
    const QFontMetricsF fm(font, painter.device());
    const QPointF baseline(text.pos.x(), text.pos.y() + fm.ascent());
    if (text.clipped) {
        painter.save();
        painter.setClipRect(text.clip);
        painter.drawText(baseline, text.text);
        painter.restore();
    } else {
        painter.drawText(baseline, text.text);
    }
}

} // namespace cy
