/*
 * Passes a search to the one CDBStations query that fits its field and returns that query's
 * result.
 */
#include "mainwindow/navtree/station_search.h"

#include "mainwindow/navtree/search_item.h"
#include "stations/db_stations.h"

bool FindStations(const CSearchItem& search, CBaseStations<CStation>& list, int maxCount)
{
    // Emptied before the field is looked at, so a field without a query returns false with an
    // empty list.
    list.RemoveAll();
    CDBStations db;
    // The kind is used as a bit mask: bits outside the two databases are dropped, and a kind of 0
    // selects neither.
    const int databases = int(search.m_kind) & (CDBStations::kRadioDatabase | CDBStations::kTVDatabase);
    const QString& text = search.m_text;
    switch (search.m_field) {
    case CSearchItem::kFieldName: return db.GetStationsByName(list, databases, text, maxCount, 0);
    case CSearchItem::kFieldGenre: return db.GetStationsByGenre(list, text, maxCount, 0);
    case CSearchItem::kFieldNetwork: return db.GetStationsByNetwork(list, false, databases, text, maxCount, 0);
    case CSearchItem::kFieldCountry: return db.GetStationsByCountry(list, false, databases, text, maxCount, 0);
    case CSearchItem::kFieldUrl: return db.GetStationsByURL(list, databases, text, maxCount, 0);
    case CSearchItem::kFieldWebSite: return db.GetStationsByWebSite(list, false, databases, text, maxCount, 0);
    case CSearchItem::kFieldCountryState:
        return db.GetStationsByCountryState(list, false, databases, text, maxCount, 0);
    // toInt() gives 0 for a text that is not a whole number, so the query then gets a count of 0.
    case CSearchItem::kFieldPlayed: return db.GetStationsByPlayed(list, databases, text.toInt(), maxCount, 0);
    case CSearchItem::kFieldDateAdded: return db.GetStationsAddedSince(list, databases, text, maxCount, 0);
    default: return false;
    }
}
