// The distinct networks of the catalogue, or whether the Networks table knows one network by name. Reads into the
// row buffer's network; every open builds its query anew from the row buffer.
#pragma once

#include "stations/stations_record_set.h"

class CNetworkRecordSet : public CStationsRecordSet
{
public:
    explicit CNetworkRecordSet(dao::CDaoDatabase* database = nullptr);

protected:
    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;
};
