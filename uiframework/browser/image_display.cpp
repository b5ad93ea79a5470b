/*
 * Loads a picture from disk at once, or from the web through a CINet request, and paints it over
 * the widget's area. Both ways end in TakePicture: LoadPicture calls it directly for a file,
 * WindowProc once the fetch reports that it is done. A set m_fetch means a fetch is under way;
 * Clear drops it together with the picture and its name. Painting prefers the icon, then the own
 * bitmap, then the picture, then the plain background. Mouse events leave as messages through
 * NotifyParent.
 */
#include "uiframework/browser/image_display.h"

#include <cerrno>

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QImageReader>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "core/net/core_messages.h"
#include "core/net/inet.h"
#include "core/system/shell_open.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr win::LPARAM kFetchTag = 1;

bool IsWebAddress(const QString& path)
{
    return ClassifyShellOpen(path).kind == EShellOpenKind::WebAddress;
}

win::LPARAM PointParam(const QPoint& point)
{
    // The masks keep a negative coordinate from spilling into the other word: (-1, 5) gives
    // 0x0005FFFF.
    return win::LPARAM((point.x() & 0xFFFF) | ((point.y() & 0xFFFF) << 16));
}

} // namespace

CImageDisplay::CImageDisplay(QWidget* parent)
    : QWidget(parent)
    , m_background(QApplication::palette().color(QPalette::Button))
{
}

CImageDisplay::~CImageDisplay()
{
    DestroyTarget();
}

int CImageDisplay::GetImageType(const QString& path)
{
    // Judged by the name alone, without opening the file: a PNG named "x.jpg" gives 2, and
    // LoadPicture then remembers its name.
    const QString extension = QFileInfo(path).suffix().toUpper();
    if (extension == u"BMP")
        return 1;
    if (extension == u"ICO")
        return 5;
    if (extension == u"JPG" || extension == u"JPEG")
        return 2;
    if (extension == u"GIF")
        return 3;
    if (extension == u"PNG")
        return 4;
    return 0;
}

bool CImageDisplay::LoadPicture(const QString& path, COLORREF, bool force, bool sizeToPicture)
{
    // Also true while the same address is still being fetched, since its name is set before the
    // fetch starts. `sizeToPicture` has no effect on this path.
    if (!force && !path.isEmpty() && path == m_fileName)
        return true;
    Clear();
    if (path.isEmpty()) {
        update();
        return true;
    }
    if (IsWebAddress(path)) {
        m_fetch = std::make_unique<CINet>();
        m_fetch->SetNotifyWindow(GetSafeHwnd());
        CInetOptions& options = m_fetch->Options();
        options.rawReply = true;
        options.errorBox = false;
        options.waitCursor = false;
        // Kept until the reply arrives, when WindowProc passes it to TakePicture.
        m_fetchSizes = sizeToPicture;
        m_fileName = path;
        m_lastResult = 0;
        if (!m_fetch->FetchPage(path, QString(), kFetchTag, 1)) {
            m_fetch.reset();
            m_fileName.clear();
            m_lastResult = EIO;
            return false;
        }
        return true;
    }
    QImageReader reader(path);
    const QImage picture = reader.read();
    // PNG pictures are loaded afresh every time: their name is not remembered.
    if (GetImageType(path) != 4 && !picture.isNull())
        m_fileName = path;
    // EINVAL means the file exists but gave no picture, ENOENT that there is no such file.
    m_lastResult = picture.isNull() ? (QFileInfo::exists(path) ? EINVAL : ENOENT) : 0;
    const bool loaded = TakePicture(picture, sizeToPicture);
    update();
    return loaded;
}

bool CImageDisplay::TakePicture(const QImage& picture, bool sizeToPicture)
{
    if (picture.isNull())
        return false;
    m_picture = picture;
    if (sizeToPicture)
        resize(picture.size());
    return true;
}

void CImageDisplay::Clear()
{
    // With m_fetch empty, WindowProc ignores a completion message. The icon, the background and
    // the last result survive a Clear.
    m_fetch.reset();
    if (!m_picture.isNull()) {
        m_picture = QImage();
        update();
    }
    m_fileName.clear();
    m_ownBitmap = QPixmap();
}

void CImageDisplay::SetBitmapFromPicture()
{
    m_ownBitmap = QPixmap::fromImage(m_picture);
    update();
}

void CImageDisplay::SetIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void CImageDisplay::SetBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void CImageDisplay::Draw(QPainter& painter, QRect rect) const
{
    if (m_picture.isNull())
        return;
    if (rect.isEmpty())
        rect = QRect(QPoint(0, 0), m_picture.size());
    painter.drawImage(rect, m_picture);
}

win::LRESULT CImageDisplay::WindowProc(const win::Message& msg)
{
    if (msg.message != core::UM_INET_REQUEST_DONE || !m_fetch || msg.lParam != kFetchTag)
        return 0;
    QImage picture;
    // A wParam of 0 is success; otherwise `picture` stays null and takes the failure path below.
    if (msg.wParam == 0) {
        QByteArray bytes = m_fetch->GetRawReply();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        picture = QImageReader(&buffer).read();
    }
    m_fetch.reset();
    if (picture.isNull()) {
        m_lastResult = msg.wParam == 0 ? EINVAL : EIO;
        // Forgetting the name lets the next LoadPicture of this address fetch again instead of
        // returning early.
        m_fileName.clear();
        update();
        return 0;
    }
    m_lastResult = 0;
    TakePicture(picture, m_fetchSizes);
    update();
    return 0;
}

void CImageDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_icon.isNull()) {
        m_icon.paint(&painter, rect());
    } else if (!m_ownBitmap.isNull()) {
        painter.fillRect(rect(), m_background);
        painter.drawPixmap(0, 0, m_ownBitmap);
    } else if (!m_picture.isNull()) {
        Draw(painter, rect());
    } else {
        painter.fillRect(rect(), m_background);
    }
}

void CImageDisplay::NotifyParent(win::UINT message, const QPoint& point)
{
    if (!m_notify)
        return;
    // Stops at the first ancestor that has a handle. A control without the id property reports id
    // 0.
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (win::HWND hwnd = HwndOf(parent)) {
            win::SendMessage(hwnd, message, win::WPARAM(property(kControlIdProperty).toInt()), PointParam(point));
            return;
        }
    }
}

void CImageDisplay::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        NotifyParent(UM_PICTURE_CLICK, event->position().toPoint());
}

void CImageDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's base handler calls mousePressEvent, so a left double click sends UM_PICTURE_CLICK again
    // before UM_PICTURE_DBLCLK.
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        NotifyParent(UM_PICTURE_DBLCLK, event->position().toPoint());
}

void CImageDisplay::contextMenuEvent(QContextMenuEvent* event)
{
    NotifyParent(UM_PICTURE_CONTEXTMENU, event->pos());
}
