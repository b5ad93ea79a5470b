/*
 * Supplies the labels, tips, pictures and own strings of a tool bar built on CToolBarEx. Texts
 * come from the language manager, the stream settings and one program-wide source set through
 * SetSource. OnImageListsChanged appends the pictures to the bar's image list and notes their
 * indexes, and GetCommandImage later hands these out by command id. ReloadButtons keeps a snapshot
 * of the stream state, which ShowStreamState compares with the current one to decide whether the
 * bar needs a refresh.
 */
#include "mainwindow/tool_bar_main.h"

#include <QtCore/QFileInfo>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/records/networks.h"
#include "core/settings/app_settings.h"
#include "core/text/printf_text.h"
#include "mainwindow/tool_bar_constants.h"
#include "uiframework/bars/bar_constants.h"
#include "uiframework/bars/customize_dialog.h"
#include "uiframework/resource_icons.h"
#include "uiframework/ui_functions.h"

namespace {

// Shared by all bars and not owned: whoever sets it must keep the object alive or set null before
// it goes.
const IToolBarMainSource* g_source = nullptr;

// The bar's own strings by id and the language keys that name them in this program.
struct CStringKey
{
    int stringId;
    const char* barKey; // the key the bar base asks for
    const char* key;
    // True appends "..." to the translated text, so the translation itself should come without it.
    bool ellipsis;
};
// Searched two ways: LoadStringText goes by stringId, GetBarText by barKey.
constexpr CStringKey kStringKeys[] = {
    {51227, "IDS_CUSTOMIZE", "IDS_CUSTOMIZE", true},
    {51241, "IDS_CHANGE_FONT", "IDS_TO_TEXTFONT", true},
    {51228, "IDS_LARGE_ICONS", "IDS_IO_LARGEICONS", false},
    {51229, "IDS_SMALL_ICONS", "IDS_IO_SMALLICONS", false},
    {51230, "IDS_LOCK_TOOLBARS", "IDS_LOCKTOOLBARS", false},
    {51232, "IDS_NO_TEXT", "IDS_TO_NOTEXTLABELS", false},
    {51233, "IDS_SHOW_TEXT_BELOW", "IDS_TO_TEXTLABELS", false},
    {51234, "IDS_SHOW_TEXT_RIGHT", "IDS_TO_TEXTONRIGHT", false},
};

QString Lang(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// A label as the bar shows it: no "&", nothing from the first tab on.
QString CleanLabel(QString text)
{
    text.remove(QLatin1Char('&'));
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

// A length of zero or less means no limit.
QString CutToLength(const QString& text, int length)
{
    return length > 0 && text.size() > length ? text.left(length) : text;
}

// Covers one id more than there are preset pictures: 2210 counts as preset 11 for its text, but
// GetCommandImage gives it no picture.
bool IsPreset(int commandId)
{
    return commandId >= toolbars::ID_FIRST_PRESET && commandId <= toolbars::ID_LAST_PRESET_TEXT;
}

bool IsWebsite(int commandId)
{
    return commandId >= toolbars::ID_FIRST_WEBSITE && commandId <= toolbars::ID_LAST_WEBSITE_TEXT;
}

// The name of web site n (1-based) of the settings; empty past their end.
QString WebsiteName(int n)
{
    const CNetworks& sites = streams::StreamSettings().GetNetworks();
    // n is tested against 1 first, since size_t(n - 1) would wrap to a huge index for n = 0. A
    // null entry in the list counts as a site without a name.
    return n >= 1 && size_t(n) <= sites.size() && sites[size_t(n - 1)] ? sites[size_t(n - 1)]->m_name : QString();
}

// Gives a key into m_pictures, not an index into the image list; -1 stands for a command without a
// picture. Every value returned for a known command must also be in kPictureOrder, or the button
// stays without an image.
int PictureOf(int commandId, bool recording)
{
    switch (commandId) {
    case toolbars::ID_ADD_STATION: return 193;
    case toolbars::ID_HELP: return 180;
    case toolbars::ID_HISTORY: return 165;
    case toolbars::ID_FAVOURITES: return 238;
    case toolbars::ID_RECORDINGS: return 177;
    case toolbars::ID_SETTINGS: return 166;
    case toolbars::ID_CURRENTLY_PLAYING: return 289;
    case toolbars::ID_CURRENTLY_PLAYING_LIST: return 286;
    case toolbars::ID_STATIONS: return 207;
    case toolbars::ID_RANDOM_STATION: return 285;
    case toolbars::ID_DYNAMIC_BOOST: return 171;
    case toolbars::ID_CLOSE_ALL_STREAMS: return 221;
    case toolbars::ID_RECORD:
    case toolbars::ID_RECORD_MENU: return recording ? toolbars::kIconRecording : toolbars::kIconNotRecording;
    case toolbars::ID_PLAY: return 300;
    case toolbars::ID_STOP: return 299;
    case toolbars::ID_SCHEDULE: return 183;
    case toolbars::ID_PLAYLIST: return 370;
    case toolbars::ID_WEB_BROWSER: return toolbars::kBrowserPicture;
    default: return -1;
    }
}

QIcon BrowserIcon(QSize size)
{
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(toolbars::kBrowserThemeIcon));
    if (!themed.isNull())
        return QIcon(themed.pixmap(size));
    return LoadResourceIcon(toolbars::kIconBrowserFallback);
}

// Gives a null icon for an empty path, a missing file or an unreadable one, which lets the caller
// keep its fallback picture.
QIcon SizedIcon(const QString& path, QSize size)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    const QIcon icon(path);
    return icon.isNull() ? QIcon() : QIcon(icon.pixmap(size));
}

// The values that recording and stream-count texts and the record picture depend on, as a tuple so
// that two states compare with a single !=.
std::tuple<bool, int, int> StreamState(const IToolBarMainSource& source)
{
    return {source.IsCurrentStreamRecording(), source.CountPlayingStreams(), source.GetPlayingBitrateSum()};
}

} // namespace

CToolBarMain::CToolBarMain(QWidget* parent)
    : CToolBarEx(parent)
{
    // -1 means no picture, the answer until OnImageListsChanged has filled in real indexes.
    std::fill(std::begin(m_presetImages), std::end(m_presetImages), -1);
    std::fill(std::begin(m_websiteImages), std::end(m_websiteImages), -1);
}

CToolBarMain::~CToolBarMain() = default;

void CToolBarMain::SetSource(const IToolBarMainSource* source)
{
    g_source = source;
}

const IToolBarMainSource& CToolBarMain::GetSource()
{
    // A default instance answers while no source is set, so callers never have to test for null.
    static const IToolBarMainSource nothing;
    return g_source ? *g_source : nothing;
}

void CToolBarMain::SetButtons(const std::vector<CToolButtonRecord>& records, int defaultTextOption)
{
    // Any tool bar may carry the preset and web-site buttons: they wait in the customise dialog.
    std::vector<CToolButtonRecord> table = records;
    // Adds hidden records for the ids the caller's table lacks. An id already there is skipped, so
    // it keeps its place and visibility and never appears twice: with 2203 in the table, only nine
    // presets are added.
    auto offer = [&table](int first, int count) {
        for (int id = first; id < first + count; ++id) {
            if (std::any_of(table.begin(), table.end(), [id](const CToolButtonRecord& r) { return r.commandId == id; }))
                continue;
            CToolButtonRecord record;
            record.commandId = id;
            record.initiallyVisible = false;
            table.push_back(record);
        }
    };
    offer(toolbars::ID_FIRST_PRESET, toolbars::kPresetButtons);
    offer(toolbars::ID_FIRST_WEBSITE, toolbars::kWebsiteButtons);
    CToolBarEx::SetButtons(table, defaultTextOption);
}

bool CToolBarMain::IsCustomizing() const
{
    const CCustomizeDialog* dialog = CCustomizeDialog::GetActive();
    // The dialog must belong to this very bar; while another bar is being customised, this one
    // keeps its normal short labels.
    return dialog && dialog->GetBar() == this;
}

// Gives the raw label, which may still hold "&", a tab with a shortcut or closing dots;
// GetButtonText strips them.
QString CToolBarMain::MakeButtonText(int commandId) const
{
    const IToolBarMainSource& source = GetSource();
    const CLangManager& lang = GetLangManager();
    CAppSettings& settings = streams::StreamSettings();
    const int textLength = int(settings.GetPresetsTextLen());
    if (commandId == toolbars::ID_RECORD || commandId == toolbars::ID_RECORD_MENU)
        return source.IsCurrentStreamRecording() ? Lang(toolbars::L_TITLE_STOP_RECORDING)
                                                 : lang.GetCommandText(win::UINT(commandId));
    if (IsPreset(commandId)) {
        // Numbers are 1-based: command 2202 gives 2202 - 2199 = 3.
        const int n = commandId - (toolbars::ID_FIRST_PRESET - 1);
        const QString name = source.GetPresetName(n);
        if (IsCustomizing())
            return !name.isEmpty() ? name
                                   : QStringLiteral("%1 %2 %3")
                                         .arg(Lang(toolbars::L_TITLE_UNUSED), Lang(toolbars::L_TITLE_PRESET))
                                         .arg(n);
        // With names switched off the text stays empty and the button reads "P3" for preset 3.
        // With names on and a length of 4, "Jazz Radio" becomes "Jazz".
        const QString text = settings.GetPresetsShowNames() ? CutToLength(name, textLength) : QString();
        return text.isEmpty() ? QStringLiteral("P%1").arg(n) : text;
    }
    if (IsWebsite(commandId)) {
        const int n = commandId - (toolbars::ID_FIRST_WEBSITE - 1);
        const QString name = WebsiteName(n);
        if (IsCustomizing())
            return !name.isEmpty() ? name
                                   : QStringLiteral("%1 %2 %3")
                                         .arg(Lang(toolbars::L_TITLE_UNUSED), Lang(toolbars::COL_WEBSITE))
                                         .arg(n);
        const QString text = CutToLength(name, textLength);
        return text.isEmpty() ? QStringLiteral("%1 %2").arg(Lang(toolbars::COL_WEBSITE)).arg(n) : text;
    }
    if (commandId == toolbars::ID_SCHEDULE)
        return Lang(toolbars::L_TITLE_SCHEDULE_STATION);
    if (commandId == toolbars::ID_WEB_BROWSER)
        return Lang(source.IsWebBrowserShown() ? toolbars::ID_CLOSE_WEB_BROWSER_KEY : toolbars::ID_VIEW_BROWSER_KEY);
    return lang.GetCommandText(win::UINT(commandId), true);
}

QString CToolBarMain::GetButtonText(int commandId) const
{
    QString text = CleanLabel(MakeButtonText(commandId));
    // Tested after CleanLabel, because the dots may stand before a tab: "&Settings...\tF2" becomes
    // "Settings..." and then "Settings".
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    return text.trimmed().isEmpty() ? CToolBarEx::GetButtonText(commandId) : text;
}

// Tips show preset and site names in full, whatever length the settings allow for button labels. A
// command left without a text falls back to the base bar's tip.
QString CToolBarMain::GetTipText(int commandId) const
{
    const IToolBarMainSource& source = GetSource();
    QString text;
    if (IsWebsite(commandId)) {
        const int n = commandId - (toolbars::ID_FIRST_WEBSITE - 1);
        text = WebsiteName(n);
        if (text.isEmpty())
            text = QStringLiteral("%1 %2").arg(Lang(toolbars::COL_WEBSITE)).arg(n);
    } else if (IsPreset(commandId)) {
        const int n = commandId - (toolbars::ID_FIRST_PRESET - 1);
        text = source.GetPresetName(n);
        if (text.isEmpty())
            text = QStringLiteral("%1 %2").arg(Lang(toolbars::L_TITLE_PRESET)).arg(n);
    } else if (commandId == toolbars::ID_CURRENTLY_PLAYING) {
        const int playing = source.CountPlayingStreams();
        // The arguments fill the placeholders in order, first the number of streams, then the sum
        // of their bitrates, so a translation has to keep that order.
        text = playing > 0 ? FormatPrintfText(Lang(toolbars::L_TITLE_STREAMS_ACTIVE),
                                              {QString::number(playing), QString::number(source.GetPlayingBitrateSum())})
                           : Lang(toolbars::L_TITLE_NO_STREAMS_ACTIVE);
    } else if (commandId == toolbars::ID_RECORD) {
        text = Lang(toolbars::ID_RECORD_CONTINOUSLY_SPLIT_KEY);
    } else if (commandId == toolbars::ID_STOP) {
        text = Lang(toolbars::ID_STATION_STOP_KEY);
    } else if (commandId == toolbars::ID_PLAY) {
        text = Lang(toolbars::ID_STATION_PLAY_KEY);
    } else {
        text = GetLangManager().GetCommandPrompt(win::UINT(commandId));
    }
    return text.isEmpty() ? CToolBarEx::GetTipText(commandId) : text;
}

QString CToolBarMain::LoadStringText(int stringId) const
{
    for (const CStringKey& entry : kStringKeys) {
        if (entry.stringId != stringId)
            continue;
        const QString text = Lang(entry.key);
        // An empty translation doesn't return here; the search runs out and the base bar's string
        // is used.
        if (!text.isEmpty())
            return entry.ellipsis ? text + QStringLiteral("...") : text;
    }
    return CToolBarEx::LoadStringText(stringId);
}

QString CToolBarMain::GetBarText(const bars::CBarText& text) const
{
    for (const CStringKey& entry : kStringKeys)
        if (qstrcmp(entry.barKey, text.key) == 0)
            return LoadStringText(entry.stringId).isEmpty() || !GetLangManager().HasString(entry.key)
                ? CToolBarEx::GetBarText(text)
                : LoadStringText(entry.stringId);
    return CToolBarEx::GetBarText(text);
}

void CToolBarMain::ReloadButtons()
{
    // Taken before the buttons are built: if the state changes meanwhile, the next ShowStreamState
    // sees a difference and refreshes again.
    m_builtStreamState = StreamState(GetSource());
    CToolBarEx::ReloadButtons();
}

void CToolBarMain::ShowStreamState()
{
    // An unchanged state costs only the comparison, so this can be called often. The snapshot
    // isn't renewed here but in ReloadButtons.
    if (m_builtStreamState != StreamState(GetSource()))
        Refresh();
}

int CToolBarMain::GetCommandImage(const CToolButtonRecord& record) const
{
    return GetCommandImage(record.commandId);
}

int CToolBarMain::GetCommandImage(int commandId) const
{
    // Bounded by the number of pictures, not by the wider text range of IsPreset, as the
    // difference is used directly as an array index.
    if (commandId >= toolbars::ID_FIRST_PRESET && commandId < toolbars::ID_FIRST_PRESET + toolbars::kPresetButtons)
        return m_presetImages[commandId - toolbars::ID_FIRST_PRESET];
    if (commandId >= toolbars::ID_FIRST_WEBSITE && commandId < toolbars::ID_FIRST_WEBSITE + toolbars::kWebsiteButtons)
        return m_websiteImages[commandId - toolbars::ID_FIRST_WEBSITE];
    // Both record pictures are in the list already, so a change of recording state only selects
    // another index.
    const int picture = PictureOf(commandId, GetSource().IsCurrentStreamRecording());
    auto it = m_pictures.find(picture);
    return it == m_pictures.end() ? -1 : it->second;
}

void CToolBarMain::OnImageListsChanged(int iconOption, std::vector<QIcon>& images, const QString& skin)
{
    const QSize size = iconOption > 0 ? GetLargeImageSize() : GetSmallImageSize();
    // The pictures of the skin's size folder; the "Default" skin's for a bar without a skin and for files a skin
    // lacks (never a folder relative to the working directory).
    const QString sizeFolder =
        QString::fromLatin1(iconOption > 0 ? toolbars::kLargeFolder : toolbars::kSmallFolder);
    m_pictures.clear();
    for (int picture : toolbars::kPictureOrder) {
        // The index is the list's size before the push, so it holds even if images already has
        // entries: with 5 present, the first picture gets 5. A null icon is pushed as well,
        // otherwise its index would point at the next picture.
        m_pictures[picture] = int(images.size());
        if (picture == toolbars::kBrowserPicture) {
            images.push_back(BrowserIcon(size));
            continue;
        }
        const QIcon icon = LoadResourceIcon(picture);
        images.push_back(icon.isNull() ? icon : QIcon(icon.pixmap(size)));
    }
    const QString skinName = skin.isEmpty() ? QString::fromUtf16(kDefaultSkinName) : skin;
    for (int i = 0; i < toolbars::kPresetButtons; ++i) {
        m_presetImages[i] = int(images.size());
        // File numbers start at 0, unlike preset numbers: preset 1, command 2200, takes
        // glass_numbers_0.ico.
        images.push_back(LoadSkinIcon(skinName, sizeFolder + QString::fromLatin1(toolbars::kPresetPictureFormat).arg(i),
                                      size.width(), size.height()));
    }
    CAppSettings& settings = streams::StreamSettings();
    const CNetworks& sites = settings.GetNetworks();
    // Needs the picture loop above to have run, since that is where the browser picture gets its
    // index.
    const int browser = m_pictures[toolbars::kBrowserPicture];
    for (int i = 0; i < toolbars::kWebsiteButtons; ++i) {
        // Every site button starts with the browser picture and changes to its own index only once
        // a favicon has really loaded.
        m_websiteImages[i] = browser;
        const CNetwork* site = size_t(i) < sites.size() ? sites[size_t(i)].get() : nullptr;
        if (!site || site->m_favIcon.isEmpty())
            continue;
        // Only the file name counts: a name from the settings file never reaches outside the favicon folder.
        const QString file = QFileInfo(site->m_favIcon).fileName();
        const QIcon icon = SizedIcon(settings.GetImageFolder(toolbars::kFaviconFolderKind) + file, size);
        if (icon.isNull())
            continue;
        m_websiteImages[i] = int(images.size());
        images.push_back(icon);
    }
}
