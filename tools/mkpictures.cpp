// Draws the pictures the programs show (login banner, splash logo, screen-lock background,
// window header strips) into a program folder's text/ folder. Files that are there already
// are kept, so a restaurant's own pictures survive a rebuild.
// Usage: mkpictures <text folder>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// The two gradient ends shared by the banner and every header strip.
const QColor kDeep(0x1f, 0x5e, 0x4a);
const QColor kLight(0x9f, 0xd4, 0xb8);
const QString kFont = QStringLiteral("Noto Sans CJK SC");

// Fills a picture corner to corner with a diagonal gradient from top left to bottom right; RGB32
// has no alpha, so the JPEG and BMP files are fully opaque.
QImage canvas(int w, int h, const QColor &from, const QColor &to)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(img.rect(), g);
    return img;
}

// Draws two mirrored cubic curves from the stem at at up to a tip 1.3 × size above and back, fills
// them without outline, then adds a darker midrib 1.2 × size long and 6% of size wide. For the
// banner's size 70 at (90, 130), the tip is at (90, 39) and the rib ends at (90, 46).
void leaf(QPainter &p, QPointF at, double size, const QColor &c)
{
    QPainterPath path;
    path.moveTo(at);
    path.cubicTo(at + QPointF(size * 0.9, -size * 0.2), at + QPointF(size * 0.9, -size), at + QPointF(0, -size * 1.3));
    path.cubicTo(at + QPointF(-size * 0.9, -size), at + QPointF(-size * 0.9, -size * 0.2), at);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
    p.setPen(QPen(c.darker(160), size * 0.06));
    p.drawLine(at, at + QPointF(0, -size * 1.2));
}

// Draws s inside r in the shared font at a pixel size, so the text size does not follow screen
// resolution; the text is centred unless other flags are given.
void text(QPainter &p, const QRect &r, const QString &s, int px, bool bold, const QColor &c, int flags = Qt::AlignCenter)
{
    QFont f(kFont);
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, s);
}

// The login banner, 560 × 170: a pale leaf on the left with two left-aligned lines of text beside
// it.
QImage banner()
{
    QImage img = canvas(560, 170, kDeep, kLight);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    leaf(p, QPointF(90, 130), 70, QColor(0xe8, 0xf6, 0xec));
    text(p, QRect(160, 25, 380, 80), QStringLiteral("青樾餐饮"), 54, true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRect(164, 105, 380, 40), QStringLiteral("前台营业 · 后台管理"), 22, false, QColor(0xf0, 0xff, 0xf4),
         Qt::AlignLeft | Qt::AlignVCenter);
    return img;
}

QImage logo()
{
    QImage img = canvas(380, 220, QColor(0xf4, 0xfb, 0xf6), QColor(0xcf, 0xea, 0xdb));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    leaf(p, QPointF(190, 120), 55, kDeep);
    text(p, QRect(0, 130, 380, 50), QStringLiteral("青樾餐饮"), 34, true, kDeep);
    text(p, QRect(0, 175, 380, 30), QStringLiteral("餐饮销售管理"), 16, false, kDeep.lighter(130));
    return img;
}

// The screen lock's background, 492 × 185, the same size as the lock window; only a faint leaf in
// the lower right, leaving the rest for the lock's fields.
QImage lockBackground()
{
    QImage img = canvas(492, 185, QColor(0xee, 0xf7, 0xf1), QColor(0xd3, 0xea, 0xdd));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    leaf(p, QPointF(440, 170), 40, QColor(0xbf, 0xdf, 0xcc));
    return img;
}

// A header strip 60 pixels high; the title starts at x 64, right of the leaf at x 34, and its box
// ends 6 pixels before the right edge.
QImage strip(int w, const QString &title)
{
    QImage img = canvas(w, 60, kDeep, kLight);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    leaf(p, QPointF(34, 52), 30, QColor(0xe8, 0xf6, 0xec));
    text(p, QRect(64, 0, w - 70, 60), title, 28, true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    return img;
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform lets the tool run without a display unless the caller chose a
    // platform; a QGuiApplication is needed for fonts and painting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: mkpictures <text folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder and any missing parents; a failure here shows up as save errors below.
    QDir().mkpath(dir.path());
    // Each entry pairs a file name with its drawing function; the capture-free lambdas convert to
    // the same function-pointer type.
    const QList<std::pair<QString, QImage (*)()>> pictures = {
        {QStringLiteral("qycy.jpg"), banner},
        {QStringLiteral("qycylogo.jpg"), logo},
        {QStringLiteral("pmsp.bmp"), lockBackground},
        {QStringLiteral("zbt.bmp"), [] { return strip(640, QStringLiteral("青樾餐饮管理系统")); }},
        {QStringLiteral("fbt.bmp"), [] { return strip(360, QStringLiteral("后台管理")); }},
        {QStringLiteral("ckgl.bmp"), [] { return strip(800, QStringLiteral("仓库管理")); }},
        {QStringLiteral("cwgl.bmp"), [] { return strip(800, QStringLiteral("财务管理")); }},
        {QStringLiteral("xtsz.bmp"), [] { return strip(800, QStringLiteral("系统设置")); }},
        {QStringLiteral("yybb.bmp"), [] { return strip(800, QStringLiteral("营业报表")); }},
    };
    int failed = 0;
    for (const auto &[name, draw] : pictures) {
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path))
            continue;
        // The image format is taken from the file's suffix; 90 is the quality passed to
        // QImage::save.
        if (!draw().save(path, nullptr, 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failed;
        }
    }
    // Every picture is tried, and the exit status is 1 if any of them could not be written.
    return failed ? 1 : 0;
}
