// What the main panel does with its streams' notifications: play results and stream types stored in the
// station, the played and recorded labels, status lines, and the open streams kept for the next run.
#include <QtCore/QLocale>
#include <QtCore/QUrl>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/text/printf_text.h"
#include "mainwindow/main_dlg.h"
#include "platform/audio/audio_engine.h"
#include "stations/station.h"
#include "uiframework/ui_profile.h"

using streams::StreamText;

namespace {

constexpr char kOpenStreamsSection[] = "OpenStreams";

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
    const QString size = QLocale::system().formattedDataSize(qint64(bytes));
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
}

void CMainDlg::OnStatusText(CStream* stream, const QString& text)
{
    if (stream != m_currentStream || text.isNull())
        return;
    stream->SetStatusLine(text);
}

void CMainDlg::OnPlayResult(const CStation& played, int result)
{
    CStream* stream = FindStreamByStation(&played);
    if (!stream)
        return;
    CStation& station = stream->GetStation();
    // Low half: the last play result; the high half (the station sends titles) stays.
    station.m_state = int((quint32(station.m_state) & 0xFFFF0000u) | (quint32(result) & 0xFFFFu));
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
}

// ---- Open streams kept for the next run. ----

void CMainDlg::ClearSavedStreams()
{
    CUIProfile::DeleteProfileSection(QString::fromLatin1(kOpenStreamsSection));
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
        CUIProfile::WriteProfileString(QString::fromLatin1(kOpenStreamsSection), QStringLiteral("Stream%1").arg(i + 1),
                                       id);
    }
}

CStream* CMainDlg::FindStreamByText(const QString& text) const
{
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
