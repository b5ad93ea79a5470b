#include "mainwindow/stations/listed_station.h"

#include <utility>

#include "stations/station.h"
#include "stations/tv_station.h"

namespace {

// A station's date as a record keeps it: its wall-clock value in UTC form. A date a list read made is one already.
QDateTime WallClock(const QDateTime& date)
{
    if (!date.isValid() || date.timeSpec() == Qt::UTC)
        return date;
    return QDateTime(date.date(), date.time(), Qt::UTC);
}

// The local date a record's wall-clock value names, as a station holds its dates.
QDateTime LocalDate(const QDateTime& wallClock)
{
    return wallClock.isValid() ? QDateTime(wallClock.date(), wallClock.time()) : QDateTime();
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
    station->m_dateAdded = LocalDate(dateAdded);
    station->m_dateLastPlayed = LocalDate(dateLastPlayed);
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
    CListedStation listed = MakeAllButTheColumnTexts(station);
    listed.countryText = CountryText(station.m_country);
    listed.encoder = station.GetEncoder();
    listed.id = station.m_id;
    listed.url = station.m_url;
    listed.genre = station.m_genre;
    listed.name = station.m_name;
    listed.country = station.m_country;
    listed.network = station.m_network;
    listed.comment = station.m_comment;
    listed.dspPlugin = station.m_dspPlugin;
    return listed;
}

CListedStation CListedStationMaker::Take(CStation& station)
{
    CListedStation listed = MakeAllButTheColumnTexts(station);
    listed.id = std::exchange(station.m_id, QString());
    listed.url = std::exchange(station.m_url, QString());
    listed.genre = std::exchange(station.m_genre, QString());
    listed.name = std::exchange(station.m_name, QString());
    listed.country = std::exchange(station.m_country, QString());
    listed.network = std::exchange(station.m_network, QString());
    listed.comment = std::exchange(station.m_comment, QString());
    listed.dspPlugin = std::exchange(station.m_dspPlugin, QString());
    return listed;
}

void CListedStationMaker::Complete(CListedStation& listed)
{
    listed.countryText = CountryText(listed.country);
    // Only a station read from a catalogue comes here: its encoder, if any, is named in its plug-in column.
    if (!listed.dspPlugin.isEmpty()) {
        CStation named;
        named.m_dspPlugin = listed.dspPlugin;
        listed.encoder = named.GetEncoder();
    }
}

CListedStation CListedStationMaker::MakeAllButTheColumnTexts(const CStation& station)
{
    CListedStation listed;
    listed.dateAdded = WallClock(station.m_dateAdded);
    listed.dateLastPlayed = WallClock(station.m_dateLastPlayed);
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
        if (station.IsASX() || station.IsMMS() || station.IsWMV())
            bits |= CListedStation::kWindowsMediaAddress;
        else if (type != CStation::TypeOGG && station.IsRealMedia())
            bits |= CListedStation::kRealMedia;
    }
    listed.bits = bits;

    const auto typeText = m_types.constFind(listed.shownType);
    listed.typeText = typeText != m_types.constEnd() ? typeText.value()
                                                      : *m_types.insert(listed.shownType, station.GetStreamTypeName());
    listed.bitrateText = NumberText(station.m_bitrate);
    listed.playedText = NumberText(station.m_played);
    if (listed.shownRating > 0)
        listed.ratingText = station.GetFieldText(CStation::ColRating);
    listed.commentText = station.GetFieldText(CStation::ColComment);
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
    // The rows of a read share one text per country: such a text is found again by where its characters lie,
    // without reading them. The entry holds the text, so its place is not taken by another text while it is there.
    // (Only a text whose characters the text owns: characters lent from elsewhere can be changed by their owner.)
    const bool owned = country.data_ptr().isMutable();
    const QChar* const place = country.constData();
    if (owned) {
        const auto byPlace = m_countriesByPlace.constFind(place);
        if (byPlace != m_countriesByPlace.constEnd() && byPlace->country.size() == country.size())
            return byPlace->shown;
    }
    auto known = m_countries.constFind(country);
    if (known == m_countries.constEnd()) {
        CStation probe;
        probe.m_country = country;
        known = m_countries.insert(country, probe.GetFieldText(CStation::ColCountry));
    }
    if (!owned || m_countriesByPlace.size() >= kMostCountryPlaces)
        return known.value();
    return m_countriesByPlace.insert(place, {country, known.value()})->shown;
}
