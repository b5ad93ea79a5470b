/*
 * Drives the information page shown in a browser control: it turns what the current stream plays
 * into small scripts for the page, and turns clicks on the page into commands for the program.
 * Setters store their value in a member first and then pass a script to RunScript, which drops it
 * while there is no document. OnPageComplete replays the stored fields, picture, tracks and
 * lyrics, so values set too early or lost in a reload still reach the page. The page itself is a
 * replaceable file, so the scripts tolerate missing elements and functions. Links travel the other
 * way through OnBeforeNavigate2, which cancels the ones it recognises and posts messages or plays
 * the address.
 */
#include "htmlpanels/html_info_ctrl.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtWidgets/QMenu>

#include "audio/playlist_text.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/records/album_cover.h"
#include "core/records/html_color.h"
#include "core/records/html_settings.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "htmlpanels/html_links.h"
#include "htmlpanels/html_panel_constants.h"
#include "htmlpanels/tv_order_queue.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "media/service_hosts.h"
#include "uiframework/browser/html_dom_script.h"
#include "uiframework/browser/html_text.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr win::UINT UM_OPEN_WEB_ADDRESS = 0x8041;
// Looked for anywhere in the address and without regard to case, so something added by the
// browser, such as a closing slash, does not hide the click.
constexpr char16_t kAlbumClick[] = u"http://main_info_album_click";
// Both the picture size used when no cover size is known and the widest cover that leaves the
// lyrics box where the page puts it.
constexpr int kDefaultCoverSize = 160;

// The page element of each field kind (index = kind).
constexpr const char16_t* kFieldElements[] = {
    u"",      u"idAlbumArt", u"idInfo",    u"idStation", u"idChannels",   u"idType",         u"idURL",
    u"idURL", u"idGenre",    u"idBitrate", u"idArtist",  u"idSampleRate", u"idLabelStation",
};

// One fixed caption of the page: the element id, the language key of its text, and whether the
// language manager is asked for the form with a colon.
struct CLabel
{
    const char16_t* element;
    const char* key;
    bool colon;
};

// Written from top to bottom by OnPageTexts, so the order counts: idLabelStation is in the table
// twice and keeps the text of the last entry, IDC_STATIC_NAME.
constexpr CLabel kLabels[] = {
    {u"idLabelStation", "IDC_LABEL_STATION", true},
    {u"idLabelType", "IDC_LABEL_TYPE", true},
    {u"idLabelInfo", "IDC_LABEL_INFO", true},
    {u"idLabelChannels", "IDC_LABEL_CHANNELS", true},
    {u"idLabelGenre", "IDC_LABEL_GENRE", true},
    {u"idLabelURL", "COL_WEBSITE", true},
    {u"idLabelBitrate", "IDC_LABEL_BITRATE", true},
    {u"idLabelArtist", "IDC_LABEL_ARTIST", true},
    {u"idLabelSampleRate", "IDC_LABEL_SAMPLE_RATE", true},
    {u"idLabelAlbumArt", "IDC_LABEL_ALBUM_COVER", true},
    {u"idLabelAlbumArt2", "IDC_LABEL_ALBUM_COVER", false},
    {u"idLabelPlaying", "IDC_LABEL_PLAYING", false},
    {u"idLabelStation", "IDC_STATIC_NAME", true},
};

QString Text(const char* key, bool colon = false)
{
    return GetLangManager().GetString(QString::fromLatin1(key), colon);
}

QString Q(const QString& text)
{
    // The result brings its own quotation marks, which is why the script templates put their
    // placeholders in without any.
    return CHtmlDomScript::Quote(text);
}

// One element's text or markup; a missing element changes nothing.
QString SetElementScript(const QString& id, const QString& value, bool html)
{
    // The three values go into one arg() call, which fills the placeholders in a single pass. With
    // chained calls a value that itself holds "%2" or "%3" would be taken for a placeholder.
    return QStringLiteral("(function(){var e=document.getElementById(%1);if(e)e.%2=%3;})();")
        .arg(Q(id), html ? QStringLiteral("innerHTML") : QStringLiteral("textContent"), Q(value));
}

// A call of a page function that may be missing.
QString CallScript(const QString& function, const QString& arguments = QString())
{
    return QStringLiteral("if(typeof %1==='function')%1(%2);").arg(function, arguments);
}

QString FileUrl(const QString& path)
{
    return path.contains(QLatin1String("://")) ? path : QUrl::fromLocalFile(path).toString();
}

} // namespace

CHtmlInfoCtrl::CHtmlInfoCtrl(QWidget* parent)
    : CHtmlBaseCtrl(parent)
    , m_tvOrders(std::make_unique<CTvOrderQueue>())
{
    EnableCustomSite(true);
    ShowAddressBar(false);
    SetClientEdge(false);
    // Only the connection is made here; the timer stays idle until a start of the TV program is
    // under way.
    connect(&m_tvLookTimer, &QTimer::timeout, this, &CHtmlInfoCtrl::LookForTvProgram);
    // The panel is in the default layout: its page must not hold up the start.
    MakeBrowserLater();
}

// Defined here, where CTvOrderQueue is a complete type, because the unique_ptr member needs that
// to delete it. The call in the body runs while the timer, the order queue and the stored answers
// still exist.
CHtmlInfoCtrl::~CHtmlInfoCtrl()
{
    CloseTvProgram();
}

QString CHtmlInfoCtrl::InfoPagePath()
{
    const CAppSettings& settings = streams::StreamSettings();
    return settings.GetFolders().FindHtmlFile(kHtmlMainInfo, settings.GetHtmlMain());
}

void CHtmlInfoCtrl::LoadInfoPage(bool load, bool tv)
{
    if (!IsCreated())
        return;
    if (!load) {
        ShowUserMessageBox(QString(), Text("L_MESS_RESTART_APP_TV"), EMessageBoxIcon::Information);
        return;
    }
    // Set before navigating and used up in OnPageComplete, which then asks the parent panel to
    // refresh what is playing.
    if (tv)
        m_tvPagePending = true;
    Navigate2(QUrl::fromLocalFile(InfoPagePath()).toString());
}

// A script without a document is dropped, not queued. A new setter whose value must survive a
// reload therefore has to store it in a member and have OnPageComplete replay it.
void CHtmlInfoCtrl::RunScript(const QString& script)
{
    if (HasCurrentDocument())
        ExecScriptAsync(script, {});
}

QString CHtmlInfoCtrl::ArtistLinkHtml(const QString& text)
{
    // The first separator counts: "A - B - C" gives the artist "A" and the title "B - C". Text
    // without a separator is shown escaped, with no link.
    const qsizetype split = text.indexOf(QLatin1String(" - "));
    if (split < 0)
        return EscapeHtml(text);
    const QString artist = text.left(split);
    const QString title = text.mid(split + 3);
    QString host = media::ServiceSetting(media::kArtistInfoHost);
    // The path added below begins with a slash, so those at the end of the setting are removed to
    // avoid a double one.
    while (host.endsWith(u'/'))
        host.chop(1);
    // Encoding keeps the whole name in one path segment: "A/B" becomes "A%2FB" instead of adding a
    // level to the path.
    const QString page = host + QStringLiteral("/artist/") + QString::fromLatin1(QUrl::toPercentEncoding(artist));
    // One arg() call again matters here, as the address can hold escapes like "%2F" that a second
    // call would read as a placeholder. The marker in front of the address lets OnBeforeNavigate2
    // recognise the click and hand the rest to the frame.
    return QStringLiteral("<a href=\"%1%2\" class=\"artist\">%3</a> - %4")
        .arg(QString::fromUtf16(htmlpanels::kLinkMarker), EscapeHtml(page), EscapeHtml(artist), EscapeHtml(title));
}

void CHtmlInfoCtrl::SetInfoField(int kind, const QString& text)
{
    // The panel sets its fields again on every refresh: only a change reaches the page, which lays out and draws
    // itself again for each.
    if (kind < 1 || kind > kFieldCount || m_fields[size_t(kind)] == text)
        return;
    // Stored before ApplyField, which reads the text from the array. Index 0 stays unused, so
    // kinds index the array and the element table directly.
    m_fields[size_t(kind)] = text;
    ApplyField(kind);
}

QString CHtmlInfoCtrl::GetInfoField(int kind) const
{
    return kind < 1 || kind > kFieldCount ? QString() : m_fields[size_t(kind)];
}

void CHtmlInfoCtrl::ApplyField(int kind)
{
    const QString& text = m_fields[size_t(kind)];
    const QString element = QString::fromUtf16(kFieldElements[kind]);
    // Both kinds write to idURL, so the page shows the one written last. An empty text clears the
    // element rather than leaving a link with nothing in it.
    if (kind == 6 || kind == 7) {
        const QString html = text.isEmpty()
            ? QString()
            : QStringLiteral("<a href=\"%1%2\">%3</a>")
                  .arg(QString::fromUtf16(htmlpanels::kLinkMarker), EscapeHtml(text), EscapeHtml(text));
        RunScript(SetElementScript(element, html, true));
    } else if (kind == 10) {
        RunScript(SetElementScript(element, ArtistLinkHtml(text), true));
    } else {
        // Set as textContent, so the text needs no HTML escaping, unlike the two markup branches
        // above.
        RunScript(SetElementScript(element, text, false));
    }
}

void CHtmlInfoCtrl::ApplyFields()
{
    for (int kind = 1; kind <= kFieldCount; ++kind) {
        // Field 12 is the station label, which the page's texts set; only a text given for it replaces theirs.
        if (kind != 12 || !m_fields[size_t(kind)].isEmpty())
            ApplyField(kind);
    }
}

void CHtmlInfoCtrl::ShowAlbumPicture(const QString& path)
{
    // Kept for each kind of picture, the two special ones included, so that OnPageComplete can
    // repeat the call with the same path.
    m_picture = path;
    // The busy and station pictures are recognised by file name alone, whatever folder they come
    // from.
    if (path.contains(QLatin1String("busy.gif"))) {
        RunScript(CallScript(QStringLiteral("ShowAlbumCover"), QStringLiteral("true,'78px'")));
        RunScript(QStringLiteral("(function(){var e=document.getElementById('idAlbum');if(e){e.src=%1;e.width=75;"
                                 "e.height=75;}})();")
                      .arg(Q(FileUrl(path))));
        return;
    }
    if (path.contains(QLatin1String("RadioStation.png"))) {
        RunScript(CallScript(QStringLiteral("ShowAlbumCover"), QStringLiteral("false,'5px'")));
        return;
    }
    int width = kDefaultCoverSize;
    int height = kDefaultCoverSize;
    if (const CAlbumCover* cover = streams::StreamSettings().GetCurrentAlbumCover()) {
        // The cover's size is taken only when both sides are positive; otherwise both stay at 160,
        // so a known side is not combined with a default one.
        if (cover->m_width >= 1 && cover->m_height > 0) {
            width = cover->m_width;
            height = cover->m_height;
        }
    }
    // The box is two pixels wider than the picture: a cover 200 wide gets '202px'.
    RunScript(CallScript(QStringLiteral("ShowAlbumCover"), QStringLiteral("true,'%1px'").arg(width + 2)));
    RunScript(QStringLiteral("(function(){var e=document.getElementById('idAlbum');if(e){e.src=%1;e.width=%2;"
                             "e.height=%3;}})();")
                  .arg(Q(FileUrl(path)))
                  .arg(width)
                  .arg(height));
}

QString CHtmlInfoCtrl::TracksHtml(const CInfoTracks& tracks)
{
    QString html;
    for (const CInfoAlbum& album : tracks.albums) {
        html += QStringLiteral("<u><b>%1 (%2)</b></u><br>").arg(EscapeHtml(album.name), EscapeHtml(tracks.artist));
        for (const auto& [number, title] : album.tracks) {
            const QString line = QStringLiteral("%1. %2").arg(number).arg(EscapeHtml(title));
            // The current track is matched by its number, not its place in the list, and set in
            // bold. An album that leaves currentTrack at 0 gets no bold line if its numbers start
            // at 1.
            html += number == album.currentTrack ? QStringLiteral("<b>%1</b><br>").arg(line) : line + "<br>";
        }
    }
    // An album without tracks still adds its heading, so the "no tracks" text appears only when
    // there are no albums at all.
    return html.isEmpty() ? EscapeHtml(Text("IDC_LABEL_NO_TRACKS")) : html;
}

// The flag and the caption come from the same setting and must agree: true goes with the tracks
// text, false with the lyrics text.
void CHtmlInfoCtrl::SetTracksScript()
{
    const bool showTracks = streams::StreamSettings().IsShowTracks();
    RunScript(CallScript(QStringLiteral("SetTracks"),
                         QStringLiteral("%1,%2").arg(showTracks ? QStringLiteral("true") : QStringLiteral("false"),
                                                     Q(Text(showTracks ? "IDC_LABEL_TRACKS" : "IDC_LABEL_LYRICS")))));
}

void CHtmlInfoCtrl::ShowTracksAndLyrics(const CInfoTracks& tracks)
{
    m_tracksHtml = TracksHtml(tracks);
    // Goes into the page as markup without escaping, so the caller must supply text that is
    // already escaped. SetLyricsText is the way in for plain text.
    m_lyricsHtml = tracks.lyricsHtml;
    if (!IsCreated() || !HasCurrentDocument())
        return;
    RunScript(SetElementScript(QStringLiteral("idTracks"), m_tracksHtml, true));
    RunScript(SetElementScript(QStringLiteral("idLyrics"), m_lyricsHtml, true));
    SetTracksScript();
    CAppSettings& settings = streams::StreamSettings();
    // The scrolling follows the setting on each new song: started with its pixels and interval, or
    // stopped explicitly so that scrolling begun earlier does not run on.
    if (settings.IsAutoScrollLyricsOn()) {
        const CAutoScroll& scroll = settings.GetAutoScrollLyrics();
        RunScript(CallScript(QStringLiteral("StartScrollLyrics"),
                             QStringLiteral("%1,%2").arg(scroll.m_pixels).arg(scroll.m_interval)));
    } else {
        RunScript(CallScript(QStringLiteral("StopScrollLyrics")));
    }
}

void CHtmlInfoCtrl::ClearTracksAndLyrics()
{
    // A line break rather than an empty string: OnPageComplete skips empty values, so this also
    // blanks the two boxes of a page loaded later.
    m_tracksHtml = QStringLiteral("<br>");
    m_lyricsHtml = QStringLiteral("<br>");
    RunScript(SetElementScript(QStringLiteral("idTracks"), m_tracksHtml, true));
    RunScript(SetElementScript(QStringLiteral("idLyrics"), m_lyricsHtml, true));
}

void CHtmlInfoCtrl::SetLyricsText(const QString& text)
{
    // Escaping has to come first; done after the replacement, it would turn the inserted breaks
    // into visible text.
    m_lyricsHtml = EscapeHtml(text).replace(u'\n', QStringLiteral("<br/>"));
    RunScript(SetElementScript(QStringLiteral("idLyrics"), m_lyricsHtml, true));
}

void CHtmlInfoCtrl::ShowLyrics()
{
    // Remembered even when there is no page to tell; OnPageComplete chooses between showing and
    // hiding from this flag.
    m_lyricsShown = true;
    RunScript(CallScript(QStringLiteral("ShowLyrics")));
}

void CHtmlInfoCtrl::HideLyrics()
{
    m_lyricsShown = false;
    RunScript(CallScript(QStringLiteral("HideLyrics")));
}

QString CHtmlInfoCtrl::LyricsLeftFor(int coverWidth)
{
    if (coverWidth <= kDefaultCoverSize)
        return QString();
    // Every full ten pixels above 160 move the box one percent to the left, with the remainder cut
    // off: 165 gives 50%, 185 gives 50 - 25/10 = 48%. The last percent sign in the pattern is
    // literal.
    return QStringLiteral("%1%").arg(50 - (coverWidth - kDefaultCoverSize) / 10);
}

void CHtmlInfoCtrl::OnPageTexts()
{
    for (const CLabel& label : kLabels)
        RunScript(SetElementScript(QString::fromUtf16(label.element), Text(label.key, label.colon), false));
    RunScript(CallScript(QStringLiteral("SetTracksLabel"),
                         QStringLiteral("%1,%2").arg(Q(Text("IDC_LABEL_LYRICS")), Q(Text("IDC_LABEL_TRACKS")))));
    SetTracksScript();
    RunScript(CallScript(QStringLiteral("SetLyricsHelp"), Q(Text("L_MESS_LYRICS_HELP"))));
    RunScript(CallScript(QStringLiteral("SetAlbumHelp"), Q(Text("L_MESS_ALBUM_HELP"))));
}

void CHtmlInfoCtrl::OnPageLayout()
{
    const CAlbumCover* cover = streams::StreamSettings().GetCurrentAlbumCover();
    // Without a cover setting, or with one no wider than the default, the page keeps its own
    // position for the lyrics box.
    if (!cover)
        return;
    const QString left = LyricsLeftFor(cover->m_width);
    if (!left.isEmpty())
        SetRuleProperty(QStringLiteral("div_lyrics"), QStringLiteral("left:"), left);
}

void CHtmlInfoCtrl::OnPageLook()
{
    CHtmlInfoPanelSettings& look = streams::StreamSettings().GetHtmlInfoPanelSettings();
    ApplyPart(look.GetBody());
    ApplyPart(look.m_values);
    ApplyPart(look.m_labels);
    ApplyPart(look.m_lyrics);
    CHtmlColor part(look.m_values);
    // The extra selectors follow the look of the values, unless those set neither a background nor
    // a text colour; then the body's look is used. One object serves all four, with just its
    // selector changed between the calls.
    if (look.m_values.m_bgColor.isEmpty() && look.m_values.m_textColor.isEmpty())
        part.CopyValues(look.GetBody());
    else
        part.CopyValues(look.m_values);
    for (const char* selector : {"a.artist", "artist", "top_value", "a.value"}) {
        part.m_selector = QString::fromLatin1(selector);
        ApplyPart(part);
    }
}

// Brings a freshly loaded page up to date from the members. The setters it calls store the same
// values again, so a repeated load gives the same result.
void CHtmlInfoCtrl::OnPageComplete()
{
    CHtmlBaseCtrl::OnPageComplete();
    // What the panel showed before the page was loaded again.
    ApplyFields();
    if (!m_picture.isEmpty())
        ShowAlbumPicture(m_picture);
    if (!m_tracksHtml.isEmpty())
        RunScript(SetElementScript(QStringLiteral("idTracks"), m_tracksHtml, true));
    if (!m_lyricsHtml.isEmpty())
        RunScript(SetElementScript(QStringLiteral("idLyrics"), m_lyricsHtml, true));
    if (m_tvPagePending) {
        // Cleared before posting, so one load requested for the TV leads to one refresh and later
        // reloads of the page cause none.
        m_tvPagePending = false;
        if (const win::HWND panel = HwndOf(parentWidget()))
            win::PostMessage(panel, UM_REFRESH_NOW_PLAYING, 0, 0);
    }
    if (m_lyricsShown)
        ShowLyrics();
    else
        HideLyrics();
}

// The tests run in order and the first match ends the method. Each recognised link is cancelled,
// since it is a command to the program and following it would replace the information page.
// Everything else is left to the base class.
void CHtmlInfoCtrl::OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel)
{
    if (url.contains(kAlbumClick, Qt::CaseInsensitive)) {
        cancel = true;
        if (const win::HWND frame = GetMainWindowHwnd())
            win::PostMessage(frame, win::WM_COMMAND, ID_REFRESH_PICTURE, 0);
        return;
    }
    if (url.contains(QLatin1String(".mp3"), Qt::CaseInsensitive)) {
        // Cancelled even if the address turns out not to be a network address or there is no main
        // panel, so the browser does not open the file itself.
        cancel = true;
        CKvStreamerApp* app = GetKvStreamerApp();
        if (CMainDlg* panel = app ? app->GetMainDlg() : nullptr; panel && IsNetworkAddress(url))
            panel->PlayUrl(url, QString(), QString(), false);
        return;
    }
    if (htmlpanels::HasLinkMarker(url, htmlpanels::kLinkMarker)) {
        cancel = true;
        const QString address = htmlpanels::FindLinkArgument(url, htmlpanels::kLinkMarker);
        if (const win::HWND frame = GetMainWindowHwnd())
            win::PostMessage(frame, UM_OPEN_WEB_ADDRESS, 0, 1, address);
        return;
    }
    CHtmlBaseCtrl::OnBeforeNavigate2(url, targetFrame, cancel);
}

void CHtmlInfoCtrl::OnStatusTextChange(const QString& text)
{
    CHtmlBaseCtrl::OnStatusTextChange(text);
    if (CKvStreamerApp* app = GetKvStreamerApp())
        app->SetStatusText(text, 1);
}

HRESULT CHtmlInfoCtrl::HostShowContextMenu(int, int x, int y)
{
    browser::CContextRequest request;
    // Without details of what lies under the pointer no menu can be chosen, so the request ends
    // here as handled.
    if (!GetContextRequest(request))
        return S_OK;
    if (!request.linkUrl.isEmpty())
        return S_OK; // no menu over a link
    CKvStreamerApp* app = GetKvStreamerApp();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    const win::HWND target = GetMainWindowHwnd();
    // popup() below returns at once, so the menu must outlive this method: it lives on the heap
    // and deletes itself when closed.
    auto* popup = new QMenu(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    if (request.image) {
        QMenu bar;
        if (QMenu* picture = ::LoadMenuResource(kPictureMenuId, bar) ? GetSubMenu(bar, 0) : nullptr) {
            // The resource menu lives only in this block, so its entries are copied into the popup
            // by text and command id instead of being shared.
            for (QAction* action : picture->actions()) {
                if (action->isSeparator()) {
                    popup->addSeparator();
                    continue;
                }
                QAction* copy = popup->addAction(action->text());
                SetActionCommandId(copy, GetActionCommandId(action));
            }
        }
    } else if (!request.selectedText.isEmpty()) {
        // Deleted by hand because a menu that was not shown will not be closed either, and so
        // would not delete itself. The different return value tells the caller that no menu was
        // put up for selected text.
        delete popup;
        return browser::E_NOTIMPL;
    } else if (frame) {
        frame->BuildLayoutsMenu(popup);
    }
    // Wires copied picture entries and layout entries alike: a choice is posted to the main window
    // as an ordinary command. Entries without a command id are left unconnected.
    for (QAction* action : popup->actions()) {
        const win::UINT id = GetActionCommandId(action);
        if (id != 0)
            connect(action, &QAction::triggered, popup,
                    [target, id] { win::PostMessage(target, win::WM_COMMAND, win::WPARAM(id), 0); });
    }
    popup->popup(QPoint(x, y));
    return S_OK;
}

win::LRESULT CHtmlInfoCtrl::WindowProc(const win::Message& msg)
{
    // The panel's size changes tell the main panel nothing.
    if (msg.message == UM_REFRESH_NOW_PLAYING)
        return 1;
    // The answer to an order arrives as a window message, which brings it to the panel's own
    // thread: wParam is the order's number, and any lParam other than 0 means it was taken.
    if (msg.message == UM_TV_ORDER_DONE) {
        OnTvOrderDone(msg.wParam, msg.lParam != 0);
        return 0;
    }
    return CHtmlBaseCtrl::WindowProc(msg);
}
