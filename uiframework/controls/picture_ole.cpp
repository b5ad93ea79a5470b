/*
 * The load methods form a chain: a resource is loaded as a path, a path as an opened file and a
 * file as a stream, where the decoding takes place. Render then draws the image that the last
 * successful decoding left in m_picture.
 */
#include "uiframework/controls/picture_ole.h"

#include <QtCore/QFile>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

#include "core/system/wait_cursor.h"

bool CPictureOle::LoadFromStream(QIODevice& stream)
{
    m_picture = QImage();
    QImageReader reader(&stream);
    // The data decides the format, so a picture with the wrong file extension still loads.
    reader.setDecideFormatFromContent(true);
    QImage picture = reader.read();
    if (picture.isNull()) {
        m_errorText = QString::fromLatin1(kLoadFailed) + reader.errorString();
        return false;
    }
    m_picture = std::move(picture);
    m_errorText.clear();
    return true;
}

bool CPictureOle::LoadFromFile(QIODevice& file)
{
    return LoadFromStream(file);
}

bool CPictureOle::LoadFromPath(const QString& path)
{
    CWaitCursor cursor;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_errorText = QString::fromLatin1(kLoadFailed) + file.errorString();
        return false;
    }
    return LoadFromFile(file);
}

bool CPictureOle::LoadFromResource(const QString& resourcePath)
{
    if (!resourcePath.startsWith(QLatin1String(":/")))
        return false;
    return LoadFromPath(resourcePath);
}

bool CPictureOle::Render(QPainter& painter, QRect rect) const
{
    if (m_picture.isNull())
        return false;
    // Only a rect with width and height both 0 is replaced by the picture's own size.
    if (rect.isNull())
        rect = QRect(QPoint(0, 0), m_picture.size());
    painter.drawImage(rect, m_picture);
    return true;
}
