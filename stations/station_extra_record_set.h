// Table StationExtra of the external database: the custom tag formats, one row per station. Every value is bound.
// A statement needs a record with a station ID (else false at once, nothing run); after each statement that was
// tried the application's list of formats (CStationExtras) is read again, whether it ran or not. A failure is
// reported with the statement's context and answers false. The table is made on first use when the file lacks it.
#pragma once

#include <QtCore/QList>

#include "stations/base_record_set.h"
#include "stations/station_extra.h"

class CStationExtraRecordSet : public CBaseRecordSet
{
public:
    explicit CStationExtraRecordSet(dao::CDaoDatabase* database = nullptr);

    bool DeleteExtra(const CStationExtra& extra);
    bool UpdateExtra(const CStationExtra& extra);
    bool InsertExtra(const CStationExtra& extra);
    // The rows of one station, or every row for an empty ID; appended to `extras`. Errors are reported.
    bool GetExtras(const QString& stationID, QList<CStationExtra>& extras);

    static bool CreateTable(const QString& path, QString* error = nullptr);

    CStationExtra m_extra;

protected:
    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;

private:
    bool Run(const CStationExtra& extra, const dao::CDaoSql& sql, const QString& context);
    bool EnsureTable();
};
