// The drop target every control of the framework registers on itself: an event filter that takes the drag events
// of one widget (a scroll area's viewport when it has one) and hands them to its virtual handlers, which turn them
// into the drop-target messages. This base only reads the drag-image format some sources offer: with the image
// switch on, a block whose kind is outside 0 to 3 (or which is cut short) refuses the drop. Qt's drag pixmap
// shows the image itself. UI thread only.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include "platform/win/win_types.h"

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QWidget;

class CUI_ImageDropTarget : public QObject
{
public:
    CUI_ImageDropTarget();
    ~CUI_ImageDropTarget() override;

    // Starts taking the window's drag events (and lets the window accept drops). They come from `eventSource`
    // when given (a child that shows the window's items), else from the window or its viewport.
    bool Register(QWidget* window, QWidget* eventSource = nullptr);
    QWidget* GetWindow() const { return m_window; }
    QWidget* GetEventSource() const { return m_eventSource; }

    // A drag-image block: its kind and record count; false when the block is cut short or the kind is not 0-3.
    static bool ReadImageBlock(const QByteArray& block, int* kind, int* count);

    bool m_imageSwitch = false;

protected:
    // Answers whether the drop may go on (the image format's check).
    virtual bool OnDragEnter(QDragEnterEvent* event);
    virtual void OnDragMove(QDragMoveEvent* event);
    virtual void OnDrop(QDropEvent* event);
    virtual void OnDragLeave(QDragLeaveEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The drag's keys as MK_ bits.
    static win::DWORD KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // Qt's drop actions and the drop effects share their bits.
    static win::DWORD EffectOf(Qt::DropActions actions) { return win::DWORD(actions) & 7; }
    static Qt::DropAction ActionOf(win::DWORD effect);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_eventSource;
};
