// An owning list of item records in the order they were added: removing a record through it deletes the record
// (and the caller's object when the record owns it); whatever is left is deleted with the list. Finding and
// removing a record take constant time, so removing many items from a long list stays linear; records are kept in
// one array and found through an open hash (no allocation per record), and a pointer that is not in the list is
// never followed. The hash is made when a record is first looked for: a list that is only filled and emptied (a
// refill of many items) never pays for it. A record is added once: the list owns it from then on.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <QtCore/QHash>

class CBaseUIListCtrlData;

class CUIObjList
{
public:
    CUIObjList();
    ~CUIObjList();

    CUIObjList(const CUIObjList&) = delete;
    CUIObjList& operator=(const CUIObjList&) = delete;

    void Add(std::unique_ptr<CBaseUIListCtrlData> record);
    // False when the record is not in the list.
    bool Remove(CBaseUIListCtrlData* record);
    // Takes the record out without deleting it; null when it is not in the list.
    std::unique_ptr<CBaseUIListCtrlData> Release(CBaseUIListCtrlData* record);
    bool Contains(const CBaseUIListCtrlData* record) const;
    void DeleteAll();
    // Takes every record out as DeleteAll does, but deletes them later: one as each new record is added (a fill
    // that follows at once deletes the old records among its own work), the rest by DeleteLeft or DeleteAll.
    void DeleteAllLater();
    void DeleteLeft();
    size_t GetCount() const { return m_count; }

private:
    // Closes the gaps removals left once they are half the slots, keeping the order.
    void Compact();
    // Makes the hash of the records' slots, when there is none yet.
    void Index() const;

    std::vector<std::unique_ptr<CBaseUIListCtrlData>> m_records; // empty slots where records were removed
    size_t m_count = 0;
    std::vector<std::unique_ptr<CBaseUIListCtrlData>> m_leaving; // DeleteAllLater's, from m_leavingNext on
    size_t m_leavingNext = 0;
    mutable QHash<const CBaseUIListCtrlData*, size_t> m_slots;
    mutable bool m_indexed = false;
};
