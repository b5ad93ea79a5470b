/*
 * Chooses the stream class for a station, then settles the addresses it will try. Device and
 * RealMedia streams are returned before any address work. For the others, a first address that is
 * a playlist may be fetched here, and once more if the result needs it and the station has no
 * login. The caller owns the returned stream; null means there was no station, no address or
 * nothing usable in a playlist.
 */
#include "audio/stream_factory.h"

#include "audio/device_stream.h"
#include "audio/lastfm_stream.h"
#include "audio/live365_stream.h"
#include "audio/playlist_text.h"
#include "audio/real_player_stream.h"
#include "audio/stream.h"
#include "audio/stream_constants.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "stations/station.h"

using namespace streams;

namespace {

// Takes over the stream and destroys it on return, so everything sent through it must come first.
// The pointer in the message therefore only identifies the stream and must not be dereferenced;
// the station travels as a shared copy that outlives the call.
std::unique_ptr<CStream> FailAfterFetch(std::unique_ptr<CStream> stream, win::HWND owner, const CStation& station,
                                        bool showErrors)
{
    const QString text = StreamText(L_MESS_STATION_NOT_AVAILABLE);
    stream->SendInfoText(3, text);
    stream->SendInfoText(2, QString());
    stream->SetErrorText(text);
    stream->ReportError(text, showErrors);
    // The stream is gone by the time this is handled: the receiver finds it closed and reads the station copy.
    if (owner)
        win::PostMessage(owner, StreamMsg::UM_PLAY_RESULT, reinterpret_cast<win::WPARAM>(stream.get()), 1,
                         std::make_shared<const CStation>(station));
    return nullptr;
}

// Live365 stations are named by their web address; "|VIP" ends the address of a VIP station.
const QString kLive365Site = QStringLiteral("live365.com");
const QString kLive365Vip = QStringLiteral("|VIP");

// The VIP mark is searched for in the full address text, in any case, and cut off with all that
// follows it. Without the mark, the first address alone supplies the handle.
std::unique_ptr<CStream> MakeLive365Stream(const CStation& station)
{
    auto stream = std::make_unique<CLive365Stream>();
    QString url = station.GetURL();
    const qsizetype vip = url.indexOf(kLive365Vip, 0, Qt::CaseInsensitive);
    if (vip >= 0) {
        url.truncate(vip);
        stream->SetVip(true);
    } else {
        url = station.GetFirstURL();
    }
    stream->SetHandleFromURL(url);
    return stream;
}

bool NeedsFetch(const QString& url)
{
    return !url.contains(QLatin1String("mms://"), Qt::CaseInsensitive) &&
        (url.contains(QLatin1String(".asp"), Qt::CaseInsensitive) || IsPlaylistFile(url));
}

} // namespace

std::unique_ptr<CStream> MakeStream(win::HWND owner, const CStation* station, bool showErrors)
{
    if (!station)
        return nullptr;
    QString first = station->GetFirstURL();
    std::unique_ptr<CStream> stream;
    // The station's own kind is tested before its address, so a device station stays one whatever
    // its address contains.
    if (station->IsDeviceStation())
        stream = std::make_unique<CDeviceStream>();
    else if (station->IsRealMedia())
        stream = std::make_unique<CRealPlayerStream>();
    else if (first.contains(QLatin1String("lastfm://")))
        stream = std::make_unique<CLastFM>();
    else if (first.contains(kLive365Site, Qt::CaseInsensitive))
        stream = MakeLive365Stream(*station);
    else
        stream = std::make_unique<CStream>();
    stream->SetOwnerWindow(owner);
    stream->SetStation(*station);
    if (station->IsDeviceStation() || station->IsRealMedia())
        return stream;

    const bool hasLogin = !station->HasNoLogin();
    // Holding Ctrl skips the fetch, and the playlist address itself goes to the stream.
    const bool fetch = station->m_resolvePlaylists != 0 && !GetStreamServices().isCtrlHeld();
    const QString direct = station->GetAlternativeURL();
    QStringList urls;
    if (first.isEmpty() && direct.isEmpty()) {
        urls = station->GetURLs();
        if (urls.isEmpty()) {
            stream->ReportError(StreamText(L_MESS_INVALID_STATION), showErrors);
            return nullptr;
        }
    } else {
        if (!first.isEmpty())
            urls << first;
        // An empty direct location is no address: it would be tried on every connect.
        if (!direct.isEmpty())
            urls << direct;
    }
    // Only the first address is tested; a playlist in the direct location is passed on as it is.
    if (!fetch || !IsPlaylistFile(first)) {
        stream->SetURLs(urls);
        return stream;
    }

    CStation& own = stream->GetStation();
    stream->SendInfoText(2, StreamText(L_MESS_DOWNLOADING));
    QString text;
    stream->FetchPlaylistFile(first, urls, hasLogin, text, true);
    if (urls.isEmpty())
        return FailAfterFetch(std::move(stream), owner, *station, showErrors);
    if (!hasLogin) {
        // With first address A and fetched addresses B and C, the stream's own station now holds
        // "A|B|C"; the caller's station is const and keeps its text. The result of a second fetch
        // is not written back here.
        own.SetURL(QStringList(first).join(u'|') + u'|' + urls.join(u'|'));
        first = own.m_dspPluginEnabled != 0 ? urls.back() : urls.front();
    }
    // The test uses the address just picked from the fetched list, not the station's original one.
    if (!hasLogin && NeedsFetch(first)) {
        // A playlist that names a playlist (or a page) is fetched once more; no deeper.
        stream->SendInfoText(2, StreamText(L_MESS_DOWNLOADING));
        stream->FetchPlaylistFile(first, urls, hasLogin, text, true);
        if (urls.isEmpty())
            return FailAfterFetch(std::move(stream), owner, *station, showErrors);
    }
    stream->SetURLs(urls);
    return stream;
}
