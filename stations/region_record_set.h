// The distinct regions of the catalogue, or one region when the row buffer names it. Reads into the row buffer's
// region; every open builds its query anew from the row buffer.
#pragma once

#include "stations/stations_record_set.h"

class CRegionRecordSet : public CStationsRecordSet
{
public:
    explicit CRegionRecordSet(dao::CDaoDatabase* database = nullptr);

protected:
    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;
};
