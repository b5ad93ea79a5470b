// What the main panel shows of its current stream: the fields of the information page, the picture, the
// display name for the window title, the song rows of the playing-songs list and the new-song handling. The
// refresh never pumps messages: a message that arrives meanwhile waits for the next turn of the event loop, so
// nothing re-enters the panel halfway through a refresh.
#include <optional>

#include "audio/local_stream.h"
#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "htmlpanels/html_info_ctrl.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "mainwindow/tray/tray_currently_playing_wnd.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "media/album_cover_worker.h"
#include "media/media_constants.h"
#include "platform/audio/audio_engine.h"
#include "stations/db_stations.h"
#include "stations/station.h"
#include "uiframework/ui_functions.h"

using streams::StreamLog;
using streams::StreamText;

namespace {

constexpr char16_t kDefaultPicture[] = u"RadioStation.png";
constexpr char16_t kBusyPicture[] = u"busy.gif";

QString DefaultSkinFile(const char16_t* file)
{
    return GetSkinFolder(QString::fromUtf16(kDefaultSkinName)) + u'/' + QString::fromUtf16(file);
}

// The station's logo file, the picture the panel shows for it.
QString LogoFileOf(const CStation& station)
{
    return station.FindLogoFile();
}

// The album of a found cover as the information panel lists it: one heading per disc (the first under the album's
// own title), each with its tracks and the one that matched the song.
QList<CInfoAlbum> InfoAlbumsOf(const CAlbumCoverResult& result)
{
    QList<CInfoAlbum> albums;
    for (std::size_t d = 0; d < result.discs.size(); ++d) {
        const AlbumDisc& disc = result.discs[d];
        CInfoAlbum album;
        album.name = d == 0 ? result.albumTitle : result.albumTitle + QStringLiteral(" - ") + disc.m_name;
        for (const AlbumTrack& track : disc.m_tracks)
            album.tracks.append({track.m_trackNumber, track.m_title});
        album.currentTrack = disc.m_matchedTrack;
        albums.append(album);
    }
    if (albums.isEmpty())
        albums.append(CInfoAlbum{result.albumTitle, {}, result.trackNumber});
    return albums;
}

} // namespace

QString CMainDlg::DefaultPictureFile()
{
    return DefaultSkinFile(kDefaultPicture);
}

QString CMainDlg::BusyPictureFile()
{
    return DefaultSkinFile(kBusyPicture);
}

void CMainDlg::SetInfoField(int kind, const QString& text)
{
    if (kind == CNowPlaying::kFieldInfo && !text.isEmpty())
        m_nowPlaying.m_frameStatusText = text;
    if (kind == CNowPlaying::kFieldStation && !text.isEmpty())
        m_nowPlaying.m_frameTitle = text;
    m_nowPlaying.SetField(kind, text);
    if (m_infoPanel)
        m_infoPanel->SetInfoField(kind, text);
}

void CMainDlg::ClearNowPlaying(bool clearPicture)
{
    for (const int kind : {3, 4, 5, 6, 7, 2, 9, 10, 11, 1, 8})
        SetInfoField(kind, QString());
    m_playedText.clear();
    m_recordedText.clear();
    if (clearPicture)
        m_nowPlaying.m_pictureFile.clear();
    m_nowPlaying.m_levelMetersShown = false;
    m_nowPlaying.m_positionSliderShown = false;
    m_nowPlaying.m_skipShown = false;
    m_nowPlaying.m_pauseShown = false;
    m_nowPlaying.m_lyricsShown = false;
    m_nowPlaying.m_nowPlayingText.clear();
    m_nowPlaying.m_displayName.clear();
    if (CKvStreamerApp* app = GetKvStreamerApp())
        app->ShowScheduleCountdown(0);
    ShowPanelControls();
}

void CMainDlg::ShowStatusBarIcons()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if (!app || app->GetMainDlg() != this)
        return;
    const bool station = m_currentStream && !m_currentStream->HasNoStation();
    app->ShowStreamTypeIcon(station ? m_currentStream->GetStation().m_compressorLevel & 0xFFFF : 0);
    app->UpdateScrobblePane();
}

QString CMainDlg::CurrentDisplayName() const
{
    if (!m_currentStream || m_currentStream->HasNoStation())
        return QString();
    return CNowPlaying::DisplayName(m_currentStream->GetStation().GetName(), m_currentStream->GetHeaderInfo().Name,
                                    Settings().IsShowTagStationName());
}

int CMainDlg::RefreshNowPlaying(bool stopLyricsScroll)
{
    (void)stopLyricsScroll; // the lyrics scroll comes with the information page
    try {
        m_nowPlaying.m_displayName = CurrentDisplayName();
        m_nowPlaying.m_lyricsShown = m_currentStream != nullptr;
        m_recordLimitText.clear();
        CStream* stream = m_currentStream;
        if (auto* local = dynamic_cast<CLocalStream*>(stream)) {
            FillLocalFileFields(*local);
            RefreshStreamRows(stream);
            const QString title = stream->GetMetaInfo().Title;
            m_nowPlaying.m_nowPlayingText =
                title.isEmpty() ? StreamText(QStringLiteral("L_STATUS_NO_TRACK_INFO")) : title;
            SetInfoField(CNowPlaying::kFieldStatusLine, stream->GetStatusLine());
        } else if (!stream || stream->HasNoStation()) {
            ClearNowPlaying(true);
            SetInfoField(CNowPlaying::kFieldStatusLine, QString());
        } else {
            FillInternetStreamFields(*stream);
            RefreshStreamRows(stream);
            const QString title = stream->GetMetaInfo().Title;
            m_nowPlaying.m_nowPlayingText =
                title.isEmpty() ? StreamText(QStringLiteral("L_STATUS_NO_TRACK_INFO")) : title;
            SetInfoField(CNowPlaying::kFieldInfo, stream->GetStatusText());
            OnAlbumCoverReady(stream, 0);
            SetInfoField(CNowPlaying::kFieldStatusLine, stream->GetStatusLine());
            const QString logo = LogoFileOf(stream->GetStation());
            if (!logo.isEmpty())
                m_nowPlaying.m_pictureFile = logo;
        }
        CKvStreamerApp* app = GetKvStreamerApp();
        if (app)
            app->UpdateDocumentTitle();
        UpdatePluginTitle();
        RefreshRecordState();
        ShowStatusBarIcons();
        if (app && app->GetMainDlg() == this)
            app->ShowPluginStatus();
        ShowRemainingDuration();
        UpdateTrayToolTip(m_currentStream);
        ShowPanelControls();
        ShowTrayTrack();
        UpdateMeterTimer();
        ShowNowPlayingInInfoPanel();
        return 1;
    } catch (...) {
        StreamLog(QStringLiteral("Fatal Error: CMainDlg::RefreshNowPlaying"));
        return 0;
    }
}

void CMainDlg::FillInternetStreamFields(CStream& stream)
{
    CStation& station = stream.GetStation();
    const HeaderInfo header = stream.GetHeaderInfo();
    const MetaInfo meta = stream.GetMetaInfo();
    const QString& name = m_nowPlaying.m_displayName;

    m_nowPlaying.m_positionSliderShown = false;
    m_nowPlaying.m_levelMetersShown = true;
    // Skip, skip-to and pause belong to the Last.fm and local-file kinds.
    m_nowPlaying.m_skipShown = IsLastFmStream(&stream);
    m_nowPlaying.m_pauseShown = IsLastFmStream(&stream);

    // The headers do not carry a description: a station without a name shows an empty artist field.
    SetInfoField(CNowPlaying::kFieldArtist, meta.Title);
    SetInfoField(CNowPlaying::kFieldStation, name);
    SetInfoField(CNowPlaying::kFieldGenre, station.m_genre.isEmpty() ? header.Genre : station.m_genre);
    const QString link = !meta.Url.isEmpty() ? meta.Url : header.Url;
    SetInfoField(CNowPlaying::kFieldFirstLink, !link.isEmpty() ? link : station.GetFirstURL());
    SetInfoField(CNowPlaying::kFieldSecondLink, !link.isEmpty() ? link : station.m_webSite);

    // A station that is not in the database takes what its server says it is.
    if (station.IsNew()) {
        if (!header.Name.isEmpty())
            station.m_name = header.Name;
        bool ok = false;
        const int bitrate = header.Bitrate.toInt(&ok);
        if (ok && bitrate > 0)
            station.m_bitrate = bitrate;
    }

    SetInfoField(CNowPlaying::kFieldBitrate, CNowPlaying::BitrateLine(header.Bitrate, station.m_bitrate));
    audio::ChannelInfo info;
    const unsigned rate = stream.GetChannelInfo(&info) ? unsigned(info.origfreq ? info.origfreq : info.freq) : 0u;
    SetInfoField(CNowPlaying::kFieldSampleRate, CNowPlaying::SampleRateText(rate));
    SetInfoField(CNowPlaying::kFieldChannels, stream.GetChannelModeText());
    SetInfoField(CNowPlaying::kFieldType, stream.GetChannelTypeText(false));
}

void CMainDlg::FillLocalFileFields(CLocalStream& stream)
{
    const CSong& song = stream.GetCurrentSong();
    m_nowPlaying.m_levelMetersShown = true;
    m_nowPlaying.m_positionSliderShown = true;
    // A file skips to the next entry of its playlist and pauses; it is never recorded.
    m_nowPlaying.m_skipShown = true;
    m_nowPlaying.m_pauseShown = true;
    m_nowPlaying.m_recordingShown = false;
    SetInfoField(CNowPlaying::kFieldStation, song.GetFileName());
    audio::ChannelInfo info;
    const unsigned rate = stream.GetChannelInfo(&info) ? unsigned(info.origfreq ? info.origfreq : info.freq) : 0u;
    SetInfoField(CNowPlaying::kFieldSampleRate, CNowPlaying::SampleRateText(rate));
    SetInfoField(CNowPlaying::kFieldChannels, stream.GetChannelModeText());
    SetInfoField(CNowPlaying::kFieldType, stream.GetChannelTypeText(false));
    SetInfoField(CNowPlaying::kFieldFirstLink, QString());
    SetInfoField(CNowPlaying::kFieldGenre, QString());
    SetInfoField(CNowPlaying::kFieldInfo, QString());
    SetInfoField(CNowPlaying::kFieldBitrate, FormatSongBitrate(song));
    SetInfoField(CNowPlaying::kFieldArtist, song.GetArtist() + QStringLiteral(" - ") + song.GetTitle());
    SetInfoField(CNowPlaying::kFieldStatusLine, song.GetAlbum());
    // The song's own picture, read from its tags (or its cover location), else the default picture.
    win::SendMessage(GetSafeHwnd(), PanelMsg::UM_SONG_COVER, 0, 1, CSong(song));
}

void CMainDlg::RefreshStreamRows(CStream* stream)
{
    if (stream && stream == m_currentStream)
        SetInfoField(CNowPlaying::kFieldInfo, stream->GetStatusText());
}

std::vector<CHtmlCurrentlyPlayingCtrl*> CMainDlg::NowPlayingPages() const
{
    std::vector<CHtmlCurrentlyPlayingCtrl*> pages;
    if (m_nowPlayingPanel)
        pages.push_back(m_nowPlayingPanel);
    if (TRAY_MESSAGE::CTrayMessageWnd* popup = TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupCoverArt))
        if (auto* window = popup->findChild<CTrayCurrentlyPlayingWnd*>(); window && window->GetHtml())
            pages.push_back(window->GetHtml());
    return pages;
}

void CMainDlg::OnAlbumCoverReady(CStream* stream, win::LPARAM flag)
{
    if (!IsStreamOpen(stream) || stream->HasNoStation())
        return;
    IAlbumCoverWorker* worker = stream->GetAlbumCoverWorker();
    if (!worker)
        return;
    const std::optional<CAlbumCoverResult> result = worker->GetChosenResult();
    CStation& station = stream->GetStation();
    // The now-playing page shows every stream's picture: a cover that arrived, or the stream's own again.
    if (!worker->IsBusy())
        for (CHtmlCurrentlyPlayingCtrl* page : NowPlayingPages())
            page->UpdateStreamPicture(stream, result ? result->imageFile : QString());
    if (stream != m_currentStream) {
        // A stream in the background only keeps its cover for when it becomes current.
        if (result && !result->imageFile.isEmpty())
            station.m_logoPath = result->imageFile;
        return;
    }
    if (worker->IsBusy()) {
        m_nowPlaying.m_pictureFile = BusyPictureFile();
        ShowNowPlayingInInfoPanel();
        return;
    }
    if (!result && flag == 0) {
        // A search that ended without a cover: the busy picture (a moving one, which the panel and its page would
        // draw on and on) gives way to the station's own.
        const QString busy = BusyPictureFile();
        if (m_logoFile == busy || m_nowPlaying.m_pictureFile == busy) {
            const QString logo = LogoFileOf(station);
            SetLogo(stream, logo.isEmpty() || logo == busy ? DefaultPictureFile() : logo);
            ShowNowPlayingInInfoPanel();
        }
        return;
    }
    SetInfoField(CNowPlaying::kFieldStatusLine, stream->GetStatusLine());
    if (m_infoPanel) {
        CInfoTracks tracks;
        tracks.artist = stream->GetCurrentSong().GetArtist();
        if (result && !result->albumTitle.isEmpty())
            tracks.albums = InfoAlbumsOf(*result);
        tracks.lyricsHtml = worker->GetLyrics().toHtmlEscaped().replace(u'\n', QStringLiteral("<br/>"));
        m_infoPanel->ShowTracksAndLyrics(tracks);
    }
    if (result && !result->imageFile.isEmpty()) {
        station.m_logoPath = result->imageFile;
        m_nowPlaying.m_pictureFile = result->imageFile;
        ShowNowPlayingInInfoPanel();
        if (!station.IsNew())
            CDBStations().SetStationLogo(station);
        return;
    }
    m_nowPlaying.m_pictureFile = DefaultPictureFile();
    ShowNowPlayingInInfoPanel();
    if (worker->GetStatus() == IAlbumCoverWorker::kFailed)
        SetMainStatusText(worker->GetErrorText(), 1);
}

void CMainDlg::SetNowPlayingPanel(CHtmlCurrentlyPlayingCtrl* panel)
{
    m_nowPlayingPanel = panel;
    if (panel)
        panel->SetMainPanel(this);
}

// ---- Songs. ----

CNowPlaying::CSongRow* CMainDlg::LastSongRowOf(const CStream* stream)
{
    if (!stream)
        return nullptr;
    return m_nowPlaying.LastSongOf(stream->GetStreamId());
}

void CMainDlg::SetSongState(const CStream* stream, int state)
{
    CNowPlaying::CSongRow* row = LastSongRowOf(stream);
    if (!row)
        return;
    row->song.SetState(state);
    // An ended song leaves the song list (to the song history); a later state of it finds no row there.
    if (m_songList)
        m_songList->UpdateStateById(row->song.GetSongID(), state);
}

void CMainDlg::AddSongRow(CStream* stream, const CSong& song)
{
    CNowPlaying::CSongRow row;
    row.streamId = stream->GetStreamId();
    row.song = song;
    m_nowPlaying.m_songs.push_back(std::move(row));
    if (m_songList)
        m_songList->AddSong(stream, song);
}

void CMainDlg::OnSongFinished(CStream* stream, bool flag)
{
    if (IsStreamOpen(stream))
        SetSongState(stream, flag ? media::kSongSkipped : media::kSongFinishedToo);
}

void CMainDlg::OnNewSong(CStream* stream, bool refresh)
{
    if (!IsStreamOpen(stream))
        return;
    // Nothing here waits for the pages, but a recording started or a stream switched to may show a box, whose loop
    // lets in a message that closes this stream: after each of those the stream must still be the one open.
    const std::uint32_t streamId = stream->GetStreamId();
    const auto stillOpen = [this, stream, streamId] {
        return IsStreamOpen(stream) && stream->GetStreamId() == streamId;
    };
    if (!stream->IsRecording() && stream->CurrentSongMatchesRecordWish())
        stream->QuickRecord(false);
    if (!stillOpen())
        return;
    if (stream->MatchesActivateWish())
        SwitchToStream(stream, false);
    if (!stillOpen())
        return;

    const CSong& current = stream->GetCurrentSong();
    CSong song;
    song.SetArtist(current.GetArtist());
    song.SetTitle(current.GetTitle());
    // The list names the station the person chose (the catalogue's name), not the name its stream gives itself;
    // the song keeps its ID, made from the stream's name.
    const QString stationName = stream->HasNoStation() ? QString() : stream->GetStation().GetName();
    song.SetStationName(stationName.isEmpty() ? current.GetStationName() : stationName);
    song.SetDuration(stream->GetSongSeconds());
    song.SetSongID(current.GetSongID());
    if (stream->IsRecording()) {
        song.SetState(media::kSongRecording);
        song.SetRecordingFormat(stream->GetRecordingFormatCode());
    } else if (stream->IsActiveInt()) {
        song.SetState(media::kSongPlaying);
    }
    AddSongRow(stream, song);
    m_lastSongStream = stream;

    RefreshStreamRows(stream);
    for (CHtmlCurrentlyPlayingCtrl* page : NowPlayingPages())
        page->UpdateStreamTitle(stream);
    ShowSongNotification(stream);
    if (!stillOpen())
        return;
    if (m_currentStream && m_currentStream->GetHandle() == stream->GetHandle()) {
        if (refresh)
            RefreshNowPlaying(false);
        SetStationMetadataFlag(stream, 1);
    }
}

void CMainDlg::ShowSongNotification(CStream* stream)
{
    if (m_quiet || !IsStreamOpen(stream) || stream->HasNoStation())
        return;
    const CStation& station = stream->GetStation();
    CSongNotification note;
    note.heading = station.GetName();
    if (stream == m_currentStream) {
        note.heading += StreamText(QStringLiteral("L_START_BRACKET")) + StreamText(QStringLiteral("L_ACTIVE")) +
            StreamText(QStringLiteral("L_END_BRACKET"));
        note.forced = true;
    }
    // The station's logo, else the default picture: the notification always has its picture (and its menu).
    CStation shown(station);
    note.picture = shown.GetLogoFile(false, GetSkinFolder(QString::fromUtf16(kDefaultSkinName)));
    note.streamId = stream->GetStreamId();
    // The song as the program read it from the title ("Artist - Title", or the part there is): a title the station
    // sends with an empty artist (" - Song") would show with a dash in front.
    const QString song = stream->GetCurrentSong().GetSongName();
    const QString title = stream->GetMetaInfo().Title;
    note.body = !song.isEmpty() ? song : title.isEmpty() ? station.GetName() : title;
    if (m_songNotifier)
        m_songNotifier(note);
}
