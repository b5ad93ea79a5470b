// Table Stations in its current 29-column form (or the older form when the settings select the older database).
#pragma once

#include "stations/stations_record_set1.h"

class CStationsRecordSet : public CStationsRecordSet1
{
public:
    explicit CStationsRecordSet(dao::CDaoDatabase* database = nullptr);

    bool UpdateStation(const CStation& station, bool full) override;
    bool UsesOlderForm() const override { return m_olderDatabase; }
    // Closes the set when open and opens it again with the default query.
    void Reopen();

protected:
    dao::CDaoSql GetDefaultSQL() override;

private:
    bool m_olderDatabase;
};
