/*
 * Turns image data or files into pixmaps by decoding to a QImage and painting that onto a filled
 * bitmap. The static functions keep no state and take the background as an argument; an object
 * merely carries a colour. Failed decoding travels through as a null image and comes out as a null
 * pixmap.
 */
#include "uiframework/controls/en_bitmap.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

namespace {

// A new QPixmap has undefined contents, so it is filled before anything is painted on it.
QPixmap BlankBitmap(int width, int height, const QColor& background)
{
    QPixmap bitmap(width, height);
    bitmap.fill(background.isValid() ? background : QColor(Qt::transparent));
    return bitmap;
}

} // namespace

CEnBitmap::CEnBitmap(const QColor& background)
    : m_background(background)
{
}

QImage CEnBitmap::PictureFromMemory(const QByteArray& bytes)
{
    // QBuffer's constructor wants a non-const array; the copy shares its data with the argument
    // and must outlive the buffer.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}

// Each zero size is replaced on its own, so proportions are not kept: a 200 by 100 picture with
// width 50 and height 0 is squeezed to 50 by 100. A null picture leaves both sizes as they were.
QPixmap CEnBitmap::PictureToBitmap(const QImage& picture, int& width, int& height, const QColor& background)
{
    if (picture.isNull())
        return {};
    if (width == 0)
        width = picture.width();
    if (height == 0)
        height = picture.height();
    QPixmap bitmap = BlankBitmap(width, height, background);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, width, height), picture);
    return bitmap;
}

QPixmap CEnBitmap::PictureToBitmapNatural(const QImage& picture, const QColor& background)
{
    int width = 0, height = 0;
    return PictureToBitmap(picture, width, height, background);
}

// A 200 by 100 image in a 50 by 100 bitmap shows just its left 50 columns; in a larger bitmap the
// rest stays background.
QPixmap CEnBitmap::ImageToBitmap(const QImage& image, int& width, int& height, const QColor& background)
{
    if (image.isNull())
        return {};
    if (width == 0)
        width = image.width();
    if (height == 0)
        height = image.height();
    QPixmap bitmap = BlankBitmap(width, height, background);
    QPainter painter(&bitmap);
    painter.drawImage(QPoint(0, 0), image);
    return bitmap;
}

int CEnBitmap::GetPictureFileType(const QString& path)
{
    // Only the file name's own extension counts: a dot in a folder name says nothing, nor does a leading dot.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers no dot (-1) and a leading dot (0), so ".gif" is kTypeOther while "a.b.GIF" is
    // kTypeGif.
    if (dot <= 0)
        return kTypeOther;
    const QString extension = name.mid(dot + 1).toUpper();
    if (extension == QLatin1String("BMP"))
        return kTypeBmp;
    if (extension == QLatin1String("ICO"))
        return kTypeIco;
    if (extension == QLatin1String("JPG") || extension == QLatin1String("JPEG"))
        return kTypeJpeg;
    if (extension == QLatin1String("GIF"))
        return kTypeGif;
    return kTypeOther;
}

QPixmap CEnBitmap::LoadPictureFile(const QString& path, int& width, int& height, const QColor& background)
{
    QImageReader reader(path);
    // A JPEG named "x.bmp" therefore still decodes, but takes the BMP branch below, which goes by
    // the name and ignores the background.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    if (GetPictureFileType(path) == kTypeBmp) {
        // A bitmap file loads as it is; the size arguments are not used for it.
        width = image.width();
        height = image.height();
        return QPixmap::fromImage(image);
    }
    return ImageToBitmap(image, width, height, background);
}

QPixmap CEnBitmap::LoadPictureFileNatural(const QString& path, const QColor& background)
{
    int width = 0, height = 0;
    return LoadPictureFile(path, width, height, background);
}
