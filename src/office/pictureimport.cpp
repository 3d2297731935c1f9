#include "pictureimport.h"

#include "core/errors.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <stdexcept>

namespace cy {

void importDishPicture(const QString &source, const QString &destination, int quality, int width, int height)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("importDishPicture: the size must be positive");
    // The reader looks at the content, not the name, so a renamed file still reads.
    QImageReader reader(source);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw UserError(QStringLiteral("文件不是可以读取的图片：") + QDir::toNativeSeparators(source));

    // Stretched onto a white canvas: JPEG has no transparency, and transparent parts should read
    // as paper rather than black.
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width, height), picture);
    }

    const QString shown = QDir::toNativeSeparators(destination);
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly))
        throw UserError(QStringLiteral("无法写入图片文件：%1（%2）").arg(shown, file.errorString()));
    if (!canvas.save(&file, "JPG", quality)) {
        file.cancelWriting();
        throw UserError(QStringLiteral("无法写入图片文件：%1").arg(shown));
    }
    if (!file.commit())
        throw UserError(QStringLiteral("无法写入图片文件：%1（%2）").arg(shown, file.errorString()));
}

} // namespace cy
