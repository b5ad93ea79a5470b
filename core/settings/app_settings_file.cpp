// CAppSettings: the settings file, its name, loading and saving, the older product's file and the profiles.
#include <algorithm>
#include <pwd.h>
#include <unistd.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "core/lang/lang_manager.h"
#include "core/records/encoder.h"
#include "core/settings/app_settings.h"
#include "core/settings/settings_report.h"
#include "core/system/file_paths.h"
#include "core/system/wait_cursor.h"
#include "core/text/number_text.h"
#include "platform/secrets/secret_store.h"

namespace {

QString SafeFileName(QString name)
{
    MakeSafeFileName(name);
    return name;
}

QString UserName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

QString ComputerName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}

// Where a settings file that cannot be read is kept before a fresh one takes its place. The name does not end in
// ".xml", so it is never listed as a profile.
QString DamagedFilePath(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = path + u'.' + stamp + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + u'.' + stamp + u'-' + QString::number(n) + QStringLiteral(".damaged");
    return aside;
}

struct CDefaultHotKey
{
    const char* m_command;
    const char* m_textKey;
    std::uint32_t m_id;
    std::uint32_t m_modifier; // 1 Alt, 2 Ctrl, 4 Shift, 8 the Windows key
    std::uint32_t m_key;      // virtual-key code
};

constexpr CDefaultHotKey kDefaultHotKeys[] = {
    {"NextStream", "L_HOTKEY_NEXT_STREAM", 1, 8, 0x51},
    {"PrevStream", "L_HOTKEY_PREV_STREAM", 12, 8, 0x58},
    {"MuteSound", "L_HOTKEY_MUTE_SOUND", 2, 6, 0x56},
    {"ToggleRecording", "L_HOTKEY_TOGGLE_RECORDING", 3, 6, 0x52},
    {"StopAllStreams", "L_HOTKEY_STOP_ALL_STREAMS", 4, 6, 0x59},
    {"IncreaseVolume", "L_HOTKEY_INCREASE_VOLUME", 5, 6, 0x27},
    {"DecreaseVolume", "L_HOTKEY_DECREASE_VOLUME", 6, 6, 0x25},
    {"ShowCurrentlyPlaying", "L_HOTKEY_SHOW_CURRENTLY_PLAYING", 7, 6, 0x43},
    {"QuickRecord", "L_HOTKEY_QUICK_RECORD", 8, 6, 0x51},
    {"StopPlaying", "L_HOTKEY_STOP_PLAYING", 10, 6, 0x53},
    {"RandomStation", "L_HOTKEY_RANDOM_STATION", 9, 6, 0x58},
    {"ShowTrayWindow", "L_HOTKEY_SHOWTRAYWINDOW", 11, 6, 0x57},
    {"SkipSong", "L_HOTKEY_SKIP_SONG", 15, 6, 0x3E},
    {"SplitRecording", "L_HOTKEY_REC_SPLIT", 16, 8, 0x53},
};

std::unique_ptr<CEncoder> MakeEncoder(const QString& name, std::int32_t type, const QStringList& params)
{
    auto encoder = std::make_unique<CEncoder>();
    encoder->SetName(name);
    encoder->SetType(type);
    encoder->SetIconId(CEncoder::IconIdOfType(type));
    for (const QString& param : params)
        encoder->AddParam(param);
    if (!params.isEmpty())
        encoder->SetDefParam(params.first());
    return encoder;
}

} // namespace

QString CAppSettings::GetSettingsFileName()
{
    m_profiles.LoadList(m_folders.GetDataFolder());
    if (m_profiles.HasCurrent())
        return m_profiles.GetCurrent().m_fileName;
    const QString user = UserName();
    const QString computer = ComputerName();
    const QString name = user.isEmpty() || computer.isEmpty()
        ? QString::fromUtf16(kDefaultSettingsFileName)
        : QStringLiteral("app_settings_%1_%2.xml").arg(computer, user);
    return SafeFileName(name);
}

QString CAppSettings::SecretKey(const CSettingKey& key) const
{
    // Each settings file (each profile) has passwords of its own.
    return QFileInfo(m_settingsFilePath).fileName() + u'/' + QString::fromUtf16(key.m_name);
}

CXmlSettingsObject* CAppSettings::GetRecord(ESetting key)
{
    switch (key) {
    case kSettingPeakMeterMain: return &m_peakMeterMain;
    case kSettingPeakMeterPanel: return &m_peakMeterPanel;
    case kSettingAutoScrollLyrics: return &m_autoScrollLyrics;
    case kSettingShutdownTimer: return &m_shutdownTimer;
    case kSettingHtmlInfoPanelSettings: return &m_htmlInfoPanel;
    case kSettingHtmlCurrentlyPlayingSettings: return &m_htmlCurrentlyPlaying;
    case kSettingBassCompressorLow: return &m_compressorLow;
    case kSettingBassCompressorMedium: return &m_compressorMedium;
    case kSettingBassCompressorHigh: return &m_compressorHigh;
    case kSettingBassCompressorCustom1: return &m_customCompressors[0];
    case kSettingBassCompressorCustom2: return &m_customCompressors[1];
    case kSettingBassCompressorCustom3: return &m_customCompressors[2];
    default: return nullptr;
    }
}

void CAppSettings::ReadValue(const CSettingKey& key, ESetting index)
{
    const QString name = QString::fromUtf16(key.m_name);
    if (key.m_type == ESettingType::Record) {
        CXmlSettingsObject* record = GetRecord(index);
        if (index == kSettingHtmlInfoPanelSettings || index == kSettingHtmlCurrentlyPlayingSettings)
            m_xml.GetHtmlObject(name, *record);
        else
            m_xml.GetObject(name, *record);
        return;
    }
    if (key.m_read == ESettingRead::Secret) {
        QString text;
        if (m_xml.GetString(name, text) && !text.isEmpty()) {
            // An older file held the password as text: take it, and let the next save move it to the store.
            SetText(index, text);
            SetModified();
        } else {
            SetText(index, CSecretStore().Read(SecretKey(key)).value_or(QString::fromUtf16(key.m_defaultText)));
        }
        return;
    }
    QString text;
    const bool found = m_xml.GetString(name, text);
    switch (key.m_type) {
    case ESettingType::Text:
        if (key.m_read == ESettingRead::Straight)
            SetText(index, text);
        else if (!text.isEmpty() && (key.m_read != ESettingRead::NoUnderscore || !text.contains(u'_')))
            SetText(index, text);
        break;
    case ESettingType::Bool:
        if (found && !text.isEmpty())
            SetBool(index, XmlBoolFromText(text));
        break;
    case ESettingType::UInt:
    case ESettingType::Int:
        if (key.m_read == ESettingRead::Zeroed)
            SetUInt(index, found && !text.isEmpty() ? TextToUInt32(text) : 0);
        else if (found && !text.isEmpty()) {
            const std::uint32_t value =
                key.m_type == ESettingType::UInt ? TextToUInt32(text) : static_cast<std::uint32_t>(TextToInt32(text));
            if (key.m_read != ESettingRead::NonZero || value != 0)
                SetUInt(index, value);
        }
        break;
    case ESettingType::Record: break;
    }
}

void CAppSettings::WriteValue(const CSettingKey& key, ESetting index)
{
    const QString name = QString::fromUtf16(key.m_name);
    if (key.m_type == ESettingType::Record) {
        m_xml.RemoveSetting(name);
        m_xml.SetObject(name, *GetRecord(index));
        return;
    }
    if (key.m_read == ESettingRead::Secret) {
        // Passwords live in the secret store; a clear-text copy an older file left is taken away.
        m_xml.RemoveSetting(name);
        return;
    }
    m_xml.SetString(name, GetValueText(index));
}

void CAppSettings::CreateDefaultHotKeys()
{
    m_hotKeys.RemoveAll();
    for (const CDefaultHotKey& entry : kDefaultHotKeys) {
        auto hotKey = std::make_unique<CHotKey>();
        hotKey->m_cmd = QString::fromLatin1(entry.m_command);
        hotKey->m_id = entry.m_id;
        hotKey->m_modifier = entry.m_modifier;
        hotKey->m_key = entry.m_key;
        hotKey->m_enabled = 0;
        hotKey->m_description = GetLangManager().GetString(QString::fromLatin1(entry.m_textKey));
        if (hotKey->m_description.isEmpty())
            hotKey->m_description = hotKey->m_cmd;
        m_hotKeys.push_back(std::move(hotKey));
    }
}

void CAppSettings::ReadHotKeys()
{
    // Stored hot keys are matched by position, not by command.
    for (int i = 0; i < m_hotKeys.GetCount(); ++i) {
        CHotKey stored;
        if (!m_xml.GetObject(QString::fromUtf16(kSettingHotKeyPrefix) + QString::number(i), stored))
            continue;
        stored.m_description = m_hotKeys[i]->m_description;
        *m_hotKeys[i] = stored;
    }
}

void CAppSettings::ReadLists()
{
    CXmlObjectList encoders;
    m_xml.GetObjectList(QString::fromUtf16(kSettingEncoders), encoders, XmlRuntimeClass<CEncoder>());
    m_encoders.clear();
    for (auto& record : encoders) {
        // The list was read with the encoder class, so every record is one.
        std::unique_ptr<CEncoder> encoder(static_cast<CEncoder*>(record.release()));
        if (const std::int32_t icon = CEncoder::IconIdOfType(encoder->GetType()); icon != 0)
            encoder->SetIconId(icon);
        m_encoders.push_back(std::move(encoder));
    }
    if (m_encoders.empty()) {
        m_encoders.push_back(MakeEncoder(QStringLiteral("lame.exe"), kEncoderMP3,
                                         {QStringLiteral("--vbr-new"), QStringLiteral("--alt-preset standard"),
                                          QStringLiteral("--alt-preset extreme")}));
        m_encoders.push_back(MakeEncoder(QStringLiteral("OggEnc2.exe"), kEncoderOGG, {QStringLiteral("-q 5")}));
        m_encoders.push_back(MakeEncoder(QStringLiteral("WMA"), kEncoderWMA, {}));
    }
    if (GetDefaultEncoderName().isEmpty())
        SetDefaultEncoderName(m_encoders.front()->GetName());
}

void CAppSettings::ReadWebsites()
{
    const QString path = GetWebsitesFilePath();
    if (!QFileInfo::exists(path) && !m_xml.GetManager().GetDocumentElement().isNull()) {
        // The sites were once kept in the settings file: they move to their own file the first time.
        CNetworks older;
        if (m_xml.GetObjectList(QString::fromUtf16(kSettingNetworkWebsites), older) && !older.empty())
            older.SaveToFile(path);
    }
    LoadWebsites();
}

void CAppSettings::LoadLanguage()
{
    if (GetLangManager().Load(GetLanguageFile(true)) > 0)
        return;
    SetText(kSettingLanguageFile, QString::fromLatin1(kEnglishLanguageFile));
    GetLangManager().Load(GetLanguageFile(true));
}

void CAppSettings::Load()
{
    CWaitCursor wait;
    EnsureFolders();
    // A first start (no file) reads no values but gets the same default encoders, cover sizes and hot keys as a
    // file without them: the program needs them from its first run on.
    const bool exists = QFileInfo::exists(m_settingsFilePath);
    const bool opened = exists && m_xml.Open(m_settingsFilePath);
    if (opened) {
        const auto& keys = GetSettingKeys();
        for (int i = 0; i < kSettingCount; ++i) {
            ReadValue(keys[i], static_cast<ESetting>(i));
            // Older files keep one value for where covers go and whether they are saved.
            if (i == kSettingAutoSaveAlbumCovers)
                SetAutoSaveAlbumCoversFolder(GetAutoSaveAlbumCovers());
        }
        for (std::size_t i = 0; i < m_customCompressors.size(); ++i)
            m_customCompressors[i].m_presetId = static_cast<std::uint32_t>(kCompressorHigh + 1 + i);
        m_xml.GetObject(QString::fromUtf16(kSettingMainFont), m_mainFont);
    }
    ReadLists();

    LoadLanguage();
    // Told once the texts are loaded, so the box says in words what happened; the file goes aside at once, so the
    // next start does not meet it again and this run saves into a new one.
    if (exists && !opened)
        SetDamagedFileAside(m_xml.GetManager().GetParseError().reason);

    CAlbumCovers covers;
    if (opened)
        m_xml.GetObjectList(QString::fromUtf16(kSettingAlbumCovers), covers);
    m_albumCovers = std::move(covers);
    if (m_albumCovers.empty()) {
        for (auto set : {&CAlbumCover::SetSmall, &CAlbumCover::SetMedium, &CAlbumCover::SetLarge}) {
            auto cover = std::make_unique<CAlbumCover>();
            (cover.get()->*set)();
            m_albumCovers.push_back(std::move(cover));
        }
    }

    CreateDefaultHotKeys();
    if (opened) {
        ReadHotKeys();
        CXmlObjectList toolbars;
        m_xml.GetObjectList(QString::fromUtf16(kSettingUserToolbars), toolbars, XmlRuntimeClass<CUserToolbar>());
        m_userToolbars.TakeRecords(toolbars);
    }
    ReadWebsites();
    // The table follows the stored database folder and file at once, so databases and the data files beside
    // them are always in one folder.
    RebuildDatabaseTable();
}

void CAppSettings::SetDamagedFileAside(const QString& reason)
{
    const QString aside = DamagedFilePath(m_settingsFilePath);
    if (!QFile::rename(m_settingsFilePath, aside)) {
        ReportSettingsError(lk::L_MESS_FAILED_LOAD_SETTINGS, m_settingsFilePath + u'\n' + reason);
        return;
    }
    ReportSettingsError(lk::L_MESS_DAMAGED_SETTINGS_KEPT, aside + u'\n' + reason);
}

bool CAppSettings::OpenForSave()
{
    if (!m_xml.GetManager().GetDocumentElement().isNull())
        return true;
    if (m_xml.Open(m_settingsFilePath))
        return true;
    if (QFileInfo::exists(m_settingsFilePath)) {
        // The file could not be read: it is kept beside the new one, never overwritten.
        const QString aside = DamagedFilePath(m_settingsFilePath);
        if (!QFile::rename(m_settingsFilePath, aside)) {
            ReportSettingsError(lk::L_MESS_FAILED_SAVE_SETTINGS, m_settingsFilePath);
            return false;
        }
        ReportSettingsError(lk::L_MESS_DAMAGED_SETTINGS_KEPT, aside);
        if (m_xml.Open(m_settingsFilePath))
            return true;
    }
    ReportSettingsError(lk::L_MESS_FAILED_SAVE_SETTINGS, m_settingsFilePath);
    return false;
}

bool CAppSettings::WriteSecrets()
{
    CSecretStore store;
    bool written = true;
    for (const CSettingKey& key : GetSettingKeys()) {
        if (key.m_read != ESettingRead::Secret)
            continue;
        const QString secret = GetText(static_cast<ESetting>(&key - GetSettingKeys().data()));
        // A password left at its default (the stations database's built-in one) needs no place in the store.
        const bool atDefault = secret.isEmpty() || secret == QString::fromUtf16(key.m_defaultText);
        const bool done = atDefault ? store.Remove(SecretKey(key)) : store.Write(SecretKey(key), secret);
        if (!done) {
            ReportSettingsError(lk::L_MESS_FAILED_SAVE_PASSWORD, QString::fromUtf16(key.m_name));
            written = false;
        }
    }
    return written;
}

bool CAppSettings::Save()
{
    EnsureFolders();
    if (!OpenForSave())
        return false;

    const auto& keys = GetSettingKeys();
    for (int i = 0; i < kSettingCount; ++i)
        WriteValue(keys[i], static_cast<ESetting>(i));

    CXmlObjectRefs covers;
    for (const auto& cover : m_albumCovers)
        covers.push_back(cover.get());
    m_xml.RemoveSetting(QString::fromUtf16(kSettingAlbumCovers));
    m_xml.SetObjectList(QString::fromUtf16(kSettingAlbumCovers), covers);
    m_xml.RemoveSetting(QString::fromUtf16(kSettingEncoders));
    m_xml.SetObjectList(QString::fromUtf16(kSettingEncoders), m_encoders);

    // A font the user went back from must not come back from an old element at the next start.
    m_xml.RemoveSetting(QString::fromUtf16(kSettingMainFont));
    if (!m_mainFont.m_lf.lfFaceName.isEmpty())
        m_xml.SetObject(QString::fromUtf16(kSettingMainFont), m_mainFont);

    for (int i = 0; i < m_hotKeys.GetCount(); ++i) {
        const QString name = QString::fromUtf16(kSettingHotKeyPrefix) + QString::number(i);
        m_xml.RemoveSetting(name);
        m_xml.SetObject(name, *m_hotKeys[i]);
    }
    m_xml.RemoveSetting(QString::fromUtf16(kSettingUserToolbars));
    m_xml.SetObjectList(QString::fromUtf16(kSettingUserToolbars), m_userToolbars.GetRecords());

    if (Failed(m_xml.GetManager().Save(m_settingsFilePath))) {
        ReportSettingsError(lk::L_MESS_FAILED_SAVE_SETTINGS, m_settingsFilePath);
        return false;
    }
    if (!WriteSecrets())
        return false;
    m_modified = false;
    return true;
}

bool CAppSettings::MoveOldSettings()
{
    EnsureFolders();
    const QString oldFile = m_folders.GetOldSettingsFile();
    if (QFileInfo::exists(m_settingsFilePath) || !QFileInfo::exists(oldFile) || oldFile == m_settingsFilePath)
        return false;
    const QString settingsFile = m_settingsFilePath;
    const QString databaseFolder = GetDatabasePath();
    m_settingsFilePath = oldFile;
    Load();
    m_settingsFilePath = settingsFile;
    SetDatabasePath(databaseFolder);
    Save();
    return true;
}

bool CAppSettings::OpenProfile(const QString& name)
{
    EnsureFolders();
    const CProfile* profile = m_profiles.FindByName(name);
    if (profile == nullptr)
        return false;
    const QString path = m_folders.GetDataFolder() + profile->m_fileName;
    if (path == m_settingsFilePath)
        return true;
    if (profile->m_fileName.isEmpty() || !QFileInfo::exists(path))
        return false;
    // Switching without the current values saved would lose them.
    if (!Save())
        return false;
    const CProfile chosen = *profile;
    m_settingsFilePath = path;
    m_profiles.SetCurrent(chosen);
    Load();
    if (m_profileLoaded)
        m_profileLoaded();
    return true;
}

bool CAppSettings::SaveAsProfile(const QString& name)
{
    EnsureFolders();
    QString plain = name;
    plain.remove(QStringLiteral(".xml"));
    plain = SafeFileName(plain);
    // A name of nothing but dots and underscores names no profile anyone could tell apart.
    if (!std::any_of(plain.begin(), plain.end(), [](QChar c) { return c.isLetterOrNumber(); })) {
        ReportSettingsError(lk::L_MESS_INVALID_PROFILE_NAME, name);
        return false;
    }
    CProfile profile;
    profile.m_name = plain;
    profile.m_fileName = QString::fromUtf16(kProfileFilePrefix) + plain + QStringLiteral(".xml");
    m_profiles.Add(profile);
    m_profiles.SetCurrent(profile);
    m_settingsFilePath = m_folders.GetDataFolder() + profile.m_fileName;
    return Save();
}
