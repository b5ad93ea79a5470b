// The control that shows a picture file (a station logo, an album cover) stretched over its area, or an icon, or
// its background colour when it has neither. Pictures from web addresses are fetched on a thread of the HTTP
// client and appear when they arrive; the UI thread never waits for the network. Clicks go to the nearest
// ancestor window that is a message target: 0xA710 double click, 0xA711 left button down, 0xA712 context menu,
// each with wParam the control id and lParam the point (x in the low word, y in the high word).
#pragma once

#include <memory>

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include "core/records/color_ref.h"
#include "platform/win/message_target.h"

class CINet;

constexpr win::UINT UM_PICTURE_DBLCLK = 0xA710;
constexpr win::UINT UM_PICTURE_CLICK = 0xA711;
constexpr win::UINT UM_PICTURE_CONTEXTMENU = 0xA712;

class CImageDisplay : public QWidget, public win::CMessageTarget
{
    Q_OBJECT
public:
    explicit CImageDisplay(QWidget* parent = nullptr);
    ~CImageDisplay() override;

    // Loads a picture file or web address. The same path again is not reloaded unless forced (a PNG file is, as
    // its name is not remembered). An empty path clears the control. With `sizeToPicture` the control takes the
    // picture's size. False when the file cannot be read as a picture (the control stays empty and keeps its
    // size). A web address answers true once its fetch started; the picture, or nothing, follows.
    bool LoadPicture(const QString& path, COLORREF background = kAutomaticColor, bool force = false,
                     bool sizeToPicture = false);
    virtual void Clear();
    virtual void EnableNotify() { m_notify = true; }
    // Hands the picture to the control as its own bitmap, drawn at its natural size from the top left.
    virtual void SetBitmapFromPicture();
    // Draws the picture stretched into `rect` (an empty one: the picture's own size).
    virtual void Draw(QPainter& painter, QRect rect) const;

    QSize GetImageSize() const { return m_picture.size(); }
    bool HasPicture() const { return !m_picture.isNull(); }
    QString GetFileName() const { return m_fileName; }
    // 0 after a good load, otherwise the error code of the last one.
    int GetLastResult() const { return m_lastResult; }
    void SetIcon(const QIcon& icon);
    bool IsNotify() const { return m_notify; }
    void SetBackgroundColor(const QColor& color);

    // 1 BMP, 2 JPEG, 3 GIF, 4 PNG, 5 ICO by the file's last extension (case-blind); 0 for anything else.
    static int GetImageType(const QString& path);

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool TakePicture(const QImage& picture, bool sizeToPicture);
    void NotifyParent(win::UINT message, const QPoint& point);

    QImage m_picture;
    QPixmap m_ownBitmap;
    QIcon m_icon;
    QString m_fileName;
    int m_lastResult = 0;
    bool m_notify = true;
    QColor m_background;
    std::unique_ptr<CINet> m_fetch;
    bool m_fetchSizes = false;
};
