/*
 * Builds the now-playing page from the open streams, keeps it up to date and carries out its links
 * and menus. BuildPage turns streams into blocks, writes the page to a temporary file and loads
 * it; between rebuilds, status, title and picture changes go to single elements by id. An id ends
 * in the stream's key, and that key is the way back: a click becomes an address, OnBeforeNavigate2
 * cancels it, and RunLink finds the stream again in the main panel's list. Streams may close at
 * such moments, so they are looked up afresh. The tray variant reuses this with one column.
 */
#include "htmlpanels/html_currently_playing_ctrl.h"

#include <algorithm>
#include <cerrno>

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>

#include "audio/lastfm_stream.h"
#include "audio/local_stream.h"
#include "audio/stream.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "audio/tv_stream.h"
#include "core/lang/lang_manager.h"
#include "core/records/html_settings.h"
#include "core/settings/app_settings.h"
#include "core/system/error_message.h"
#include "core/system/file_paths.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "htmlpanels/html_links.h"
#include "htmlpanels/html_panel_constants.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "uiframework/browser/html_dom_script.h"
#include "uiframework/browser/html_text.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

using namespace htmlpanels;

namespace {

// The engine drops a page load that starts while it is still winding down a navigation the page cancelled, and a
// link may rebuild the page: links run this much later.
constexpr int kLinkDelayMs = 100;

QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}

QString Lang(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

QString DefaultSkinFile(const char* file)
{
    return GetSkinFolder(S(kDefaultSkinName)) + u'/' + QString::fromLatin1(file);
}

QString LogoFileOf(const CStation& station)
{
    return station.FindLogoFile();
}

// Where a path goes into a quoted attribute of the page.
QString Attr(const QString& text)
{
    return EscapeHtml(text);
}

// Used when the page is built and again by UpdateStreamTitle, so a renamed stream keeps the same
// tip markup. The name is escaped here; callers pass it plain.
QString TipTextHtml(const QString& name)
{
    return QStringLiteral("<b><div style=\"color:%1;\">%2</div>").arg(S(kTipTextColor), EscapeHtml(name));
}

// One small icon of a block. The id is the front part of the element's id, before "_" and the
// stream key, and also the status marker that RunStatus looks for in a clicked address.
struct CStatusIcon
{
    const char16_t* id;
    const char* image;
    const char* altKey;
};
// The order is fixed: BuildPageText pairs these entries by index with its array of shown states
// (playing, recording, new). A new icon needs an entry in both.
constexpr CStatusIcon kStatusIcons[] = {
    {kStatusPlaying, "playing.png", "L_TITLE_CURRENTLY_PLAYING"},
    {kStatusRecord, "record.png", "L_TITLE_STOP_RECORDING"},
    {kStatusAddNew, "add_new.png", "L_MESS_NEW_STATION"},
};

// One button of the control block. The command is appended to the command link to form the address
// that RunCommand later recognises.
struct CControlButton
{
    const char* imageId;
    const char* source;
    const char* titleKey;
    const char16_t* command;
};
constexpr CControlButton kControlButtons[] = {
    {"imgVolDown", "volume_down.png", "L_TITLE_VOLUME_DOWN", kCmdVolDown},
    {"imgVolUp", "volume_up.png", "L_TITLE_VOLUME_UP", kCmdVolUp},
    {"imgMute", "volume_on.png", "L_MESS_MUTE_SOUND", kCmdVolMute},
    {"imgStop", "stop.png", "ID_STATION_STOP", kCmdStop},
    {"imgRecord", "record.png", "L_TITLE_RECORD_SONG", kCmdRecord},
};

bool IsPlaylistAddress(const QString& url)
{
    for (const char* extension : {".m3u", ".asx", ".wpl", ".pls"}) {
        // Looks anywhere in the address, not just at its end, so "list.M3U?id=5" counts as a
        // playlist too.
        if (url.contains(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The element id's stream key: what follows its first run of "_", in capitals.
QString KeyOfElement(const QString& elementId)
{
    // "idAlbumArt_12ab" gives "12AB". An id without "_", or with nothing after it, gives an empty
    // key, for which FindStreamByKey finds no stream.
    int start = elementId.indexOf(u'_');
    if (start < 0)
        return QString();
    while (start < elementId.size() && elementId[start] == u'_')
        ++start;
    return elementId.mid(start).toUpper();
}

// The first pop-up of a menu resource, filled into `bar`; null for an unknown id.
QMenu* LoadPopup(int menuId, QMenu& bar)
{
    return LoadMenuResource(menuId, bar) ? GetSubMenu(bar, 0) : nullptr;
}

// Runs `menu` at `global` until it closes; the chosen command, 0 for none.
int TrackMenu(QMenu& menu, const QPoint& global)
{
    // exec() runs an event loop until the menu closes. Panels and streams may go away meanwhile,
    // so callers check their guarded pointers before acting on the answer.
    QAction* chosen = menu.exec(global);
    return chosen ? int(GetActionCommandId(chosen)) : 0;
}

} // namespace

void CHtmlCurrentlyPlayingCtrl::RegisterMenus()
{
    // The menu table is shared by the whole program, while the constructor calls this for each
    // panel; the flag lets the first call alone register.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    using Item = CMenuResourceItem;
    // The main panel fills the placeholder with the Last.fm stream's coming tracks as the menu opens.
    RegisterMenuResource(
        PanelMsg::IDR_TRACK_MENU,
        {Item(0, "Tracks", "", {Item(lastfmui::ID_LASTFM_NO_TRACKS, "No songs found", "L_MESS_NO_SONGS_FOUND")})});
    RegisterMenuResource(kPeakMeterMenuId,
                         {Item(0, "Page", "", {Item(ID_SHOW_PEAK_METER, "Show Peak Meter", "ID_SHOW_PEAK_METER")})});
}

CHtmlCurrentlyPlayingCtrl::CHtmlCurrentlyPlayingCtrl(QWidget* parent)
    : CHtmlBaseCtrl(parent)
    , m_pageName(S(kPlayingPage))
{
    RegisterMenus();
    EnableCustomSite(true);
    ShowAddressBar(false);
    SetClientEdge(false);
}

CHtmlCurrentlyPlayingCtrl::~CHtmlCurrentlyPlayingCtrl() = default;

// The key that ties a stream to its page elements: the station's id, else a temporary id. The
// temporary id is made once and stored in the station, so later calls give the same key and
// FindStreamByKey can match it. A stream without a station has an empty key.
QString CHtmlCurrentlyPlayingCtrl::GetStreamKey(CStream& stream)
{
    if (stream.HasNoStation())
        return QString();
    CStation& station = stream.GetStation();
    if (!station.GetID().isEmpty())
        return station.GetID();
    if (station.GetTempID().isEmpty())
        station.m_tempID = MakeStationID(station);
    return station.GetTempID();
}

bool CHtmlCurrentlyPlayingCtrl::IsStationNew(CStream& stream)
{
    return !stream.HasNoStation() && stream.GetStation().GetID().isEmpty();
}

// Takes a snapshot of what the page needs, so that BuildPageText works without the streams. It may
// give the station a temporary id through GetStreamKey, which is why the stream is not const.
CPlayingBlock CHtmlCurrentlyPlayingCtrl::MakeBlock(CStream& stream)
{
    CPlayingBlock block;
    block.key = GetStreamKey(stream);
    block.active = stream.IsActiveInt();
    block.muted = stream.IsMuted();
    block.recording = stream.IsRecording();
    block.addNew = IsStationNew(stream);
    // Only Last.fm and local-file streams have a next track to skip to.
    block.canSkip = dynamic_cast<CLocalStream*>(&stream) || dynamic_cast<CLastFM*>(&stream);
    block.streamName = stream.GetStreamName();
    const QString stationName = stream.HasNoStation() ? QString() : stream.GetStation().GetName();
    block.label = stream.GetCurrentSong().GetArtistTitle();
    if (block.label.isEmpty())
        block.label = stationName;
    block.logo = stream.HasNoStation() ? QString() : LogoFileOf(stream.GetStation());
    // The picture falls back in three steps: the song's cover, the station's logo, the skin's
    // default picture. It is therefore not empty when the page is written.
    block.picture = stream.GetCurrentSong().GetCoverArt();
    if (block.picture.isEmpty())
        block.picture = block.logo;
    if (block.picture.isEmpty())
        block.picture = DefaultSkinFile("RadioStation.jpg");
    return block;
}

QString CHtmlCurrentlyPlayingCtrl::GetPagePath() const
{
    return GetTempFilePath(m_pageName);
}

// Writes the whole page as text: styles, script, one table cell for each active block, and the
// control block when there is a single column. It changes no member and loads nothing, so the same
// blocks, width and settings give the same page as long as the files found stay the same.
QString CHtmlCurrentlyPlayingCtrl::BuildPageText(const std::vector<CPlayingBlock>& blocks, int clientWidth) const
{
    CAppSettings& settings = streams::StreamSettings();
    const CHtmlCurrentlyPlayingSettings& look = settings.GetHtmlCurrentlyPlayingSettings();
    const CHtmlColor& body = const_cast<CHtmlCurrentlyPlayingSettings&>(look).GetBody();
    QString bodyImage = body.m_bgImage;
    // In a style sheet a backslash starts an escape, so a Windows path would be misread inside
    // url('...').
    bodyImage.replace(u'\\', u'/');
    const QString size = QString::number(m_pictureWidth);
    const QString height = QString::number(m_pictureHeight);
    const QString font = QString::number(m_fontSize);

    QString page = QStringLiteral("<html><head><meta charset=\"utf-8\">\n<style type=\"text/css\">\n");
    page += QStringLiteral("body {font-family: Segoe UI, Tahoma, Sans-Serif; font-size: 10pt; color: black; "
                           "background-image: url('%1'); background-color: %2;}\n")
                .arg(Attr(bodyImage), Attr(body.m_bgColor));
    page += QStringLiteral(".divTitle {margin-top: -3px; background-color: %1; color: blue;}\n")
                .arg(Attr(look.m_values.m_bgColor));
    page += QStringLiteral("img.albumart {width: %1px; height: %2px; padding: 1px; border: 1px solid %3;}\n")
                .arg(size, height, Attr(body.m_bgColor));
    page += QStringLiteral("#idControlPanel_Mess {text-align: center; font-weight: bold;}\n"
                           "#idControlPanel {display: block; float: left; width: 100%; height: 64px; "
                           "margin-top: -5px; font-size: 10px;}\n"
                           ".div.playing {margin-top: -14px; margin-left: -4px;}\n");
    page += QStringLiteral(".table.playing {font-size: %1px; line-height: %1px; table-layout: auto;}\n").arg(font);
    page += QStringLiteral(".divCmd {position: relative; float: left; cursor: pointer;}\n"
                           ".divStatus {position: relative; float: left; width: 12px; margin-top: -16px; "
                           "cursor: pointer;}\n"
                           ".div.tip {font-family: Arial, Segoe UI, Tahoma, Sans-Serif; font-weight: normal; "
                           "font-size: 9pt;}\n"
                           ".img.tip {width: 64px; height: 64px;}\n"
                           "img.cmd {width: 14px; height: 14px; padding: 2px;}\n"
                           "img.Status {width: 12px; height: 12px;}\n"
                           ".imgFlag {position: relative; left: 17px;}\n");
    page += QStringLiteral("img.logo {width: %1px; height: %2px; margin-right: 2px; margin-bottom: 2px; "
                           "padding: 1px; border: 1px solid gray;}\n"
                           ".albumart:hover {border: 1px solid red;}\n"
                           "div.tip {display: none; position: absolute;}\n</style>\n")
                .arg(size, height);

    page += QStringLiteral("<script type=\"text/javascript\">\n"
                           "var imgOver = false;\nvar imgColorLogo = \"gray\";\nvar imgColorAlbumArt = %1;\n"
                           "var imgWidth = %2;\nvar imgHeight = %3;\n")
                .arg(CHtmlDomScript::Quote(body.m_bgColor), size, height);
    // The click functions do not call the program: they set an address made of a link prefix and
    // the element's id, and OnBeforeNavigate2 picks it up. ShowTipOf and HideTip test for the
    // tooltip functions first, so without the tooltip scripts the page merely shows no tips.
    page += QStringLiteral(R"JS(function Init() {}
function OnCmdClick(elem) { window.location.href = "%1" + elem.id; }
function OnImageClick(elem) { window.location.href = "%2" + elem.id; }
function OnStatusClick(elem) { window.location.href = "%3" + elem.id; }
function SetStatusImage(sID, sDisplay) {
  try { document.getElementById(sID).style.display = sDisplay; } catch (e) {}
}
function ShowTipOf(img) {
  var id = img.id;
  var at = id.indexOf("_");
  if (at >= 0 && typeof TagToTip == "function") TagToTip("idTip" + id.substring(at), 70);
}
function HideTip() { if (typeof UnTip == "function") UnTip(); }
function OnImageMouseOverAlbumArt(img) {
  if (imgOver) return;
  imgOver = true;
  img.style.borderColor = "white";
  ShowTipOf(img);
}
function OnImageMouseOutAlbumArt(img) { imgOver = false; img.style.borderColor = imgColorAlbumArt; HideTip(); }
function OnImageMouseOverLogo(img) {
  if (imgOver) return;
  OnImageMouseOverAlbumArt(img);
}
function OnImageMouseOutLogo(img) { imgOver = false; img.style.borderColor = imgColorLogo; HideTip(); }
</script>
</head>
)JS")
                .arg(S(kCommandLink), S(kSelectLink), S(kStatusLink));

    const bool noScroll = m_scrollMode == u"no";
    page += QStringLiteral("<body scroll=\"%1\" style=\"overflow: %2;\" onload=\"Init()\">\n")
                .arg(m_scrollMode, noScroll ? QStringLiteral("hidden") : QStringLiteral("auto"));
    CAppSettings* appSettings = &settings;
    for (const char* script : {"tooltips/wz_tooltip.js", "tooltips/tip_followscroll.js", "tooltips/tip_centerwindow.js"}) {
        const QString file = appSettings->GetFolders().FindHtmlFile(kHtmlScripts, QString::fromLatin1(script));
        page += QStringLiteral("<script type=\"text/javascript\" src=\"file://%1\"></script>\n").arg(Attr(file));
    }
    page += QStringLiteral("<div class=\"playing\"><table cellspacing=\"2\" class=\"playing\">\n<tr>");

    // A fixed column count wins; otherwise as many blocks as fit into the width. A panel narrower
    // than one block would give 0, so the count is raised to 1, which also keeps the remainder
    // taken at the row break from dividing by zero.
    const int perRow = m_columns != 0 ? m_columns : std::max(1, clientWidth / kBlockWidth);
    const QString skin = GetSkinFolder(S(kDefaultSkinName)) + u'/';
    const QString defaultLogo = skin + QStringLiteral("RadioStation.jpg");
    QString labels;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const CPlayingBlock& block = blocks[i];
        if (block.active) {
            const QString key = Attr(block.key);
            // MakeBlock falls back to this same path, so the comparison recognises the default
            // picture. It gets the "logo" class and the gray border; covers and the stations' own
            // logos get "albumart".
            const bool logo = block.picture.startsWith(defaultLogo);
            const QString over = logo ? QStringLiteral("OnImageMouseOverLogo(this);")
                                      : QStringLiteral("OnImageMouseOverAlbumArt(this);");
            const QString out =
                logo ? QStringLiteral("OnImageMouseOutLogo(this);") : QStringLiteral("OnImageMouseOutAlbumArt(this);");
            page += QStringLiteral("<td>");
            // The values go into one arg() call, which fills the places in a single pass. With
            // chained calls, a "%20" in a picture's path would itself be taken for a place to
            // fill.
            page += QStringLiteral("<img src=\"%1\" id=\"idAlbumArt_%2\" class=\"%3\" onclick=\"OnImageClick(this)\" "
                                   "onmouseover=\"%4\" onmouseout=\"%5\">")
                        .arg(Attr(block.picture), key, logo ? QStringLiteral("logo") : QStringLiteral("albumart"),
                             over, out);
            // The hidden tip shares the picture's key. ShowTipOf cuts the picture's id at its
            // first "_" and puts "idTip" in front: "idAlbumArt_K7" leads to "idTip_K7".
            page += QStringLiteral("<div id=\"idTip_%1\" class=\"tip\"><img width=\"64\" id=\"idTipImage_%1\" "
                                   "src=\"%2\"><div id=\"idTipText_%1\">%3</div></div>")
                        .arg(key, Attr(block.logo), TipTextHtml(block.streamName));
            // Same order as kStatusIcons. The three icons are written for each active block,
            // hidden or not, so that SetStatusImage can show one later without building the page
            // again.
            const bool shown[] = {!block.muted, block.recording, block.addNew};
            for (size_t s = 0; s < std::size(kStatusIcons); ++s) {
                const CStatusIcon& icon = kStatusIcons[s];
                page += QStringLiteral("<div class=\"divStatus\" onclick=\"OnStatusClick(this)\" id=\"%1_%2\" "
                                       "style=\"display:%3\"><img class=\"Status\" src=\"%4\" alt=\"%5\"></div>")
                            .arg(S(icon.id), key, shown[s] ? QStringLiteral("block") : QStringLiteral("none"),
                                 Attr(skin + QString::fromLatin1(icon.image)), Attr(Lang(icon.altKey)));
            }
            if (block.canSkip) {
                QString source = skin + QStringLiteral("player_fwd.png");
                QString scripted = source;
                scripted.replace(u'\\', QStringLiteral("\\\\"));
                page += QStringLiteral("<div class=\"divStatus\" id=\"%1_%2\" onclick=\"OnCmdClick(this)\"><img "
                                       "class=\"cmd\" src=\"%3\" onmouseover=\"this.src=%4\" "
                                       "onmouseout=\"this.src=%4\" alt=\"%5\"></div>")
                            .arg(S(kCmdSkip), key, Attr(source), Attr(CHtmlDomScript::Quote(scripted)),
                                 Attr(Lang("L_TITLE_SKIP")));
            }
            page += QStringLiteral("</td>");
            if (m_labelsRow) {
                labels += QStringLiteral("<td valign=\"top\" width=\"128\"><div class=\"divTitle\" id=\"%1%2\">%3"
                                         "</div></td>")
                              .arg(S(kLabelIdPrefix), key, EscapeHtml(block.label));
            }
        }
        // Titles stand in a table row of their own under the pictures, so they are collected until
        // a row is full. With 3 to a row and 7 active blocks, rows end after the third and the
        // sixth; the seventh title is left for the code after the loop.
        if (m_labelsRow && m_breakRows && (i + 1) % size_t(perRow) == 0) {
            page += QStringLiteral("</tr><tr>") + labels + QStringLiteral("</tr><tr>");
            labels.clear();
        }
    }
    // The tray's cover window shows the default cover while nothing plays, never an empty box.
    if (m_columns == 1 && std::none_of(blocks.begin(), blocks.end(), [](const CPlayingBlock& b) { return b.active; }))
        page += QStringLiteral("<td><img src=\"%1\" class=\"logo\" width=\"%2\" height=\"%2\"></td>")
                    .arg(Attr(defaultLogo))
                    .arg(m_pictureHeight);
    page += QStringLiteral("</tr>");
    // Writes the titles of the last, unfilled row, or of all blocks when rows are not broken.
    if (m_labelsRow && !labels.isEmpty())
        page += QStringLiteral("<tr>") + labels + QStringLiteral("</tr>");
    page += QStringLiteral("</table></div>\n");
    if (m_columns == 1)
        page += ControlBlockText();
    page += QStringLiteral("</body>\n</html>\n");
    return page;
}

// Makes the volume, mute, stop and record buttons with the script that shows and hides them.
// RunCommand calls two of its functions, SetVolumeMess and SetMuteImage, by name, so renaming them
// here breaks the feedback after a click.
QString CHtmlCurrentlyPlayingCtrl::ControlBlockText() const
{
    const CAppSettings& settings = streams::StreamSettings();
    // The user's copy of a picture first, else the program's own.
    const auto image = [&settings](const char* file) {
        return settings.GetFolders().FindHtmlFile(kHtmlImages, QString::fromLatin1(file));
    };
    QString text = QStringLiteral(R"JS(<script type="text/javascript">
var cp_mess = %1;
function SetMuteImage(mute) {
  var src = document.getElementById(mute ? "imgMuteOn_src" : "imgMuteOff_src").innerText;
  document.getElementById("imgMute").src = src;
}
function SetVolumeMess(n) { document.getElementById("idControlPanel_Mess").innerText = n + "%"; }
function OnMouseOver_Control(elem) { document.getElementById("idControlPanel_Mess").innerText = elem.title; }
function OnMouseOut_Controls() {
  document.getElementById("idControls").style.display = "none";
  document.getElementById("idControlPanel_Mess").innerText = cp_mess;
}
function OnMouseOver_Controls() { document.getElementById("idControls").style.display = "block"; }
</script>
)JS")
                       .arg(CHtmlDomScript::Quote(Lang("L_TITLE_CONTROL_PANEL")));
    // The two mute pictures' paths are kept as hidden text, from which SetMuteImage reads them. As
    // text they need HTML escaping and no quoting for the script.
    text += QStringLiteral("<div id=\"imgMuteOn_src\" style=\"display:none\">%1</div>"
                           "<div id=\"imgMuteOff_src\" style=\"display:none\">%2</div>\n")
                .arg(EscapeHtml(image("volume_off.png")), EscapeHtml(image("volume_on.png")));
    text += QStringLiteral("<div id=\"%1\" onmouseover=\"OnMouseOver_Controls()\" onmouseout=\"OnMouseOut_Controls()\">"
                           "<div id=\"idControlPanel_Mess\" style=\"white-space:nowrap\">%2</div>"
                           "<div id=\"idControls\" style=\"display:none\">")
                .arg(S(kControlPanelId), EscapeHtml(Lang("L_TITLE_CONTROL_PANEL")));
    for (const CControlButton& button : kControlButtons) {
        // A click leads to the command link followed by the button's command. The title serves
        // twice: as the browser's hint and as the text shown above the buttons while the mouse is
        // over one.
        text += QStringLiteral("<img id=\"%1\" title=\"%2\" src=\"%3\" onmouseover=\"OnMouseOver_Control(this)\" "
                               "onclick=\"window.location.href='%4%5'\">")
                    .arg(QString::fromLatin1(button.imageId), Attr(Lang(button.titleKey)), Attr(image(button.source)),
                         S(kCommandLink), S(button.command));
    }
    text += QStringLiteral("</div></div>\n");
    return text;
}

// Builds and loads the page for the given streams. The lists that describe the page are renewed
// first, then the text is made, written and opened. A failed write is reported and answers false,
// and the page loaded before stays in the panel.
bool CHtmlCurrentlyPlayingCtrl::BuildPage(const std::vector<CStream*>& streams)
{
    // The types are remembered rather than the streams: a type description lives as long as the
    // program, while a stream may be closed before HasStreamOfType is asked.
    m_shownTypes.clear();
    for (const CStream* stream : streams)
        m_shownTypes.push_back(&stream->GetTypeId());
    std::vector<CPlayingBlock> blocks;
    blocks.reserve(streams.size());
    for (CStream* stream : streams)
        blocks.push_back(MakeBlock(*stream));
    // The status map follows the icons the new page shows.
    m_statusMap.clear();
    // A status without an entry counts as hidden, and SetStatusImage then skips the script call
    // that would hide it. Inactive blocks have no cell on the page and so add no entry.
    for (const CPlayingBlock& block : blocks) {
        if (!block.active)
            continue;
        if (!block.muted)
            m_statusMap[S(kStatusPlaying)] = block.key;
        if (block.recording)
            m_statusMap[S(kStatusRecord)] = block.key;
        if (block.addNew)
            m_statusMap[S(kStatusAddNew)] = block.key;
    }
    const QString text = BuildPageText(blocks, width());

    const QString path = GetPagePath();
    QFile file(path);
    // Cleared so that an error read below comes from this write and not from an earlier call. If
    // nothing sets it, as with an empty path, the report uses EIO.
    errno = 0;
    // The three bytes in front mark the file as UTF-8, in agreement with the page's charset line.
    // They are part of the length the write is checked against.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        const int error = errno ? errno : EIO;
        file.close();
        ShowErrorMessageBox(error, S(kPageWriteError));
        return false;
    }
    // Flushed and closed before the engine is sent to it, so the page is read complete. The flush
    // also brings out a full disk here, while it can still be reported, because write() may merely
    // have filled QFile's buffer.
    file.close();
    Navigate2(QStringLiteral("file://") + path);
    return true;
}

// Shows or hides one status icon of a stream's block. The element's id is put together as in
// BuildPageText: status, "_", key. The two places have to change together.
void CHtmlCurrentlyPlayingCtrl::SetStatusImage(const QString& statusId, CStream* stream, bool show)
{
    if (!stream || statusId.isEmpty() || !HasCurrentDocument())
        return;
    const QString key = GetStreamKey(*stream);
    // Hiding needs an entry in the map and removes it; showing writes the entry after the script
    // was started.
    if (!show) {
        const auto entry = m_statusMap.find(statusId);
        if (entry == m_statusMap.end())
            return;
        m_statusMap.erase(entry);
    }
    // Not waited for: stream messages call this, and a wait would let the next one in.
    ExecScriptAsync(QStringLiteral("SetStatusImage(%1,%2)")
                   .arg(CHtmlDomScript::Quote(statusId + u'_' + key),
                        CHtmlDomScript::Quote(show ? QStringLiteral("block") : QStringLiteral("none"))),
                    nullptr);
    if (show)
        m_statusMap[statusId] = key;
}

void CHtmlCurrentlyPlayingCtrl::UpdateStreamTitle(CStream* stream)
{
    if (!stream || !HasCurrentDocument())
        return;
    // Not waited for: a stream's message calls this, and a wait would let in the next message, which may close
    // the stream.
    const QString key = GetStreamKey(*stream);
    // The tip is markup and goes in as HTML. The label below goes in as plain text, so a "<" in a
    // song title needs no escaping there.
    PostElementHtml(S(kTipTextIdPrefix) + key, TipTextHtml(stream->GetStreamName()) + u'\n');
    if (!m_labelsRow)
        return;
    // A stream that is not playing yet shows its status text in place of the song, and one with
    // neither shows its own name.
    QString label = stream->IsPlayingNow() ? stream->GetCurrentSong().GetArtistTitle() : stream->GetStatusText();
    if (label.isEmpty())
        label = stream->GetStreamName();
    PostElementText(S(kLabelIdPrefix) + key, label);
}

void CHtmlCurrentlyPlayingCtrl::UpdateStreamPicture(CStream* stream, const QString& picture)
{
    if (!stream || !HasCurrentDocument())
        return;
    const QString key = GetStreamKey(*stream);
    if (key.isEmpty())
        return;
    QString source = picture;
    // The skin's "RadioStation.png" counts as no picture, like an empty one: the station's own
    // logo is better than that placeholder.
    if (source.isEmpty() || source == DefaultSkinFile("RadioStation.png"))
        source = stream->HasNoStation() ? QString() : LogoFileOf(stream->GetStation());
    // A station without a logo shows the skin's picture, as when the page was made: an empty source is a broken
    // picture.
    if (source.isEmpty())
        source = DefaultSkinFile("RadioStation.jpg");
    PostImage(S(kAlbumArtIdPrefix) + key, source, 160, 160); // not waited for, as the title above
}

bool CHtmlCurrentlyPlayingCtrl::HasStreamOfType(const CStream* stream) const
{
    if (!stream)
        return false;
    // Compares the type descriptions themselves and not their addresses, since one type may have
    // more than one description object in a program.
    return std::any_of(m_shownTypes.begin(), m_shownTypes.end(),
                       [stream](const std::type_info* type) { return *type == stream->GetTypeId(); });
}

void CHtmlCurrentlyPlayingCtrl::RefreshNowPlaying(bool onlyWhenShown)
{
    // Without the main panel there is no list of streams to build from. A hidden panel may skip
    // the work when the caller allows it.
    if (!m_mainPanel || (onlyWhenShown && !isVisible()))
        return;
    std::vector<CStream*> streams;
    m_mainPanel->GetStreams(streams);
    BuildPage(streams);
    if (const win::HWND frame = GetMainWindowHwnd())
        win::PostMessage(frame, UM_NOW_PLAYING_READY, 1, 0);
}

void CHtmlCurrentlyPlayingCtrl::OnPageLook()
{
    CHtmlCurrentlyPlayingSettings& look = streams::StreamSettings().GetHtmlCurrentlyPlayingSettings();
    // The body goes first, then the part behind the titles; the scripts reach the page in that
    // order. The tray variant does not get here, because it replaces OnPageComplete without
    // calling the base.
    ApplyPart(look.GetBody());
    ApplyPart(look.m_values);
}

// Finds the open stream a page element belongs to, null when it has closed since the page was
// made. A stream found also proves that m_mainPanel is set, and that the stream has a station;
// RunLink, RunStatus and ShowStreamMenu rely on this and do not test again.
CStream* CHtmlCurrentlyPlayingCtrl::FindStreamByKey(const QString& key) const
{
    if (!m_mainPanel || key.isEmpty())
        return nullptr;
    std::vector<CStream*> streams;
    m_mainPanel->GetStreams(streams);
    for (CStream* stream : streams) {
        if (stream->HasNoStation())
            continue;
        const CStation& station = stream->GetStation();
        // Reads the same two ids as GetStreamKey but makes none, so a station that was not asked
        // for its key before has nothing to match.
        const QString own = station.GetID().isEmpty() ? station.GetTempID() : station.GetID();
        // Case is ignored because the key may come back from the browser lower-cased, or from
        // KeyOfElement in capitals.
        if (own.compare(key, Qt::CaseInsensitive) == 0)
            return stream;
    }
    return nullptr;
}

// Sorts an address into one of three kinds: a link of the page, which is cancelled and run later;
// the panel's own page or the blank page, which the host loads; and anything else, which is
// cancelled and logged. The load started by BuildPage passes through here too, and is let through
// by its page name.
void CHtmlCurrentlyPlayingCtrl::OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel)
{
    const bool recognised = url.contains(QLatin1String("mms://"), Qt::CaseInsensitive) || IsPlaylistAddress(url) ||
        HasLinkMarker(url, kSelectMarker) || HasLinkMarker(url, kStatusMarker) || HasLinkMarker(url, kCommandMarker);
    if (recognised) {
        cancel = true;
        QPointer<CHtmlCurrentlyPlayingCtrl> alive(this);
        // The address is copied into the timer's function, since the reference does not outlast
        // this call. The timer is bound to this panel and does not fire once the panel is gone.
        QTimer::singleShot(kLinkDelayMs, this, [alive, url] {
            if (alive)
                alive->RunLink(url);
        });
        return;
    }
    if (url.contains(m_pageName, Qt::CaseInsensitive) || url.contains(S(kBlankPage), Qt::CaseInsensitive)) {
        CHtmlCtrl::OnBeforeNavigate2(url, targetFrame, cancel);
        return;
    }
    // Any other address is none of this page's business: it goes nowhere, silently.
    cancel = true;
    streams::StreamLog(QStringLiteral("Now playing: link ignored: ") + url);
}

// Carries out a link after the delay. Streams may have closed by then, so the link's key is turned
// into a stream now; if none is found, the link does nothing.
void CHtmlCurrentlyPlayingCtrl::RunLink(const QString& url)
{
    if (url.contains(QLatin1String("mms://"), Qt::CaseInsensitive) || IsPlaylistAddress(url)) {
        AskToConnect(url);
        return;
    }
    if (HasLinkMarker(url, kSelectMarker)) {
        // The select address ends in the id of the clicked picture, so the key is what follows the
        // album art part of that id.
        if (CStream* stream = FindStreamByKey(ReadStreamKey(url, kAlbumArtId)))
            m_mainPanel->SwitchToStream(stream, true);
        return;
    }
    if (HasLinkMarker(url, kStatusMarker)) {
        RunStatus(url);
        return;
    }
    RunCommand(url);
}

void CHtmlCurrentlyPlayingCtrl::AskToConnect(const QString& url)
{
    const QString question = FormatPrintfText(Lang("L_MESS_CONNECT"), {url});
    // No and Cancel are treated alike: nothing is connected and the page stays as it is.
    if (AskUser(QString(), question, EQuestionButtons::YesNoCancel) != kAnswerYes)
        return;
    QPointer<CHtmlCurrentlyPlayingCtrl> alive(this);
    // Unlike the Post calls elsewhere, this may let other messages run before it returns, so the
    // guard is asked before the panel is used again.
    SetElementText(S(kControlPanelId), Lang("L_MESS_DOWNLOADING"));
    // Posted with the address as its text, so connecting starts after this link has been dealt
    // with.
    if (alive && m_mainPanel)
        win::PostMessage(m_mainPanel->GetSafeHwnd(), UM_CONNECT_URL, 0, 0, url);
}

void CHtmlCurrentlyPlayingCtrl::RunStatus(const QString& url)
{
    // The browser may have taken the status part for a host name and lower-cased it.
    for (const char16_t* status : {kStatusAddNew, kStatusRecord, kStatusPlaying}) {
        if (!HasLinkMarker(url, status))
            continue;
        CStream* stream = FindStreamByKey(ReadStreamKey(url, status));
        if (!stream)
            return;
        // These comparisons are between pointers, not texts. They hold because the loop takes its
        // values from these same constants; a status text from elsewhere would match none and end
        // in the last branch.
        if (status == kStatusAddNew) {
            // Unless the catalogue holds the station already, the new-station dialog offers it, filled in.
            m_mainPanel->SaveStreamAsStation(stream);
        } else if (status == kStatusRecord) {
            // The record icon works as a switch: it stops a running recording and starts one
            // otherwise.
            if (stream->IsRecording())
                m_mainPanel->StopStreamRecording(stream);
            else
                stream->StartRecording(true);
        } else {
            m_mainPanel->CloseStream(stream, false);
        }
        return;
    }
}

// Handles two groups of commands. The four in the loop belong to one block and carry a stream key;
// those after it act on the whole player and carry none. A block command ends here even when its
// stream is gone, and does not fall through to the second group.
void CHtmlCurrentlyPlayingCtrl::RunCommand(const QString& url)
{
    if (!m_mainPanel)
        return;
    CAppSettings& settings = streams::StreamSettings();
    for (const char16_t* command : {kCmdSkip, kCmdWatch, kCmdIgnore, kCmdFav}) {
        if (!HasLinkMarker(url, command))
            continue;
        CStream* stream = FindStreamByKey(ReadStreamKey(url, command));
        if (!stream)
            return;
        if (command == kCmdSkip) {
            // The panel treats the stream as ended, which moves it to its next track; it checks the stream is
            // still open when the message arrives.
            win::PostMessage(m_mainPanel->GetSafeHwnd(), StreamMsg::UM_STREAM_ENDED,
                             reinterpret_cast<win::WPARAM>(stream), dynamic_cast<CLastFM*>(stream) ? 1 : 0);
        } else if (command == kCmdWatch) {
            m_mainPanel->WishCurrentSong(stream);
        } else if (command == kCmdIgnore) {
            m_mainPanel->ExcludeCurrentSong(stream);
        } else if (CStationsListCtrl* list = m_mainPanel->GetStationsList(); list && !stream->HasNoStation()) {
            list->AddToFavorites(stream->GetStation(), true);
        }
        return;
    }
    if (HasLinkMarker(url, kCmdVolUp) || HasLinkMarker(url, kCmdVolDown)) {
        const bool up = HasLinkMarker(url, kCmdVolUp);
        // Steps up are positive and steps down negative: a down step of 5 is passed as -5.
        m_mainPanel->StepVolume(up ? int(settings.GetVolumeUpStep()) : -int(settings.GetVolumeDownStep()));
        // The volume is read after the step, so the page shows the value reached, not the one
        // before the click.
        ExecScriptAsync(QStringLiteral("SetVolumeMess(%1)").arg(settings.GetVolume()), nullptr);
    } else if (HasLinkMarker(url, kCmdVolMute)) {
        // The picture follows SetMute's answer and not the state asked for.
        const bool muted = m_mainPanel->SetMute(!m_mainPanel->IsMuted());
        ExecScriptAsync(QStringLiteral("SetMuteImage(%1)").arg(muted ? 1 : 0), nullptr);
    } else if (HasLinkMarker(url, kCmdStop)) {
        // A connection still being made is given up first, then the current stream is closed.
        m_mainPanel->AbortConnecting();
        m_mainPanel->CloseCurrentStream();
    } else if (HasLinkMarker(url, kCmdRecord)) {
        m_mainPanel->ToggleRecordCurrent();
    } else if (HasLinkMarker(url, kCmdRefresh)) {
        RefreshNowPlaying(true);
    }
}

win::LRESULT CHtmlCurrentlyPlayingCtrl::WindowProc(const win::Message& msg)
{
    if (msg.message == StreamMsg::UM_REFRESH_NOW_PLAYING)
        return 1;
    return CHtmlBaseCtrl::WindowProc(msg);
}

// ---- Context menus. ----

HRESULT CHtmlCurrentlyPlayingCtrl::HostShowContextMenu(int id, int x, int y)
{
    const QPoint global(x, y);
    // The key is read now, before the menu is chosen; the person may have let go of it by the time
    // an answer from the page arrives.
    const bool ctrl = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    browser::CContextRequest request;
    if (!GetContextRequest(request) || !request.image)
        return ShowPageMenu(id, global, ctrl);
    // The engine names the picture's address, which blocks may share; the page tells which element it was.
    const double zoom = GetZoomFactor() > 0 ? GetZoomFactor() : 1.0;
    // The click position is divided by the zoom, because elementFromPoint counts in the page's own
    // units: at zoom 2, a click at 300 is looked up at 150.
    const QPoint at = request.position;
    QPointer<CHtmlCurrentlyPlayingCtrl> alive(this);
    ExecScriptAsync(QStringLiteral("(function(e){return e && e.id ? e.id : '';})(document.elementFromPoint(%1,%2))")
                        .arg(at.x() / zoom)
                        .arg(at.y() / zoom),
                    [alive, global](bool ok, const QVariant& result) {
                        const QString elementId = ok ? result.toString() : QString();
                        // The menu runs a loop of its own: not inside the engine's answer.
                        QTimer::singleShot(0, alive, [alive, elementId, global] {
                            // The guard is asked twice: the panel may have gone before this runs,
                            // or while the stream menu was open.
                            if (alive && !alive->ShowStreamMenu(elementId, global) && alive)
                                alive->OnNoStreamMenu(global);
                        });
                    });
    // The click counts as handled although the menu comes later; otherwise the browser could show
    // its own menu as well.
    return S_OK;
}

HRESULT CHtmlCurrentlyPlayingCtrl::ShowPageMenu(int id, const QPoint& global, bool ctrl)
{
    // This answer tells the host that no menu was shown here, which leaves the browser's own menu
    // to appear while Ctrl is held.
    if (ctrl)
        return browser::E_NOTIMPL;
    return CHtmlBaseCtrl::HostShowContextMenu(id, global.x(), global.y());
}

// Shows the menu that fits the stream's kind and runs the chosen command. The answer says whether
// the element belongs to a stream, not whether a menu appeared: a local file answers true with no
// menu, so that no page menu takes its place.
bool CHtmlCurrentlyPlayingCtrl::ShowStreamMenu(const QString& elementId, const QPoint& global)
{
    CStream* stream = FindStreamByKey(KeyOfElement(elementId));
    if (!stream)
        return false;
    // A local file has no station and no album of its own to offer.
    if (dynamic_cast<CLocalStream*>(stream))
        return true;
    // The menus below run loops of their own, in which the panel, the list and the frame may be
    // deleted, so each is held by a guard. The stream has no guard and is not touched once a menu
    // has been open.
    QPointer<CHtmlCurrentlyPlayingCtrl> alive(this);
    QPointer<CMainDlg> panel = m_mainPanel;
    QPointer<CStationsListCtrl> list = panel->GetStationsList();
    m_menuStream = stream;
    // The list is tied to this stream's station while the menu is open, so its commands concern
    // that station and not the selected row. The tie has to be undone below.
    if (list)
        list->SetFixedStation(&stream->GetStation());
    QMenu bar;
    if (dynamic_cast<CTVStream*>(stream)) {
        // The station's commands, as its row in the stations list offers them.
        QMenu* popup = LoadPopup(stationlist::kTVMenu, bar);
        // The list itself tracks this menu, and without the list none is shown.
        const int command = popup && list ? list->TrackPopupMenu(*popup, global) : 0;
        if (command && list)
            list->OnCommand(command);
    } else if (dynamic_cast<CLastFM*>(stream)) {
        QMenu* popup = LoadPopup(PanelMsg::IDR_TRACK_MENU, bar);
        if (popup)
            panel->OnInitTrackMenu(*popup);
        const int command = popup ? TrackMenu(*popup, global) : 0;
        if (command && panel)
            win::SendMessage(panel->GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(command), 0);
    } else {
        // The album commands are the frame's, which prepares their states as its own menus'.
        QPointer<CMainFrame> frame = qobject_cast<CMainFrame*>(panel->window());
        QMenu* popup = LoadPopup(frame::kAlbumPictureMenuId, bar);
        if (popup && frame) {
            // The states are brought up to date before the menu opens, because this copy was just
            // loaded and is not one of the frame's own menus.
            frame->PrepareMenu(popup, false);
            frame->UpdateMenuStates(popup);
        }
        const int command = popup && frame ? TrackMenu(*popup, global) : 0;
        if (command && frame)
            win::SendMessage(frame->GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(command), 0);
    }
    // Undone on the way out of the three kinds of menu, whether or not a command was chosen, and
    // even if this panel is gone; the member below may be reset only while the panel lives.
    if (list)
        list->SetFixedStation(nullptr);
    if (alive)
        m_menuStream = nullptr;
    return true;
}

// ---- The tray variant. ----

CHtmlTrayCurrentlyPlayingCtrl::CHtmlTrayCurrentlyPlayingCtrl(QWidget* parent)
    : CHtmlCurrentlyPlayingCtrl(parent)
{
    SetScrollMode(0);
    m_pictureWidth = 96;
    m_pictureHeight = 96;
    m_fontSize = 10;
    // One column does more than set the row length: BuildPageText then adds the control block, and
    // a default cover when nothing plays.
    m_columns = 1;
    m_scrollMode = QStringLiteral("no");
    // A file of its own keeps this page and the main panel's from overwriting each other.
    // OnBeforeNavigate2 also uses the name to recognise the panel's own page.
    m_pageName = S(kPlayingMiniPage);
}

// Reports to the frame when the first page is complete; later pages pass silently. The base is not
// called, so texts, layout and look steps do not run, and the page keeps the look BuildPageText
// wrote into it.
void CHtmlTrayCurrentlyPlayingCtrl::OnPageComplete()
{
    if (m_pageLoadedOnce)
        return;
    m_pageLoadedOnce = true;
    if (const win::HWND frame = GetMainWindowHwnd())
        win::PostMessage(frame, UM_NOW_PLAYING_READY, 1, 0);
}

// With Ctrl held the base is not asked at all. The answer is S_OK in either case, so the browser's
// own menu stays away from the tray window.
HRESULT CHtmlTrayCurrentlyPlayingCtrl::ShowPageMenu(int id, const QPoint& global, bool ctrl)
{
    // Where the browser's menu would show, or the host has none, the page's own shows instead.
    if (ctrl || CHtmlCurrentlyPlayingCtrl::ShowPageMenu(id, global, false) != S_OK)
        ShowPeakMeterMenu(global);
    return S_OK;
}

void CHtmlTrayCurrentlyPlayingCtrl::OnNoStreamMenu(const QPoint& global)
{
    ShowPeakMeterMenu(global);
}

void CHtmlTrayCurrentlyPlayingCtrl::ShowPeakMeterMenu(const QPoint& global)
{
    // Shown after the engine's question has been answered: the menu runs a loop of its own.
    QPointer<CHtmlTrayCurrentlyPlayingCtrl> alive(this);
    // The panel may be gone when the timer fires or after the menu closes, so it is checked at
    // both points. The command is sent to this panel's own window, whose WindowProc passes it on.
    QTimer::singleShot(0, this, [alive, global] {
        QMenu bar;
        QMenu* popup = alive ? LoadPopup(kPeakMeterMenuId, bar) : nullptr;
        const int command = popup ? TrackMenu(*popup, global) : 0;
        if (command && alive)
            win::SendMessage(alive->GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(command), 0);
    });
}

win::LRESULT CHtmlTrayCurrentlyPlayingCtrl::WindowProc(const win::Message& msg)
{
    // The low 16 bits of wParam hold the command id, so the rest is masked off before comparing.
    if (msg.message == win::WM_COMMAND && int(msg.wParam & 0xFFFF) == ID_SHOW_PEAK_METER) {
        // The owner shows the peak meter, not this panel. Without an owner the command still
        // counts as handled and nothing is shown.
        if (const win::HWND parent = GetOwnerWindow())
            win::SendMessage(parent, UM_SHOW_PEAK_METER, 0, 0);
        return 1;
    }
    return CHtmlCurrentlyPlayingCtrl::WindowProc(msg);
}
