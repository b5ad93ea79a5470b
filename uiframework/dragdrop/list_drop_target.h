// The drop target of lists and of any other window (the main panel): it accepts every move at once with the
// source's proposed effect and gives no feedback while the pointer moves, so Qt keeps offering the drop. Only at
// the drop is the window asked: UM_DD_DRAGOVER (window, then parent) gives the effect, which is filtered by what
// the source allows; then UM_DD_DROP goes to the window (for an owner-drawn list with the item and column under
// the point). A window that handles the drop reports effect 0 to the source; otherwise the parent's answer is the
// effect. UI thread only.
#pragma once

#include "uiframework/dragdrop/ui_image_drop_target.h"

class CListDropTarget : public CUI_ImageDropTarget
{
protected:
    bool OnDragEnter(QDragEnterEvent* event) override;
    void OnDragMove(QDragMoveEvent* event) override;
    void OnDrop(QDropEvent* event) override;
    void OnDragLeave(QDragLeaveEvent* event) override;

private:
    win::DWORD m_lastKeys = 0;
};
