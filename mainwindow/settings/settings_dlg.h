// The program's settings dialog: the tree of the ten pages beside the page shown. The dialog owns its own copy of
// the settings; the caller copies the program's settings into it before it runs and takes the copy back only after
// OK (mainwindow/settings/settings_command.h), so Cancel leaves everything as it was. Pages the person never opened
// keep the values copied in.
#pragma once

#include "core/settings/app_settings.h"
#include "uiframework/sa_prefs_dialog.h"

class CBaseSettingsPage;
class CEncoderDlg;
class CGeneralSettingsPage;
class CGeneralShowSettingsPage;
class CHotKeySettingsPage;
class CLastFMSettingsPage;
class CMusicFilesSettingsPage;
class CNetworkSettingsPage;
class CRecordingSettingsPage;
class CTagsSettingsPage;
class CTVSettingsPage;

class CSettingsDlg : public CSAPrefsDialog
{
    Q_OBJECT
public:
    // The pages in tree order.
    enum EPage {
        kPageGeneral,
        kPageGeneralShow,
        kPageNetwork,
        kPageRecording,
        kPageTags,
        kPageEncoders,
        kPageHotKeys,
        kPageMusicFiles,
        kPageTV,
        kPageLastFM,
        kPageCount
    };

    explicit CSettingsDlg(QWidget* parent = nullptr);
    ~CSettingsDlg() override;

    CAppSettings& GetSettings() { return m_settings; }
    CBaseSettingsPage* GetSettingsPage(EPage page) const;

    bool OnInitDialog() override;
    // The title and the Cancel button's text.
    void ApplyLanguage() override;

private:
    CAppSettings m_settings;
    std::unique_ptr<CGeneralSettingsPage> m_general;
    std::unique_ptr<CGeneralShowSettingsPage> m_generalShow;
    std::unique_ptr<CNetworkSettingsPage> m_network;
    std::unique_ptr<CRecordingSettingsPage> m_recording;
    std::unique_ptr<CTagsSettingsPage> m_tags;
    std::unique_ptr<CEncoderDlg> m_encoders;
    std::unique_ptr<CHotKeySettingsPage> m_hotKeys;
    std::unique_ptr<CMusicFilesSettingsPage> m_musicFiles;
    std::unique_ptr<CTVSettingsPage> m_tv;
    std::unique_ptr<CLastFMSettingsPage> m_lastFm;
};
