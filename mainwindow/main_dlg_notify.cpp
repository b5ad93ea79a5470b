// What the main panel does with its streams' notifications: play results and stream types stored in the
// station, the played and recorded labels, status lines, and the open streams kept for the next run.
#include <QtCore/QLocale>
#include <QtCore/QUrl>

#include "audio/local_stream.h"
#include "audio/stream.h"
#include "audio/stream_constants.h"
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/text/printf_text.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "media/media_constants.h"
#include "platform/audio/audio_engine.h"
#include "stations/db_stations.h"
#include "stations/station.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"

using streams::StreamText;

namespace {

// The last play result of a station that could not be reached.
constexpr quint32 kPlayOffline = 1;
// Actions of the usage reports to the online directory.
constexpr int kReportOffline = 8;
constexpr int kReportStreamType = 48;
constexpr int kReportMetadata = 64;

// "mm:ss", or "hh:mm:ss" from an hour on.
QString FormatSeconds(long seconds)
{
    const long h = seconds / 3600;
    const long m = seconds / 60 % 60;
    const long s = seconds % 60;
    if (seconds >= 3600)
        return QString::asprintf("%02ld:%02ld:%02ld", h, m, s);
    return QString::asprintf("%02ld:%02ld", m, s);
}

// Only a web address taken from a stream's headers is kept as a station's web site: the site is opened later.
bool IsWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

int StreamTypeOfChannel(audio::DWORD ctype)
{
    switch (ctype) {
    case 0x10002: return CStation::TypeOGG;
    case 0x10005: return CStation::TypeMP3;
    case 0x10010: return CStation::TypeOther;
    case 0x10300:
    case 0x10301: return CStation::TypeWMA;
    case 0x10B00:
    case 0x10B01: return CStation::TypeAAC;
    default: return 0;
    }
}

} // namespace

QString CMainDlg::FormatPlayedLabel(long played, long duration)
{
    if (duration <= 0)
        return FormatSeconds(played);
    return FormatSeconds(played) + u'/' + FormatSeconds(duration);
}

QString CMainDlg::FormatRecordedLabel(long seconds, std::uint64_t bytes, const QString& limitText)
{
    const QString time = FormatSeconds(seconds);
    // "47.9 KB": short enough for the row under the song list.
    const QString size = QLocale::system().formattedDataSize(qint64(bytes), 1, QLocale::DataSizeTraditionalFormat);
    if (!limitText.isEmpty())
        return time + QStringLiteral(" (") + size + QStringLiteral(") ") + limitText;
    if (bytes > 0)
        return time + QStringLiteral(" (") + size + u')';
    return time;
}

void CMainDlg::OnStreamCounters(CStream* stream)
{
    if (stream != m_currentStream || m_starting)
        return;
    if (stream->IsPlayingNow())
        m_playedText = FormatPlayedLabel(stream->GetPlayedSeconds(), stream->GetCurrentSong().GetDuration());
    const int limit = stream->GetStation().m_recLimit;
    if (limit > 0 && m_recordLimitText.isEmpty())
        m_recordLimitText =
            FormatPrintfText(StreamText(QStringLiteral("L_STATUS_REC_LIMIT")), {QString::number(limit)});
    m_recordedText = FormatRecordedLabel(stream->GetRecordedSeconds(), stream->GetRecordedBytes(),
                                         limit > 0 ? m_recordLimitText : QString());
    ShowPanelControls();
}

void CMainDlg::OnStatusText(CStream* stream, const QString& text)
{
    if (stream != m_currentStream || text.isNull())
        return;
    // The stream keeps the text as its status line already: it set it before posting. Setting it here again
    // would post it again, and the two would hand it round for as long as the stream plays.
    SetInfoField(CNowPlaying::kFieldStatusLine, text);
}

void CMainDlg::OnPlayResult(const CStation& played, int result)
{
    if (CStream* stream = FindStreamByStation(&played))
        SetStationPlayResult(stream->GetStation(), result);
}

void CMainDlg::SetStationPlayResult(CStation& station, int result)
{
    const quint32 old = quint32(station.m_state);
    const quint32 oldResult = old & 0xFFFFu;
    // Low half: the last play result; the high half (the station sends titles) stays.
    station.m_state = int((old & 0xFFFF0000u) | (quint32(result) & 0xFFFFu));
    const bool stored = !station.IsNew();
    if (oldResult == kPlayOffline && result == 0) {
        if (stored)
            CDBStations().SetStationState(station);
    } else if (result == kPlayOffline) {
        if (Settings().IsSendUsageData() && m_directoryReporter) {
            ShowStatusText(StreamText(QStringLiteral("L_MESS_UPDATE_OFFLINE_COUNT")));
            m_directoryReporter(station, kReportOffline);
        }
        if (oldResult != kPlayOffline && stored)
            CDBStations().SetStationState(station);
    }
}

void CMainDlg::SetStationMetadataFlag(CStream* stream, int value)
{
    if (!IsStreamOpen(stream) || stream->HasNoStation())
        return;
    CStation& station = stream->GetStation();
    const quint32 old = quint32(station.m_state);
    station.m_state = int((old & 0xFFFFu) | (quint32(value) << 16));
    if (quint32(station.m_state) != old && !station.IsNew())
        CDBStations().SetStationState(station);
    if (!stream->IsMetadataReported() && Settings().IsSendUsageData() && m_directoryReporter) {
        ShowStatusText(StreamText(QStringLiteral("L_MESS_UPDATE_METADATA")));
        ReportToDirectory(stream, kReportMetadata);
        stream->SetMetadataReported(true);
    }
}

void CMainDlg::ReportToDirectory(CStream* stream, int action)
{
    if (m_directoryReporter && !stream->HasNoStation())
        m_directoryReporter(stream->GetStation(), action);
}

void CMainDlg::OnStreamType(CStream* stream)
{
    if (!stream->IsActiveInt())
        return;
    CStation& station = stream->GetStation();
    audio::ChannelInfo info;
    if (stream->GetChannelInfo(&info)) {
        if (const int type = StreamTypeOfChannel(info.ctype))
            station.SetStreamType(type);
        station.m_channelFlags = info.flags;
    }
    // The stream's server fills in what the station lacks; its texts are data, stored bound, never as SQL.
    const HeaderInfo header = stream->GetHeaderInfo();
    if (station.m_genre.isEmpty())
        station.m_genre = header.Genre;
    bool ok = false;
    const int bitrate = header.Bitrate.toInt(&ok);
    if (ok && bitrate > 0 && bitrate != station.m_bitrate)
        station.m_bitrate = bitrate;
    if (station.m_webSite.isEmpty() && IsWebAddress(header.Url))
        station.m_webSite = header.Url;
    station.SetDateLastPlayedNow();
    if (!station.IsNew()) {
        CDBStations db;
        db.SetLastPlayed(station);
        // A station the user made himself keeps what he typed; the others take what the server says.
        if (station.GetUserID().isEmpty()) {
            db.UpdateStation(station);
            db.SetPlayed(station);
        }
    }
    if (Settings().IsSendUsageData() && m_directoryReporter && !stream->IsStreamTypeReported()) {
        ShowStatusText(StreamText(QStringLiteral("L_MESS_UPDATE_STREAM_TYPE")));
        ReportToDirectory(stream, kReportStreamType);
        stream->SetStreamTypeReported(true);
    }
}

void CMainDlg::OnStreamStalled(CStream* stream, win::LPARAM resumed)
{
    if (stream->IsTimedOut())
        return;
    RefreshStreamRows(stream);
    int state = media::kSongStalled;
    if (resumed != 0)
        state = stream->IsRecording() ? media::kSongRecording : media::kSongPlaying;
    SetSongState(stream, state);
}

CStream* CMainDlg::FindStreamForStation(const CStation& station, bool localFallback) const
{
    CStream* stream = nullptr;
    if (!station.IsNew() || !station.GetFirstURL().isEmpty())
        stream = FindStreamByStation(&station);
    // The local-file row of the lists stands for no station: it means the local-file stream.
    if (!stream && localFallback)
        stream = FindLocalStream();
    return stream;
}

void CMainDlg::OnSelectStation(const CStation& station)
{
    if (!m_streams.empty()) {
        CStream* stream = FindStreamForStation(station, true);
        if (stream && stream != m_currentStream) {
            DeactivateCurrentStream(false);
            MakeCurrent(stream, true);
        }
        return;
    }
    // Nothing plays: the picture shows the station's logo.
    // A logo the person removed shows the default picture; no logo at all shows none.
    CStation shown(station);
    m_nowPlaying.m_pictureFile = station.m_logo == u"deleted"
        ? shown.GetLogoFile(false, GetSkinFolder(QString::fromUtf16(kDefaultSkinName)))
        : station.FindLogoFile();
}

void CMainDlg::OnStopStation(const CStation& station)
{
    if (CStream* stream = FindStreamForStation(station, true))
        CloseStream(stream, true);
}

void CMainDlg::OnStationChanged(const CStation& station)
{
    // An edited tag format splits the playing stream's next titles; a station that does not play takes it at its
    // next start.
    if (CStream* stream = FindStreamForStation(station, false))
        stream->GetStation().m_tagFormat = station.m_tagFormat;
}

void CMainDlg::OnStationLogoChanged(const CStation& station, bool show)
{
    const bool current =
        m_currentStream && !m_currentStream->HasNoStation() && m_currentStream->GetStation().IsSameStation(station);
    if ((show || station.m_logoChanged) && (!m_currentStream || current))
        m_nowPlaying.m_pictureFile = station.m_logoPath;
    CStream* stream = FindStreamForStation(station, false);
    if (!stream)
        return;
    const int level = station.m_compressorLevel & 0xFFFF;
    const bool levelChanged = level != (stream->GetStation().m_compressorLevel & 0xFFFF);
    stream->SetStation(station);
    if (levelChanged)
        ApplyCompressor(stream, level);
}

void CMainDlg::OnRefreshCurrent(const CStation& station)
{
    if (!m_currentStream)
        return;
    const QString id = m_currentStream->HasNoStation() ? QString() : m_currentStream->GetStation().GetID();
    if (id.isEmpty() || id == station.GetID()) {
        m_currentStream->SetStation(station);
        if (m_currentStream->IsActiveInt()) {
            m_currentStream->GetStation().m_statusFlags |= CStation::kStatusPlaying;
            OnStreamType(m_currentStream);
        }
    }
    RefreshNowPlaying(false);
}

// ---- Open streams kept for the next run. ----

void CMainDlg::ClearSavedStreams()
{
    CUIProfile::DeleteProfileSection(QString::fromLatin1(PanelMsg::kOpenStreamsSection));
}

void CMainDlg::SaveOpenStreams()
{
    ClearSavedStreams();
    if (m_streams.empty() || !Settings().IsSaveStreams())
        return;
    const int most = std::min<int>(int(m_streams.size()), Settings().GetMaxStreams());
    for (int i = 0; i < most; ++i) {
        CStream* stream = m_streams[size_t(i)].get();
        if (stream->HasNoStation())
            continue;
        const QString id = stream->GetStation().GetID();
        if (id.isEmpty() || id == u"0")
            continue;
        // Named by the position in the open list, so that positions of skipped streams stay empty.
        CUIProfile::WriteProfileString(QString::fromLatin1(PanelMsg::kOpenStreamsSection), QStringLiteral("Stream%1").arg(i + 1),
                                       id);
    }
}

CStream* CMainDlg::FindStreamByText(const QString& text) const
{
    // A local file's station has neither ID nor address: the pages name it by the local-file mark alone.
    if (text == streams::kLocalFileTempId)
        return FindLocalStream();
    for (const auto& stream : m_streams) {
        if (stream->HasNoStation())
            continue;
        const CStation& station = stream->GetStation();
        if (station.GetID() == text || station.GetTempID() == text)
            return stream.get();
    }
    return nullptr;
}

CStream* CMainDlg::FindStreamByURL(const QString& url) const
{
    for (const auto& stream : m_streams) {
        if (!stream->HasNoStation() && stream->GetStation().GetFirstURL() == url)
            return stream.get();
    }
    return nullptr;
}
