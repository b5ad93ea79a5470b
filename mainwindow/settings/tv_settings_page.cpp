/*
 * Builds the TV page: an edit for the external application and a check box for showing TV stations
 * externally. Both controls are bound to their settings by id, so the page has no saving code of
 * its own.
 */
#include "mainwindow/settings/tv_settings_page.h"

#include "core/settings/app_settings.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/settings_page_widgets.h"
#include "uiframework/file_edit_ctrl.h"

using namespace settingsui;

CTVSettingsPage::CTVSettingsPage(QWidget* parent)
    : CBaseSettingsPage(IDD_TV, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* caption = MakeControl<QGroupBox>(this, 1481, "TV");
    auto* captionLayout = new QVBoxLayout(caption);
    captionLayout->addWidget(MakeControl<QLabel>(caption, IDC_STATIC_TV_APP, "External Application:"));
    m_appEdit = MakeControl<CFileEditCtrl>(caption, IDC_EDIT_TV_APP);
    captionLayout->addWidget(m_appEdit);
    auto* misc = MakeControl<QGroupBox>(this, IDC_STATIC_GENERAL_MISC, "Miscellaneous");
    auto* miscLayout = new QVBoxLayout(misc);
    AddCheck(miscLayout, misc, IDC_CHECK_TV_EXTERNAL, "Show TV stations externally");
    layout->addWidget(caption);
    layout->addWidget(misc);
    layout->addStretch();
    // Binding goes by control id, so the ids here must be those given to the controls above.
    BindText(IDC_EDIT_TV_APP, kSettingExternalTVApp);
    BindCheck(IDC_CHECK_TV_EXTERNAL, kSettingTVExternal);
}

bool CTVSettingsPage::OnInitDialog()
{
    CBaseSettingsPage::OnInitDialog();
    // The edit is to pick a file, the application, unlike the folder edits of the Tags page.
    m_appEdit->SetMode(CFileEditCtrl::kModeFileOpen);
    return true;
}

void CTVSettingsPage::ApplyLanguage()
{
    // The "TV" group box is not in this list, so its template text is not replaced here.
    ApplyTexts({{IDC_STATIC_TV_APP, "IDC_STATIC_TV_EXTERNAL_APP", true},
                {IDC_CHECK_TV_EXTERNAL, "IDC_CHECK_TV_SHOW_EXTERNALLY", false},
                {IDC_STATIC_GENERAL_MISC, "IDC_STATIC_GENERAL_MISC", false}});
}
