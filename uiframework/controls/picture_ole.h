// One picture loaded from a stream, a file, a path or a resource, and drawn into a painter. Every format Qt's image
// readers know loads; a load that fails leaves no picture and keeps "Image Failed to Load: " with the reader's
// reason as the error text, and says so by its result.
#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

class QIODevice;
class QPainter;

class CPicture
{
public:
    virtual ~CPicture() = default;

    virtual bool LoadFromStream(QIODevice& stream) = 0;
    virtual bool LoadFromFile(QIODevice& file) = 0;
    // False when the file cannot be opened or read as a picture.
    virtual bool LoadFromPath(const QString& path) = 0;
    // A resource of the program (":/..." path); false when it is missing or no picture.
    virtual bool LoadFromResource(const QString& resourcePath) = 0;
    virtual bool IsReady() const = 0;
};

class CPictureOle : public CPicture
{
public:
    static constexpr char kLoadFailed[] = "Image Failed to Load: ";

    bool LoadFromStream(QIODevice& stream) override;
    bool LoadFromFile(QIODevice& file) override;
    bool LoadFromPath(const QString& path) override;
    bool LoadFromResource(const QString& resourcePath) override;
    bool IsReady() const override { return true; }

    bool HasPicture() const { return !m_picture.isNull(); }
    const QImage& GetImage() const { return m_picture; }
    QString GetErrorText() const { return m_errorText; }
    // The picture's size in pixels; (0, 0) without a picture.
    QSize GetImageSize() const { return m_picture.size(); }
    // Draws the picture scaled into `rect`; an empty rect means the picture's own size at (0, 0). False without
    // a picture.
    bool Render(QPainter& painter, QRect rect) const;

private:
    QImage m_picture;
    QString m_errorText;
};
