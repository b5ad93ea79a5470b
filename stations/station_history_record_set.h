// The stations played before, newest first, and the stamp of a station's last play. Reads whole rows of the table
// form in use into the row buffer.
#pragma once

#include "stations/stations_record_set.h"

class CStationHistoryRecordSet : public CStationsRecordSet
{
public:
    explicit CStationHistoryRecordSet(dao::CDaoDatabase* database = nullptr);

    // Stamps the station's last play with the current time. False for a station without an ID, name or URL list,
    // and on a database error (nothing shown).
    bool SetLastPlayed(const CStation& station);
    // Forgets every last play; false on a database error (nothing shown).
    bool ClearHistory();

protected:
    dao::CDaoSql GetDefaultSQL() override;
};
