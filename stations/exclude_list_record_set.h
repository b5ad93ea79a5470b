// Table ExcludeList of the external database: the songs the program ignores. Entries have the wish list's form
// (option block in the artist; the action letter is stored but means nothing here). Every value is bound; after
// each statement that ran the application is told to reload its exclude list; a failure is reported and answers
// false.
#pragma once

#include "stations/wish_table_record_set.h"

class CExcludeListRecordSet : public CWishTableRecordSet
{
public:
    explicit CExcludeListRecordSet(dao::CDaoDatabase* database = nullptr);

    // Stores the entry unless a stored entry already matches its artist and title exactly: then false, nothing
    // stored and nothing shown.
    bool AddExcludeTag(const CExcludeTags* entry);
    // The stored artist is written as it stands.
    bool UpdateExcludeTag(const CExcludeTags* entry);
    bool DeleteExcludeTag(const CExcludeTags* entry);
    // Every row; errors are not shown.
    bool GetExcludeTags(CBaseWishList<CExcludeTags>& list);

    static bool CreateTable(const QString& path, QString* error = nullptr);

    CExcludeTags m_excludeTag;
};
