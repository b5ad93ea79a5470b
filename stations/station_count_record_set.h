// The number of stations that one filter of the row buffer selects: a genre, a part of a URL, a network, region,
// country or country state, or a favourites folder (0: every station; below 0: every favourite; 1: the root
// folder, as the station lists read it). The count member starts at -1 and holds the last count.
#pragma once

#include "stations/stations_record_set.h"

class CStationCountRecordSet : public CStationsRecordSet
{
public:
    explicit CStationCountRecordSet(dao::CDaoDatabase* database = nullptr);

    // With `requery`, counts anew (closing and reopening the set); always answers the count member, -1 before
    // the first count. A database error raises, as every open does.
    int GetCount(bool requery) override;
    // The WHERE part (with its leading blank, or empty) of the filter the count uses, so that a query of the same
    // stations selects exactly the rows counted.
    dao::CDaoSql Condition() const;

protected:
    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;
};
