#include "mainwindow/stations/listed_station.h"

#include <string_view>

#include "stations/station.h"
#include "stations/tv_station.h"

namespace {

// What the type icon asks of a station's addresses, found in one pass: CStation::IsASX, IsMMS or IsWMV (an
// .asx, mms: or .wmv address), and whether CStation::IsRealMedia can be true (an "rtsp" or ".r" in an address).
// An address with other than ASCII letters is left to CStation's own tests, whose case rules are Unicode's.
struct CAddressHints
{
    bool windowsMedia = false;
    bool mayBeReal = false;
};

bool AsciiOnly(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

// Whether `text` holds `lower` (lower-case ASCII) at `at`, ASCII letters compared without case.
bool HoldsAt(const QString& text, qsizetype at, std::string_view lower)
{
    if (at + qsizetype(lower.size()) > text.size())
        return false;
    for (size_t i = 0; i < lower.size(); ++i) {
        char16_t c = text[at + qsizetype(i)].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != char16_t(lower[i]))
            return false;
    }
    return true;
}

CAddressHints AddressHints(const CStation& station)
{
    CAddressHints hints;
    if (!AsciiOnly(station.m_url) || !AsciiOnly(station.m_altURL)) {
        hints.windowsMedia = station.IsASX() || station.IsMMS() || station.IsWMV();
        hints.mayBeReal = true;
        return hints;
    }
    for (const QString* url : {&station.m_url, &station.m_altURL}) {
        for (qsizetype at = 0; at < url->size(); ++at) {
            const char16_t c = (*url)[at].unicode();
            if (c == u'.') {
                if (url == &station.m_url && (HoldsAt(*url, at, ".asx") || HoldsAt(*url, at, ".wmv")))
                    hints.windowsMedia = true;
                if (HoldsAt(*url, at, ".r"))
                    hints.mayBeReal = true;
            } else if (c == u'm' || c == u'M') {
                if (url == &station.m_url && HoldsAt(*url, at, "mms:"))
                    hints.windowsMedia = true;
            } else if ((c == u'r' || c == u'R') && HoldsAt(*url, at, "rtsp")) {
                hints.mayBeReal = true;
            }
        }
    }
    return hints;
}

} // namespace

bool CListedStation::IsPlaying() const
{
    return (statusFlags & CStation::kStatusPlaying) != 0;
}

// As the shown-columns read leaves a station: its log-in's user taken from the comment, the rest at defaults.
std::unique_ptr<CStation> CListedStation::MakeStation() const
{
    auto station = std::make_unique<CStation>();
    station->m_olderForm = Has(kOlderForm);
    station->m_id = id;
    station->m_url = url;
    station->m_genre = genre;
    station->m_name = name;
    station->m_country = country;
    station->m_network = network;
    station->m_comment = comment;
    station->m_dspPlugin = dspPlugin;
    station->m_dateAdded = dateAdded;
    station->m_dateLastPlayed = dateLastPlayed;
    station->m_rating = rating;
    station->m_streamType = streamType;
    station->m_bitrate = bitrate;
    station->m_state = state;
    station->m_played = played;
    station->m_scrobble = scrobble;
    station->ParseComment();
    station->m_statusFlags = statusFlags;
    station->m_countryRecord = countryRecord;
    station->m_shownColumnsOnly = true;
    return station;
}

CListedStation CListedStationMaker::Make(const CStation& station)
{
    CListedStation listed;
    listed.id = station.m_id;
    listed.url = station.m_url;
    listed.genre = station.m_genre;
    listed.name = station.m_name;
    listed.country = station.m_country;
    listed.network = station.m_network;
    listed.comment = station.m_comment;
    listed.dspPlugin = station.m_dspPlugin;
    listed.dateAdded = station.m_dateAdded;
    listed.dateLastPlayed = station.m_dateLastPlayed;
    listed.rating = station.m_rating;
    listed.streamType = station.m_streamType;
    listed.bitrate = station.m_bitrate;
    listed.state = station.m_state;
    listed.played = station.m_played;
    listed.scrobble = station.m_scrobble;
    listed.statusFlags = station.m_statusFlags;
    listed.countryRecord = station.m_countryRecord;
    listed.shownRating = station.GetRating();
    listed.shownType = station.GetStreamType();

    quint16 bits = 0;
    if (!station.HasNoLogin())
        bits |= CListedStation::kHasLogin;
    if (station.IsUnsaved())
        bits |= CListedStation::kUnsaved;
    if (station.GetUserID() == QLatin1String("1"))
        bits |= CListedStation::kFromDirectory;
    if (station.IsTVStation()) {
        bits |= CListedStation::kTV;
        const auto* tv = dynamic_cast<const CTVStation*>(&station);
        if (tv && tv->m_externalWebsite)
            bits |= CListedStation::kTVExternal;
    }
    if (station.IsDeviceStation())
        bits |= CListedStation::kDevice;
    if (station.m_id.isEmpty() && station.m_url.isEmpty())
        bits |= CListedStation::kLocal;
    if (station.m_olderForm)
        bits |= CListedStation::kOlderForm;
    // The address is looked at once here, not on every refill of the row's type icon, and only where the stream
    // type leaves the icon open.
    const int type = listed.shownType;
    if (type != CStation::TypeWMA && type != CStation::TypeMP3 && type != CStation::TypeAAC) {
        const CAddressHints hints = AddressHints(station);
        if (hints.windowsMedia)
            bits |= CListedStation::kWindowsMediaAddress;
        else if (type != CStation::TypeOGG && hints.mayBeReal && station.IsRealMedia())
            bits |= CListedStation::kRealMedia;
    }
    listed.bits = bits;

    listed.countryText = CountryText(station.m_country);
    const auto typeText = m_types.constFind(listed.shownType);
    listed.typeText = typeText != m_types.constEnd() ? typeText.value()
                                                      : *m_types.insert(listed.shownType, station.GetStreamTypeName());
    listed.bitrateText = NumberText(station.m_bitrate);
    listed.playedText = NumberText(station.m_played);
    if (listed.shownRating > 0)
        listed.ratingText = station.GetFieldText(CStation::ColRating);
    listed.commentText = station.GetFieldText(CStation::ColComment);
    listed.encoder = station.GetEncoder();
    return listed;
}

// As the station's column texts write a number: unsigned.
const QString& CListedStationMaker::NumberText(int value)
{
    const auto known = m_numbers.constFind(value);
    if (known != m_numbers.constEnd())
        return known.value();
    return *m_numbers.insert(value, QString::number(quint32(value)));
}

const QString& CListedStationMaker::CountryText(const QString& country)
{
    const auto known = m_countries.constFind(country);
    if (known != m_countries.constEnd())
        return known.value();
    CStation probe;
    probe.m_country = country;
    return *m_countries.insert(country, probe.GetFieldText(CStation::ColCountry));
}
