// Runs a station search (CSearchItem) against the catalogue: the field code chooses the query, the kind the
// catalogues (radio, TV or both), and the text is found anywhere in the field (played: at least that count; date
// added: on or after that date). Recordings are no catalogue field and find nothing here. Headless; the thread
// that owns the station databases.
#pragma once

#include "stations/base_stations.h"
#include "stations/station.h"

class CSearchItem;

// Empties the list and fills it; false on a database error or a field the catalogue cannot search.
bool FindStations(const CSearchItem& search, CBaseStations<CStation>& list, int maxCount);
