/*
 * Each button offers every event to its tooltip state first, and Qt's own handling runs only when
 * that returns false; clicking the check box activates its tip.
 */
#include "uiframework/controls/button_tt.h"

CButtonTT::CButtonTT(QWidget* parent)
    : QPushButton(parent)
{
}

bool CButtonTT::event(QEvent* event)
{
    return m_tip.HandleEvent(this, event) || QPushButton::event(event);
}

CAppCheckBox::CAppCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    m_tip.m_balloon = true;
    connect(this, &QAbstractButton::clicked, this, [this] { ActivateToolTip(true); });
}

bool CAppCheckBox::event(QEvent* event)
{
    return m_tip.HandleEvent(this, event) || QCheckBox::event(event);
}
