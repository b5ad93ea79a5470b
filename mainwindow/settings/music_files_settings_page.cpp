/*
 * Moves two options between the page and the settings by different routes. The fade check box is
 * tied to its setting once, in the constructor, while the cover art choice is filled and selected
 * in OnInitDialog and written back in OnOK. The number stored for that choice is the item's data,
 * not its position in the list.
 */
#include "mainwindow/settings/music_files_settings_page.h"

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/settings_page_widgets.h"

using namespace settingsui;

CMusicFilesSettingsPage::CMusicFilesSettingsPage(QWidget* parent)
    : CBaseSettingsPage(IDD_MUSIC_FILES, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = MakeControl<QGroupBox>(this, 1543, "Music Files");
    auto* groupLayout = new QVBoxLayout(group);
    m_coverCombo = MakeControl<QComboBox>(group, IDC_COMBO_COVER_LOCAL);
    AddRow(groupLayout,
           {MakeControl<QLabel>(group, IDC_STATIC_COVER_LOCAL, "Download cover art for local files:"), m_coverCombo});
    AddCheck(groupLayout, group, IDC_CHECK_FADE_MUSIC_FILES, "Fade out");
    layout->addWidget(group);
    layout->addStretch();
    BindCheck(IDC_CHECK_FADE_MUSIC_FILES, kSettingFadeMusicFiles);
}

bool CMusicFilesSettingsPage::OnInitDialog()
{
    CBaseSettingsPage::OnInitDialog();
    const CLangManager& lang = GetLangManager();
    m_coverCombo->clear();
    // The data values run 0, 2, 1 in display order, so reading or selecting by index would swap
    // the last two choices.
    m_coverCombo->addItem(lang.GetString(QStringLiteral("L_TITLE_CAL_NEVER")), 0);
    m_coverCombo->addItem(lang.GetString(QStringLiteral("L_TITLE_CAL_ALWAYS")), 2);
    m_coverCombo->addItem(lang.GetString(QStringLiteral("L_TITLE_CAL_ONLY_MISSING")), 1);
    if (CAppSettings* settings = GetSettings())
        SelectByData(m_coverCombo, int(settings->GetDownloadCoverArtLocalFiles()));
    return true;
}

void CMusicFilesSettingsPage::ApplyLanguage()
{
    ApplyTexts({{IDC_STATIC_COVER_LOCAL, "IDC_STATIC_DOWNLOAD_COVER_ART_LOCAL", true},
                {IDC_CHECK_FADE_MUSIC_FILES, "IDC_CHECK_FADE_MUSIC_FILES", false}});
}

void CMusicFilesSettingsPage::OnOK()
{
    // With nothing selected the setting is left alone; the empty item data would otherwise convert
    // to 0, which is the value for never.
    if (CAppSettings* settings = GetSettings(); settings && m_coverCombo->currentIndex() >= 0)
        settings->SetDownloadCoverArtLocalFiles(m_coverCombo->currentData().toUInt());
}
