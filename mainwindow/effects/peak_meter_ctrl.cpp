/*
 * Places the meter inside its owner and passes mouse messages up to it in Win32 form.
 */
#include "mainwindow/effects/peak_meter_ctrl.h"

#include "platform/win/message_target.h"
#include "uiframework/widget_ids.h"

CPeakMeterCtrl::CPeakMeterCtrl(QWidget* parent)
    : QWidget(parent)
{
}

bool CPeakMeterCtrl::Create(const QRect& rect, QWidget* parent, int id)
{
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(rect);
    if (id != -1)
        SetControlId(this, id);
    // Needed because setParent hides a widget, even one that was visible before.
    show();
    m_created = true;
    return true;
}

void CPeakMeterCtrl::PostToOwner(win::UINT message, const QPoint& point, Qt::KeyboardModifiers keys) const
{
    win::WPARAM flags = 0;
    if (keys & Qt::ShiftModifier)
        flags |= 0x0004; // MK_SHIFT
    if (keys & Qt::ControlModifier)
        flags |= 0x0008; // MK_CONTROL
    // Each coordinate is cut to 16 bits, so x = 5, y = 3 gives 0x00030005, and a negative x such
    // as -1 becomes 0xFFFF without spilling into the y half.
    const auto lParam = win::LPARAM((quint32(point.y() & 0xFFFF) << 16) | quint32(point.x() & 0xFFFF));
    for (QWidget* owner = parentWidget(); owner; owner = owner->parentWidget()) {
        if (auto* target = dynamic_cast<win::CMessageTarget*>(owner)) {
            win::PostMessage(target->GetSafeHwnd(), message, flags, lParam);
            return;
        }
    }
}
