// Station names alone, from the statement the caller puts into the statement text (which stays set, so the set
// can be opened again with it).
#pragma once

#include "stations/stations_record_set.h"

class CStationNameRecordSet : public CStationsRecordSet
{
public:
    explicit CStationNameRecordSet(dao::CDaoDatabase* database = nullptr);

protected:
    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;
};
