// The panel above the main panel (search box, online search, presets). What the view and the application object
// need of it is in place: a program dialog of a fixed height that knows the main panel as its partner and takes
// the settings and language messages. Its controls are not built yet.
#pragma once

#include "uiframework/base_dlg.h"

class CMainDlg;

class CTopPanelDlg : public CBaseDlg
{
    Q_OBJECT
public:
    // The panel's height as made; the view keeps it whatever the window's size.
    static constexpr int kHeight = 64;

    explicit CTopPanelDlg(QWidget* parent = nullptr);

    void SetPartner(CMainDlg* mainPanel) { m_partner = mainPanel; }
    CMainDlg* GetPartner() const { return m_partner; }

private:
    CMainDlg* m_partner = nullptr;
};
