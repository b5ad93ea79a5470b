#include "uiframework/lists/ui_obj_list.h"

#include "uiframework/lists/base_ui_list_ctrl_data.h"

CUIObjList::CUIObjList() = default;

CUIObjList::~CUIObjList()
{
    DeleteAll();
}

bool CUIObjList::Contains(const CBaseUIListCtrlData* record) const
{
    return m_slots.contains(record);
}

void CUIObjList::Add(std::unique_ptr<CBaseUIListCtrlData> record)
{
    if (!record)
        return;
    // One look-up: a fill adds every item through here.
    const qsizetype count = m_slots.size();
    size_t& slot = m_slots[record.get()];
    if (m_slots.size() == count)
        return; // already in the list
    slot = m_records.size();
    m_records.push_back(std::move(record));
}

bool CUIObjList::Remove(CBaseUIListCtrlData* record)
{
    return Release(record) != nullptr;
}

std::unique_ptr<CBaseUIListCtrlData> CUIObjList::Release(CBaseUIListCtrlData* record)
{
    const auto found = m_slots.constFind(record);
    if (found == m_slots.constEnd())
        return nullptr;
    std::unique_ptr<CBaseUIListCtrlData> out = std::move(m_records[found.value()]);
    m_slots.erase(found);
    if (size_t(m_slots.size()) < m_records.size() / 2)
        Compact();
    return out;
}

void CUIObjList::Compact()
{
    size_t next = 0;
    for (auto& record : m_records) {
        if (!record)
            continue;
        m_slots[record.get()] = next;
        m_records[next++] = std::move(record);
    }
    m_records.resize(next);
}

void CUIObjList::DeleteAll()
{
    // In the order they were added.
    std::vector<std::unique_ptr<CBaseUIListCtrlData>> records;
    records.swap(m_records);
    m_slots.clear();
    for (auto& record : records)
        record.reset();
}
