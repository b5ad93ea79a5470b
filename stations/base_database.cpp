#include "stations/base_database.h"

#include "platform/dao/dao_database.h"
#include "stations/station_services.h"

namespace {

// The engine's page cache per connection, in KiB (a negative cache_size). Its default of 2 MiB is less than one
// read of a whole catalogue node: the rows that the filter's index finds in name order would push out the pages
// they share, to be read again from the file, and a sort of that many rows would spill to a temporary file
// (the sorter's memory is bounded by this cache size). The cache grows only as pages are read and goes with the
// connection.
constexpr int kPageCacheKiB = 65536;

} // namespace

void CBaseDatabase::Open(const QString& fileName, bool exclusive, bool readOnly, const QString& /*connect*/)
{
    dao::CDaoDatabase::Open(fileName, exclusive, readOnly,
                            QStringLiteral(";PWD=%1").arg(stations::GetStationServices().databasePassword()));
    Execute(dao::CDaoSql(QStringLiteral("PRAGMA cache_size = -%1").arg(kPageCacheKiB)));
}
