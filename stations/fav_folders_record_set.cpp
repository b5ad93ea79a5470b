/*
 * Reads and changes the favourite folders and refreshes the shared cache after changes. Both
 * loaders hand ReadRows a callback that copies m_folder, the buffer the field exchange fills for
 * the current row. Renaming and deleting reload the cache whether or not their statement ran,
 * adding only after a successful insert. A successful reload also posts UM_FAV_FOLDERS_CHANGED,
 * and the ID and name lookups search the cache alone.
 */
#include "stations/fav_folders_record_set.h"

#include "core/settings/app_folders.h"
#include "stations/station_constants.h"
#include "stations/station_id.h"
#include "stations/station_services.h"

namespace {

const QString kLoadFailed = QStringLiteral("Failed to load Favorite Folders");

bool IsReservedFavID(quint32 favID)
{
    return favID == 0 || favID == quint32(stations::kRootFavFolder) || favID == quint32(stations::kRootFavoriteValue);
}

} // namespace

CFavFoldersRecordSet::CFavFoldersRecordSet(dao::CDaoDatabase* database)
    : CBaseRecordSet(database)
{
    m_nDefaultType = dao::dbOpenDynaset;
    m_nDatabaseIndex = kDatabaseStations;
}

dao::CDaoSql CFavFoldersRecordSet::GetDefaultSQL()
{
    return dao::CDaoSql("SELECT * FROM FavFolders ORDER BY FavFolder");
}

void CFavFoldersRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    dao::DFX_Long(fx, QStringLiteral("FavID"), m_folder.m_favID);
    dao::DFX_Text(fx, QStringLiteral("FavFolder"), m_folder.m_name);
}

// Calls add once per row, in query order. The callback must copy what it needs from m_folder,
// because moving to the next row overwrites it.
template <class Add>
bool CFavFoldersRecordSet::ReadRows(Add add, bool report)
{
    try {
        Open();
        if (!IsEmpty()) {
            MoveFirst();
            while (!IsEOF()) {
                add();
                MoveNext();
            }
        }
        Close();
        return true;
    } catch (const dao::CDaoException& error) {
        // The exception may come from Open itself, so the set is closed only if it got as far as
        // being open.
        if (IsOpen())
            Close();
        if (report)
            ReportError(error, kLoadFailed);
        return false;
    }
}

bool CFavFoldersRecordSet::LoadFolders(CFavFolders& folders, bool report)
{
    return ReadRows(
        [&] {
            auto* folder = new CFavFolder;
            folder->m_favID = m_folder.m_favID;
            folder->m_name = m_folder.m_name;
            folders.Add(folder);
        },
        report);
}

bool CFavFoldersRecordSet::GetFolders(QList<CFavFolder>& folders, bool report)
{
    return ReadRows(
        [&] {
            CFavFolder folder;
            folder.m_favID = m_folder.m_favID;
            folder.m_name = m_folder.m_name;
            folders.append(folder);
        },
        report);
}

bool CFavFoldersRecordSet::AddFolder(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    CFavFolders existing(true);
    // The IDs in use are taken from the table, not from the cache. If they cannot be read, nothing
    // is added, since a free ID could not be told from a used one.
    if (!LoadFolders(existing, false))
        return false;
    quint32 favID = HashString(name);
    // The search counts upwards and wraps around in 32 bits: a hash of 4294967295 (-1 as unsigned)
    // is reserved, as are 0 and 1 after it, so the first candidate is 2.
    while (IsReservedFavID(favID) || existing.FindByID(favID))
        ++favID;

    // The ID is bound as a signed number: 3000000000 is written as -1294967296. DeleteFolder casts
    // the same way, so its WHERE clause finds the row.
    const dao::CDaoSql sql(QStringLiteral("INSERT INTO FavFolders (FavFolder,FavID) VALUES(?,?)"),
                           {name, qint32(favID)});
    stations::GetStationServices().logInfo(
        QStringLiteral("INSERT INTO FavFolders (FavFolder,FavID) VALUES(%1)").arg(qint32(favID)));
    if (!RunStatement(sql))
        return false;
    ReloadFavFolders();
    return true;
}

bool CFavFoldersRecordSet::RenameFolder(const QString& oldName, const QString& newName)
{
    long affected = 0;
    const bool ran = RunStatement(
        dao::CDaoSql(QStringLiteral("UPDATE FavFolders SET FavFolder=? WHERE FavFolder=?"), {newName, oldName}),
        &affected, OnError::Report, QStringLiteral("Failed to update Favorites Folder"));
    ReloadFavFolders();
    // A statement that ran but matched no row also answers false, so an unknown old name counts as
    // a failure.
    return ran && affected > 0;
}

bool CFavFoldersRecordSet::DeleteFolder(quint32 favID)
{
    long affected = 0;
    const bool ran = RunStatement(dao::CDaoSql(QStringLiteral("DELETE FROM FavFolders WHERE FavID=?"), {qint32(favID)}),
                                  &affected, OnError::Report, QStringLiteral("Failed to delete Favorites Folder"));
    ReloadFavFolders();
    return ran && affected > 0;
}

quint32 CFavFoldersRecordSet::GetFolderID(const QString& name, bool reload)
{
    // An empty cache counts as not loaded, so while the table has no folders each call reads it
    // again.
    if (reload || GetFavFoldersCache().IsEmpty())
        ReloadFavFolders();
    const CFavFolder* folder = GetFavFoldersCache().FindByName(name);
    return folder ? folder->m_favID : 0;
}

CFavFolders& GetFavFoldersCache()
{
    static CFavFolders cache(true);
    return cache;
}

bool ReloadFavFolders()
{
    CFavFolders& cache = GetFavFoldersCache();
    // This deletes the cached folders, so pointers taken from the cache must not be kept across a
    // reload. When loading then fails, the cache stays empty and no message is posted.
    cache.RemoveAll();
    CFavFolders fresh(true);
    CFavFoldersRecordSet set;
    if (!set.LoadFolders(fresh, true))
        return false;
    cache.Swap(fresh);
    stations::GetStationServices().postToMainWindow(stations::UM_FAV_FOLDERS_CHANGED);
    return true;
}

bool IsFavFolderID(quint32 favID)
{
    return GetFavFoldersCache().FindByID(favID) != nullptr;
}

QString GetFavFolderName(quint32 favID)
{
    const CFavFolder* folder = GetFavFoldersCache().FindByID(favID);
    return folder ? folder->m_name : QString();
}
