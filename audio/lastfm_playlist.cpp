/*
 * Builds the radio service's request addresses and reads its playlist replies. User text passes
 * through FormEncode on its way out; on the way in, ParseXspfPlaylist cuts the reply into tracks,
 * GetElementText picks the elements and UnescapeXmlEntities decodes the descriptive ones. The
 * functions keep no state between calls apart from constant tables and patterns.
 */
#include "audio/lastfm_playlist.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

namespace lastfm {

namespace {

QString WithoutSlash(QString host)
{
    while (host.endsWith(u'/'))
        host.chop(1);
    return host;
}

} // namespace

QString FormEncode(const QString& text)
{
    // Blanks are spared from the encoding and then become "+". A "+" in the text is already "%2B"
    // by then, so the two cannot be confused: "a+b c" gives "a%2Bb+c".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, " ")).replace(u' ', u'+');
}

QString UnescapeXmlEntities(const QString& text)
{
    struct CEntity
    {
        QLatin1String name;
        QChar value;
    };
    static const CEntity kEntities[] = {
        {QLatin1String("&amp;"), u'&'}, {QLatin1String("&quot;"), u'"'}, {QLatin1String("&lt;"), u'<'},
        {QLatin1String("&gt;"), u'>'},  {QLatin1String("&nbsp;"), u' '}, {QLatin1String("&apos;"), u'\''},
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        bool decoded = false;
        if (text[i] == u'&') {
            for (const CEntity& entity : kEntities) {
                // No entity name is the beginning of another, so the order of the table does not
                // affect the result.
                if (QStringView(text).mid(i).startsWith(entity.name)) {
                    out += entity.value;
                    i += entity.name.size();
                    decoded = true;
                    break;
                }
            }
        }
        // Also reached by an "&" that starts no known entity; it is copied alone and the scan goes
        // on with the next character.
        if (!decoded)
            out += text[i++];
    }
    return out;
}

QString GetElementText(const QString& text, const QString& name)
{
    // Matches the bare tag only: an opening tag with attributes is not found. The first match in
    // the text wins.
    const QString open = u'<' + name + u'>';
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return {};
    qsizetype from = start + open.size();
    while (from < text.size() && (text[from] == u' ' || text[from] == u'\t'))
        ++from;
    const qsizetype end = text.indexOf(QStringLiteral("</") + name + u'>', from);
    if (end < 0)
        return {};
    return text.mid(from, end - from);
}

QString MakeTuneUrl(const QString& host, const QString& sessionKey, const QString& stationAddress,
                    const QString& parameter)
{
    // With a parameter, only the parameter is encoded: "AC/DC" is appended as "AC%2FDC", while the
    // slashes of the station address stay.
    const QString station = parameter.isEmpty() ? FormEncode(stationAddress) : stationAddress + FormEncode(parameter);
    return WithoutSlash(host) + QStringLiteral("/radio/adjust.php?session=") + FormEncode(sessionKey) +
        QStringLiteral("&url=") + station;
}

QString MakePlaylistUrl(const QString& host, const QString& sessionKey, std::int64_t secondsSinceEpoch)
{
    return WithoutSlash(host) + QStringLiteral("/radio/xspf.php?sk=") + FormEncode(sessionKey) +
        QStringLiteral("&discovery=0&desktop=1.3.1.1&time=") + QString::number(secondsSinceEpoch);
}

QString MaskRadioUrl(QString url)
{
    // The value ends at the next "&" or white space, so the rest of the request stays readable:
    // "?sk=abc&time=5" becomes "?sk=***&time=5".
    static const QRegularExpression keys(QStringLiteral("([?&](?:session|sk)=)[^&\\s]*"));
    return url.replace(keys, QStringLiteral("\\1***"));
}

std::vector<CSong> ParseXspfPlaylist(const QString& reply, const QString& stationName)
{
    static const QString kOpen = QStringLiteral("<track>");
    static const QString kClose = QStringLiteral("</track>");
    std::vector<CSong> songs;
    qsizetype at = 0;
    for (;;) {
        const qsizetype open = reply.indexOf(kOpen, at);
        if (open < 0)
            break;
        at = open + kOpen.size();
        const qsizetype close = reply.indexOf(kClose, at);
        // Without a closing tag the track runs to the end of the reply, so a reply cut short still
        // gives its last song from the elements that arrived whole. A reply that ends right after
        // the opening tag adds none.
        const QString track = reply.mid(at, close < 0 ? -1 : close - at);
        if (track.isEmpty())
            break;
        CSong song;
        song.SetLocation(GetElementText(track, QStringLiteral("location")));
        song.SetArtist(UnescapeXmlEntities(GetElementText(track, QStringLiteral("creator"))));
        song.SetTitle(UnescapeXmlEntities(GetElementText(track, QStringLiteral("title"))));
        song.SetTrackAuth(UnescapeXmlEntities(GetElementText(track, QStringLiteral("lastfm:trackauth"))));
        song.SetAlbum(UnescapeXmlEntities(GetElementText(track, QStringLiteral("album"))));
        // A missing or unreadable duration converts to 0 and is not set. Fractions of a second are
        // dropped: 215,999 ms gives 215 s.
        const qint64 ms = GetElementText(track, QStringLiteral("duration")).trimmed().toLongLong();
        if (ms > 0)
            song.SetDuration(static_cast<std::int32_t>(ms / 1000));
        song.SetCoverArt(GetElementText(track, QStringLiteral("image")));
        song.SetStationName(stationName);
        // Has to come after SetTrackAuth, since the ID is made from that value.
        song.MakeSongIDFromTrackAuth();
        songs.push_back(std::move(song));
        if (close < 0)
            break;
        at = close + kClose.size();
    }
    return songs;
}

} // namespace lastfm
