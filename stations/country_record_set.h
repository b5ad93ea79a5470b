// The distinct countries of the catalogue (all, or those of one region), one country by name, or in count mode
// the number of stations of one country. Reads into the row buffer's country, or the count member in count mode;
// every open builds its query anew from the row buffer.
#pragma once

#include "stations/stations_record_set.h"

class CCountryRecordSet : public CStationsRecordSet
{
public:
    explicit CCountryRecordSet(dao::CDaoDatabase* database = nullptr);

    // Closes the set when open, takes a given region as the filter and opens the set. A database error is reported
    // as "Failed to get countries" and answered false.
    bool OpenForRegion(const QString* region = nullptr);
    // The count member as the last row left it.
    int GetCount(bool requery) override;

    bool m_countMode = false;

protected:
    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;

private:
    // The query last built is the count: the fetched row fills the count member, not the row buffer.
    bool m_countQuery = false;
};
