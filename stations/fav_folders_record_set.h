// Table FavFolders: reading, adding, renaming and deleting favourite folders, and the process-wide cache of all
// folders that menus, trees and dialogs read. The root folder is no row: callers address it as 1.
#pragma once

#include <QtCore/QList>

#include "stations/base_record_set.h"
#include "stations/fav_folder.h"
#include "stations/fav_folders.h"

class CFavFoldersRecordSet : public CBaseRecordSet
{
public:
    explicit CFavFoldersRecordSet(dao::CDaoDatabase* database = nullptr);

    bool LoadFolders(CFavFolders& folders, bool report);
    bool GetFolders(QList<CFavFolder>& folders, bool report);
    // A new folder's FavID is the hash of its name. A hash that is already a folder's, or one of the values that
    // mean "no folder" (0), "the root" (1) or "in the root" (-1), is moved on to the next free value, so two
    // folders never share their stations.
    bool AddFolder(const QString& name);
    bool RenameFolder(const QString& oldName, const QString& newName);
    // The folder's stations keep their Favorite value.
    bool DeleteFolder(quint32 favID);
    // 0 when no cached folder has exactly that name.
    quint32 GetFolderID(const QString& name, bool reload);

    CFavFolder m_folder;

protected:
    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;

private:
    template <class Add>
    bool ReadRows(Add add, bool report);
};

CFavFolders& GetFavFoldersCache();
bool ReloadFavFolders();
bool IsFavFolderID(quint32 favID);
QString GetFavFolderName(quint32 favID);
