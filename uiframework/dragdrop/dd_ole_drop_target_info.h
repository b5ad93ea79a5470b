// The record every drop-target message carries (wParam of 0x87D1-0x87D4), and the one way those messages travel:
// sent to the control, then to its parent when the control answers 0. The record lives on the sender's stack
// during the send; a receiver copies what it keeps. The data is the drag's own QMimeData (none for a tree's drag
// inside its window).
#pragma once

#include <QtCore/QPoint>

#include "platform/win/win_types.h"
#include "uiframework/lists/tree_types.h"

class QMimeData;
class QWidget;

class CDD_OleDropTargetInfo
{
public:
    CDD_OleDropTargetInfo(win::HWND window, const QPoint& point = {}, const QMimeData* data = nullptr);

    win::HWND m_window = nullptr;
    QPoint m_point;          // in the control's client coordinates
    win::DWORD m_effect = 0; // enter and over: the effect accepted; drop: the effect chosen
    const QMimeData* m_data = nullptr;
    win::DWORD m_keys = 0;      // MK_... key and mouse-button state
    HTREEITEM m_item = nullptr; // the tree item under the pointer
    int m_listItem = -1;        // a drop on an owner-drawn list: the item and column under the pointer
    int m_listSubItem = -1;
};

// A tree's begin-drag notice (wParam of 0x87D5 from a tree).
struct CTreeBeginDrag
{
    HTREEITEM item = nullptr;
    QPoint point;
    bool rightButton = false;
};

// Sends the message to the control and, when the control answers 0, to its parent (controls and parents that are
// no message targets are passed over). Answers the last answer.
win::LRESULT SendDropMessage(QWidget* control, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
