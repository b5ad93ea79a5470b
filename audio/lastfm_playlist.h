// The radio service's texts: the tuning and playlist requests a Last.fm stream sends, and the XSPF playlist it
// gets back, read by plain string search (the service's replies are not always well-formed XML).
//
// A station parameter typed by a person (artist, tag, user) is form-encoded as UTF-8, so that "&", "#" or "/" in
// it reach the service as part of the name instead of reshaping the query. Nothing here logs or shows anything:
// the requests hold the radio session key.
#pragma once

#include <cstdint>
#include <vector>

#include <QtCore/QString>

#include "media/song.h"

namespace lastfm {

// Station addresses the stream asks a person about before tuning.
inline const QString kArtistStation = QStringLiteral("lastfm://artist/");
inline const QString kSimilarArtistsStation = QStringLiteral("lastfm://artist/{0}/similarartists");
inline const QString kUserStation = QStringLiteral("lastfm://user/");
inline const QString kGlobalTagStation = QStringLiteral("lastfm://globaltags/");
inline const QString kUserNamePlaceholder = QStringLiteral("USERNAME");

// A track's cover request keeps at most this much of the playlist's cover address and album name.
constexpr qsizetype kMaxCoverUrlChars = 259;
constexpr qsizetype kMaxCoverAlbumChars = 255;

// Form encoding: UTF-8 bytes, "%XX" for all but letters, digits and "-._~", "+" for a blank.
QString FormEncode(const QString& text);

// Decodes "&amp;", "&quot;", "&lt;", "&gt;", "&nbsp;" (a blank) and "&apos;" in one pass from left to right, so
// that an entity's own text is never decoded twice ("&amp;lt;" gives "&lt;"). Anything else stays as it is.
QString UnescapeXmlEntities(const QString& text);

// The text between "<name>" and "</name>" in `text`, blanks and tabs after the opening tag skipped; empty when
// either tag is missing.
QString GetElementText(const QString& text, const QString& name);

// "<host>/radio/adjust.php?session=<key>&url=<station>": the station address followed by the form-encoded
// parameter, or the whole address form-encoded when there is no parameter.
QString MakeTuneUrl(const QString& host, const QString& sessionKey, const QString& stationAddress,
                    const QString& parameter);
// "<host>/radio/xspf.php?sk=<key>&discovery=0&desktop=1.3.1.1&time=<seconds since 1970>".
QString MakePlaylistUrl(const QString& host, const QString& sessionKey, std::int64_t secondsSinceEpoch);
// The request with its session key made "***", for logs.
QString MaskRadioUrl(QString url);

// The tracks of an XSPF reply in order; each song gets its location, artist, title, track authorisation, album,
// duration (seconds, from milliseconds; 0 unless above 0), cover location, the station name and the song ID of
// its track authorisation. A missing element leaves its field empty.
std::vector<CSong> ParseXspfPlaylist(const QString& reply, const QString& stationName);

} // namespace lastfm
