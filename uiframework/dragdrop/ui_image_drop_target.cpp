/*
 * Routes the drag events of one widget to four virtual handlers that derived targets override.
 * Register picks the widget and installs this object as its event filter; from then on eventFilter
 * dispatches each event. Both widgets are held in QPointers, so either may be destroyed before the
 * target. The static helpers translate Qt's buttons, modifiers and actions to and from the bits
 * the drop messages use.
 */
#include "uiframework/dragdrop/ui_image_drop_target.h"

#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QWidget>

#include "uiframework/dragdrop/dragdrop_constants.h"

using namespace dragdrop;

namespace {

QString ImageMime()
{
    return QString::fromLatin1(kPrivateMimePrefix) + QString::fromLatin1(kDragImageFormatName);
}

// Reads four bytes, lowest first: 01 02 00 00 gives 1 + 2 * 256 = 513. The cast to quint8 stops a
// byte of 0x80 or more from spreading its sign into the higher bits. The caller must make sure
// that offset + 4 lies within the block.
qint32 Read32(const QByteArray& block, int offset)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(block[offset + i])) << (8 * i);
    return qint32(value);
}

} // namespace

CUI_ImageDropTarget::CUI_ImageDropTarget() = default;

CUI_ImageDropTarget::~CUI_ImageDropTarget()
{
    if (m_eventSource)
        m_eventSource->removeEventFilter(this);
}

// A target serves one window: while that window exists, a second call returns false and changes
// nothing.
bool CUI_ImageDropTarget::Register(QWidget* window, QWidget* eventSource)
{
    if (!window || m_window)
        return false;
    m_window = window;
    window->setAcceptDrops(true);
    if (!eventSource) {
        // A scroll area receives pointer and drag events on its viewport, so a filter on the area
        // itself would miss them.
        auto* area = qobject_cast<QAbstractScrollArea*>(window);
        eventSource = area ? area->viewport() : window;
    }
    m_eventSource = eventSource;
    eventSource->setAcceptDrops(true);
    eventSource->installEventFilter(this);
    return true;
}

// The outputs are written only after every check has passed, so a refused block leaves them as
// they were. Either pointer may be null when only the verdict matters.
bool CUI_ImageDropTarget::ReadImageBlock(const QByteArray& block, int* kind, int* count)
{
    if (block.size() < kDragImageHeaderBytes)
        return false;
    const qint32 readKind = Read32(block, 0);
    const qint32 readCount = Read32(block, 4);
    // The size test above keeps this from going negative. Division drops a partial last record:
    // with room for two and a half records, a count of 2 passes and 3 is refused.
    const qsizetype records = (block.size() - kDragImageHeaderBytes) / (kDragImageRecordWords * 4);
    // The count comes from another program: it must fit the block it came in.
    if (readKind < 0 || readKind > kDragImageMaxKind || readCount < 0 || readCount > records)
        return false;
    if (kind)
        *kind = readKind;
    if (count)
        *count = readCount;
    return true;
}

bool CUI_ImageDropTarget::OnDragEnter(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // With the switch off, or when the source offers no image format, the drag goes on unchecked.
    if (m_imageSwitch && data && data->hasFormat(ImageMime()) &&
        !ReadImageBlock(data->data(ImageMime()), nullptr, nullptr)) {
        event->ignore();
        return false;
    }
    return true;
}

void CUI_ImageDropTarget::OnDragMove(QDragMoveEvent*)
{
}

void CUI_ImageDropTarget::OnDrop(QDropEvent*)
{
}

void CUI_ImageDropTarget::OnDragLeave(QDragLeaveEvent*)
{
}

// Returning true keeps the four drag events from the widget's own handlers. OnDragEnter's answer
// is not used here; Qt learns the outcome from the event's accepted state, so each handler must
// set it.
bool CUI_ImageDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter: OnDragEnter(static_cast<QDragEnterEvent*>(event)); return true;
    case QEvent::DragMove: OnDragMove(static_cast<QDragMoveEvent*>(event)); return true;
    case QEvent::Drop: OnDrop(static_cast<QDropEvent*>(event)); return true;
    case QEvent::DragLeave: OnDragLeave(static_cast<QDragLeaveEvent*>(event)); return true;
    default: return QObject::eventFilter(watched, event);
    }
}

win::DWORD CUI_ImageDropTarget::KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    win::DWORD keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    if (modifiers & Qt::AltModifier)
        keys |= MK_ALT;
    return keys;
}

// An effect may carry several bits but Qt takes one action, so move wins over copy and copy over
// link: copy | move (1 | 2) gives MoveAction. Zero gives IgnoreAction.
Qt::DropAction CUI_ImageDropTarget::ActionOf(win::DWORD effect)
{
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}
