// Bitmaps made from picture files and loaded pictures, at a chosen size and on a chosen background. A width or
// height of 0 means the picture's own, and is replaced by it.
//
// The kind of a picture file is its final extension, case-blind ("x.bmp.d/cover.jpg" is a JPEG); the readers
// decide from the content anyway, the kind only picks how the picture is placed.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

class CEnBitmap
{
public:
    enum EPictureFileType { kTypeBmp = 0, kTypeIco = 1, kTypeJpeg = 2, kTypeGif = 3, kTypeOther = 4 };

    explicit CEnBitmap(const QColor& background = Qt::white);

    // Null on data that is no picture.
    static QImage PictureFromMemory(const QByteArray& bytes);
    // The picture scaled into the whole bitmap; an invalid background leaves it transparent.
    static QPixmap PictureToBitmap(const QImage& picture, int& width, int& height, const QColor& background);
    static QPixmap PictureToBitmapNatural(const QImage& picture, const QColor& background);
    // The picture at its own size at (0, 0) in a bitmap of the requested size: not scaled.
    static QPixmap ImageToBitmap(const QImage& image, int& width, int& height, const QColor& background);
    static int GetPictureFileType(const QString& path);
    // Null when the file cannot be read as a picture.
    static QPixmap LoadPictureFile(const QString& path, int& width, int& height, const QColor& background);
    static QPixmap LoadPictureFileNatural(const QString& path, const QColor& background);

    QColor GetBackground() const { return m_background; }

private:
    QColor m_background;
};
