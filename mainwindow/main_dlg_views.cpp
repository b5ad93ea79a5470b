// The main panel's views and texts: the view codes of UM_SHOW_VIEW, the station search by typed text, the tray
// tooltip and the commands the HTML panels address by a stream's text. The stations list and the other views
// are reached through the interfaces their windows install; a code whose view is not there leaves the current
// view as it is.
#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "audio/global_stream_volume.h"
#include "audio/lastfm_stream.h"
#include "audio/stream.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/records/network.h"
#include "core/records/networks.h"
#include "core/settings/app_settings.h"
#include "core/system/shell_open.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "core/text/printf_text.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/navtree/search_item.h"
#include "mainwindow/panel/station_list_view.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/playlist/playlist_dlg.h"
#include "mainwindow/recordings/explorer_ctrl.h"
#include "mainwindow/recordings/recordings_list_ctrl.h"
#include "mainwindow/recordings/station_category_list_ctrl.h"
#include "mainwindow/scheduling/scheduling_commands.h"
#include "mainwindow/songs/song_history_list_ctrl.h"
#include "mainwindow/stations/currently_playing_list_ctrl.h"
#include "media/album_cover_thread.h"
#include "media/song.h"
#include "stations/station.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

using namespace PanelMsg;
using streams::StreamText;

namespace {

// The product name the tray tooltip shows.
constexpr char kTrayProductName[] = "DulvoRadio";
// The Last.fm track page and the mark its track list replaces.
constexpr char kLastFmPage[] = "lastfm.html";
constexpr char kLastFmTracksMark[] = "#XML_TRACKS#";

// The prefixes of a typed search, tested in this order, with the field each selects and the field code that keeps
// the prefix as part of the text (0: never kept).
struct CSearchPrefix
{
    // Matched at the very start of the typed text, colon included and with case told apart:
    // "Genre:jazz" or " genre:jazz" is no prefix search and goes by the field code instead.
    const char* prefix;
    int field;
    // Compared with the field code the caller passed, not with the field of this row. With
    // kSearchGenre passed, "genre:jazz" stays whole; with kSearchName passed, it becomes "jazz".
    int keepCode;
};
// No entry is the beginning of another, so a text matches one row at most and the order does not
// change the result. A new row that breaks this has to stand before the shorter one.
constexpr CSearchPrefix kSearchPrefixes[] = {
    {"id:", kSearchId, kSearchUrl},
    {"url:", kSearchUrl, kSearchUrl},
    {"genre:", kSearchGenre, kSearchGenre},
    {"country:", kSearchCountry, kSearchCountry},
    {"network:", kSearchNetwork, kSearchNetwork},
    {"region:", kSearchRegion, kSearchRegion},
    {"offline:", kSearchOffline, 0},
    {"website:", kSearchWebSite, kSearchWebSite},
    {"state:", kSearchState, kSearchState},
    {"dateadded:", kSearchDateAdded, kSearchDateAdded},
    {"comment:", kSearchComment, kSearchComment},
    {"played:", kSearchPlayed, kSearchPlayed},
    {"status:", kSearchStatus, 0},
};

// Judges by the scheme alone, after trimming and without regard to case. A bare host name has no
// scheme and fails, and so do file and mail addresses.
bool IsWebAddress(const QString& text)
{
    const QString scheme = QUrl(text.trimmed()).scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

} // namespace

// Turns a typed status word into the value ShowStationsByFlags is given: 4 for the recording text,
// 2 for the playing text, 0 for no match. The words are compared with the language texts, ignoring
// case, so what is accepted changes with the language in use.
int CMainDlg::StatusTextToCode(const QString& text)
{
    if (text.compare(StreamText(QStringLiteral("L_STATUS_SONG_RECORDING")), Qt::CaseInsensitive) == 0)
        return 4;
    if (text.compare(StreamText(QStringLiteral("L_STATUS_SONG_PLAYING")), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

// A prefix in the text overrides the field the caller chose; without one the field code decides.
// So (kSearchName, "genre:jazz") gives kSearchGenre with "jazz", (kSearchGenre, "genre:jazz")
// gives kSearchGenre with the whole text, and (kSearchCountry, "jazz") gives kSearchCountry with
// "jazz".
PanelMsg::CSearchItem CMainDlg::ParseSearch(int fieldCode, const QString& text)
{
    for (const CSearchPrefix& prefix : kSearchPrefixes) {
        const QString word = QString::fromLatin1(prefix.prefix);
        if (!text.startsWith(word))
            continue;
        PanelMsg::CSearchItem item{prefix.field, text};
        // The test for 0 is for "offline:" and "status:": their prefix is cut off even if the
        // caller's field code happens to be 0.
        if (fieldCode != prefix.keepCode || prefix.keepCode == 0)
            item.text = text.mid(word.size());
        return item;
    }
    // No prefix was found, so the text goes through unchanged. The codes for an ID and a status
    // search are not in this list: they are reached by typing "id:" or "status:". The recordings
    // search is the other way round, having a code but no prefix.
    switch (fieldCode) {
    case kSearchUrl:
    case kSearchGenre:
    case kSearchCountry:
    case kSearchNetwork:
    case kSearchRegion:
    case kSearchOffline:
    case kSearchWebSite:
    case kSearchState:
    case kSearchDateAdded:
    case kSearchComment:
    case kSearchPlayed:
    case kSearchRecordings: return PanelMsg::CSearchItem{fieldCode, text};
    default: return PanelMsg::CSearchItem{kSearchName, text};
    }
}

// ParseSearch settles field and text, then the field picks the method that fills a list. False
// means that nothing was shown: there is no stations list, or the play count or status word was
// refused. The refusals come before ShowView and before the two filters are stored, so a mistyped
// search leaves the view and the filters as they were.
bool CMainDlg::SearchStations(int fieldCode, const QString& text, int bitrateFilter, int filterMode)
{
    const PanelMsg::CSearchItem search = ParseSearch(fieldCode, text);
    // Recordings have a list of their own, so this comes before the test for the stations list and
    // works without one. The filters are not applied to the folder's content here, just
    // remembered.
    if (search.field == kSearchRecordings) {
        CRecordingsListCtrl* recordings = GetRecordingsList();
        ShowView(recordings);
        recordings->DeleteAllItems();
        recordings->FillFromFolder(search.text);
        m_bitrateFilter = bitrateFilter;
        m_filterMode = filterMode;
        return true;
    }
    if (!m_stationList)
        return false;
    IStationListView& list = *m_stationList;
    switch (search.field) {
    case kSearchPlayed: {
        // toInt leaves ok false for an empty text or stray letters: " 5" gives 5, while "", "5x"
        // and "0" bring up the message.
        bool ok = false;
        const int played = search.text.trimmed().toInt(&ok);
        if (!ok || played <= 0) {
            ShowUserMessageBox(QString(), StreamText(QStringLiteral("L_MESS_PLAYED_NOT_NUMERIC")),
                               EMessageBoxIcon::Information);
            return false;
        }
        ShowView(list.GetWindow());
        list.ShowStationsByPlayed(played, bitrateFilter);
        break;
    }
    case kSearchStatus: {
        // Checked before the view is switched, as with the play count: 0 is the "no such status"
        // answer of StatusTextToCode and is no flag to search for.
        const int state = StatusTextToCode(search.text.trimmed());
        if (state == 0) {
            ShowUserMessageBox(QString(),
                               FormatPrintfText(StreamText(QStringLiteral("L_MESS_STATUS_NOT_FOUND")), {search.text}),
                               EMessageBoxIcon::Information);
            return false;
        }
        ShowView(list.GetWindow());
        list.ShowStationsByFlags(state, bitrateFilter);
        break;
    }
    default:
        ShowView(list.GetWindow());
        switch (search.field) {
        case kSearchId: list.ShowStationByID(search.text); break;
        case kSearchUrl: list.ShowStationsByURL(search.text, bitrateFilter); break;
        case kSearchGenre: list.ShowGenre(search.text, bitrateFilter); break;
        // A typed country goes through FindCountryKey first, unlike the text of view code 33,
        // which is handed to ShowCountry as it is.
        case kSearchCountry: list.ShowCountry(GetLangManager().FindCountryKey(search.text), bitrateFilter); break;
        case kSearchNetwork: list.ShowNetwork(search.text, bitrateFilter); break;
        case kSearchRegion: list.ShowRegion(search.text, bitrateFilter); break;
        // Takes neither the text nor the bitrate filter: whatever follows "offline:" gives the
        // same list.
        case kSearchOffline: list.ShowStationsByState(); break;
        case kSearchWebSite: list.ShowStationsByWebSite(search.text, bitrateFilter); break;
        case kSearchState: list.ShowCountryState(search.text, bitrateFilter); break;
        case kSearchDateAdded: list.ShowStationsAddedSince(search.text, bitrateFilter); break;
        case kSearchComment: list.ShowStationsByComment(search.text, bitrateFilter); break;
        default: list.ShowStationsByName(search.text, bitrateFilter); break;
        }
        break;
    }
    // Kept for later views: the codes of ShowViewByCode that fill the list by genre, network,
    // region, country or bitrate pass m_bitrateFilter on.
    m_bitrateFilter = bitrateFilter;
    m_filterMode = filterMode;
    return true;
}

// Gives false without opening anything for an address of another scheme. The test and the opening
// both trim the text, so they judge and open the same address.
bool CMainDlg::OpenWebAddress(const QString& address)
{
    // Text from stream headers and the directory: only a web address ever reaches the desktop.
    return IsWebAddress(address) && ShellOpenEx(address.trimmed());
}

// The code picks the view and the item carries its argument: a text, a station, a number or a
// search, depending on the code. The casts go by exact type, so a text packed as anything but a
// QString counts as no text. The answer is 0 in every case, so a sender cannot tell from it
// whether the view changed.
win::LRESULT CMainDlg::ShowViewByCode(const std::any& item, int code)
{
    const QString* text = std::any_cast<QString>(&item);
    const QString itemText = text ? *text : QString();
    IStationListView* list = m_stationList;
    // The cases that fill the stations list do so only when this gives true: it keeps them from
    // calling through a null list, and puts the list on screen before it is filled.
    const auto showList = [this, list] {
        if (!list)
            return false;
        ShowView(list->GetWindow());
        return true;
    };
    switch (code) {
    case 1:
        // The address the stream itself announces goes before the web site kept with the station.
        if (m_currentStream && !m_currentStream->HasNoStation()) {
            const QString icyUrl = m_currentStream->GetHeaderInfo().Url;
            OpenWebAddress(!icyUrl.isEmpty() ? icyUrl : m_currentStream->GetStation().m_webSite);
        }
        break;
    case 2:
        // The catalogue page of the album the cover look-up chose for the current song.
        if (m_currentStream && !m_currentStream->GetCurrentSong().GetArtist().isEmpty()) {
            // There may be no worker, or one of another class; then the list is empty and the
            // index -1, and nothing is opened. The results are copied first and the index is
            // checked against that copy, so the two cannot disagree about the size.
            const auto* worker = dynamic_cast<const CAlbumCoverThread*>(m_currentStream->GetAlbumCoverWorker());
            const std::vector<AlbumInfo> albums = worker ? worker->GetResults() : std::vector<AlbumInfo>();
            const int chosen = worker ? worker->GetChosenIndex() : -1;
            if (chosen >= 0 && std::size_t(chosen) < albums.size())
                OpenWebAddress(albums[std::size_t(chosen)].m_detailPageUrl);
        }
        break;
    // The station has to be packed as a shared pointer to a const CStation, as PlayTvStation does;
    // a pointer to a non-const one is another type to any_cast and would be passed over.
    case kShowViewTvOutside:
        if (const auto* station = std::any_cast<std::shared_ptr<const CStation>>(&item); station && *station)
            OpenTvStationOutside(**station);
        break;
    case 8:
    // The two codes differ in one text: with code 30 "Any Genre" lifts the genre restriction and
    // leaves the bitrate filter, with code 8 it is looked up as a genre's name. The text is
    // compared in English, whatever the language in use.
    case 30:
        if (showList()) {
            if (code == 30 && itemText == u"Any Genre")
                list->ShowStationsByBitrate(m_bitrateFilter);
            else
                list->ShowGenre(itemText, m_bitrateFilter);
        }
        break;
    // One list control serves these three codes, so the rows of the view shown before are deleted
    // ahead of the new fill.
    case 6:
    case 7:
    case 58: {
        CStationCategoryListCtrl* genres = GetCategoryList(0);
        ShowView(genres);
        genres->DeleteAllItems();
        if (code == 6)
            genres->FillSubGenres();
        else if (code == 7)
            genres->FillGenreNames();
        else
            genres->FillTVStations();
        break;
    }
    case 9:
    case 21:
        if (Settings().IsShowRecordingsExplorer()) {
            ShowView(GetExplorer());
        } else {
            CStationCategoryListCtrl* folders = GetCategoryList(1);
            ShowView(folders);
            folders->DeleteAllItems();
            folders->FillRecordingFolders();
        }
        break;
    case 11: {
        CStationCategoryListCtrl* artists = GetCategoryList(2);
        ShowView(artists);
        artists->DeleteAllItems();
        artists->FillAlbumArtists();
        break;
    }
    case 38:
    case 39: {
        CRecordingsListCtrl* recordings = GetRecordingsList();
        ShowView(recordings);
        recordings->DeleteAllItems();
        if (code == 38)
            recordings->ShowFolder(itemText);
        else
            recordings->FillFromFolder(itemText);
        break;
    }
    // Goes back to the stations list without filling it, and does nothing if it is in front
    // already. ShowBrowserOrStations uses it to leave the playing list.
    case 12:
        if (list && m_currentView != list->GetWindow())
            ShowView(list->GetWindow());
        break;
    case 13: SelectVisPlugin(itemText); break;
    case 14: SelectDspPlugin(itemText); break;
    case 15:
        ShowView(GetPlayingList());
        RefillPlayingList();
        break;
    // When the last code was 18 and no folder is noted, the list is shown without being filled
    // again. After code 35 the last code differs, so the favourites are read afresh.
    case 18:
        if (showList() && (m_lastViewCode != 18 || !m_favoritesText.isEmpty())) {
            list->ShowFavoritesFolder(QString());
            m_favoritesText.clear();
        }
        m_lastViewCode = 18;
        break;
    case 22:
        if (showList())
            list->ShowRecordingDevices();
        break;
    case 23: ShowView(GetPlaylistView()); break;
    case 31:
        if (showList())
            list->ShowNetwork(itemText, m_bitrateFilter);
        break;
    case 32:
        if (showList())
            list->ShowRegion(itemText, m_bitrateFilter);
        break;
    case 33:
        if (showList())
            list->ShowCountry(itemText, m_bitrateFilter);
        break;
    case 34:
        if (showList())
            list->ShowCountryState(itemText, m_bitrateFilter);
        break;
    // An empty text means the favourites without a folder, another text the folder of that name.
    // The list is filled again only if the last code or the text differs: "Jazz" after "Rock"
    // fills it, "Jazz" once more just shows it.
    case 35: {
        // Item 1 (no text) acts only while the list is shown, and then stands for "every favourite".
        const auto* flag = std::any_cast<win::WPARAM>(&item);
        // Leaves before m_favoritesText and m_lastViewCode are set, so the next request is still
        // compared with the last one that took effect.
        if (flag && *flag == 1 && (!list || m_currentView != list->GetWindow()))
            break;
        if (!showList())
            break;
        if (itemText.isEmpty()) {
            if (m_lastViewCode != 35 || !m_favoritesText.isEmpty())
                list->ShowFavoritesFolder(QString());
        } else if (m_lastViewCode != 35 || itemText != m_favoritesText) {
            list->ShowFavoritesFolder(itemText);
        }
        m_favoritesText = itemText;
        m_lastViewCode = 35;
        break;
    }
    case 36:
        if (showList() && m_lastViewCode != 36)
            list->ShowRecentlyPlayed();
        m_lastViewCode = 36;
        break;
    case 41:
        if (showList() && m_lastViewCode != 41)
            list->ShowMostPlayed(m_bitrateFilter);
        m_lastViewCode = 41;
        break;
    case 42:
        if (showList())
            list->ShowPresets(m_bitrateFilter);
        break;
    case 37:
        // Built at the first request and kept; a later one goes straight to ShowView. The history
        // is read once here, and m_songList must exist by then, since it feeds the list from now
        // on.
        if (!m_songHistory) {
            m_songHistory = new CSongHistoryListCtrl(this);
            SetControlId(m_songHistory, PanelMsg::IDC_SONG_HISTORY);
            m_songHistory->hide();
            m_songHistory->SetUp();
            m_songHistory->RefillHistory();
            // Songs that end from now on show in it at once.
            m_songList->SetHistoryList(m_songHistory);
        }
        ShowView(m_songHistory);
        m_lastViewCode = 37;
        break;
    case 43:
        // Both search types are named with their scope because PanelMsg is opened at the top: a
        // bare CSearchItem would be ambiguous. The two zeros also reset the stored bitrate and
        // mode filters when the search succeeds.
        if (const auto* search = std::any_cast<PanelMsg::CSearchItem>(&item)) {
            SearchStations(search->field, search->text, 0, 0);
        } else if (text) {
            // The navigation tree's saved searches travel in their stored form, "kind|field|text".
            ::CSearchItem saved;
            // The stored field goes through ParseSearch like a typed one, so a prefix inside the
            // saved text still wins over it.
            saved.FromText(*text);
            SearchStations(int(saved.m_field), saved.m_text, 0, 0);
        }
        break;
    case 54:
        if (showList())
            list->ShowTVByCountry(itemText);
        break;
    case 55:
        if (showList())
            list->ShowTVByCountryAndGenre(itemText);
        break;
    case 56:
        if (showList())
            list->ShowTVByGenre(itemText);
        break;
    case 60:
        if (showList())
            list->ShowTVByCountryAndState(itemText);
        break;
    case 64:
        // The browser engine is always new enough for the page: no version test refuses it.
        if (CHtmlCurrentlyPlayingCtrl* page = GetPlayingPage()) {
            CWaitCursor wait;
            ShowView(page);
            RefreshPlayingPanel(false);
        }
        break;
    default:
        // The web sites are a range of ids, not fixed cases, hence the test down here. An id in
        // the range that no site has any more opens nothing and keeps the view.
        if (code >= kFirstWebSiteCommand && code <= kLastWebSiteCommand) {
            // A web-site entry of the settings, by its command id: the main window opens its address.
            for (const auto& site : Settings().GetNetworks()) {
                if (int(site->m_menuId) == code) {
                    win::PostMessage(GetMainWindowHwnd(), frame::UM_OPEN_WEB_ADDRESS, 0, 0, site->m_url);
                    break;
                }
            }
            break;
        }
        // The album page is not installed: the current view stays.
        ShowHtmlPanelView(item, code);
        break;
    }
    return 0;
}

void CMainDlg::SelectStreamStationByText(const QString& text)
{
    SelectStreamStation(FindStreamByText(text));
}

// IsStreamOpen is asked first, as the caller's pointer may be older than the stream's closing; the
// order of the tests keeps such a pointer from being read.
void CMainDlg::SelectStreamStation(CStream* stream)
{
    if (IsStreamOpen(stream) && m_stationList && !stream->HasNoStation())
        m_stationList->SelectStationByName(stream->GetStation().GetName());
}

bool CMainDlg::SearchFromDialog(const PanelMsg::CSearchItem& search, int bitrateFilter, int filterMode)
{
    return SearchStations(search.field, search.text, bitrateFilter, filterMode);
}

void CMainDlg::ShowStationsList()
{
    if (m_stationList)
        ShowView(m_stationList->GetWindow());
}

void CMainDlg::SetStationFilter(int mode)
{
    m_filterMode = mode;
    if (m_stationList)
        m_stationList->SetStationFilter(mode);
}

// Switches back and forth: from the playing list to the stations list, from any other view to the
// browser. The message is sent, not posted, so the view has changed when this returns.
void CMainDlg::ShowBrowserOrStations()
{
    if (m_playingList && m_currentView == static_cast<QWidget*>(m_playingList))
        win::SendMessage(GetSafeHwnd(), UM_SHOW_VIEW, 0, 12);
    else
        m_seams.ShowFrameBrowser();
}

// With show false the current title goes to the clipboard and nothing is displayed. With true a
// Last.fm stream gets a page made from the template, another stream its metadata text, or a
// message if it has none.
void CMainDlg::ShowStreamMetadata(bool show)
{
    if (!m_currentStream)
        return;
    if (!show) {
        QGuiApplication::clipboard()->setText(m_currentStream->GetMetaInfo().Title);
        return;
    }
    if (const auto* lastFm = dynamic_cast<const CLastFM*>(m_currentStream)) {
        // The whole template, whatever its length; the track list comes from the server and is shown as text.
        // The person's own copy first, else the one the program ships.
        QFile file(Settings().GetFolders().FindHtmlFile(-1, QLatin1String(kLastFmPage)));
        if (!file.open(QIODevice::ReadOnly)) {
            streams::StreamLog(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()));
            return;
        }
        QString page = QString::fromUtf8(file.readAll());
        // The reply is escaped before it goes in, so a "<" in a title stays a character. A
        // template without the mark is shown as it is, without the track list.
        page.replace(QLatin1String(kLastFmTracksMark), lastFm->GetPlaylistReply().toHtmlEscaped());
        if (!page.isEmpty())
            m_seams.ShowBrowserPage(page);
        return;
    }
    if (!m_currentStream->GetMetaInfo().Text.isEmpty())
        m_seams.ShowMetadata(*m_currentStream, 1);
    else
        ShowUserMessageBox(QStringLiteral("Metadata"), StreamText(QStringLiteral("L_MESS_NOTHING_FOUND")),
                           EMessageBoxIcon::Information);
}

// A Last.fm stream shows its playlist whatever show says; for other streams false does nothing.
void CMainDlg::ShowStreamTags(bool show)
{
    if (!m_currentStream)
        return;
    if (auto* lastFm = dynamic_cast<CLastFM*>(m_currentStream)) {
        lastFm->ShowPlaylist();
        return;
    }
    if (!show)
        return;
    // Read before the test, so that the test and the window both work with the header as it stands
    // after the reading.
    m_currentStream->ReadWmaTags();
    if (!m_currentStream->GetHeaderInfo().Text.isEmpty())
        m_seams.ShowMetadata(*m_currentStream, 2);
    else
        ShowUserMessageBox(QStringLiteral("Tags"), StreamText(QStringLiteral("L_MESS_NOTHING_FOUND")),
                           EMessageBoxIcon::Information);
}

// The song is taken from the stream at the moment of the call. If the title changed after the page
// with the command was drawn, the newer song goes on the list.
bool CMainDlg::ExcludeCurrentSong(CStream* stream)
{
    if (!IsStreamOpen(stream))
        return false;
    const CSong& song = stream->GetCurrentSong();
    return scheduling::AddSongToExcludeList(this, song.GetArtist(), song.GetTitle());
}

bool CMainDlg::WishCurrentSong(CStream* stream)
{
    if (!IsStreamOpen(stream))
        return false;
    const CSong& song = stream->GetCurrentSong();
    return scheduling::AddSongToWishList(this, song.GetArtist(), song.GetTitle());
}

bool CMainDlg::ExcludeSongByText(const QString& text)
{
    return ExcludeCurrentSong(FindStreamByText(text));
}

bool CMainDlg::WishSongByText(const QString& text)
{
    return WishCurrentSong(FindStreamByText(text));
}

// A station's address field can hold several addresses separated by "|": "a|b||c" is shown as
// three lines, as empty parts are dropped. Nothing is read back from the dialog, so the station
// stays as it is.
void CMainDlg::ShowPlaylistOfStream()
{
    if (!m_currentStream || m_currentStream->HasNoStation())
        return;
    CPlaylistDlg dialog(this);
    dialog.SetText(m_currentStream->GetStation().m_url.split(u'|', Qt::SkipEmptyParts).join(u'\n'));
    dialog.exec();
}

// A skip is done by reporting the stream as ended, with 1 as the last value for a Last.fm stream.
// The message is posted, so it is handled after the page's own command has returned, and the
// stream may have closed by then.
void CMainDlg::SkipStreamByText(const QString& text)
{
    if (CStream* stream = FindStreamByText(text))
        win::PostMessage(GetSafeHwnd(), StreamMsg::UM_STREAM_ENDED, reinterpret_cast<win::WPARAM>(stream),
                         IsLastFmStream(stream) ? 1 : 0);
}

void CMainDlg::SwitchToStreamByText(const QString& text, bool refresh)
{
    if (CStream* stream = FindStreamByText(text))
        SwitchToStream(stream, refresh);
}

// The tip is the volume line, a line with the product name and the number of streams, then one
// line for each open stream. With the label "Volume:" and a volume of 70 it begins "Volume: 70%".
void CMainDlg::UpdateTrayToolTip(CStream* stream)
{
    const int count = GetStreamCount();
    // The label is written for a dialog ("Volume:"); the tip puts its own colon after it.
    QString label = StreamText(QStringLiteral("IDC_LABEL_VOLUME_APP"));
    if (label.endsWith(u':'))
        label.chop(1);
    QString text = FormatPrintfText(QStringLiteral("%s: %d%%\n"), {label, QString::number(GetGlobalStreamVolume())});
    // With no stream open the plural text is used too.
    text += FormatPrintfText(StreamText(count == 1 ? QStringLiteral("L_TT_STREAM") : QStringLiteral("L_TT_STREAMS")),
                             {QString::fromLatin1(kTrayProductName), QString::number(count)});
    text += u'\n';
    QStringList lines;
    for (const auto& open : m_streams) {
        QString name = open->GetMetaInfo().Title;
        // A stream without a title yet is listed by its stream name, so it does not leave an empty
        // line.
        if (name.isEmpty())
            name = open->GetStreamName();
        // Compared by address and not read through: a null pointer, or one of a stream no longer
        // in m_streams, marks no line as active.
        lines << (open.get() == stream ? FormatPrintfText(StreamText(QStringLiteral("L_TT_ACTIVE")), {name}) : name);
    }
    text += lines.join(u'\n');
    m_trayToolTip = text;
    m_seams.SetTrayToolTip(text, stream);
}

// A bitrate of 0 gives an empty text instead of "0 kbps". The cast makes arg treat the value as a
// number whatever integer type the field has.
QString CMainDlg::FormatBitrate(const CStation& station)
{
    return station.m_bitrate != 0 ? QStringLiteral("%1 kbps").arg(unsigned(station.m_bitrate)) : QString();
}

QString CMainDlg::FormatSongBitrate(const CSong& song)
{
    return song.GetBitrate() != 0 ? QStringLiteral("%1 kbps").arg(song.GetBitrate()) : QString();
}

// A comment that holds "<br" is taken for HTML and left whole, so its breaks are not doubled.
// Otherwise its line ends become breaks: "a", line end, "b" turns into "a<br/>b".
QString CMainDlg::FormatSongComment(const CSong& song)
{
    QString comment = song.GetComment();
    if (!comment.contains(QLatin1String("<br")))
        comment.replace(u'\n', QStringLiteral("<br/>"));
    return comment;
}

// ---- The now-playing page (view code 64). ----

CHtmlCurrentlyPlayingCtrl* CMainDlg::GetPlayingPage()
{
    // Made at the first request. The member and the now-playing panel are set after Create has
    // succeeded, so a failure leaves both as they were and the next request tries again. The
    // stations list must exist by then, as the page takes its geometry.
    if (!m_playingPage) {
        auto page = std::make_unique<CHtmlCurrentlyPlayingCtrl>();
        if (!page->Create(this, m_stationsList->geometry(), PanelMsg::IDC_PLAYING_PAGE)) {
            ShowSystemError(QString());
            return nullptr;
        }
        page->hide();
        // Owned by the panel from here on, as every child window is.
        m_playingPage = page.release();
        SetNowPlayingPanel(m_playingPage);
    }
    return m_playingPage;
}

CHtmlCurrentlyPlayingCtrl* CMainDlg::GetPlayingHtmlView() const
{
    return m_playingPage && m_currentView == static_cast<QWidget*>(m_playingPage) ? m_playingPage : nullptr;
}

// With onlyWhenCurrent a page that is not in front is left as it is, which saves work during
// frequent updates. View code 64 passes false, so the page is filled when it comes to the front.
void CMainDlg::RefreshPlayingPanel(bool onlyWhenCurrent)
{
    if (!m_nowPlayingPanel || m_destroyed)
        return;
    if (onlyWhenCurrent && m_currentView != static_cast<QWidget*>(m_nowPlayingPanel.data()))
        return;
    m_nowPlayingPanel->RefreshNowPlaying(false);
}
