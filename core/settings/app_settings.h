// Every user setting of the program for the whole run, with what is derived from them: the folders and database
// paths, the settings file and its profiles, the packed picture files and the web-site list.
//
// The plain values (core/app_settings_keys.h) may be read and written from any thread: they are kept under one
// lock. Records and lists are handed out by reference and belong to the user-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "core/records/album_cover.h"
#include "core/records/auto_scroll.h"
#include "core/records/bass_compressor.h"
#include "core/records/encoders.h"
#include "core/records/hot_key.h"
#include "core/records/html_settings.h"
#include "core/records/peak_meter_settings.h"
#include "core/records/shutdown_timer.h"
#include "core/records/user_toolbars.h"
#include "core/records/xml_log_font.h"
#include "core/settings/app_folders.h"
#include "core/settings/app_settings_access.h"
#include "core/settings/app_settings_keys.h"
#include "core/settings/packed_pictures.h"
#include "core/settings/profiles.h"
#include "core/settings/website_list.h"
#include "core/xml/xml_settings.h"

class CEncoder;

// Indexes of the key table.
enum ESetting : int {
#define KV_SETTING_INDEX(Name, Type, Read, Default, Access) kSetting##Name,
    KV_APP_SETTINGS(KV_SETTING_INDEX)
#undef KV_SETTING_INDEX
        kSettingCount
};

enum class ESettingType { Text, Bool, UInt, Int, Record };

enum class ESettingRead { Keep, Straight, NonEmpty, NoUnderscore, Zeroed, NonZero, Secret };

// One row of the key table.
struct CSettingKey
{
    const char16_t* m_name;
    ESettingType m_type;
    ESettingRead m_read;
    const char16_t* m_defaultText;
    std::int64_t m_defaultNumber;
};

// The whole table, in the order a save writes it.
const std::array<CSettingKey, kSettingCount>& GetSettingKeys();

class CAppSettings
{
public:
    CAppSettings();
    virtual ~CAppSettings();

    CAppSettings(const CAppSettings&) = delete;
    // Copies what the settings dialog edits (see the .cpp); clears the modified flag.
    CAppSettings& operator=(const CAppSettings& other);

    void SetDefaults();

    // ---- Plain values, by key. ----
    QString GetText(ESetting key) const;
    bool GetBool(ESetting key) const;
    std::uint32_t GetUInt(ESetting key) const;
    std::int32_t GetInt(ESetting key) const;
    void SetText(ESetting key, const QString& text);
    void SetBool(ESetting key, bool value);
    void SetUInt(ESetting key, std::uint32_t value);
    void SetInt(ESetting key, std::int32_t value);
    // The value as the file stores it, and set from that text: for tables of every key.
    QString GetValueText(ESetting key) const;
    void SetValueText(ESetting key, const QString& text);

    KV_APP_SETTINGS(KV_ACCESS)
#undef KV_ACCESS
#undef KV_ACCESS_Own
#undef KV_ACCESS_Std
#undef KV_ACCESS_Text
#undef KV_ACCESS_Bool
#undef KV_ACCESS_UInt
#undef KV_ACCESS_Int

    // ---- Values with logic of their own. ----
    std::uint16_t GetVolumeUpStep() const;
    std::uint16_t GetVolumeDownStep() const;
    void SetVolumeUpStep(std::uint16_t step);
    void SetVolumeDownStep(std::uint16_t step);
    // True while the Ctrl key is held, else TVExternal.
    bool UseExternalTVPlayer() const;
    bool IsFlashMapEnabled() const
    {
        return GetUseFlashMap() == 1;
    }
    bool IsCreateMetadataLog() const
    {
        return GetCreateMetadataLog() != 0;
    }
    QString GetMetadataLogExtension() const;
    QString GetRecordButtonActionText() const;
    int GetSplitTimeValue() const;
    bool HasSplitTime() const
    {
        return GetSplitTimeValue() != 0;
    }
    int GetRecFolderMaxChars() const;
    QString GetRecFolderMaxCharsText() const
    {
        return GetText(kSettingRecFolderMaxChars);
    }
    void SetRecFolderMaxChars(const QString& text)
    {
        SetText(kSettingRecFolderMaxChars, text);
    }
    int GetMinRecSize() const;
    QString GetMinRecSizeText() const
    {
        return GetText(kSettingMinRecSize);
    }
    void SetMinRecSize(const QString& text)
    {
        SetText(kSettingMinRecSize, text);
    }
    QString GetMaxStreamsText() const;
    // The lyrics folder, the default cover-art folder while none is set.
    QString GetLyricsFolder() const;
    void SetLyricsFolder(const QString& folder)
    {
        SetText(kSettingLyricsFolder, folder);
    }
    // The equaliser's bands: the first `count` numbers of the stored list; nothing for a preset name (the presets
    // belong to the sound engine) or an empty value. Answers how many were set.
    int GetEqualizerValues(int* values, int count) const;
    bool IsEqualizerSingleValue() const;
    void SetEqualizerValues(const int* values, int count);
    bool HasProxy() const;
    // "server:port": the proxy's address alone. Its log-in (GetProxyUserName, and GetProxyPassword from the
    // secret store) is handed to the network layer apart from it, so the password never travels in a text that
    // could reach a log or a message.
    QString GetProxyString() const;
    bool HasWinampDspPlugin() const;
    bool HasWinampVisPlugin() const;
    void SetStationsUpdateDate(const QDate& date);
    // The stored date read back, also from the two-digit years older files hold; invalid when none is stored.
    QDate ReadStationsUpdateDate() const;

    // The language file name ("english.lng" when none is set), with the Languages folder when asked.
    QString GetLanguageFile(bool withPath = false);
    // An empty name is ignored; any other is stored and marks the language as changed.
    void SetLanguageFile(const QString& name);
    bool IsLanguageChanged() const
    {
        return m_languageChanged;
    }

    // ---- Records and lists. ----
    CPeakMeterSettings& GetPeakMeterMain()
    {
        return m_peakMeterMain;
    }
    CPeakMeterSettings& GetPeakMeterPanel()
    {
        return m_peakMeterPanel;
    }
    void SetPeakMeterMain(const CPeakMeterSettings& settings);
    void SetPeakMeterPanel(const CPeakMeterSettings& settings);
    // The main panel's spectrum: its number of bars (the main meter record's Bars).
    std::uint32_t GetSpectrumBars() const;
    void SetSpectrumBars(std::uint32_t bars);
    CAutoScroll& GetAutoScrollLyrics()
    {
        return m_autoScrollLyrics;
    }
    bool IsAutoScrollLyricsOn() const
    {
        return m_autoScrollLyrics.m_on;
    }
    void SetAutoScrollLyricsOn(int on)
    {
        m_autoScrollLyrics.m_on = on == 1;
    }
    CShutdownTimer& GetShutdownTimer()
    {
        return m_shutdownTimer;
    }
    void SetShutdownTimer(const CShutdownTimer& timer);
    CHtmlInfoPanelSettings& GetHtmlInfoPanelSettings()
    {
        return m_htmlInfoPanel;
    }
    CHtmlCurrentlyPlayingSettings& GetHtmlCurrentlyPlayingSettings()
    {
        return m_htmlCurrentlyPlaying;
    }
    void SetHtmlInfoPanelSettings(const CHtmlInfoPanelSettings& settings)
    {
        m_htmlInfoPanel = settings;
    }
    void SetHtmlCurrentlyPlayingSettings(const CHtmlCurrentlyPlayingSettings& settings)
    {
        m_htmlCurrentlyPlaying = settings;
    }
    CBassCompressor& GetCompressorLow()
    {
        return m_compressorLow;
    }
    CBassCompressor& GetCompressorMedium()
    {
        return m_compressorMedium;
    }
    CBassCompressor& GetCompressorHigh()
    {
        return m_compressorHigh;
    }
    CBassCompressor* GetCustomCompressor(int index);
    void SetCompressorLow(const CBassCompressor& preset)
    {
        CopyCompressor(m_compressorLow, preset);
    }
    void SetCompressorMedium(const CBassCompressor& preset)
    {
        CopyCompressor(m_compressorMedium, preset);
    }
    void SetCompressorHigh(const CBassCompressor& preset)
    {
        CopyCompressor(m_compressorHigh, preset);
    }
    void SetCustomCompressor(int index, const CBassCompressor& preset);
    CBassCompressor* FindCustomCompressor(std::uint32_t presetId);
    CBassCompressor* FindCustomCompressorByKey(std::uint32_t key);
    void SetCompressorNames();
    const LOGFONT& GetStoredMainFont() const
    {
        return m_mainFont.m_lf;
    }
    // The stored font while it names a face, else the desktop's default font.
    LOGFONT GetMainLogFont() const;
    void SetMainLogFont(const LOGFONT& font)
    {
        m_mainFont.m_lf = font;
    }

    CHotKeys& GetHotKeys()
    {
        return m_hotKeys;
    }
    CEncoders& GetEncoders()
    {
        return m_encoders;
    }
    CEncoder* GetDefaultEncoder() const;
    void SetDefaultEncoder(const CEncoder& encoder);
    QString GetDefaultEncoderName() const
    {
        return GetText(kSettingDefaultEncoder);
    }
    void SetDefaultEncoderName(const QString& name)
    {
        SetText(kSettingDefaultEncoder, name);
    }
    CAlbumCovers& GetAlbumCovers()
    {
        return m_albumCovers;
    }
    CAlbumCover* GetCurrentAlbumCover() const;
    void SetAlbumCoverSize(const CAlbumCover* preset);
    CUserToolbars& GetUserToolbars()
    {
        return m_userToolbars;
    }
    CUserToolbar* UserToolbarAdd(const QString& name, const QString& description);
    void UserToolbarRemove(const QString& name, bool save);
    CProfiles& GetProfiles()
    {
        return m_profiles;
    }

    // ---- Folders and databases. ----
    // Computes the folders on the first call; Load, Save and MoveOldSettings call it.
    void EnsureFolders();
    void SetupFolders();
    const CAppFolders& GetFolders() const
    {
        return m_folders;
    }
    bool GetDatabase1() const
    {
        return GetBool(kSettingDatabase1);
    }
    // Switches to or from the older station database file and rebuilds the database table.
    void SetDatabase1(bool value);
    // The database folder.
    QString GetDatabasePath() const
    {
        return GetText(kSettingDatebasePath);
    }
    // Moves the databases to another folder: the table follows at once.
    void SetDatabasePath(const QString& folder);
    // The file of a database index; empty for an index that has none.
    QString GetDatabasePath(int index) const;
    void GetDatabasePaths(QStringList& paths) const;
    // A data file beside the databases; without a name, their folder. The older product's station database
    // ("radio_stations.mdb") lies in its own data folder.
    QString GetDataFilePath(const QString& fileName = QString()) const;
    QString GetGenresPath() const
    {
        return GetDataFilePath(QStringLiteral("genres.txt"));
    }
    QString GetPopularGenresPath() const
    {
        return GetDataFilePath(QStringLiteral("populargenres.txt"));
    }
    QString GetCountriesPath() const
    {
        return GetDataFilePath(QStringLiteral("countries.txt"));
    }
    QString GetSampleFavsPath() const
    {
        return GetDataFilePath(QStringLiteral("sample_favs.txt"));
    }
    // The list file to read: the user's copy beside the databases when there is one, else the program's shipped
    // copy (GetProgramListsFolder), which is only ever read.
    QString FindListFile(const QString& fileName) const;
    QString GetHtmlFolder(int kind) const
    {
        return m_folders.GetHtmlFolder(kind);
    }
    QString GetDataFolder() const
    {
        return m_folders.GetDataFolder();
    }
    QString GetLanguagesFolder() const
    {
        return m_folders.GetLanguagesFolder();
    }
    QString GetSkinFolder() const
    {
        return m_folders.GetSkinFolder();
    }
    QString GetDefaultCoverArtFolder() const
    {
        return m_folders.GetDefaultCoverArtFolder();
    }
    QString GetTVProgramPath() const;

    // ---- Pictures, web sites and probes. ----
    // The folder for a kind of picture: 1 covers (beside `file` unless covers go to the cover folder), 2 logos,
    // 3 and 4 flags, 6 favicons, any other the Images folder.
    QString GetImageFolder(int kind, const QString& file = QString()) const;
    void GetFlagFilePath(QString& fileName, const QString& subFolder) const;
    // The packed picture files (core/settings/packed_pictures.h); each call makes the folders first.
    bool ExtractPackedIcon(QString& name);
    bool ExtractPackedBitmap(QString& name);
    bool ExtractFlagIcons(const QStringList& countryCodes);
    CPackedPictures& GetPackedPictures()
    {
        return m_pictures;
    }

    // The web-site list (core/settings/website_list.h); each call makes the folders first.
    QString GetWebsitesFilePath() const
    {
        return m_websites.GetFilePath();
    }
    CNetworks& GetNetworks()
    {
        return m_websites.GetNetworks();
    }
    bool LoadWebsites();
    bool SaveWebsites();
    bool AddWebsite(const QString& name, const QString& url, bool save);
    // Sets NetworkDeleted whether or not the site was listed.
    bool RemoveWebsite(const CNetwork* site, bool save);
    // False, and NetworkDeleted unchanged, when no site carries the id.
    bool RemoveWebsiteById(std::uint32_t menuId, bool save);

    int GetIEVersion();
    bool IsClassicTheme() const
    {
        return m_classicTheme;
    }

    // ---- The settings file. ----
    virtual QString GetSettingsFileName();
    const QString& GetSettingsFilePath() const
    {
        return m_settingsFilePath;
    }
    void Load();
    // Writes every setting and the file. False (the user told, the modified flag kept) when it could not be
    // written.
    bool Save();
    bool MoveOldSettings();
    bool OpenProfile(const QString& name);
    // The typed name passes the safe-file-name filter; a name with nothing left is refused.
    bool SaveAsProfile(const QString& name);
    // Called after a profile was loaded, so the windows can take the new settings and language.
    void SetProfileLoadedHandler(std::function<void()> handler)
    {
        m_profileLoaded = std::move(handler);
    }

    void SetModified(bool modified = true)
    {
        m_modified = modified;
    }
    bool IsModified() const
    {
        return m_modified;
    }

    CXmlSettings& GetXmlSettings()
    {
        return m_xml;
    }

private:
    struct CValue
    {
        QString m_text;
        std::uint32_t m_number = 0;
    };

    static void CopyCompressor(CBassCompressor& target, const CBassCompressor& source);
    CXmlSettingsObject* GetRecord(ESetting key);
    void ReadValue(const CSettingKey& key, ESetting index);
    void WriteValue(const CSettingKey& key, ESetting index);
    QString SecretKey(const CSettingKey& key) const;
    void ReadLists();
    void CreateDefaultHotKeys();
    void ReadHotKeys();
    void ReadWebsites();
    void LoadLanguage();
    bool OpenForSave();
    // A settings file that cannot be read is renamed aside and the person told, with the reader's reason.
    void SetDamagedFileAside(const QString& reason);
    bool WriteSecrets();
    void RebuildDatabaseTable();

    mutable std::mutex m_valuesLock;
    std::array<CValue, kSettingCount> m_values;

    CXmlSettings m_xml;
    CAppFolders m_folders;
    QString m_settingsFileName;
    QString m_settingsFilePath;

    CPeakMeterSettings m_peakMeterMain;
    CPeakMeterSettings m_peakMeterPanel;
    CXmlLogFont m_mainFont;
    CAutoScroll m_autoScrollLyrics;
    CShutdownTimer m_shutdownTimer;
    CHtmlInfoPanelSettings m_htmlInfoPanel;
    CHtmlCurrentlyPlayingSettings m_htmlCurrentlyPlaying;
    CBassCompressorLow m_compressorLow;
    CBassCompressorMedium m_compressorMedium;
    CBassCompressorHigh m_compressorHigh;
    std::array<CBassCompressor, 3> m_customCompressors;

    CHotKeys m_hotKeys;
    CWebsiteList m_websites{m_folders};
    CEncoders m_encoders;
    CUserToolbars m_userToolbars;
    CProfiles m_profiles;
    CAlbumCovers m_albumCovers;

    CPackedPictures m_pictures{m_folders};

    std::function<void()> m_profileLoaded;
    int m_ieVersion = -1;
    bool m_modified = false;
    bool m_languageChanged = false;
    bool m_classicTheme = false;
};
