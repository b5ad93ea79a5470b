/*
 * Answers station queries by writing filter values into a record set's row buffer, from which the
 * set makes its query, and cloning the rows read into the caller's list. Many queries only hand
 * QueryDatabases a lambda that fills the buffer; it runs the lambda on a radio set, a TV set or
 * both, and the fill functions then add the bit rate and read. Filters must be in place before the
 * set opens, since fetched rows land in the same buffer. A database error caught here ends as a
 * false answer, reported through the set.
 */
#include "stations/db_stations.h"

#include <random>

#include <QtCore/QLocale>

#include "platform/audio/audio_engine.h"
#include "platform/dao/dao_exception.h"
#include "stations/country_record_set.h"
#include "stations/device_station.h"
#include "stations/fav_folders_record_set.h"
#include "stations/rec_device_info.h"
#include "stations/station_constants.h"
#include "stations/station_count_record_set.h"
#include "stations/station_history_record_set.h"
#include "stations/station_services.h"
#include "stations/stations_record_set.h"
#include "stations/tv_stations_record_set.h"

namespace {

constexpr int kOffline = 1;
// A random favourite is picked only when at least this many exist; the other kinds are content
// with one candidate.
constexpr int kRandomFavoritesNeeded = 3;

// Reads the set's rows into the list, up to `maxCount` (0: all), each as a copy of the row buffer's kind. The
// limit is the query's own, so the engine sorts no more rows than are read.
bool ReadRows(CStationsRecordSet& set, CBaseStations<CStation>& list, int maxCount)
{
    try {
        // Both limits must be in place before Open. A negative maxCount is turned into 0, no
        // limit, just like 0 itself.
        set.SetMaxRows(maxCount > 0 ? maxCount : 0);
        set.m_nRowLimit = maxCount > 0 ? maxCount : 0;
        dao::CDaoSql count;
        // The count statement is taken before Open, while the row buffer still holds the filter
        // values; the first row read overwrites them.
        const bool counting = maxCount > 0 && stations::CFoundCounter::IsActive() && set.CountStatement(count);
        set.Open();
        int read = 0;
        while (!set.IsEOF() && (maxCount <= 0 || read < maxCount)) {
            // The buffer is reused for the next row, so the list needs a copy of its own. Clone
            // keeps the kind, so a TV set's rows arrive as TV stations.
            list.Add(set.GetStation().Clone());
            ++read;
            set.MoveNext();
        }
        set.Close();
        // The extra count runs only when the limit was reached. With a limit of 100 and 40 rows
        // read, nothing was cut off and -1 is passed; with 100 read more may match, so the count
        // is worth its query.
        stations::CFoundCounter::Note(read, counting && read >= maxCount ? set.RunCount(count) : -1);
        return true;
    } catch (const dao::CDaoException& error) {
        // An error in the middle of reading leaves the set open, so it is closed before the
        // report. Rows already added stay in the list.
        if (set.IsOpen())
            set.Close();
        return set.ReportError(error);
    }
}

// ReadRows with the columns a list shows only, where the set's query allows it.
// With a sink, the rows go to it instead of the list (the full read's fallback still fills the list).
bool ReadShownRows(CStationsRecordSet& set, CBaseStations<CStation>& list, int maxCount,
                   const CDBStations::CRowReader& reader)
{
    try {
        set.m_nRowLimit = maxCount > 0 ? maxCount : 0;
        dao::CDaoSql count;
        const bool counting = maxCount > 0 && stations::CFoundCounter::IsActive() && set.CountStatement(count);
        const int read = reader ? set.ReadShownColumns(reader, maxCount) : set.ReadShownColumns(list, maxCount);
        // A negative answer means the short read is not available for this query. ReadRows then
        // does the whole job, its own limits and counter note included, so this path returns
        // without a second note.
        if (read < 0)
            return ReadRows(set, list, maxCount);
        stations::CFoundCounter::Note(read, counting && read >= maxCount ? set.RunCount(count) : -1);
        return true;
    } catch (const dao::CDaoException& error) {
        return set.ReportError(error);
    }
}

// While alive, favourites folder 1 lists every favourite; off again however the query ends.
class CAllFavoritesOn
{
public:
    CAllFavoritesOn() { stations::SetAllFavoritesSwitch(true); }
    // Switches off instead of restoring the former value, so two of these objects must not
    // overlap: the end of the inner one would switch the outer one off too.
    ~CAllFavoritesOn() { stations::SetAllFavoritesSwitch(false); }
    CAllFavoritesOn(const CAllFavoritesOn&) = delete;
    CAllFavoritesOn& operator=(const CAllFavoritesOn&) = delete;
};

// Answers 0 to count - 1, each equally likely, which fits an OFFSET directly. `count` must be at
// least 1, because the distribution needs a lower bound that is not above the upper one.
int RandomIndex(int count)
{
    // One generator for the process, seeded once: a seed taken from the clock repeats within a second, and a
    // modulo of a 15-bit rand() could never reach most rows of a large catalogue.
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

// The system's own formats are tried first, so a text that could be read day-first or month-first
// follows the system's habit, and the US form is the last resort. Within each format a date with a
// time goes before a bare date, which counts from midnight. The caller has to check the result for
// validity.
QDateTime ParseUserDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QLocale locale = QLocale::system();
    for (QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QDateTime date = locale.toDateTime(trimmed, format);
        if (date.isValid())
            return date;
        const QDate day = locale.toDate(trimmed, format);
        if (day.isValid())
            return QDateTime(day, QTime(0, 0));
    }
    return CStation::ParseUSDate(trimmed);
}

// "a|b" as (a, b); a text without "|" is all first part.
std::pair<QString, QString> SplitAtBar(const QString& text)
{
    // Only the first bar splits: "a|b|c" gives "a" and "b|c".
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0)
        return {text, QString()};
    return {text.left(bar), text.mid(bar + 1)};
}

} // namespace

// ---- Common fills ----

bool CDBStations::FillStations(CStationsRecordSet& set, CBaseStations<CStation>& list, int maxCount, int bitrateLimit)
{
    // Empties the list itself, while FillTVStations appends. QueryDatabases therefore has to run
    // the radio fill first, or the TV rows would be lost.
    list.RemoveAll();
    // Written after the caller's filter has run, so it replaces any bit rate the filter put into
    // the buffer.
    set.GetStation().m_bitrate = bitrateLimit;
    set.m_anyOrder = m_anyOrder;
    set.m_wallClockDates = m_wallClockDates;
    // With the online search on, the set downloads its list and neither reader below runs;
    // maxCount plays no part then.
    if (stations::GetStationServices().onlineSearch())
        return set.DownloadStationList(list);
    // The row reader counts only together with the shown-columns switch; without that switch the
    // rows go into the list even if a reader is set.
    return m_shownColumnsOnly ? ReadShownRows(set, list, maxCount, m_rowReader) : ReadRows(set, list, maxCount);
}

bool CDBStations::FillTVStations(CTVStationsRecordSet& set, CBaseStations<CStation>& list, int maxCount,
                                 int bitrateLimit)
{
    set.GetStation().m_bitrate = bitrateLimit;
    return ReadRows(set, list, maxCount);
}

bool CDBStations::FillTVStationsWithFilter(CTVStationsRecordSet& set, CBaseStations<CStation>& list)
{
    // No limit applies and the bit rate is left alone, so the row buffer goes into the query just
    // as the caller's filter left it.
    return ReadRows(set, list, 0);
}

bool CDBStations::FillFavoriteStations(CStationsRecordSet& set, CBaseStations<CStation>& list, int folderID,
                                       int maxCount, int bitrateLimit)
{
    CStation& rowBuffer = set.GetStation();
    // Wipes whatever the buffer held, so folder and bit rate are the only filters of a favourites
    // query; anything else set beforehand is lost. The list is not emptied here, which lets
    // GetFavoriteStations put radio and TV favourites into one list.
    rowBuffer.Reset();
    rowBuffer.m_favorite = folderID;
    rowBuffer.m_bitrate = bitrateLimit;
    return ReadRows(set, list, maxCount);
}

bool CDBStations::QueryDatabases(CBaseStations<CStation>& list, int databases, int maxCount, int bitrateLimit,
                                 const CFilter& filter, const CFilter& tvFilter)
{
    // Emptied whichever databases run, so a TV-only query never leaves an earlier result in the list.
    list.RemoveAll();
    // Stays true when `databases` names neither database: the caller then gets an empty list, not
    // a failure.
    bool result = true;
    if (databases & kRadioDatabase) {
        CStationsRecordSet set;
        filter(set, set.GetStation());
        result = FillStations(set, list, maxCount, bitrateLimit);
    }
    // TV rows follow the radio rows, and the limit holds for each database separately: with a
    // maxCount of 50 and both bits set, up to 100 stations can come back.
    if (databases & kTVDatabase) {
        CTVStationsRecordSet set;
        (tvFilter ? tvFilter : filter)(set, set.GetStation());
        // The bit-rate limit is the radio stations' alone.
        result = FillTVStations(set, list, maxCount, 0);
    }
    return result;
}

// Adds to the list without emptying it, unlike QueryDatabases, so a caller who wants only these
// rows must pass an empty list.
bool CDBStations::QueryTV(CBaseStations<CStation>& list, const CFilter& filter)
{
    CTVStationsRecordSet set;
    filter(set, set.GetStation());
    return FillTVStationsWithFilter(set, list);
}

// ---- Station queries ----

bool CDBStations::GetStationsByName(CBaseStations<CStation>& list, int databases, const QString& name, int maxCount,
                                    int bitrateLimit)
{
    return QueryDatabases(list, databases, maxCount, bitrateLimit,
                          [&](CStationsRecordSet&, CStation& s) { s.m_name = name; });
}

bool CDBStations::ListStationsByID(CBaseStations<CStation>& list, int databases, const QString& id, int maxCount,
                                   int bitrateLimit)
{
    // The TV bit is masked off, so a request for TV alone runs no query and answers true with an
    // empty list.
    return QueryDatabases(list, databases & kRadioDatabase, maxCount, bitrateLimit,
                          [&](CStationsRecordSet&, CStation& s) { s.m_id = id; });
}

bool CDBStations::GetStationsByID(CBaseStations<CStation>& list, const QString& id)
{
    return QueryDatabases(list, kRadioDatabase, 0, 0, [&](CStationsRecordSet&, CStation& s) { s.m_id = id; });
}

bool CDBStations::GetStationsByIDs(CBaseStations<CStation>& list, const QStringList& ids)
{
    // Few enough bound values per statement for any engine limit, few enough statements for a large selection.
    constexpr qsizetype kIDsPerQuery = 300;
    list.RemoveAll();
    bool result = true;
    // 700 IDs make three statements of 300, 300 and 100 values; the last slice simply ends with
    // the list. Rows come in the order of the blocks, not of the IDs. An ID repeated within one
    // block matches its row once, but repeated in a later block it lists the station again.
    for (qsizetype at = 0; at < ids.size(); at += kIDsPerQuery) {
        QString marks;
        QVariantList values;
        for (const QString& id : ids.mid(at, kIDsPerQuery)) {
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            values.append(id);
        }
        CStationsRecordSet set;
        // A complete statement takes the place of the query the set would build, so the row buffer
        // needs no filter. The IDs are bound as values, and only the question marks become part of
        // the text.
        set.m_statement = dao::CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE ID IN (") + marks + u')', values);
        // ReadRows stands on the left of the && so that the remaining blocks are still read after
        // one has failed; the answer is false all the same.
        result = ReadRows(set, list, 0) && result;
    }
    return result;
}

bool CDBStations::ListStationsByName(CBaseStations<CStation>& list, const QString& name)
{
    // Returns before QueryDatabases could empty the list, so rows from an earlier query remain in
    // it.
    if (name.isEmpty())
        return false;
    return QueryDatabases(list, kRadioDatabase, 0, 0, [&](CStationsRecordSet& set, CStation& s) {
        set.m_nExactMatch = 1;
        s.m_name = name;
    });
}

bool CDBStations::GetStationsByWebSite(CBaseStations<CStation>& list, bool exact, int databases, const QString& site,
                                       int maxCount, int bitrateLimit)
{
    return QueryDatabases(list, databases, maxCount, bitrateLimit, [&](CStationsRecordSet& set, CStation& s) {
        set.m_nExactMatch = exact ? 1 : 0;
        s.m_webSite = site;
    });
}

bool CDBStations::GetStationsByURL(CBaseStations<CStation>& list, int databases, const QString& url, int maxCount,
                                   int bitrateLimit)
{
    return QueryDatabases(list, databases, maxCount, bitrateLimit,
                          [&](CStationsRecordSet&, CStation& s) { s.m_url = url; });
}

bool CDBStations::GetStationsByNetwork(CBaseStations<CStation>& list, bool networkOnly, int databases,
                                       const QString& network, int maxCount, int bitrateLimit)
{
    return QueryDatabases(list, databases, maxCount, bitrateLimit, [&](CStationsRecordSet& set, CStation& s) {
        s.m_network = network;
        // With networkOnly the text is a filter on the network alone, matched exactly. Otherwise
        // the same text goes into the name as well, and exact matching is off.
        if (networkOnly) {
            set.m_nExactMatch = 1;
        } else {
            set.m_nExactMatch = 0;
            s.m_name = network;
        }
    });
}

bool CDBStations::GetStationsByRegion(CBaseStations<CStation>& list, int databases, const QString& region, int maxCount,
                                      int bitrateLimit)
{
    return QueryDatabases(list, databases, maxCount, bitrateLimit,
                          [&](CStationsRecordSet&, CStation& s) { s.m_region = region; });
}

bool CDBStations::GetStationsByGenre(CBaseStations<CStation>& list, const QString& genre, int maxCount,
                                     int bitrateLimit)
{
    return QueryDatabases(list, kRadioDatabase, maxCount, bitrateLimit,
                          [&](CStationsRecordSet&, CStation& s) { s.m_genre = genre; });
}

bool CDBStations::GetStationsByCountry(CBaseStations<CStation>& list, bool exact, int databases, const QString& country,
                                       int maxCount, int bitrateLimit)
{
    return QueryDatabases(list, databases, maxCount, bitrateLimit, [&](CStationsRecordSet& set, CStation& s) {
        set.m_nExactMatch = exact ? 1 : 0;
        s.m_country = country;
    });
}

bool CDBStations::GetStationsByCountryState(CBaseStations<CStation>& list, bool exact, int databases,
                                            const QString& state, int maxCount, int bitrateLimit)
{
    return QueryDatabases(list, databases, maxCount, bitrateLimit, [&](CStationsRecordSet& set, CStation& s) {
        set.m_nExactMatch = exact ? 1 : 0;
        s.m_countryState = state;
    });
}

bool CDBStations::GetNationalStations(CBaseStations<CStation>& list, bool exact, int databases, const QString& country,
                                      int maxCount, int bitrateLimit)
{
    return QueryDatabases(
        list, databases, maxCount, bitrateLimit,
        [&](CStationsRecordSet& set, CStation& s) {
            set.m_nExactMatch = exact ? 1 : 0;
            s.m_country = country;
            s.m_countryState = stations::kNationalState;
        },
        // The TV table has no "_National_" state: its country query alone lists the stations without a state.
        [&](CStationsRecordSet& set, CStation& s) {
            set.m_nExactMatch = exact ? 1 : 0;
            s.m_country = country;
        });
}

bool CDBStations::GetStationsByComment(CBaseStations<CStation>& list, int databases, const QString& text, int maxCount,
                                       int bitrateLimit)
{
    return QueryDatabases(list, databases, maxCount, bitrateLimit,
                          [&](CStationsRecordSet&, CStation& s) { s.SetComment(text); });
}

bool CDBStations::GetStationsByPlayed(CBaseStations<CStation>& list, int databases, int played, int maxCount,
                                      int bitrateLimit)
{
    return QueryDatabases(list, databases, maxCount, bitrateLimit,
                          [&](CStationsRecordSet&, CStation& s) { s.m_played = played; });
}

bool CDBStations::GetStationsAddedSince(CBaseStations<CStation>& list, int databases, const QString& dateText,
                                        int maxCount, int bitrateLimit)
{
    const QDateTime since = ParseUserDate(dateText);
    if (!since.isValid()) {
        // QueryDatabases, which normally empties the list, is not reached with an unreadable date,
        // so it is done here. No error is shown; the caller sees only false.
        list.RemoveAll();
        return false;
    }
    return QueryDatabases(list, databases, maxCount, bitrateLimit,
                          [&](CStationsRecordSet&, CStation& s) { s.m_dateAdded = since; });
}

bool CDBStations::GetStationsByBitrate(CBaseStations<CStation>& list, int maxCount, int bitrate)
{
    // The rate is the filter itself: the set turns it into an exact condition with no upper limit.
    return QueryDatabases(list, kRadioDatabase, maxCount, bitrate, [](CStationsRecordSet&, CStation&) {});
}

bool CDBStations::GetPresetStations(CBaseStations<CStation>& list, int maxCount, int bitrateLimit)
{
    return QueryDatabases(list, kRadioDatabase, maxCount, bitrateLimit,
                          [](CStationsRecordSet&, CStation& s) { s.m_preset = 1; });
}

bool CDBStations::GetMostPlayedStations(CBaseStations<CStation>& list, int bitrateLimit)
{
    // The caller has no say in the number of rows: the limit is fixed at ten, and the bit-rate
    // limit still applies.
    return QueryDatabases(list, kRadioDatabase, 10, bitrateLimit,
                          [](CStationsRecordSet& set, CStation&) { set.m_nTop10 = 1; });
}

// Filters on the offline code without disturbing the upper half of the state: a buffer value of
// 0x00020005 would become 0x00020001. Rows are added to the list as it stands, because ReadRows is
// called directly and does not empty it.
bool CDBStations::GetStationsByState(CBaseStations<CStation>& list, int maxCount)
{
    CStationsRecordSet set;
    CStation& s = set.GetStation();
    // The low word is the state code; the high word (title metadata seen) is kept as the row buffer has it.
    s.m_state = int((quint32(s.m_state) & 0xFFFF0000u) | kOffline);
    return ReadRows(set, list, maxCount);
}

// Asks no database: the candidates are the stations whose streams are open right now, as the
// station services list them. Filter, limits and the choice between radio and TV are therefore
// applied here by hand.
bool CDBStations::GetStationsByStatus(CBaseStations<CStation>& list, int databases, quint32 status, int maxCount,
                                      int bitrateLimit)
{
    list.RemoveAll();
    CBaseStations<CStation> open;
    stations::GetStationServices().openStreamStations(open);
    int radio = 0;
    int tv = 0;
    for (const CStation* station : open) {
        // A status of 0 takes every open station. Otherwise one shared bit is enough: status 6
        // accepts flags of 2, 4 or 6, but not 1.
        if (status != 0 && (station->m_statusFlags & status) == 0)
            continue;
        // Each kind has its own counter, so maxCount limits radio and TV separately, as it does in
        // QueryDatabases. The order of the open streams is kept, with both kinds mixed.
        if (station->IsTVStation()) {
            if ((databases & kTVDatabase) && (maxCount <= 0 || tv < maxCount)) {
                list.Add(station->Clone());
                ++tv;
            }
        } else if ((databases & kRadioDatabase) && (maxCount <= 0 || radio < maxCount) &&
                   (bitrateLimit == 0 || quint32(station->m_bitrate) <= quint32(bitrateLimit))) {
            // The rates were compared as unsigned numbers, so a negative one counts as huge (-1 as
            // 4294967295) and fails any ordinary limit; with a limit of 0 it is still listed.
            list.Add(station->Clone());
            ++radio;
        }
    }
    return true;
}

bool CDBStations::GetRecentlyPlayed(CBaseStations<CStation>& list, int maxCount)
{
    CStationHistoryRecordSet set;
    // The history set takes the place of the stations set, and its rows are added after whatever
    // the list already holds.
    return ReadRows(set, list, maxCount);
}

bool CDBStations::LoadStationByID(CBaseStations<CStation>& list, const QString& id, bool showErrors)
{
    list.RemoveAll();
    CStationsRecordSet set;
    set.m_bShowErrors = showErrors;
    set.GetStation().m_id = id;
    // Goes past FillStations on purpose of the full record: neither the online search nor the
    // shown-columns switch affects this call, so the row comes from the database with the columns
    // ReadRows fetches.
    return ReadRows(set, list, 0);
}

// ---- Favourites ----

bool CDBStations::GetFavoriteRadioStations(CBaseStations<CStation>& list, int folderID, int maxCount, int bitrateLimit)
{
    CStationsRecordSet set;
    return FillFavoriteStations(set, list, folderID, maxCount, bitrateLimit);
}

bool CDBStations::GetFavoriteTVStations(CBaseStations<CStation>& list, int folderID, int maxCount, int bitrateLimit)
{
    CTVStationsRecordSet set;
    return FillFavoriteStations(set, list, folderID, maxCount, bitrateLimit);
}

bool CDBStations::GetFavoriteStations(CBaseStations<CStation>& list, int folderID, int maxCount, int bitrateLimit)
{
    // Two separate calls, not one && expression, so the TV favourites are still read when the
    // radio query fails. The limit applies to each kind, and neither call empties the list.
    const bool radio = GetFavoriteRadioStations(list, folderID, maxCount, bitrateLimit);
    const bool tv = GetFavoriteTVStations(list, folderID, maxCount, bitrateLimit);
    return radio && tv;
}

bool CDBStations::GetFavoriteRadioStationsByFolder(CBaseStations<CStation>& list, const QString& folderName,
                                                   int maxCount, int bitrateLimit)
{
    const quint32 folderID = GetFavFolderIDByName(folderName, false);
    // 0 stands for a name without a folder; the list is then left as it was. An empty name does
    // not end here, since the lookup answers it with the root folder.
    if (folderID == 0)
        return false;
    return GetFavoriteRadioStations(list, int(folderID), maxCount, bitrateLimit);
}

bool CDBStations::GetFavoriteStationsByFolder(CBaseStations<CStation>& list, const QString& folderName, int maxCount,
                                              int bitrateLimit)
{
    const quint32 folderID = GetFavFolderIDByName(folderName, false);
    if (folderID == 0)
        return false;
    return GetFavoriteStations(list, int(folderID), maxCount, bitrateLimit);
}

bool CDBStations::GetAllFavoriteStations(CBaseStations<CStation>& list)
{
    // Has to be a named local: a temporary would be destroyed at the end of this line, switching
    // the mode off before the queries run. As it is, the mode covers both the radio and the TV
    // query.
    CAllFavoritesOn allFavorites;
    return GetFavoriteStations(list, stations::kRootFavFolder, 0, 0);
}

// ---- TV ----

bool CDBStations::GetTVStations(CBaseStations<CStation>& list, bool showErrors)
{
    CTVStationsRecordSet set;
    set.m_bShowErrors = showErrors;
    return FillTVStationsWithFilter(set, list);
}

bool CDBStations::GetTVStatesOfCountry(CBaseStations<CStation>& list, const QString& country)
{
    CTVStationsRecordSet set;
    set.m_nSearchMode = CTVStationsRecordSet::kSearchStates;
    set.GetTVStation().m_country = country;
    try {
        set.Open();
        for (; !set.IsEOF(); set.MoveNext()) {
            // The list can carry only stations, so each state travels as a TV station with nothing
            // but its state text filled in. The object is new on the heap, and an owning list
            // deletes it.
            auto* state = new CTVStation;
            state->m_countryState = set.GetTVStation().m_countryState;
            list.Add(state);
        }
        set.Close();
        return true;
    } catch (const dao::CDaoException& error) {
        // Closed before the report, as in ReadRows; the states added so far stay in the list.
        if (set.IsOpen())
            set.Close();
        return set.ReportError(error);
    }
}

bool CDBStations::GetTVStationsByCountryExact(CBaseStations<CStation>& list, bool exact, const QString& country)
{
    return QueryTV(list, [&](CStationsRecordSet& set, CStation& s) {
        set.m_nExactMatch = exact ? 1 : 0;
        s.m_country = country;
    });
}

bool CDBStations::GetTVStationsByCountryAndState(CBaseStations<CStation>& list, const QString& text)
{
    // Named parts, not structured bindings: older compilers do not let a lambda capture those.
    const std::pair<QString, QString> parts = SplitAtBar(text);
    // The text is "state|country": "Texas|USA" filters on state Texas and country USA. Without a
    // bar the whole text is the state and the country stays empty.
    return QueryTV(list, [&](CStationsRecordSet&, CStation& s) {
        s.m_countryState = parts.first;
        s.m_country = parts.second;
    });
}

bool CDBStations::GetTVStationsByGenre(CBaseStations<CStation>& list, const QString& genre)
{
    return QueryTV(list, [&](CStationsRecordSet&, CStation& s) { s.m_genre = genre; });
}

bool CDBStations::GetTVStationsByCountryAndGenre(CBaseStations<CStation>& list, const QString& text)
{
    // Here the country stands first, "country|genre", the reverse of the place it has in
    // GetTVStationsByCountryAndState.
    const std::pair<QString, QString> parts = SplitAtBar(text);
    return QueryTV(list, [&](CStationsRecordSet&, CStation& s) {
        s.m_country = parts.first;
        s.m_genre = parts.second;
    });
}

// ---- Other queries and statements ----

bool CDBStations::GetRandomStation(CStation& out, int kind, const QString& text)
{
    // This set supplies both the number of candidates and, further down, the condition for the
    // pick, so the two cannot drift apart. Its row buffer takes the filter, and names are matched
    // exactly.
    CStationCountRecordSet count;
    count.m_nExactMatch = 1;
    CStation& filter = count.GetStation();
    int needed = 1;
    switch (kind) {
    case kRandomFavorite:
        filter.m_favorite = stations::kRootFavFolder;
        needed = kRandomFavoritesNeeded;
        break;
    case kRandomCountry: filter.m_country = text; break;
    case kRandomRegion: filter.m_region = text; break;
    case kRandomNetwork: filter.m_network = text; break;
    case kRandomGenre: filter.m_genre = text; break;
    // An unknown kind sets no filter field, so the pick is made without one and `text` is ignored.
    default: break;
    }
    try {
        const int candidates = count.GetCount(true);
        // Also keeps RandomIndex from being called with a count of 0. `out` is not changed on this
        // path.
        if (candidates < needed)
            return false;
        // The candidates are exactly the rows counted, each at its own offset: no cap of a list query applies.
        const dao::CDaoSql where = count.Condition();
        CStationsRecordSet set;
        // With 8 candidates the offset is 0 to 7, and one row is read there. No ORDER BY is
        // needed, because any order gives each row the same chance.
        set.m_statement = dao::CDaoSql("SELECT * FROM Stations")
                              .Append(where.text, where.params)
                              .Append(QStringLiteral(" LIMIT 1 OFFSET ?"), {RandomIndex(candidates)});
        set.Open();
        // The count and this query are two statements, so a row deleted in between can leave the
        // offset past the end; the answer is then false and `out` keeps its value.
        const bool picked = !set.IsEmpty();
        if (picked)
            out = set.GetStation();
        set.Close();
        return picked;
    } catch (const dao::CDaoException& error) {
        return count.ReportError(error);
    }
}

bool CDBStations::GetDeviceStations(CBaseStations<CStation>& list)
{
    list.RemoveAll();
    std::vector<CRecDeviceInfo> devices;
    GetRecordingDevices(devices);
    for (const CRecDeviceInfo& device : devices) {
        auto* station = new CDeviceStation;
        station->m_name = device.m_name;
        // The ID is the device's index in the audio engine's list written as text, "0" for the
        // first, so it means something only against that list.
        station->m_id = QString::number(device.m_index);
        list.Add(station);
    }
    return true;
}

bool CDBStations::FillCountryComboBox(QStringList& countries)
{
    countries.clear();
    CCountryRecordSet set;
    // With the flag off, a failure shows no message: the caller gets false and the countries
    // gathered up to then.
    set.m_bShowErrors = false;
    try {
        set.Open();
        for (; !set.IsEOF(); set.MoveNext()) {
            if (!set.GetStation().m_country.isEmpty())
                countries << set.GetStation().m_country;
        }
        set.Close();
        return true;
    } catch (const dao::CDaoException& error) {
        return set.ReportError(error);
    }
}

bool CDBStations::StationExists(const CStation& station, bool ask)
{
    CStationsRecordSet set;
    return set.StationExists(station, ask);
}

bool CDBStations::AddStation(CStation& station, bool addToFavorites)
{
    CStationsRecordSet set;
    return set.AddStation(station, addToFavorites, true);
}

bool CDBStations::UpdateStation(const CStation& station)
{
    CStationsRecordSet set;
    return set.UpdateStation(station, true);
}

bool CDBStations::SetStationState(const CStation& station)
{
    CStationsRecordSet set;
    return set.SetStateText(station);
}

bool CDBStations::SetCompressorLevel(const CStation& station)
{
    CStationsRecordSet set;
    return set.SetCompressorLevel(station);
}

bool CDBStations::SetPlayed(const CStation& station)
{
    CStationsRecordSet set;
    return set.SetPlayed(station);
}

bool CDBStations::SetLastPlayed(const CStation& station)
{
    CStationHistoryRecordSet set;
    // Goes through the history set, unlike SetPlayed, which uses the stations set.
    return set.SetLastPlayed(station);
}

bool CDBStations::SetStationLogo(const CStation& station)
{
    // The type of the record set decides where the logo is written, so the station's kind has to
    // be known before a set is built.
    if (station.IsTVStation()) {
        CTVStationsRecordSet set;
        return set.UpdateLogo(station);
    }
    CStationsRecordSet set;
    return set.UpdateLogo(station);
}

bool CDBStations::AddTVStation(CTVStation* station)
{
    CTVStationsRecordSet set;
    return set.AddTVStation(station);
}

bool CDBStations::UpdateTVStation(const CTVStation* station)
{
    CTVStationsRecordSet set;
    return set.UpdateTVStation(station);
}

bool CDBStations::DeleteTVStation(const CTVStation* station)
{
    CTVStationsRecordSet set;
    return set.DeleteTVStation(station);
}

bool CDBStations::GetFavFolders(QList<CFavFolder>& folders, bool report)
{
    CFavFoldersRecordSet set;
    return set.GetFolders(folders, report);
}

bool CDBStations::DeleteFavFolder(quint32 folderID)
{
    CFavFoldersRecordSet set;
    return set.DeleteFolder(folderID);
}

quint32 GetFavFolderIDByName(const QString& name, bool reload)
{
    // An empty name means the root folder and needs no query. Callers read an answer of 0 as "no
    // such folder", so the two cases stay apart.
    if (name.isEmpty())
        return quint32(stations::kRootFavFolder);
    CFavFoldersRecordSet set;
    return set.GetFolderID(name, reload);
}

void GetRecordingDevices(std::vector<CRecDeviceInfo>& devices)
{
    audio::DeviceInfo info;
    // Counts up from 0 until the engine has no device at an index; that refusal is the normal end,
    // not an error. Devices are appended, so the caller passes an empty vector.
    for (int index = 0; audio::RecordGetDeviceInfo(index, &info); ++index) {
        CRecDeviceInfo device;
        device.SetFromDeviceInfo(info.name.c_str(), info.driver.c_str(), info.flags);
        // Kept with the device because its position in the vector matches the engine's index only
        // if the vector was empty at the start.
        device.m_index = index;
        devices.push_back(device);
    }
}
