/*
 * Searches front to back and returns the first match, which still belongs to the list.
 */
#include "stations/fav_folders.h"

CFavFolder* CFavFolders::FindByID(quint32 favID) const
{
    for (CFavFolder* folder : *this) {
        if (folder->m_favID == favID)
            return folder;
    }
    return nullptr;
}

CFavFolder* CFavFolders::FindByName(const QString& name) const
{
    // Qt treats a null string as equal to an empty one, so a null name would otherwise match a
    // folder without a name.
    if (name.isNull())
        return nullptr;
    for (CFavFolder* folder : *this) {
        if (folder->m_name == name)
            return folder;
    }
    return nullptr;
}
