// The child-window base of the spectrum meter. Qt double-buffers widgets and timers need no raised resolution
// (the main panel's 75 ms tick feeds the meters), so what is left is creating the window as a child of its owner
// and telling the owner about clicks: the nearest ancestor that is a message target gets them, posted.
#pragma once

#include <QtWidgets/QWidget>

#include "platform/win/win_types.h"

class CPeakMeterCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CPeakMeterCtrl(QWidget* parent = nullptr);

    // Makes the window a visible child of `parent` at `rect`, with control id `id` (-1 for none).
    bool Create(const QRect& rect, QWidget* parent, int id);
    bool IsCreated() const { return m_created; }

protected:
    // Posts `message` to the owner with the key flags in wParam and the point (y high, x low) in lParam.
    void PostToOwner(win::UINT message, const QPoint& point, Qt::KeyboardModifiers keys) const;

private:
    bool m_created = false;
};
