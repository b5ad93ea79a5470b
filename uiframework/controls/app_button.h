// The program's own owner-drawn buttons. While the mouse is over one, its tooltip text is the status bar's text:
// set once each time the mouse enters, and left in place when it leaves. `CAppButton` is the standard command
// button (flat, drawn through the desktop's style); `CAppFlatButton` is flat without the style's background.
#pragma once

#include "uiframework/controls/button_st.h"

class CAppButtonBase : public CButtonST
{
    Q_OBJECT
public:
    using CButtonST::CButtonST;

    bool IsStatusTextShown() const { return m_statusTextShown; }

protected:
    void OnHoverEnd() override;
    void OnMouseMoveNotify(QMouseEvent* event) override;

private:
    bool m_statusTextShown = false;
};

class CAppButton : public CAppButtonBase
{
    Q_OBJECT
public:
    explicit CAppButton(QWidget* parent = nullptr);
    void InitButton() override;
};

class CAppFlatButton : public CAppButton
{
    Q_OBJECT
public:
    explicit CAppFlatButton(QWidget* parent = nullptr);
    void InitButton() override;
};
