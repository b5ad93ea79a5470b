// Starting stations from something other than a station row: dropped files and links, addresses and pages,
// the saved session of the last run, random stations; and closing every stream at once.
//
// A dropped text is music (a folder, a playlist file or a music file), else a picture that becomes the current
// station's logo, else an address offered as a new station. Playlists are read here only when the text names an
// existing file: an address is always a station, whatever it ends with.
#include <algorithm>
#include <cstring>

#include <QtCore/QFileInfo>
#include <QtCore/QThreadPool>
#include <QtCore/QUrl>

#include "audio/playlist_file.h"
#include "audio/playlist_text.h"
#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/net/inet.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/panel/flag_scope.h"
#include "mainwindow/panel/station_list_view.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/recordings/recordings_list_ctrl.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "mainwindow/recordings/explorer_ctrl.h"
#include "stations/db_stations.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "uiframework/controls/inet_thread.h"
#include "uiframework/ui_profile.h"

using namespace PanelMsg;
using streams::StreamText;

void CMainDlg::OpenFiles(const QStringList& texts)
{
    for (const QString& text : texts) {
        if (text.isEmpty())
            continue;
        if (OpenLocalFile(text)) {
            m_seams.AddToUrlHistory(text);
        } else if (GetPictureType(text) != 0) {
            SetCurrentStationLogo(text);
        } else {
            OfferNewStation(text);
        }
    }
}

bool CMainDlg::SetCurrentStationLogo(const QString& picture)
{
    if (!m_currentStream || m_currentStream->HasNoStation())
        return false;
    QString logo = picture;
    if (m_seams.NewStationLogo(logo) != kAnswerOk || logo.isEmpty())
        return false;
    // The picture is copied into the logos folder: the dropped file may go away.
    CStation& station = m_currentStream->GetStation();
    if (!station.SetLogo(logo, true))
        return false;
    logo = station.GetLogoFile(false, QString());
    if (!station.IsNew() && !CDBStations().SetStationLogo(station))
        return false;
    SetLogo(m_currentStream, logo);
    win::SendMessage(GetSafeHwnd(), PanelMsg::UM_STATION_LOGO_CHANGED, 0, 1, std::make_shared<const CStation>(station));
    return true;
}

void CMainDlg::OfferNewStation(const QString& text)
{
    QString address = text;
    const int answer = m_seams.NewStationUrl(address);
    if (answer == kAnswerOk) {
        CStation station;
        station.SetURL(address);
        station.m_name = address;
        GetLive365Station(address, &station);
        bool favourite = false;
        if (m_seams.NewStation(station, favourite) != kAnswerOk)
            return;
        station.m_id = MakeStationID(station);
        if (CDBStations().AddStation(station, favourite) && favourite)
            win::SendMessage(GetSafeHwnd(), PanelMsg::UM_SHOW_VIEW, 0, frame::kViewFavorites);
        return;
    }
    if (answer != CMainDlgSeams::kPlayWithoutSaving)
        return;
    if (!QFileInfo(address).isFile()) {
        // A Live365 link is played by the recogniser itself.
        if (!GetLive365Station(address, nullptr))
            StartUrl(address, address);
        return;
    }
    // A station playlist on the disk: only the network addresses it names are played.
    QString playlist;
    QStringList entries;
    if (ReadPlaylistText(address, playlist))
        ParseStationPlaylist(playlist, entries);
    if (entries.isEmpty()) {
        ShowUserMessageBox(QString(), StreamText(QStringLiteral("L_MESS_INVALID_PLAYLIST_FILE")),
                           EMessageBoxIcon::Information);
        return;
    }
    for (const QString& entry : entries)
        StartUrl(entry, entry);
}

// ---- Addresses, links and pages. ----

void CMainDlg::OnConnectUrl(const QString& url, const QString& name)
{
    if (url.isEmpty())
        return;
    // A local playlist opens into the playlist view; an address ending in ".m3u" is a station like any other.
    if (IsSongPlaylistName(url) && QFileInfo(url).isFile()) {
        OpenLocalFile(url);
        m_showPlaylistAfterSession = true;
        return;
    }
    StartUrl(url, name);
}

namespace {

QString Live365Host()
{
    QString host =
        CUIProfile::GetProfileString(QString::fromLatin1(kLive365Section), QString::fromLatin1(kLive365HostEntry),
                                     QString::fromLatin1(kLive365DefaultHost));
    while (host.endsWith(u'/'))
        host.chop(1);
    return host;
}

QString Live365StationAddress(const QString& stationId)
{
    return Live365Host() + QStringLiteral("/cgi-bin/play.pls?stationid=") +
        QString::fromUtf8(QUrl::toPercentEncoding(stationId));
}

// A station id ends at the first "&".
QString UpToAmpersand(const QString& text)
{
    const qsizetype amp = text.indexOf(u'&');
    return amp < 0 ? text : text.left(amp);
}

// The last element of an address's path: after the last "/" (a closing "/" dropped first), up to a '"'.
QString LastPathElement(QString text)
{
    const qsizetype quote = text.indexOf(u'"');
    if (quote >= 0)
        text.truncate(quote);
    if (text.endsWith(u'/'))
        text.chop(1);
    return text.mid(text.lastIndexOf(u'/') + 1);
}

// The value a page gives `name`: after the name, blanks, tabs, "=" and a double quote, up to the next double quote.
QString PageValue(const QString& page, const QString& name)
{
    const qsizetype at = page.indexOf(name);
    if (at < 0)
        return QString();
    qsizetype from = at + name.size();
    while (from < page.size() && (page[from] == u' ' || page[from] == u'\t' || page[from] == u'='))
        ++from;
    if (from >= page.size() || page[from] != u'"')
        return QString();
    const qsizetype end = page.indexOf(u'"', from + 1);
    return end < 0 ? QString() : page.mid(from + 1, end - from - 1);
}

} // namespace

QString CMainDlg::Live365PlayUrl(const QString& stationId)
{
    QString url = Live365StationAddress(stationId);
    // The Live365 stream reads this marker as "members only".
    if (url.contains(QLatin1String("PM_ONLY"), Qt::CaseInsensitive))
        url += QStringLiteral("|VIP");
    return url;
}

bool CMainDlg::GetLive365Station(const QString& text, CStation* station)
{
    const QString host = Live365Host();
    QString id;
    QString description;
    qsizetype at = -1;
    if ((at = text.indexOf(QLatin1String("stationid="))) >= 0) {
        id = text.mid(at + qsizetype(std::strlen("stationid=")));
    } else if ((at = text.indexOf(QLatin1String("javascript:LaunchBroadcast("))) >= 0) {
        const qsizetype open = text.indexOf(u'\'', at);
        const qsizetype close = open >= 0 ? text.indexOf(u'\'', open + 1) : -1;
        if (close < 0)
            return false;
        id = text.mid(open + 1, close - open - 1);
    } else if ((at = text.indexOf(QLatin1String("javascript:Launch("))) >= 0) {
        const qsizetype from = at + qsizetype(std::strlen("javascript:Launch("));
        qsizetype end = from;
        while (end < text.size() && text[end] != u',' && text[end] != u')')
            ++end;
        const QString argument = text.mid(from, end - from);
        bool number = false;
        const qlonglong stream = argument.toLongLong(&number);
        if (number && stream != 0) {
            // The page of a numbered stream names its station; read under a progress window that the person can
            // cancel, the panel's messages going on meanwhile.
            CINetThread fetch;
            if (!fetch.GetPage(host + QStringLiteral("/cgi-bin/mini.cgi?stream=") + QString::number(stream), this))
                return false;
            const QString page = fetch.GetClient().GetPageText();
            description = PageValue(page, QStringLiteral("streamDescription"));
            id = LastPathElement(PageValue(page, QStringLiteral("stationUrl")));
        } else {
            id = argument;
        }
    } else {
        // The site's station pages, whichever scheme the link was written with.
        const qsizetype scheme = host.indexOf(QLatin1String("://"));
        const QString site = host.mid(scheme < 0 ? 0 : scheme + 3) + QStringLiteral("/stations");
        at = site.size() > qsizetype(std::strlen("/stations")) ? text.indexOf(site) : -1;
        if (at < 0)
            return false;
        id = LastPathElement(text.mid(at + site.size()));
    }
    id = UpToAmpersand(id);
    if (id.isEmpty())
        return false;
    if (!station) {
        PlayLive365Station(id);
        return true;
    }
    station->SetURL(Live365StationAddress(id));
    station->m_webSite = host + QStringLiteral("/stations/") + QString::fromUtf8(QUrl::toPercentEncoding(id));
    if (!description.isEmpty())
        station->m_name = QStringLiteral("Live365 - ") + description;
    else if (station->m_name.isEmpty())
        station->m_name = QStringLiteral("Live365 - ") + id;
    station->m_network = QStringLiteral("Live365");
    station->m_country = GetLangManager().GetCountryName(QStringLiteral("USA"));
    return true;
}

QString CMainDlg::PlayLive365Station(const QString& stationId)
{
    if (stationId.isEmpty()) {
        ShowUserMessageBox(QString(), StreamText(QStringLiteral("L_MESS_NOTHING_FOUND")), EMessageBoxIcon::Information);
        return QString();
    }
    const QString url = Live365PlayUrl(stationId);
    win::PostMessage(GetSafeHwnd(), PanelMsg::UM_CONNECT_URL, 0, 0, url);
    return url;
}

QString CMainDlg::OpenPlaylistOrLink(const QString& text)
{
    if (text.isEmpty())
        return QString();
    if (IsSongPlaylistName(text) && QFileInfo(text).isFile()) {
        OpenLocalFile(text);
        return text;
    }
    QString url = text;
    const qsizetype broadcast = text.indexOf(QLatin1String("javascript:LaunchBroadcast("));
    const qsizetype launch = text.indexOf(QLatin1String("javascript:Launch("));
    if (broadcast >= 0) {
        // The id stands between apostrophes.
        const qsizetype open = text.indexOf(u'\'', broadcast);
        const qsizetype close = open >= 0 ? text.indexOf(u'\'', open + 1) : -1;
        url = close > open ? Live365PlayUrl(text.mid(open + 1, close - open - 1)) : QString();
    } else if (launch >= 0) {
        const qsizetype from = launch + qsizetype(std::strlen("javascript:Launch("));
        const qsizetype comma = text.indexOf(u',', from);
        QString id = text.mid(from, comma >= 0 ? comma - from : -1).trimmed();
        id.remove(u'\'');
        url = id.isEmpty() ? QString() : Live365PlayUrl(id);
    }
    if (!url.isEmpty())
        StartUrl(url, url);
    return url;
}

void CMainDlg::OpenSession(const QStringList& addresses)
{
    CloseAllStreams(true);
    for (const QString& address : addresses)
        StartUrl(address, QString());
}

QString CMainDlg::FindMediaPlayerUrlInPage(const QString& page)
{
    const qsizetype object = page.indexOf(QLatin1String(kMediaPlayerClassId), 0, Qt::CaseInsensitive);
    if (object < 0)
        return QString();
    const qsizetype at = page.indexOf(QLatin1String("url="), object, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    qsizetype from = at + 4;
    if (from < page.size() && page[from] == u'"')
        ++from;
    const qsizetype end = page.indexOf(u'"', from);
    return page.mid(from, end < 0 ? -1 : end - from).trimmed();
}

void CMainDlg::FindMediaPlayerUrl(const QString& pageUrl)
{
    const win::HWND panel = GetSafeHwnd();
    // The page is read on a worker; its address comes back by message, so the panel never waits for the network.
    QThreadPool::globalInstance()->start([pageUrl, panel] {
        CINet client;
        client.Options().errorBox = false;
        client.Options().waitCursor = false;
        const QString page = client.FetchPage(pageUrl, QString(), 0, 1) ? client.GetPageText() : QString();
        win::PostMessage(panel, PanelMsg::UM_MEDIA_PLAYER_URL, 0, 0, FindMediaPlayerUrlInPage(page));
    });
}

void CMainDlg::OnMediaPlayerUrl(const QString& url)
{
    if (url.isEmpty()) {
        ShowUserMessageBox(QString(), StreamText(QStringLiteral("L_TITLE_NO_URL_FOUND")), EMessageBoxIcon::Information);
        return;
    }
    OpenPlaylistOrLink(url);
}

// ---- Sessions and closing. ----

bool CMainDlg::PlaySelected(const CStation* station)
{
    if (station)
        return StartStation(station, true, false) != nullptr;
    // Copies: a start refreshes the list's rows, which must not take the stations still to start with them.
    CBaseStations<CStation> selected;
    if (m_stationsList) {
        CBaseStations<CStation> rows(false);
        m_stationsList->GetSelectedStations(rows);
        for (const CStation* row : rows)
            selected.Add(row->Clone());
    }
    if (selected.IsEmpty()) {
        ShowUserMessageBox(QString(), StreamText(QStringLiteral("L_MESS_NO_STATION_SELECTED")),
                           EMessageBoxIcon::Information);
        return false;
    }
    bool started = false;
    for (const CStation* each : selected) {
        if (each->IsDeviceStation()) {
            ShowUserMessageBox(QString(), StreamText(QStringLiteral("L_MESS_REC_DEVICE_NOT_SUPPORTED")),
                               EMessageBoxIcon::Information);
            continue;
        }
        if (each->IsTVStation() ? PlayTvStation(*each) != nullptr : StartStation(each, true, false) != nullptr)
            started = true;
    }
    return started;
}

void CMainDlg::OnPlayCommand()
{
    if (m_currentView == m_stationsList || (m_stationList && m_currentView == m_stationList->GetWindow())) {
        PlaySelected(nullptr);
        return;
    }
    // The file views play their selected file, beside a radio stream that is heard.
    if ((m_playlist && m_currentView == static_cast<QWidget*>(m_playlist)) ||
        (m_recordingsList && m_currentView == static_cast<QWidget*>(m_recordingsList)) ||
        (m_explorer && m_currentView == static_cast<QWidget*>(m_explorer)))
        win::SendMessage(GetSafeHwnd(), CPlayListCtrl::UM_OPEN_WITH_CURRENT, 0, 1);
}

void CMainDlg::ReopenSavedSession()
{
    if (!Settings().IsSaveStreams())
        return;
    const QString section = QString::fromLatin1(kOpenStreamsSection);
    std::vector<CStation> kept;
    bool asked = false;
    for (int i = 1; i <= Settings().GetMaxStreams(); ++i) {
        const QString id = CUIProfile::GetProfileString(section, QStringLiteral("Stream%1").arg(i));
        if (id.isEmpty())
            continue;
        if (!asked) {
            asked = true;
            if (AskUser(QString(), StreamText(QStringLiteral("L_MESS_SAVED_SESSION")), EQuestionButtons::YesNoCancel) !=
                kAnswerYes)
                break;
        }
        // A station deleted since is skipped without a word.
        CBaseStations<CStation> found;
        if (CDBStations().GetStationsByID(found, id) && found.GetSize() > 0)
            kept.push_back(*found[0]);
    }
    ClearSavedStreams();
    for (const CStation& station : kept)
        StartStation(&station, true, false);
    if (m_showPlaylistAfterSession)
        ShowView(GetPlaylistView());
    m_showPlaylistAfterSession = false;
}

void CMainDlg::CloseAllStreams(bool ask)
{
    CFlagScope suspended(m_suspended, true);
    if (Settings().IsSaveStreams()) {
        int answer = kAnswerYes;
        if (ask)
            answer = AskUser(QString(), StreamText(QStringLiteral("L_MESS_SAVE_ALL_STREAMS")), EQuestionButtons::YesNoCancel);
        if (answer == kAnswerCancel)
            return;
        // No stores nothing: the next start offers no session.
        if (answer == kAnswerYes)
            SaveOpenStreams();
        else
            ClearSavedStreams();
    }
    m_pendingStations.RemoveAll();
    for (const auto& stream : m_streams) {
        if (stream->IsConnecting())
            stream->SetConnectAborted(true);
    }

    std::vector<CStream*> streams;
    GetStreams(streams);
    const bool recording = std::any_of(streams.begin(), streams.end(), [](CStream* s) { return s->IsRecording(); });
    int recordingAnswer = kAnswerYes;
    if (recording && ask) {
        recordingAnswer =
            AskUser(QString(), StreamText(QStringLiteral("L_MESS_CURRENTLY_RECORDING")), EQuestionButtons::YesNoCancel);
        if (recordingAnswer == kAnswerCancel)
            return;
    }
    for (CStream* stream : streams) {
        if (!IsStreamOpen(stream))
            continue;
        if (stream->IsRecording() && recordingAnswer == kAnswerNo)
            continue;
        CloseAnyStream(stream, true);
        // A stream whose connect was only told to stop goes now: nothing is to be kept of it.
        if (IsStreamOpen(stream))
            RemoveStream(stream, true);
    }
    if (!m_currentStream) {
        ClearNowPlaying(true);
        SetLogo(nullptr, DefaultPictureFile());
        SetMainStatusText(QString(), 2);
    }
    UpdateTrayToolTip(m_currentStream);
}

// ---- Random stations. ----

void CMainDlg::RandomStation(int kind, const QString& argument)
{
    CStation station;
    const int pick = kind == frame::kRandomFavorite    ? CDBStations::kRandomFavorite
                     : kind == frame::kRandomContinent ? CDBStations::kRandomRegion
                                                       : CDBStations::kRandomAny;
    if (CDBStations().GetRandomStation(station, pick, argument)) {
        if (m_stationList) {
            ShowView(m_stationList->GetWindow());
            m_stationList->SelectStationByName(station.GetName());
        }
        if (!station.GetID().isEmpty() || !station.GetFirstURL().isEmpty())
            StartStation(&station, true, false);
        return;
    }
    if (kind == frame::kRandomFavorite &&
        AskUser(QString(), StreamText(QStringLiteral("L_MESS_NO_FAVORITES_RANDOM")), EQuestionButtons::YesNo) ==
            kAnswerYes)
        win::PostMessage(GetSafeHwnd(), PanelMsg::UM_RANDOM_STATION, frame::kRandomAny, 0);
}
