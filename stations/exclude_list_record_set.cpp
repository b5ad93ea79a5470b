/*
 * Changes and lists the excluded songs through the row methods of the wish-table base. Each change
 * rejects a null entry, runs one base operation and, only when that succeeds, calls
 * excludeListChanged. Adding and updating also copy the entry into m_excludeTag, while deleting
 * leaves that buffer alone.
 */
#include "stations/exclude_list_record_set.h"

#include "core/settings/app_folders.h"
#include "stations/station_services.h"

namespace {

const QString kTable = QStringLiteral("ExcludeList");

} // namespace

CExcludeListRecordSet::CExcludeListRecordSet(dao::CDaoDatabase* database)
    : CWishTableRecordSet(kTable, kDatabaseExternal, m_excludeTag, database)
{
}

bool CExcludeListRecordSet::CreateTable(const QString& path, QString* error)
{
    return CWishTableRecordSet::CreateTable(path, kTable, error);
}

bool CExcludeListRecordSet::AddExcludeTag(const CExcludeTags* entry)
{
    // A null entry and a duplicate both answer false before InsertRow is reached, so the caller
    // cannot tell them apart by the result.
    if (!entry || FindStoredMatch(*entry, true))
        return false;
    if (!InsertRow(*entry, QStringLiteral("Failed to add new exclude tag")))
        return false;
    m_excludeTag = *entry;
    stations::GetStationServices().excludeListChanged();
    return true;
}

bool CExcludeListRecordSet::UpdateExcludeTag(const CExcludeTags* entry)
{
    if (!entry || !UpdateRow(*entry, QStringLiteral("Failed to update exclude list")))
        return false;
    m_excludeTag = *entry;
    stations::GetStationServices().excludeListChanged();
    return true;
}

bool CExcludeListRecordSet::DeleteExcludeTag(const CExcludeTags* entry)
{
    if (!entry || !DeleteRow(*entry, QStringLiteral("Failed to delete exclude tag")))
        return false;
    stations::GetStationServices().excludeListChanged();
    return true;
}

bool CExcludeListRecordSet::GetExcludeTags(CBaseWishList<CExcludeTags>& list)
{
    // Set on the object and not put back by this method.
    m_bShowErrors = false;
    return ReadRows(list, QStringLiteral("Failed to load the exclude list"));
}
