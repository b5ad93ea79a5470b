/*
 * Shows a button's tooltip in the status bar on the first mouse move after entry, and gives the
 * button classes their look through InitButton.
 */
#include "uiframework/controls/app_button.h"

#include "core/system/status_text.h"

namespace {

constexpr int kStatusKindMessage = 1;

} // namespace

void CAppButtonBase::OnHoverEnd()
{
    m_statusTextShown = false;
    CButtonST::OnHoverEnd();
}

void CAppButtonBase::OnMouseMoveNotify(QMouseEvent* event)
{
    CButtonST::OnMouseMoveNotify(event);
    // With no tooltip the flag stays unset, so one set later still shows.
    if (m_statusTextShown || GetTooltipText().isEmpty())
        return;
    m_statusTextShown = true;
    SetMainStatusText(GetTooltipText(), kStatusKindMessage);
}

CAppButton::CAppButton(QWidget* parent)
    : CAppButtonBase(parent)
{
    CAppButton::InitButton();
}

void CAppButton::InitButton()
{
    CButtonST::InitButton();
    SetFlatLook(true, false);
    SetThemeDrawing(true, false);
}

CAppFlatButton::CAppFlatButton(QWidget* parent)
    : CAppButton(parent)
{
    CAppFlatButton::InitButton();
}

void CAppFlatButton::InitButton()
{
    // Goes past CAppButton's version, which would turn the theme drawing on.
    CButtonST::InitButton();
    SetFlatLook(true, false);
    SetThemeDrawing(false, false);
}
