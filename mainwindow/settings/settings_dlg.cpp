/*
 * Builds the ten pages, hangs them in the tree and gives each a pointer to the dialog's one
 * settings copy. The constructor runs before the caller fills that copy, so the values are there
 * for the pages only once the dialog is run. EPage is the common index of captions, pages and
 * icons, and a new page has to be added to all of them at the same position.
 */
#include "mainwindow/settings/settings_dlg.h"

#include "core/lang/lang_manager.h"
#include "mainwindow/lastfm/lastfm_settings_page.h"
#include "mainwindow/settings/encoder_dlg.h"
#include "mainwindow/settings/general_settings_page.h"
#include "mainwindow/settings/general_show_settings_page.h"
#include "mainwindow/settings/hot_key_settings_page.h"
#include "mainwindow/settings/music_files_settings_page.h"
#include "mainwindow/settings/network_settings_page.h"
#include "mainwindow/settings/recording_settings_page.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/tags_settings_page.h"
#include "mainwindow/settings/tv_settings_page.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/resource_icons.h"

using namespace settingsui;

CSettingsDlg::CSettingsDlg(QWidget* parent)
    : CSAPrefsDialog(IDD_SETTINGS, parent)
    , m_general(std::make_unique<CGeneralSettingsPage>())
    , m_generalShow(std::make_unique<CGeneralShowSettingsPage>())
    , m_network(std::make_unique<CNetworkSettingsPage>())
    , m_recording(std::make_unique<CRecordingSettingsPage>())
    , m_tags(std::make_unique<CTagsSettingsPage>())
    , m_encoders(std::make_unique<CEncoderDlg>())
    , m_hotKeys(std::make_unique<CHotKeySettingsPage>())
    , m_musicFiles(std::make_unique<CMusicFilesSettingsPage>())
    , m_tv(std::make_unique<CTVSettingsPage>())
    , m_lastFm(std::make_unique<CLastFMSettingsPage>())
{
    // The parents of the tree: "Show" below "General", "Tags" and "Encoders" below "Recording".
    const CLangManager& lang = GetLangManager();
    // EPage lists a parent before its children (General 0 before Show 1, Recording 3 before Tags 4
    // and Encoders 5), so AddPage gets a parent that is already in the tree.
    for (int i = 0; i < kPageCount; ++i) {
        const CSettingsPageCaption& caption = kSettingsPageCaptions[i];
        const QString text =
            caption.fixedText ? QString::fromLatin1(caption.key) : lang.GetString(QLatin1String(caption.key));
        CBaseSettingsPage* parentPage = nullptr;
        if (i == kPageGeneralShow)
            parentPage = m_general.get();
        else if (i == kPageTags || i == kPageEncoders)
            parentPage = m_recording.get();
        CBaseSettingsPage* page = GetSettingsPage(EPage(i));
        AddPage(page, text, parentPage);
        // The table's 0xFFFF is passed on as 0; other caption ids go through unchanged.
        page->AttachToSettingsDialog(this, &m_settings, text,
                                     caption.captionControlId == 0xFFFF ? 0 : caption.captionControlId);
    }
    resize(760, 600);
}

// Defined here because the header only declares the page classes, and unique_ptr needs the full
// types to delete them.
CSettingsDlg::~CSettingsDlg() = default;

// The dialog keeps ownership of the page returned; kPageCount or a number outside the enum gives
// null.
CBaseSettingsPage* CSettingsDlg::GetSettingsPage(EPage page) const
{
    switch (page) {
    case kPageGeneral: return m_general.get();
    case kPageGeneralShow: return m_generalShow.get();
    case kPageNetwork: return m_network.get();
    case kPageRecording: return m_recording.get();
    case kPageTags: return m_tags.get();
    case kPageEncoders: return m_encoders.get();
    case kPageHotKeys: return m_hotKeys.get();
    case kPageMusicFiles: return m_musicFiles.get();
    case kPageTV: return m_tv.get();
    case kPageLastFM: return m_lastFm.get();
    case kPageCount: break;
    }
    return nullptr;
}

bool CSettingsDlg::OnInitDialog()
{
    // kPageIcons needs an entry for every page, or this loop reads past its end.
    for (int i = 0; i < kPageCount; ++i)
        SetPageIcon(i, LoadResourceIcon(kPageIcons[i]));
    return CSAPrefsDialog::OnInitDialog();
}

void CSettingsDlg::ApplyLanguage()
{
    SetWindowText(GetLangManager(), this, QLatin1String(L_TITLE_SETTINGS));
}
