// Table Stations in its current 29-column form (or the older form when the settings select the older database).
#pragma once

#include "stations/stations_record_set1.h"

class CStationsRecordSet : public CStationsRecordSet1
{
public:
    explicit CStationsRecordSet(dao::CDaoDatabase* database = nullptr);

    bool UpdateStation(const CStation& station, bool full) override;
    bool UsesOlderForm() const override { return m_olderDatabase; }
    // Fills `stations` from the station directory with the stations the set's filter would find locally. Only the
    // filter's field, its value and the switches travel, form-encoded: never a statement.
    bool DownloadStationList(CBaseStations<CStation>& stations);
    // The form body of that request.
    QByteArray DirectoryRequestBody() const;
    // Closes the set when open and opens it again with the default query.
    void Reopen();

protected:
    dao::CDaoSql GetDefaultSQL() override;
    // The query the filters of `rowBuffer` select, by the current form's rules (the older ones where they end).
    dao::CDaoSql CurrentFormSQL(CStation& rowBuffer);

private:
    bool m_olderDatabase;
};
