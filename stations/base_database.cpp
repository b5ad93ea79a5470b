/*
 * Opens the database through the DAO base class, its connect string built from the station
 * services' password.
 */
#include "stations/base_database.h"

#include "stations/station_services.h"

void CBaseDatabase::Open(const QString& fileName, bool exclusive, bool readOnly, const QString& /*connect*/)
{
    dao::CDaoDatabase::Open(fileName, exclusive, readOnly,
                            QStringLiteral(";PWD=%1").arg(stations::GetStationServices().databasePassword()));
}
