// The one door to the station databases for the rest of the program: every station list is filled here, by genre,
// country, state, network, region, name, URL, web site, comment, favourites, play count and date, from the radio
// table, the TV table or both. Each call builds its record set on the stack, runs one query or statement and
// closes it again; the object holds no state but its shown-columns switch, and no open file between calls.
//
// Lists: a call that fills a list through the common fill empties it first; the favourites, TV-only, offline and
// history calls append (their callers empty the list). Radio rows come before TV rows, each part limited to the
// max count on its own (0: no limit). The bit-rate limit (0: none) keeps radio stations at or below that rate.
// Database errors are shown through the record set's error report and answered false; rows read before the error
// stay in the list. A query that finds nothing answers true.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "recording/base_wish_list.h"
#include "stations/base_stations.h"
#include "stations/fav_folder.h"
#include "stations/recording_wish.h"
#include "stations/schedule.h"
#include "stations/stations_record_set1.h"

class CStation;
class CTVStation;
class CStationsRecordSet;
class CTVStationsRecordSet;
class CRecDeviceInfo;

class CDBStations
{
public:
    // The databases argument, a bit set.
    static constexpr int kRadioDatabase = 1;
    static constexpr int kTVDatabase = 2;

    // Kinds of GetRandomStation.
    enum RandomKind : int {
        kRandomAny = 0,
        kRandomFavorite = 2,
        kRandomCountry = 3,
        kRandomRegion = 4,
        kRandomNetwork = 5,
        kRandomGenre = 6,
    };

    // While on, the radio rows of the common fill are read with the columns a station list shows only, each
    // station marked m_shownColumnsOnly (a list of a whole catalogue node then costs a fraction of the full read);
    // TV rows, the favourites fills and the directory's stations are read in full. Off unless set.
    void SetShownColumnsOnly(bool on) { m_shownColumnsOnly = on; }
    // What receives each row of a shown-columns read instead of the list: one station, reused from row to row
    // (valid during the call only). Empty: the rows go into the list.
    using CRowSink = std::function<void(const CStation& row)>;
    void SetRowSink(CRowSink sink) { m_rowReader = sink ? CStationsRecordSet1::SinkReader(std::move(sink)) : nullptr; }
    // What runs a shown-columns read instead (see CStationsRecordSet1::CRowReader): it may read the rows on a thread
    // of its own. Empty: the rows go into the list.
    using CRowReader = CStationsRecordSet1::CRowReader;
    using CRowNext = CStationsRecordSet1::CRowNext;
    void SetRowReader(CRowReader reader) { m_rowReader = std::move(reader); }
    // While on, the radio rows of the common fill come in whatever order the engine finds them, unless a row
    // limit needs the order to pick them: for a caller that sorts them itself. Off unless set.
    void SetAnyOrder(bool on) { m_anyOrder = on; }
    // While on, a shown-columns read of the common fill makes each date as the wall-clock value it names, in UTC
    // form, without the time-zone look-up of a local date: for a caller that only shows the dates. Off unless set.
    void SetWallClockDates(bool on) { m_wallClockDates = on; }
    // The stations with these IDs, read in full with one query per few hundred IDs (bound parameters), in the
    // catalogue's order; IDs it lacks are left out.
    bool GetStationsByIDs(CBaseStations<CStation>& list, const QStringList& ids);

    // ---- Common fills ----
    // Empties the list; while the online search runs, fills it from the station directory instead.
    bool FillStations(CStationsRecordSet& set, CBaseStations<CStation>& list, int maxCount, int bitrateLimit);
    // Appends the TV rows.
    bool FillTVStations(CTVStationsRecordSet& set, CBaseStations<CStation>& list, int maxCount, int bitrateLimit);
    // Appends every TV row the set's filters select.
    bool FillTVStationsWithFilter(CTVStationsRecordSet& set, CBaseStations<CStation>& list);
    // Appends the stations of a favourites folder (1: the root); TV rows when the set is the TV set.
    bool FillFavoriteStations(CStationsRecordSet& set, CBaseStations<CStation>& list, int folderID, int maxCount,
                              int bitrateLimit);

    // ---- Station queries ----
    bool GetStationsByName(CBaseStations<CStation>& list, int databases, const QString& name, int maxCount,
                           int bitrateLimit);
    bool ListStationsByID(CBaseStations<CStation>& list, int databases, const QString& id, int maxCount,
                          int bitrateLimit);
    bool GetStationsByID(CBaseStations<CStation>& list, const QString& id);
    // Exactly that name; false without a query for an empty name.
    bool ListStationsByName(CBaseStations<CStation>& list, const QString& name);
    bool GetStationsByWebSite(CBaseStations<CStation>& list, bool exact, int databases, const QString& site,
                              int maxCount, int bitrateLimit);
    bool GetStationsByURL(CBaseStations<CStation>& list, int databases, const QString& url, int maxCount,
                          int bitrateLimit);
    // `networkOnly`: the network of exactly that name; otherwise every network whose name holds the text.
    bool GetStationsByNetwork(CBaseStations<CStation>& list, bool networkOnly, int databases, const QString& network,
                              int maxCount, int bitrateLimit);
    bool GetStationsByRegion(CBaseStations<CStation>& list, int databases, const QString& region, int maxCount,
                             int bitrateLimit);
    bool GetStationsByGenre(CBaseStations<CStation>& list, const QString& genre, int maxCount, int bitrateLimit);
    // At most 1000 radio stations.
    bool GetStationsByCountry(CBaseStations<CStation>& list, bool exact, int databases, const QString& country,
                              int maxCount, int bitrateLimit);
    bool GetStationsByCountryState(CBaseStations<CStation>& list, bool exact, int databases, const QString& state,
                                   int maxCount, int bitrateLimit);
    // The stations of the country without a state of their own.
    bool GetNationalStations(CBaseStations<CStation>& list, bool exact, int databases, const QString& country,
                             int maxCount, int bitrateLimit);
    bool GetStationsByComment(CBaseStations<CStation>& list, int databases, const QString& text, int maxCount,
                              int bitrateLimit);
    // Played at least `played` times.
    bool GetStationsByPlayed(CBaseStations<CStation>& list, int databases, int played, int maxCount, int bitrateLimit);
    // Added at or after the date, written as the user's locale writes dates (ISO and US dates are read too). A
    // text that is no date answers false with an empty list rather than the whole table.
    bool GetStationsAddedSince(CBaseStations<CStation>& list, int databases, const QString& dateText, int maxCount,
                               int bitrateLimit);
    // Exactly that bit rate.
    bool GetStationsByBitrate(CBaseStations<CStation>& list, int maxCount, int bitrate);
    bool GetPresetStations(CBaseStations<CStation>& list, int maxCount, int bitrateLimit);
    // The ten most played, most played first.
    bool GetMostPlayedStations(CBaseStations<CStation>& list, int bitrateLimit);
    // The stations marked offline; appends.
    bool GetStationsByState(CBaseStations<CStation>& list, int maxCount);
    // The stations of the open streams whose status flags share a bit with `status` (0: every open stream's), from
    // the main panel's open streams, not the table; empties the list first.
    bool GetStationsByStatus(CBaseStations<CStation>& list, int databases, quint32 status, int maxCount,
                             int bitrateLimit);
    // The stations played before, newest first; appends.
    bool GetRecentlyPlayed(CBaseStations<CStation>& list, int maxCount);
    bool LoadStationByID(CBaseStations<CStation>& list, const QString& id, bool showErrors);

    // ---- Favourites (append) ----
    bool GetFavoriteRadioStations(CBaseStations<CStation>& list, int folderID, int maxCount, int bitrateLimit);
    bool GetFavoriteTVStations(CBaseStations<CStation>& list, int folderID, int maxCount, int bitrateLimit);
    bool GetFavoriteStations(CBaseStations<CStation>& list, int folderID, int maxCount, int bitrateLimit);
    // False when no folder has that name (an empty name is the root folder).
    bool GetFavoriteRadioStationsByFolder(CBaseStations<CStation>& list, const QString& folderName, int maxCount,
                                          int bitrateLimit);
    bool GetFavoriteStationsByFolder(CBaseStations<CStation>& list, const QString& folderName, int maxCount,
                                     int bitrateLimit);
    // Every favourite of every folder, radio then TV; the all-favourites switch is off again afterwards.
    bool GetAllFavoriteStations(CBaseStations<CStation>& list);

    // ---- TV (append) ----
    bool GetTVStations(CBaseStations<CStation>& list, bool showErrors);
    // One TV station per distinct state of the country, carrying only that state.
    bool GetTVStatesOfCountry(CBaseStations<CStation>& list, const QString& country);
    bool GetTVStationsByCountryExact(CBaseStations<CStation>& list, bool exact, const QString& country);
    // "state|country", or a state alone.
    bool GetTVStationsByCountryAndState(CBaseStations<CStation>& list, const QString& text);
    // "Unknown" lists the TV stations without a genre.
    bool GetTVStationsByGenre(CBaseStations<CStation>& list, const QString& genre);
    // "country|genre".
    bool GetTVStationsByCountryAndGenre(CBaseStations<CStation>& list, const QString& text);

    // ---- Other queries and statements ----
    // A station drawn at random, every candidate equally likely: any station, a favourite of the root folder
    // (at least three needed), or one whose country, region, network or genre is exactly `text`. False, the out
    // station unchanged, when there are too few candidates or on a database error (shown).
    bool GetRandomStation(CStation& out, int kind, const QString& text);
    // Empties the list, then one device station per recording device (name, index as ID).
    bool GetDeviceStations(CBaseStations<CStation>& list);
    // The catalogue's countries in order, the empty one left out, for the country combo box; errors not shown.
    bool FillCountryComboBox(QStringList& countries);
    bool StationExists(const CStation& station, bool ask);
    bool AddStation(CStation& station, bool addToFavorites);
    bool UpdateStation(const CStation& station);
    bool SetStationState(const CStation& station);
    bool SetCompressorLevel(const CStation& station);
    bool SetPlayed(const CStation& station);
    bool SetLastPlayed(const CStation& station);
    // Into the TV table for a TV station, else the radio table.
    bool SetStationLogo(const CStation& station);
    bool AddTVStation(CTVStation* station);
    bool UpdateTVStation(const CTVStation* station);
    bool DeleteTVStation(const CTVStation* station);
    bool GetFavFolders(QList<CFavFolder>& folders, bool report);
    bool DeleteFavFolder(quint32 folderID);

    // ---- Wish list and exclude list ----
    // Empty the list, then every row as a new entry; wish-list errors are shown, exclude-list errors not.
    bool GetRecordingWishes(CBaseWishList<CRecordingWish>& list);
    bool GetExcludeTags(CBaseWishList<CExcludeTags>& list);

    // ---- Schedules (external database) ----
    // A carried-out schedule moved on by `rule` to its next occurrence after `now` and stored in its own row (the
    // row that started at the schedule's old start), without an overlap check.
    bool UpdateSchedule(CSchedule& schedule, const CRecurringSchedule& rule,
                        const QDateTime& now = QDateTime::currentDateTime());
    bool DeleteSchedule(const CSchedule& schedule, bool showErrors);
    // Appends the station's rows, newest start first; errors shown, the rows read so far kept.
    bool GetStationSchedules(const CStation& station, QList<CSchedule>& schedules);
    // Empties the list, then the rows whose start and end both lie after `now`.
    bool GetFutureSchedules(QList<CSchedule>& schedules, const QDateTime& now = QDateTime::currentDateTime());

private:
    using CFilter = std::function<void(CStationsRecordSet& set, CStation& rowBuffer)>;
    // Empties the list, then runs the radio query (with `filter`) and the TV query (with `tvFilter`, else `filter`)
    // for the databases named; answers the last result.
    bool QueryDatabases(CBaseStations<CStation>& list, int databases, int maxCount, int bitrateLimit,
                        const CFilter& filter, const CFilter& tvFilter = {});
    bool QueryTV(CBaseStations<CStation>& list, const CFilter& filter);
    bool m_shownColumnsOnly = false;
    CRowReader m_rowReader;
    bool m_anyOrder = false;
    bool m_wallClockDates = false;
};

// 1 (the root folder) for an empty name, else the folder's ID; 0 when no folder has that name.
quint32 GetFavFolderIDByName(const QString& name, bool reload);
// Appends one record per recording device, numbered from 0.
void GetRecordingDevices(std::vector<CRecDeviceInfo>& devices);
