// The number of TV stations with one ID, of one country or of one state. The count member starts at -1; every
// GetCount counts anew. Without an ID, country or state the set has no query, and opening it fails.
#pragma once

#include "stations/tv_stations_record_set.h"

class CTVStationCountRecordSet : public CTVStationsRecordSet
{
public:
    explicit CTVStationCountRecordSet(dao::CDaoDatabase* database = nullptr);

    // Closes the set when open, opens it, reads the count and closes it again. A database error raises.
    int GetCount(bool requery) override;

protected:
    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;
};
