// Table Stations of the TV database: its TV stations, the distinct countries, genres and states of a country, and
// every statement on it. The row buffer is a TV station whose fields double as the filters of the next query, as
// with the radio sets; the URL list is written scrambled with the station's ID and read back plain.
//
// The radio statements this set inherits run against the TV file too; those naming a column the TV table lacks
// (Region, CountryState...) fail there with a database error, so the station library uses only the ones below.
#pragma once

#include "stations/stations_record_set.h"
#include "stations/tv_station.h"

class CTVStationsRecordSet : public CStationsRecordSet
{
public:
    // What an open reads: TV stations, a count (the count set), or one distinct column.
    enum SearchMode : int {
        kSearchStations = 0,
        kSearchCount = 1,
        kSearchCountries = 2,
        kSearchGenres = 3,
        kSearchStates = 4,
    };

    explicit CTVStationsRecordSet(dao::CDaoDatabase* database = nullptr);

    CStation& GetStation() override { return m_tvStation; }
    CTVStation& GetTVStation() { return m_tvStation; }
    bool UsesOlderForm() const override { return false; }

    // Gives the station its TV ID (made anew from its URL list) and the current time as its date added, and
    // inserts it. False without a station and on a database error (nothing shown).
    bool AddTVStation(CTVStation* station, dao::CDaoDatabase* database = nullptr);
    // The row with the station's ID: true when a row was deleted, else "Delete failed!" on the status bar.
    bool DeleteTVStation(const CTVStation* station, dao::CDaoDatabase* database = nullptr);
    // Every column but the ID and the external-website flag: true when a row changed, else "Update failed!" on the
    // status bar.
    bool UpdateTVStation(const CTVStation* station, dao::CDaoDatabase* database = nullptr);
    bool UpdateLogo(const CStation& station) override;
    // Sets the search mode and opens the set again; a database error is reported ("Failed to get search by").
    bool SearchBy(int mode);
    // The INSERT of every column, the URL list in its stored form.
    dao::CDaoSql InsertTVStation(const CTVStation& station) const;
    // Applies a TV station list with its actions ("insert", "delete", "modify"); answers the rows added, updated
    // and deleted. Stations that could not be added are counted and told once at the end.
    int ImportTVStations(CBaseStations<CStation>& stations, IImportProgress* progress = nullptr);
    int ImportStations(CBaseStations<CStation>& stations, IImportProgress* progress = nullptr) override;

    int m_nSearchMode = kSearchStations;
    CTVStation m_tvStation;

protected:
    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;
};
