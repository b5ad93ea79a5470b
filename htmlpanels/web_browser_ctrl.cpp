/*
 * Steps into the browser's navigation, new-window and download events and turns links that stand
 * for a stream into messages to the main panel, cancelling what the browser would have done. Links
 * that need a page read first go to a pool thread, which hands the text back to the UI thread for
 * parsing and posting. The relay address is shared by these paths: it holds the last address built
 * or download handled, and a download of that same address is ignored. The station import is a
 * separate path, from the Ctrl menu through a posted command to the import dialog and the record
 * set.
 */
#include "htmlpanels/web_browser_ctrl.h"

#include <QtCore/QFileInfo>
#include <QtCore/QThreadPool>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>

#include "audio/playlist_text.h"
#include "core/lang/lang_manager.h"
#include "core/net/inet.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "core/text/printf_text.h"
#include "htmlpanels/html_hidden_ctrl.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "media/service_hosts.h"
#include "stations/base_stations.h"
#include "stations/station.h"
#include "stations/station_address_check.h"
#include "stations/station_id.h"
#include "stations/stations_record_set1.h"
#include "stations/tv_station.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr char16_t kPlayLink[] = u"javascript:Play";
constexpr char16_t kLaunchBroadcast[] = u"javascript:LaunchBroadcast(";
constexpr char16_t kLaunch[] = u"javascript:Launch(";
constexpr char16_t kVoidLink[] = u"javascript:void";
constexpr char16_t kRelayPath[] = u"/players/listen.asx.php";
constexpr char16_t kRelayQuery[] = u"stationID=%1&relayID=&bw=&publisherID=0&htmlview=no";
constexpr char16_t kTvPageMark[] = u"bbc.html";
constexpr char16_t kImportMarker[] = u"Go2URL(\"";

bool CtrlHeld()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// The host of a site setting ("https://www.site.com" gives "www.site.com"); the setting itself when it is no
// address.
QString SiteHost(const media::CServiceSetting& setting)
{
    const QString value = media::ServiceSetting(setting);
    const QString host = QUrl(value).host();
    return host.isEmpty() ? value : host;
}

// The base address of a site setting, without a trailing "/".
QString SiteBase(const media::CServiceSetting& setting)
{
    QString value = media::ServiceSetting(setting);
    while (value.endsWith(u'/'))
        value.chop(1);
    if (!value.contains(QLatin1String("://")))
        value.prepend(QLatin1String("http://"));
    return value;
}

// The extension may stand anywhere in the link, so "list.m3u?id=5" counts, and so does
// "list.m3u8".
bool IsPlaylistLink(const QString& link)
{
    for (const char* ext : {".m3u", ".asx", ".wpl", ".pls"}) {
        if (link.contains(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The text after `start` up to `end` (exclusive); empty when `start` is missing.
QString Between(const QString& text, QStringView start, QStringView end, qsizetype from = 0)
{
    const qsizetype at = text.indexOf(start, from);
    if (at < 0)
        return QString();
    const qsizetype begin = at + start.size();
    // The search for the end begins behind the start text, so an earlier match does not count.
    // Without an end the rest of the text is taken.
    const qsizetype stop = text.indexOf(end, begin);
    return stop < 0 ? text.mid(begin) : text.mid(begin, stop - begin);
}

// Without a panel the message is dropped, so callers need not test the handle.
void PostToPanel(win::HWND panel, win::UINT message, std::any value)
{
    if (panel)
        win::PostMessage(panel, message, 0, 0, std::move(value));
}

} // namespace

// One set of dialogs serves all views. Both functions are empty until installed, so they must be
// tested before a call.
CWebBrowserCtrl::CImportDialogs& CWebBrowserCtrl::ImportDialogs()
{
    static CImportDialogs dialogs;
    return dialogs;
}

CWebBrowserCtrl::CWebBrowserCtrl(QWidget* parent)
    : CHtmlCtrl(parent)
{
    EnableCustomSite(true);
    ShowAddressBar(true);
    SetBrowserBarAddressBand(false);
    SetBrowserBarLinksBand(false);
    SetBrowserBarHistoryMenus(false);
    GetLangManager().SetCommandKey(ID_BROWSER_IMPORT_STATIONS, QStringLiteral("ID_BROWSER_IMPORT_STATIONS"));
}

CWebBrowserCtrl::~CWebBrowserCtrl()
{
    *m_alive = false;
    // The catcher is created without a parent in OnNewWindow2, so this view has to delete it. It
    // is null if no pop-up ever needed it.
    delete m_popupCatcher;
}

// Null while the application or its main dialog does not exist. Workers are given the handle by
// value, so they can still post after this view is gone.
win::HWND CWebBrowserCtrl::MainPanel()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    CMainDlg* panel = app ? app->GetMainDlg() : nullptr;
    return panel ? panel->GetSafeHwnd() : nullptr;
}

// The tests run from the most specific to the most general, and the first that fits decides. Each
// branch that takes a link also cancels the navigation, so the page on view stays; what no branch
// takes goes to the base class.
void CWebBrowserCtrl::OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel)
{
    const QString page = GetLocationUrl();
    // Ctrl is tested first, so it wins even over a link that would otherwise be played.
    if (CtrlHeld() && !url.isEmpty()) {
        // The person's own browser takes the link; only a web address ever reaches the desktop.
        CMainDlg::OpenWebAddress(url);
        cancel = true;
        return;
    }
    if (url.contains(kPlayLink) && page.contains(SiteHost(media::kStationHostSite), Qt::CaseInsensitive) &&
        url.contains(u'(')) {
        // From "javascript:Play('12',3)" the text between "(" and "," is '12', and without its
        // quotes 12, which gives "stationID=12" in the query. The id is percent-encoded, so an "&"
        // inside it becomes "%26" and cannot begin another parameter.
        const QString id = Between(url, u"(", u",").trimmed().remove(u'\'').remove(u'"');
        m_relayUrl = SiteBase(media::kStationRelayHost) + QString::fromUtf16(kRelayPath) + u'?' +
            QString::fromUtf16(kRelayQuery).arg(QString::fromLatin1(QUrl::toPercentEncoding(id)));
        PostToPanel(MainPanel(), PanelMsg::UM_CONNECT_URL, m_relayUrl);
        cancel = true;
        return;
    }
    // Has to come before the playlist test below, which would also match ".asx" and send a plain
    // address instead of a TV station.
    if (GetLastUrl().contains(kTvPageMark) && url.contains(QLatin1String(".asx"), Qt::CaseInsensitive)) {
        auto station = std::make_shared<CTVStation>();
        station->m_url = url;
        station->m_name = url;
        // An any gives its value back only under the exact type it was stored as, so the pointer
        // is converted to the station base type before it is wrapped.
        PostToPanel(MainPanel(), PanelMsg::UM_START_STATION, std::shared_ptr<const CStation>(station));
        cancel = true;
        return;
    }
    if (url.contains(QLatin1String("mms://"), Qt::CaseInsensitive) || IsPlaylistLink(url)) {
        // A link that looks like a stream but is no network address is not played, yet the
        // navigation is still cancelled.
        if (IsNetworkAddress(url))
            PostToPanel(MainPanel(), PanelMsg::UM_CONNECT_URL, url);
        cancel = true;
        return;
    }
    CHtmlCtrl::OnBeforeNavigate2(url, targetFrame, cancel);
}

// The ids "12", "0", "" and "7" give "StationId=12&StreamId=7" after the question mark. The
// separator follows the first three ids rather than leading the next, so an address without a
// stream id ends in "&" or "?".
QString CWebBrowserCtrl::MakeWebTunerUrl(const QString& stationId, const QString& programId, const QString& topicId,
                                         const QString& streamId)
{
    const auto given = [](const QString& id) { return !id.isEmpty() && id != u"0"; };
    QString url = SiteBase(media::kWebTunerHost) + QStringLiteral("/WebTuner.aspx?");
    if (given(stationId))
        url += QStringLiteral("StationId=") + stationId + u'&';
    if (given(programId))
        url += QStringLiteral("ProgramId=") + programId + u'&';
    if (given(topicId))
        url += QStringLiteral("TopicId=") + topicId + u'&';
    if (given(streamId))
        url += QStringLiteral("StreamId=") + streamId;
    return url;
}

void CWebBrowserCtrl::OnNewWindow2(CUIHtmlView*& newView, bool& cancel)
{
    // Refusal is the starting point. The paths that let a window open lift it themselves, so an
    // early return leaves the pop-up blocked.
    cancel = true;
    newView = nullptr;
    m_tunerTitle.clear();
    m_tunerGenre.clear();
    const QString link = GetLastUrl();
    const QString page = GetLocationUrl();
    if (link.contains(kPlayLink) && page.contains(SiteHost(media::kWebTunerHost), Qt::CaseInsensitive)) {
        OnTunerPlayLink(link);
        return;
    }
    if (link.contains(kLaunchBroadcast) || link.contains(kLaunch)) {
        CKvStreamerApp* app = GetKvStreamerApp();
        // If the panel does not take the link, the code goes on and treats it like any other
        // pop-up.
        if (CMainDlg* panel = app ? app->GetMainDlg() : nullptr; panel && panel->GetLive365Station(link, nullptr))
            return;
    }
    if (CtrlHeld()) {
        cancel = false;
        return;
    }
    // Pop-ups pass from here for an existing local file, a link containing one of the two site
    // hosts, or a "javascript:void" link. Others end with a message to the person.
    const bool localFile = QUrl(link).isLocalFile() && QFileInfo::exists(QUrl(link).toLocalFile());
    if (!localFile && !link.contains(SiteHost(media::kMakerSite), Qt::CaseInsensitive) &&
        !link.contains(SiteHost(media::kTrustedRadioSite), Qt::CaseInsensitive) && !link.contains(kVoidLink)) {
        ShowUserMessageBox(QStringLiteral("Info"), Text("L_MESS_NEW_WINDOW"), EMessageBoxIcon::Information);
        return;
    }
    // Made at the first pop-up that needs it and reused for later ones.
    if (!m_popupCatcher)
        m_popupCatcher = new CHtmlHiddenCtrl;
    // If the hidden window cannot be created, the pop-up stays cancelled and no view is handed
    // out.
    if (m_popupCatcher->CreateHidden()) {
        newView = m_popupCatcher;
        cancel = false;
    }
}

void CWebBrowserCtrl::OnTunerPlayLink(const QString& link)
{
    // "javascript:Play('12',0,0,'7')" gives the ids 12, 0, 0 and 7. Ids absent from a shorter list
    // read as empty, and MakeWebTunerUrl leaves them out.
    const QStringList ids = Between(link, u"(", u")").split(u',');
    const auto id = [&ids](int i) { return i < ids.size() ? ids[i].trimmed().remove(u'\'').remove(u'"') : QString(); };
    m_relayUrl = MakeWebTunerUrl(id(0), id(1), id(2), id(3));
    if (m_relayUrl.isEmpty())
        return;
    const QString address = m_relayUrl;
    const win::HWND panel = MainPanel();
    // The view may be closed while the page is fetched. The worker just carries this guarded
    // pointer along; it is tested and used in the part that runs on the UI thread.
    QPointer<CWebBrowserCtrl> self(this);
    QThreadPool::globalInstance()->start([address, panel, self] {
        CINet client;
        const QString text = client.GetPage(address) ? client.GetPageText() : QString();
        // Called from a pool thread with the application object as context, this is queued to the
        // UI thread, where message boxes and the view's fields may be touched.
        QMetaObject::invokeMethod(qApp, [text, panel, self] {
            const QString stream = Between(text, u"\"Url\" : '", u"'");
            // A failed fetch leaves the text empty, so it ends in the same message as a page
            // without a stream.
            if (stream.isEmpty() || !IsNetworkAddress(stream)) {
                ShowUserMessageBox(QString(), Text("L_MESS_NOTHING_FOUND"), EMessageBoxIcon::Information);
                return;
            }
            const QString title = Between(text, u"id=\"tunerTitle\">", u"<");
            const qsizetype genreAt = text.indexOf(QLatin1String("Genre:"));
            // Takes the text of the first tag after "Genre:" that ends in a quoted attribute:
            // Genre: <a href="x">Jazz</a> gives Jazz.
            const QString genre = genreAt < 0 ? QString() : Between(text, u"\">", u"<", genreAt);
            if (self) {
                self->m_tunerTitle = title;
                self->m_tunerGenre = genre;
            }
            if (!title.isEmpty())
                PostToPanel(panel, PanelMsg::UM_CONNECT_URL_PAGE, PanelMsg::CConnectUrlPage{stream, title, genre});
            else
                PostToPanel(panel, PanelMsg::UM_CONNECT_URL, stream);
        });
    });
}

void CWebBrowserCtrl::OnFileDownload(bool activeDocument, bool& cancel)
{
    // Read before the base class runs, because its handling changes which document is loaded.
    const QString address = GetLastUrl();
    QPointer<CWebBrowserCtrl> alive(this);
    // The host's handling puts the page back as the loaded document, which the download replaced.
    CHtmlCtrl::OnFileDownload(activeDocument, cancel);
    // The base handling may end with this view deleted, so no member may be touched before this
    // test. For an active document the base class's decision stands.
    if (activeDocument || !alive)
        return;
    cancel = true;
    // An address equal to the last one built or handled is not processed again; the download is
    // still cancelled.
    if (address.isEmpty() || address == m_relayUrl)
        return;
    m_relayUrl = address;
    CKvStreamerApp* app = GetKvStreamerApp();
    CMainDlg* panel = app ? app->GetMainDlg() : nullptr;
    if (address.contains(QLatin1String("station="))) {
        const QString id = Between(address, u"station=", u"&");
        // Rebuilds the kind of script link that OnNewWindow2 passes on, so the panel needs one
        // entry for both: "station=abc&x=1" becomes "javascript:LaunchBroadcast('abc')".
        if (panel)
            panel->GetLive365Station(QStringLiteral("%1'%2')").arg(QString::fromUtf16(kLaunchBroadcast), id), nullptr);
        return;
    }
    if (address.contains(QLatin1String("stream_id="))) {
        const QString id = Between(address, u"stream_id=", u"&");
        // The same with the other script form: "stream_id=55" becomes "javascript:Launch(55,)".
        if (panel)
            panel->GetLive365Station(QStringLiteral("%1%2,)").arg(QString::fromUtf16(kLaunch), id), nullptr);
        return;
    }
    ReadDownloadedPlaylist(address);
}

void CWebBrowserCtrl::ReadDownloadedPlaylist(const QString& address)
{
    if (!IsNetworkAddress(address))
        return;
    const win::HWND panel = MainPanel();
    QPointer<CWebBrowserCtrl> self(this);
    QThreadPool::globalInstance()->start([address, panel, self] {
        CINet client;
        const QString text = client.GetPage(address) ? client.GetPageText() : QString();
        QMetaObject::invokeMethod(qApp, [text, panel, self] {
            QStringList found;
            // The formats are tried in turn, ASX, then PLS, and a plain list of addresses when
            // neither parser accepts the text.
            if (!ParseAsxText(text, found) && !ParsePlsText(text, found))
                ParseUrlList(text, found);
            // A playlist may also name local files or other schemes; these are dropped before the
            // first entry is chosen.
            found.erase(
                std::remove_if(found.begin(), found.end(), [](const QString& a) { return !IsNetworkAddress(a); }),
                found.end());
            if (!found.isEmpty())
                PostToPanel(panel, PanelMsg::UM_CONNECT_URL, found.first());
            else
                ShowUserMessageBox(QString(), Text("L_MESS_NOTHING_FOUND"), EMessageBoxIcon::Information);
            // Counted after the outcome is posted or shown, and for failed reads too, so a changed
            // count means the read is over.
            if (self)
                ++self->m_playlistReads;
        });
    });
}

HRESULT CWebBrowserCtrl::HostShowContextMenu(int, int x, int y)
{
    // Without Ctrl the call is answered as not implemented, and no menu of this class appears.
    if (!CtrlHeld())
        return browser::E_NOTIMPL;
    auto* popup = new QMenu(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    QAction* import = popup->addAction(Text("ID_BROWSER_IMPORT_STATIONS"));
    SetActionCommandId(import, ID_BROWSER_IMPORT_STATIONS);
    const win::HWND self = GetSafeHwnd();
    // Posts the command instead of importing directly, so the dialogs of ImportStations open after
    // the menu's signal has returned. The handle is captured, not the view itself.
    connect(import, &QAction::triggered, popup,
            [self] { win::PostMessage(self, win::WM_COMMAND, ID_BROWSER_IMPORT_STATIONS, 0); });
    popup->popup(QPoint(x, y));
    return S_OK;
}

win::LRESULT CWebBrowserCtrl::WindowProc(const win::Message& msg)
{
    // The low 16 bits of wParam carry the command id; the high bits are masked off before the
    // comparison.
    if (msg.message == win::WM_COMMAND && int(msg.wParam & 0xFFFF) == ID_BROWSER_IMPORT_STATIONS) {
        ImportStations();
        return 1;
    }
    return CHtmlCtrl::WindowProc(msg);
}

// Scans the text without parsing it as HTML. In Go2URL("A")>Jazz FM< the address is A, up to the
// next quote, and the name is Jazz FM, from the following ">" to the next "<". A link cut off
// before its quote or ">" ends the search.
QList<QPair<QString, QString>> CWebBrowserCtrl::FindImportLinks(const QString& pageSource)
{
    // The browser writes the quotes of an attribute's text as entities.
    QString source = pageSource;
    // Must come before the search, since the marker itself contains a quote.
    source.replace(QLatin1String("&quot;"), QLatin1String("\""));
    QList<QPair<QString, QString>> links;
    QSet<QString> seen;
    const QString marker = QString::fromUtf16(kImportMarker);
    qsizetype at = 0;
    while ((at = source.indexOf(marker, at, Qt::CaseInsensitive)) >= 0) {
        const qsizetype begin = at + marker.size();
        const qsizetype quote = source.indexOf(u'"', begin);
        if (quote < 0)
            break;
        const QString address = source.mid(begin, quote - begin);
        const qsizetype close = source.indexOf(u'>', quote);
        if (close < 0)
            break;
        // Moved on before the duplicate test; otherwise the jump back to the loop would find the
        // same link forever. For a repeated address the first name is kept.
        at = close + 1;
        if (address.isEmpty() || seen.contains(address))
            continue;
        seen.insert(address);
        const qsizetype end = source.indexOf(u'<', at);
        links.append({address, (end < 0 ? source.mid(at) : source.mid(at, end - at)).trimmed()});
    }
    return links;
}

void CWebBrowserCtrl::ImportStations()
{
    if (!HasCurrentDocument() || IsBusy()) {
        ShowUserMessageBox(QString(), Text("L_MESS_WEB_PAGE_NOT_READY"), EMessageBoxIcon::Information);
        return;
    }
    // Folder 0 means none. It stays 0 on No, on Cancel, without an installed dialog and when that
    // dialog is not confirmed; the import goes on in all these cases.
    int folder = 0;
    if (AskUser(QString(), Text("ID_ADD_TO_FAVS"), EQuestionButtons::YesNoCancel) == kAnswerYes) {
        int chosen = 0;
        const auto& choose = ImportDialogs().addToFavorites;
        if (choose && choose(chosen) == kAnswerOk)
            folder = chosen;
    }
    QPointer<CWebBrowserCtrl> alive(this);
    CBaseStations<CStation> stations;
    {
        // Lives to the end of this block, so the wait cursor is gone before the import dialog
        // opens.
        CWaitCursor wait;
        SetMainStatusText(QStringLiteral("Searching for favorites..."), 1);
        const QString source = GetPageSource();
        // The view may have gone while the source was read. From here on the work rests on local
        // and shared objects.
        if (!alive)
            return;
        CKvStreamerApp* app = GetKvStreamerApp();
        CMainDlg* panel = app ? app->GetMainDlg() : nullptr;
        for (const auto& [address, name] : FindImportLinks(source)) {
            auto station = std::make_unique<CStation>();
            station->m_name = QStringLiteral("Live365 - ") + name;
            station->m_url = address;
            station->m_favorite = folder;
            if (panel)
                panel->GetLive365Station(address, station.get());
            // Made last, from the station with its name, address and folder set and after the
            // panel has had it.
            station->m_id = MakeStationID(*station);
            stations.Add(station.release());
        }
    }
    // Addresses from a web page: only what the program plays, never a local file.
    const int refused = CStationAddressCheck::RemoveUnplayable(stations, false);
    SetMainStatusText(QStringLiteral("Adding favorites..."), 1);
    const auto& importDialog = ImportDialogs().importStations;
    if (!importDialog) {
        SetMainStatusText(QStringLiteral("Not available: the import dialog"), 1);
        return;
    }
    if (importDialog(stations) != kAnswerOk)
        return;
    int added = 0;
    int failed = 0;
    // Counted after the dialog, which may have changed the list.
    const int count = stations.GetSize();
    for (int i = 0; i < count; ++i) {
        CStation* station = stations.GetAt(i);
        if (station && CStationsRecordSet1().AddStation(*station, folder != 0, false))
            ++added;
        else
            ++failed;
        SetMainStatusText(QStringLiteral("Adding Favorite: %1 of %2").arg(i + 1).arg(count), 1);
    }
    QString told = QStringLiteral("%1 stations imported.\n%2 stations failed to import.").arg(added).arg(failed);
    if (refused > 0)
        told += u'\n' + FormatPrintfText(Text("L_MESS_STATIONS_REFUSED_ADDRESS"), {QString::number(refused)});
    ShowUserMessageBox(QString(), told, EMessageBoxIcon::Information);
}
