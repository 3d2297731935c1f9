// Dish picture import: any readable picture becomes a JPEG of exactly the asked size, stretched,
// at the asked quality; a file that is not a picture, or a destination that cannot be written,
// is refused and leaves the destination as it was.

#include "core/errors.h"
#include "office/pictureimport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace cy;

namespace {

// Left half red, right half blue: stretching keeps the halves where they were.
QImage twoColours(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    // Columns below w / 2 are red and the rest blue; for w = 40 that is columns 0–19 red and 20–39
    // blue.
    QImage img(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, x < w / 2 ? QColor(Qt::red) : QColor(Qt::blue));
    return img;
}

// Qt reads GIF but cannot write it: a 2 × 1 GIF, left pixel red, right pixel blue.
QByteArray twoPixelGif()
{
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0,     // screen 2 × 1, two-colour palette
        0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,                      // red, blue
        0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0,                         // one image, 2 × 1
        2, 2, 0x44, 0x0A, 0,                                     // LZW: clear, 0, 1, end
        0x3B};
    // The bytes are copied as they stand into a QByteArray that is written to disk as the GIF
    // source.
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

bool near(const QColor &a, const QColor &b)
{
    // Each channel may be up to 39 away from the expected colour, which absorbs JPEG's lossy
    // colour shifts near the middle of a half.
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A file that is missing or cannot be read yields an empty array, so comparing against it
    // fails plainly instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPictureImport : public QObject
{
    Q_OBJECT

private slots:
    void anyReadablePictureBecomesAStretchedJpeg_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("bmp") << "dish.bmp" << QByteArray("BMP");
        QTest::newRow("jpg") << "dish.jpg" << QByteArray("JPG");
        QTest::newRow("png") << "dish.png" << QByteArray("PNG");
        QTest::newRow("gif") << "dish.gif" << QByteArray("GIF");
        QTest::newRow("upper-case name") << "DISH.BMP" << QByteArray("BMP");
        // The content is PNG but the name says .jpg, so the import must go by what the file holds
        // rather than by its suffix.
        QTest::newRow("png named .jpg") << "renamed.jpg" << QByteArray("PNG");
    }

    void anyReadablePictureBecomesAStretchedJpeg()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, format);
        // supportedImageFormats lists lower-case names such as "bmp", so the format is lowered
        // before the lookup, and the row is skipped when no plugin reads it.
        if (!QImageReader::supportedImageFormats().contains(format.toLower()))
            QSKIP("this Qt cannot read the format");
        QTemporaryDir dir;
        const QString source = dir.filePath(fileName);
        if (format == "GIF") {
            QFile gif(source);
            QVERIFY(gif.open(QIODevice::WriteOnly));
            gif.write(twoPixelGif());
        } else {
            // A 40 × 90 portrait is stretched to an 800 × 600 landscape, so the aspect ratio is
            // not kept.
            QVERIFY(twoColours(40, 90).save(source, format.constData()));
        }
        const QString destination = dir.filePath("out.jpg");

        importDishPicture(source, destination, 75, 800, 600);

        QImageReader reader(destination);
        reader.setDecideFormatFromContent(true);
        // With the format decided from content, "jpeg" proves the bytes are JPEG and not just the
        // .jpg name.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage out = reader.read();
        QCOMPARE(out.size(), QSize(800, 600));
        // Column 100 of 800 maps back to column 5 of 40, in the red half; column 700 maps to 35,
        // in the blue half. For the 2 × 1 GIF they fall on the left and right pixels.
        QVERIFY(near(out.pixelColor(100, 300), Qt::red));
        QVERIFY(near(out.pixelColor(700, 300), Qt::blue));
        QVERIFY(QFile::exists(source)); // the source stays
        // Only the source and out.jpg remain in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no intermediate file left behind
    }

    void transparentPartsBecomeWhite()
    {
        QTemporaryDir dir;
        QImage img(10, 10, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QVERIFY(img.save(dir.filePath("clear.png")));
        importDishPicture(dir.filePath("clear.png"), dir.filePath("out.jpg"), 90, 32, 24);
        // The middle pixel of the fully transparent source must come out white, not black.
        QVERIFY(near(QImage(dir.filePath("out.jpg")).pixelColor(16, 12), Qt::white));
    }

    void qualityIsApplied()
    {
        QTemporaryDir dir;
        QImage noise(200, 200, QImage::Format_RGB32);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
        QVERIFY(noise.save(dir.filePath("noise.png")));
        importDishPicture(dir.filePath("noise.png"), dir.filePath("low.jpg"), 10, 200, 200);
        importDishPicture(dir.filePath("noise.png"), dir.filePath("high.jpg"), 95, 200, 200);
        // Quality 10 must give a smaller file than quality 95 for the same picture and size.
        QVERIFY(contents(dir.filePath("low.jpg")).size() < contents(dir.filePath("high.jpg")).size());
    }

    void replacesAnExistingPicture()
    {
        QTemporaryDir dir;
        const QString destination = dir.filePath("0001.jpg");
        QVERIFY(twoColours(10, 10).save(destination, "JPG"));
        QVERIFY(twoColours(20, 20).save(dir.filePath("new.bmp"), "BMP"));
        // The existing 10 × 10 JPEG at the destination is overwritten by the new 120 × 90 result.
        importDishPicture(dir.filePath("new.bmp"), destination, 75, 120, 90);
        QCOMPARE(QImage(destination).size(), QSize(120, 90));
    }

    void notAPictureIsRefusedAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("text named .jpg") << QByteArray("这不是图片") << true;
        QTest::newRow("empty file") << QByteArray() << true;
        // Six bytes that begin with the bitmap signature but stop before any picture data.
        QTest::newRow("truncated bitmap") << QByteArray("BM\x36\x00\x00\x00", 6) << true;
        QTest::newRow("missing file") << QByteArray() << false;
    }

    void notAPictureIsRefusedAndWritesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString source = dir.filePath("菜品.jpg");
        if (exists) {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QString destination = dir.filePath("0001.jpg");
        {
            QFile old(destination);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old picture");
        }
        try {
            importDishPicture(source, destination, 75, 800, 600);
            QFAIL("no refusal");
        } catch (const UserError &e) {
            // The message ends with the source path and is the same whether the file is missing,
            // empty or unreadable.
            QCOMPARE(e.text(), QStringLiteral("文件不是可以读取的图片：") + source);
        }
        QCOMPARE(contents(destination), QByteArray("old picture"));
        // The folder holds the untouched destination, plus the source when one was written, and no
        // other file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), exists ? 2 : 1);
    }

    void unwritableDestinationIsRefused()
    {
        QTemporaryDir dir;
        QVERIFY(twoColours(4, 4).save(dir.filePath("a.png")));
        // The destination's parent folders do not exist, so the JPEG cannot be written and a
        // UserError is raised.
        QVERIFY_THROWS_EXCEPTION(UserError,
                                 importDishPicture(dir.filePath("a.png"), dir.filePath("no/such/folder/a.jpg"), 75, 8, 6));
        // A folder in the way of the file.
        QVERIFY(QDir(dir.path()).mkdir("taken.jpg"));
        QVERIFY_THROWS_EXCEPTION(UserError, importDishPicture(dir.filePath("a.png"), dir.filePath("taken.jpg"), 75, 8, 6));
    }
};

QTEST_MAIN(TestPictureImport)
#include "tst_pictureimport.moc"
