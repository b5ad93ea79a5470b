// An owning list of item records in the order they were added: removing a record through it deletes the record
// (and the caller's object when the record owns it); whatever is left is deleted with the list. Finding a record
// takes constant time, so removing many items from a long list stays linear.
#pragma once

#include <list>
#include <memory>
#include <unordered_map>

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
    bool Contains(const CBaseUIListCtrlData* record) const { return m_index.count(record) != 0; }
    void DeleteAll();
    size_t GetCount() const { return m_records.size(); }

private:
    std::list<std::unique_ptr<CBaseUIListCtrlData>> m_records;
    std::unordered_map<const CBaseUIListCtrlData*, std::list<std::unique_ptr<CBaseUIListCtrlData>>::iterator> m_index;
};
