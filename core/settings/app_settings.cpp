/*
 * Keeps the program's settings in one array indexed by ESetting, where an entry has a text and a
 * 32-bit number and the key table tells which of them counts. The constructor fills in the
 * defaults; the typed getters and setters then take m_valuesLock for each single access. Peak
 * meters, encoders, covers and other records are ordinary members outside that lock. Folders are
 * worked out on first need through EnsureFolders, and SetupFolders fills only those path settings
 * that are still empty before it builds the database table. Getters with logic of their own read
 * the plain values and interpret them on each call.
 */
#include "core/settings/app_settings.h"

#include <QtCore/QLocale>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>

#include "core/lang/lang_manager.h"
#include "core/records/encoder.h"
#include "core/records/equalizer_presets.h"
#include "core/settings/settings_report.h"
#include "core/settings/system_probes.h"
#include "core/text/number_text.h"

namespace {

// Bring the names of the key table's columns into scope for the table below.
constexpr ESettingType Text = ESettingType::Text;
constexpr ESettingType Bool = ESettingType::Bool;
constexpr ESettingType UInt = ESettingType::UInt;
constexpr ESettingType Int = ESettingType::Int;
constexpr ESettingType Record = ESettingType::Record;
constexpr ESettingRead Keep = ESettingRead::Keep;
constexpr ESettingRead Straight = ESettingRead::Straight;
constexpr ESettingRead NonEmpty = ESettingRead::NonEmpty;
constexpr ESettingRead NoUnderscore = ESettingRead::NoUnderscore;
constexpr ESettingRead Zeroed = ESettingRead::Zeroed;
constexpr ESettingRead NonZero = ESettingRead::NonZero;
constexpr ESettingRead Secret = ESettingRead::Secret;

// A default is a text for texts and a number for the rest.
struct CDefault
{
    constexpr CDefault(const char16_t* text)
        : m_text(text)
    {
    }
    // Being a template, this matches any number type exactly. With one fixed 64-bit parameter, a
    // literal 0 would be ambiguous between the number and the pointer constructor.
    template <typename Number, typename = std::enable_if_t<std::is_arithmetic_v<Number>>>
    constexpr CDefault(Number number)
        : m_number(static_cast<std::int64_t>(number))
    {
    }
    const char16_t* m_text = u"";
    std::int64_t m_number = 0;
};

CSettingKey MakeKey(const char16_t* name, ESettingType type, ESettingRead read, CDefault def)
{
    return CSettingKey{name, type, read, def.m_text, def.m_number};
}

// The HTML page of the main information panel for the browser in use.
QString HtmlMainPage(int browserVersion)
{
    return browserVersion > 6 ? QStringLiteral("main_info_ie7.html") : QStringLiteral("main_info_ie6.html");
}

} // namespace

// Expands the settings list into one entry per row. Callers index the result by ESetting, so the
// row order must agree with that enum. The table is built at the first call, which makes it usable
// even from a settings object constructed during program start.
const std::array<CSettingKey, kSettingCount>& GetSettingKeys()
{
    static const std::array<CSettingKey, kSettingCount> keys = {
#define KV_SETTING_ROW(Name, Type, Read, Default, Access) MakeKey(u"" #Name, Type, Read, CDefault(Default)),
        KV_APP_SETTINGS(KV_SETTING_ROW)
#undef KV_SETTING_ROW
    };
    return keys;
}

CAppSettings::CAppSettings()
{
    SetDefaults();
}

CAppSettings::~CAppSettings() = default;

// Resets the value table and a few members. Encoders, hot keys, album covers and the computed
// folders are left as they are.
void CAppSettings::SetDefaults()
{
    {
        // The lock covers only this block, because the plain setters take it themselves and the
        // calls further down must run without it.
        std::lock_guard lock(m_valuesLock);
        const auto& keys = GetSettingKeys();
        for (int i = 0; i < kSettingCount; ++i) {
            m_values[i].m_text = QString::fromUtf16(keys[i].m_defaultText);
            // Negative defaults keep their bit pattern: -1 is stored as 4294967295, and GetInt
            // turns it back into -1.
            m_values[i].m_number = static_cast<std::uint32_t>(keys[i].m_defaultNumber);
        }
    }
    // Drops the cached browser version. This must come before the HTML page is chosen below, which
    // asks for the version again.
    m_ieVersion = -1;
    m_languageChanged = false;
    m_classicTheme = DetectClassicTheme();
    SetHtmlMain(HtmlMainPage(GetIEVersion()));
    m_peakMeterPanel.m_visible = false;
    // Custom presets are numbered straight after the built-in ones: slot 0 gets kCompressorHigh +
    // 1, slot 1 gets kCompressorHigh + 2.
    for (std::size_t i = 0; i < m_customCompressors.size(); ++i)
        m_customCompressors[i].m_presetId = static_cast<std::uint32_t>(kCompressorHigh + 1 + i);
}

CAppSettings& CAppSettings::operator=(const CAppSettings& other)
{
    // Without this test a self-assignment would lock the same mutex twice and clear the lists it
    // is about to copy from.
    if (this == &other)
        return *this;
    m_modified = false;
    {
        // Takes both locks together without deadlock, even when another thread assigns in the
        // opposite direction. Only the value table is covered; the members copied after it are
        // not.
        std::scoped_lock lock(m_valuesLock, other.m_valuesLock);
        m_values = other.m_values;
    }
    m_folders = other.m_folders;
    // The path travels together with the folders, because EnsureFolders takes a non-empty path as
    // the sign that they are computed.
    m_settingsFilePath = other.m_settingsFilePath;
    m_peakMeterMain = other.m_peakMeterMain;
    m_peakMeterPanel = other.m_peakMeterPanel;
    m_mainFont.m_lf = other.m_mainFont.m_lf;
    m_autoScrollLyrics = other.m_autoScrollLyrics;
    m_htmlInfoPanel = other.m_htmlInfoPanel;
    m_htmlCurrentlyPlaying = other.m_htmlCurrentlyPlaying;

    // The lists own their objects, so each one is cloned. Pointers into the target's old lists,
    // such as those from GetCurrentAlbumCover, are dead after this.
    m_hotKeys.clear();
    for (const auto& hotKey : other.m_hotKeys)
        m_hotKeys.push_back(std::make_unique<CHotKey>(*hotKey));
    m_encoders.clear();
    for (const auto& encoder : other.m_encoders) {
        m_encoders.push_back(std::make_unique<CEncoder>(*encoder));
    }
    m_albumCovers.clear();
    for (const auto& cover : other.m_albumCovers)
        m_albumCovers.push_back(std::make_unique<CAlbumCover>(*cover));
    // The compressor presets, the sleep timer, the web sites, the toolbars and the profiles are changed on the
    // live settings by their own dialogs: a copy edited by the settings dialog must not bring old ones back.
    return *this;
}

// ---- Plain values ----

QString CAppSettings::GetText(ESetting key) const
{
    // Returns a copy, so the text stays valid after the lock is released. The index is not checked
    // here or in the other accessors.
    std::lock_guard lock(m_valuesLock);
    return m_values[key].m_text;
}

bool CAppSettings::GetBool(ESetting key) const
{
    std::lock_guard lock(m_valuesLock);
    return m_values[key].m_number != 0;
}

std::uint32_t CAppSettings::GetUInt(ESetting key) const
{
    std::lock_guard lock(m_valuesLock);
    return m_values[key].m_number;
}

std::int32_t CAppSettings::GetInt(ESetting key) const
{
    std::lock_guard lock(m_valuesLock);
    return static_cast<std::int32_t>(m_values[key].m_number);
}

// Stores the value without marking the settings as modified, as do the number setters;
// SetStationsUpdateDate shows the extra SetModified call this needs.
void CAppSettings::SetText(ESetting key, const QString& text)
{
    std::lock_guard lock(m_valuesLock);
    m_values[key].m_text = text;
}

void CAppSettings::SetBool(ESetting key, bool value)
{
    SetUInt(key, value ? 1 : 0);
}

void CAppSettings::SetUInt(ESetting key, std::uint32_t value)
{
    std::lock_guard lock(m_valuesLock);
    m_values[key].m_number = value;
}

void CAppSettings::SetInt(ESetting key, std::int32_t value)
{
    SetUInt(key, static_cast<std::uint32_t>(value));
}

// The key's type decides how the stored bits are written: all 32 bits set give "4294967295" for a
// UInt and "-1" for an Int. A Record has no single text and gives an empty one.
QString CAppSettings::GetValueText(ESetting key) const
{
    switch (GetSettingKeys()[key].m_type) {
    case ESettingType::Text: return GetText(key);
    case ESettingType::Bool: return XmlBoolText(GetBool(key));
    case ESettingType::UInt: return QString::number(GetUInt(key));
    case ESettingType::Int: return QString::number(GetInt(key));
    case ESettingType::Record: break;
    }
    return {};
}

// The reverse of GetValueText; a Record key is ignored. No derived state is refreshed, so a
// changed database path or choice needs RebuildDatabaseTable afterwards.
void CAppSettings::SetValueText(ESetting key, const QString& text)
{
    switch (GetSettingKeys()[key].m_type) {
    case ESettingType::Text: SetText(key, text); break;
    case ESettingType::Bool: SetBool(key, XmlBoolFromText(text)); break;
    case ESettingType::UInt: SetUInt(key, TextToUInt32(text)); break;
    case ESettingType::Int: SetInt(key, TextToInt32(text)); break;
    case ESettingType::Record: break;
    }
}

// ---- Values with logic of their own ----

std::uint16_t CAppSettings::GetVolumeUpStep() const
{
    // One number holds both steps, up in the low 16 bits and down in the high 16. With 0x00050002
    // the step up is 2 and the step down is 5.
    return static_cast<std::uint16_t>(GetHotKeyVolumeStep() & 0xFFFF);
}

std::uint16_t CAppSettings::GetVolumeDownStep() const
{
    return static_cast<std::uint16_t>(GetHotKeyVolumeStep() >> 16);
}

void CAppSettings::SetVolumeUpStep(std::uint16_t step)
{
    // Keeps the other half. Reading and writing back are two separate locked accesses, so two
    // threads setting the two steps at once can lose one of them.
    SetHotKeyVolumeStep((GetHotKeyVolumeStep() & 0xFFFF0000u) | step);
}

void CAppSettings::SetVolumeDownStep(std::uint16_t step)
{
    // The cast comes before the shift because a 16-bit value is promoted to a signed int, which a
    // step of 0x8000 or more would overflow.
    SetHotKeyVolumeStep((GetHotKeyVolumeStep() & 0xFFFFu) | (std::uint32_t(step) << 16));
}

bool CAppSettings::UseExternalTVPlayer() const
{
    // A held Ctrl key chooses the external player for this call only; the stored setting is
    // unchanged. The keyboard can be asked only while a QGuiApplication exists.
    if (QGuiApplication::instance() && QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier))
        return true;
    return GetTVExternal();
}

QString CAppSettings::GetMetadataLogExtension() const
{
    switch (GetCreateMetadataLog()) {
    case 1: return QStringLiteral(".txt");
    case 2: return QStringLiteral(".xml");
    case 3: return QStringLiteral(".cue");
    default: return {};
    }
}

QString CAppSettings::GetRecordButtonActionText() const
{
    switch (GetRecordButtonAction()) {
    case 1: return GetLangManager().GetString(lk::ID_RECORD_CONTINOUSLY_SPLIT);
    case 2: return GetLangManager().GetString(lk::ID_RECORD_CONTINOUSLY);
    case 3: return GetLangManager().GetString(lk::ID_RECORD_CURRENT_SONG);
    default: return {};
    }
}

int CAppSettings::GetSplitTimeValue() const
{
    const QString text = GetSplitTime();
    qsizetype end = 0;
    // Takes the characters before the first space or tab: "15 min" stops at index 2 and gives 15.
    while (end < text.size() && text[end] != u' ' && text[end] != u'\t')
        ++end;
    return TextToInt32(text.left(end));
}

int CAppSettings::GetRecFolderMaxChars() const
{
    return TextToInt32(GetRecFolderMaxCharsText());
}

int CAppSettings::GetMinRecSize() const
{
    return TextToInt32(GetMinRecSizeText());
}

QString CAppSettings::GetMaxStreamsText() const
{
    return QString::number(GetMaxStreams());
}

QString CAppSettings::GetLyricsFolder() const
{
    const QString folder = GetText(kSettingLyricsFolder);
    return folder.isEmpty() ? m_folders.GetDefaultCoverArtFolder() : folder;
}

// Fills at most `count` values and answers how many were set; entries beyond that stay untouched,
// and an empty text sets none. For "3,-2,0" with a count of 2, it stores 3 and -2 and answers 2.
int CAppSettings::GetEqualizerValues(int* values, int count) const
{
    const QString text = GetEqualizerValues();
    if (text.isEmpty())
        return 0;
    // A text without a comma names a built-in preset.
    if (!text.contains(u','))
        return FindEqualizerPreset(text, values, std::min(count, kEqualizerBands));
    const QStringList parts = text.split(u',');
    int set = 0;
    for (; set < count && set < parts.size(); ++set)
        values[set] = TextToInt32(parts[set].trimmed());
    return set;
}

bool CAppSettings::IsEqualizerSingleValue() const
{
    // An empty text also counts as single, since only a comma marks a list.
    return !GetEqualizerValues().contains(u',');
}

// The list needs at least two values to contain the comma that tells it from a preset name when it
// is read back.
void CAppSettings::SetEqualizerValues(const int* values, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts.append(QString::number(values[i]));
    SetEqualizerValues(parts.join(u','));
}

bool CAppSettings::HasProxy() const
{
    // Any one of the three fields is enough, so this can be true while GetProxyString, which needs
    // a server, is empty.
    return !GetProxyUserName().isEmpty() || !GetProxyServer().isEmpty() || !GetProxyPort().isEmpty();
}

QString CAppSettings::GetProxyString() const
{
    QString proxy;
    const QString server = GetProxyServer();
    if (!server.isEmpty())
        proxy += server + u':' + GetProxyPort();
    return proxy;
}

bool CAppSettings::HasWinampDspPlugin() const
{
    const QString plugin = GetWinAmpDSPPlugin();
    // The word "Off" is stored for no plug-in and is compared with exact case.
    return !plugin.isEmpty() && plugin != QStringLiteral("Off");
}

bool CAppSettings::HasWinampVisPlugin() const
{
    const QString plugin = GetWinAmpVisPlugin();
    return !plugin.isEmpty() && plugin != QStringLiteral("Off");
}

void CAppSettings::SetStationsUpdateDate(const QDate& date)
{
    // US English month/day/year whatever the user's language, with all four digits of the year: a two-digit year
    // reads back a century early, and every station would then look new since the last update.
    SetText(kSettingStationsUpdateDate, date.toString(QStringLiteral("M/d/yyyy")));
    SetModified();
}

// The four-digit form is tried first, then the two-digit one. A text that fits neither gives an
// invalid date, which callers have to test for.
QDate CAppSettings::ReadStationsUpdateDate() const
{
    const QString text = GetText(kSettingStationsUpdateDate).trimmed();
    QDate date = QDate::fromString(text, QStringLiteral("M/d/yyyy"));
    if (!date.isValid()) {
        // Files of earlier versions hold two digits, meant as the years 1930 to 2029.
        date = QDate::fromString(text, QStringLiteral("M/d/yy"));
        // Qt reads two-digit years as 19xx: "3/7/12" becomes 1912 and is moved to 2012, while
        // "3/7/95" stays 1995.
        if (date.isValid() && date.year() < 1930)
            date = date.addYears(100);
    }
    return date;
}

// Not const, because an empty setting is replaced by the English file and stored. That does not
// count as a language change. The full path needs the folders to be computed already.
QString CAppSettings::GetLanguageFile(bool withPath)
{
    QString name = GetText(kSettingLanguageFile);
    if (name.isEmpty()) {
        name = QStringLiteral("english.lng");
        SetText(kSettingLanguageFile, name);
    }
    return withPath ? m_folders.FindLanguageFile(name) : name;
}

void CAppSettings::SetLanguageFile(const QString& name)
{
    if (name.isEmpty())
        return;
    SetText(kSettingLanguageFile, name);
    // Set even when the name equals the current one; an empty name is ignored and sets nothing.
    m_languageChanged = true;
}

// ---- Records and lists ----

void CAppSettings::SetPeakMeterMain(const CPeakMeterSettings& settings)
{
    m_peakMeterMain = settings;
}

void CAppSettings::SetPeakMeterPanel(const CPeakMeterSettings& settings)
{
    m_peakMeterPanel = settings;
}

// The bar count is a field of the main peak meter, so SetPeakMeterMain replaces it too.
std::uint32_t CAppSettings::GetSpectrumBars() const
{
    return m_peakMeterMain.m_bars;
}

void CAppSettings::SetSpectrumBars(std::uint32_t bars)
{
    m_peakMeterMain.m_bars = bars;
}

void CAppSettings::SetShutdownTimer(const CShutdownTimer& timer)
{
    // Only these three fields are taken over; whatever else the live timer holds is kept.
    m_shutdownTimer.m_durationMins = timer.m_durationMins;
    m_shutdownTimer.m_action = timer.m_action;
    m_shutdownTimer.m_fade = timer.m_fade;
}

CBassCompressor* CAppSettings::GetCustomCompressor(int index)
{
    return index >= 0 && index < static_cast<int>(m_customCompressors.size()) ? &m_customCompressors[index] : nullptr;
}

void CAppSettings::CopyCompressor(CBassCompressor& target, const CBassCompressor& source)
{
    if (&target == &source)
        return;
    target.m_gain = source.m_gain;
    target.m_attack = source.m_attack;
    target.m_release = source.m_release;
    target.m_threshold = source.m_threshold;
    target.m_ratio = source.m_ratio;
    target.m_predelay = source.m_predelay;
    target.m_name = source.m_name;
    target.m_id2 = source.m_id2;
    // The preset id is copied as well, so a slot filled by SetCustomCompressor is from then on
    // found under the source's id instead of the one from SetDefaults.
    target.m_presetId = source.m_presetId;
}

void CAppSettings::SetCustomCompressor(int index, const CBassCompressor& preset)
{
    if (CBassCompressor* target = GetCustomCompressor(index))
        CopyCompressor(*target, preset);
}

CBassCompressor* CAppSettings::FindCustomCompressor(std::uint32_t presetId)
{
    for (auto& preset : m_customCompressors) {
        if (preset.m_presetId == presetId)
            return &preset;
    }
    return nullptr;
}

// Compares m_id2, where FindCustomCompressor compares m_presetId; if several slots match, the
// first one wins.
CBassCompressor* CAppSettings::FindCustomCompressorByKey(std::uint32_t key)
{
    for (auto& preset : m_customCompressors) {
        if (preset.m_id2 == key)
            return &preset;
    }
    return nullptr;
}

// The names are fetched in the language loaded at the time of the call, so a change of language
// needs another call.
void CAppSettings::SetCompressorNames()
{
    m_compressorLow.m_name = GetLangManager().GetString(lk::ID_SETTINGS_COMPRESSOR_SOFT);
    m_compressorMedium.m_name = GetLangManager().GetString(lk::ID_SETTINGS_COMPRESSOR_MEDIUM);
    m_compressorHigh.m_name = GetLangManager().GetString(lk::ID_SETTINGS_COMPRESSOR_HARD);
}

LOGFONT CAppSettings::GetMainLogFont() const
{
    if (!m_mainFont.m_lf.lfFaceName.isEmpty())
        return m_mainFont.m_lf;
    LOGFONT font;
    // Qt gives a font either a pixel or a point size, with -1 for the unused one. Points are
    // converted at 96 dots per inch: 10 points are 13.33 pixels, stored as -13.
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.lfFaceName = system.family().left(CXmlLogFont::kMaxFaceNameLength);
    // Negative heights are character heights in pixels, as the stored fonts have them.
    font.lfHeight = -(system.pixelSize() > 0 ? system.pixelSize() : qRound(system.pointSizeF() * 96 / 72));
    // Only two weights are produced: a font lighter than bold, semi-bold included, becomes 400.
    font.lfWeight = system.weight() >= QFont::Bold ? 700 : 400;
    font.lfItalic = system.italic() ? 1 : 0;
    return font;
}

CEncoder* CAppSettings::GetDefaultEncoder() const
{
    // The default is kept as a name, so it still holds after an assignment has replaced the
    // encoder objects.
    return m_encoders.FindByName(GetDefaultEncoderName());
}

void CAppSettings::SetDefaultEncoder(const CEncoder& encoder)
{
    SetDefaultEncoderName(encoder.GetName());
}

// Matches the stored size number against the presets and answers null when none has it. The list
// keeps ownership of the result.
CAlbumCover* CAppSettings::GetCurrentAlbumCover() const
{
    const std::uint32_t size = GetAlbumCoverSize();
    for (const auto& cover : m_albumCovers) {
        if (static_cast<std::uint32_t>(cover->m_sizeType) == size)
            return cover.get();
    }
    return nullptr;
}

void CAppSettings::SetAlbumCoverSize(const CAlbumCover* preset)
{
    if (preset != nullptr)
        SetUInt(kSettingAlbumCoverSize, static_cast<std::uint32_t>(preset->m_sizeType));
}

CUserToolbar* CAppSettings::UserToolbarAdd(const QString& name, const QString& description)
{
    CUserToolbar* toolbar = m_userToolbars.Add(name, description);
    if (toolbar != nullptr)
        Save();
    return toolbar;
}

void CAppSettings::UserToolbarRemove(const QString& name, bool save)
{
    m_userToolbars.Remove(name);
    // Saves when asked to, whether or not a toolbar of that name was there.
    if (save)
        Save();
}

// ---- Folders and databases ----

void CAppSettings::EnsureFolders()
{
    // The settings file path doubles as the mark that the folders are set up; SetupFolders fills
    // it, so later calls do nothing.
    if (m_settingsFilePath.isEmpty())
        SetupFolders();
}

void CAppSettings::SetupFolders()
{
    QStringList failed;
    m_folders.Compute(failed);
    for (const QString& folder : failed)
        ReportSettingsError(lk::L_MESS_FAILED_CREATE_FOLDER, folder);
    m_settingsFileName = GetSettingsFileName();
    m_settingsFilePath = m_folders.GetDataFolder() + m_settingsFileName;
    // The computed folders are defaults: a stored value read later wins.
    if (GetRecordingPath().isEmpty())
        SetRecordingPath(m_folders.GetDefaultRecordingPath());
    if (GetTVRecordingPath().isEmpty())
        SetTVRecordingPath(m_folders.GetDefaultTVRecordingPath());
    // Written directly and not through SetDatabasePath, so the table is built once, at the end,
    // when the folder is final.
    if (GetDatabasePath().isEmpty())
        SetText(kSettingDatebasePath, m_folders.GetDefaultDatabaseFolder());
    RebuildDatabaseTable();
}

// The table is derived from the database folder and the old/new station file choice, so it has to
// be rebuilt whenever either changes; their two setters do that.
void CAppSettings::RebuildDatabaseTable()
{
    m_folders.BuildDatabaseTable(GetDatabasePath(), GetDatabase1());
}

void CAppSettings::SetDatabase1(bool value)
{
    SetBool(kSettingDatabase1, value);
    RebuildDatabaseTable();
}

void CAppSettings::SetDatabasePath(const QString& folder)
{
    SetText(kSettingDatebasePath, folder);
    RebuildDatabaseTable();
}

QString CAppSettings::GetDatabasePath(int index) const
{
    return m_folders.GetDatabasePath(index);
}

void CAppSettings::GetDatabasePaths(QStringList& paths) const
{
    paths.append(m_folders.GetDatabasePaths());
}

QString CAppSettings::GetDataFilePath(const QString& fileName) const
{
    // Adds the missing "/" to a folder set by the user. An empty file name asks for the folder
    // alone.
    QString folder = GetDatabasePath();
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    if (fileName.isEmpty())
        return folder;
    // Only the older station file changes folder: "Pro" is dropped from the product folder's name
    // wherever that occurs in the path.
    if (fileName == QString::fromUtf16(kOldStationDatabaseFileName))
        folder.replace(QStringLiteral("WexlaRadioPro/"), QStringLiteral("WexlaRadio/"));
    return folder + fileName;
}

QString CAppSettings::FindListFile(const QString& fileName) const
{
    const QString own = GetDataFilePath(fileName);
    // Without a database folder the path would be a bare file name and would be looked up in the
    // current directory, hence the first test.
    if (!GetDatabasePath().isEmpty() && QFileInfo::exists(own))
        return own;
    return GetProgramListsFolder() + fileName;
}

QString CAppSettings::GetTVProgramPath() const
{
    return m_folders.GetDataFolder() + QString::fromUtf16(kTVProgramFileName);
}

int CAppSettings::GetIEVersion()
{
    // The browser is asked once and the answer kept; -1 means not asked yet, and SetDefaults
    // returns to that state.
    if (m_ieVersion == -1)
        m_ieVersion = ReadBrowserMajorVersion();
    return m_ieVersion;
}
// ---- Pictures and web sites ----

QString CAppSettings::GetImageFolder(int kind, const QString& file) const
{
    switch (kind) {
    case 1:
        // Covers go beside the song unless the setting is 2: "/music/a/song.mp3" gives
        // "/music/a/". Without a file, or with 2, the chosen cover folder is used, then the
        // default. Those two come back as stored, with no "/" added, while the other kinds end
        // with one.
        if (!file.isEmpty() && GetAutoSaveAlbumCoversFolder() != 2)
            return QFileInfo(file).absolutePath() + u'/';
        if (const QString folder = GetCoverArtFolder(); !folder.isEmpty())
            return folder;
        return m_folders.GetDefaultCoverArtFolder();
    case 2: return m_folders.GetImagesFolder() + QStringLiteral("Logos/");
    case 3:
    case 4: return m_folders.GetFlagsFolder();
    case 6: return m_folders.GetFaviconsFolder();
    default: return m_folders.GetImagesFolder();
    }
}

// `fileName` is both input and result: "de.png" with sub-folder "small" becomes the full path
// below the flags folder. An empty sub-folder leaves it unchanged.
void CAppSettings::GetFlagFilePath(QString& fileName, const QString& subFolder) const
{
    if (!subFolder.isEmpty())
        fileName = m_folders.GetFlagsFolder() + subFolder + u'/' + fileName;
}

bool CAppSettings::ExtractPackedIcon(QString& name)
{
    // The picture and web-site calls start this way so that they also work on an object whose
    // folders are not set up yet.
    EnsureFolders();
    return m_pictures.ExtractPackedIcon(name);
}

bool CAppSettings::ExtractPackedBitmap(QString& name)
{
    EnsureFolders();
    return m_pictures.ExtractPackedBitmap(name);
}

bool CAppSettings::ExtractFlagIcons(const QStringList& countryCodes)
{
    EnsureFolders();
    return m_pictures.ExtractFlagIcons(countryCodes);
}

bool CAppSettings::LoadWebsites()
{
    EnsureFolders();
    return m_websites.Load();
}

bool CAppSettings::SaveWebsites()
{
    EnsureFolders();
    return m_websites.Save();
}

bool CAppSettings::AddWebsite(const QString& name, const QString& url, bool save)
{
    EnsureFolders();
    return m_websites.Add(name, url, save);
}

bool CAppSettings::RemoveWebsite(const CNetwork* site, bool save)
{
    EnsureFolders();
    const bool removed = m_websites.Remove(site, save);
    // Set whether or not the removal succeeded; the caller learns the outcome from the result kept
    // above.
    SetNetworkDeleted(true);
    return removed;
}

bool CAppSettings::RemoveWebsiteById(std::uint32_t menuId, bool save)
{
    const CNetwork* found = m_websites.FindByMenuId(menuId);
    // An unknown menu id answers false and leaves the deleted mark alone.
    return found != nullptr && RemoveWebsite(found, save);
}
