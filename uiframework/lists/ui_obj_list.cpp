/*
 * Keeps owned records in an array, with a hash from record pointer to slot. The hash stays empty
 * until the first lookup; from then on Add, Release and Compact must keep it in step with the
 * array, and emptying the list drops it again. Records set aside by DeleteAllLater wait in a
 * second array that Add drains one at a time.
 */
#include "uiframework/lists/ui_obj_list.h"

#include "uiframework/lists/base_ui_list_ctrl_data.h"

CUIObjList::CUIObjList() = default;

CUIObjList::~CUIObjList()
{
    DeleteAll();
}

bool CUIObjList::Contains(const CBaseUIListCtrlData* record) const
{
    Index();
    return m_slots.contains(record);
}

void CUIObjList::Index() const
{
    if (m_indexed)
        return;
    m_slots.reserve(qsizetype(m_count));
    for (size_t slot = 0; slot < m_records.size(); ++slot) {
        if (m_records[slot])
            m_slots.emplace(m_records[slot].get(), slot);
    }
    m_indexed = true;
}

void CUIObjList::Add(std::unique_ptr<CBaseUIListCtrlData> record)
{
    if (!record)
        return;
    // Done before the push, while the array's size is still the new record's slot.
    if (m_indexed)
        m_slots.emplace(record.get(), m_records.size());
    m_records.push_back(std::move(record));
    ++m_count;
    if (m_leavingNext < m_leaving.size())
        m_leaving[m_leavingNext++].reset();
}

bool CUIObjList::Remove(CBaseUIListCtrlData* record)
{
    return Release(record) != nullptr;
}

std::unique_ptr<CBaseUIListCtrlData> CUIObjList::Release(CBaseUIListCtrlData* record)
{
    Index();
    const auto found = m_slots.constFind(record);
    if (found == m_slots.constEnd())
        return nullptr;
    std::unique_ptr<CBaseUIListCtrlData> out = std::move(m_records[found.value()]);
    m_slots.erase(found);
    --m_count;
    // Of 10 slots, 5 live records stay put; the next removal leaves 4 and closes the gaps.
    if (m_count < m_records.size() / 2)
        Compact();
    return out;
}

void CUIObjList::Compact()
{
    size_t next = 0;
    for (auto& record : m_records) {
        if (!record)
            continue;
        // The slot is written first, because the move below empties the pointer.
        m_slots[record.get()] = next;
        m_records[next++] = std::move(record);
    }
    m_records.resize(next);
}

void CUIObjList::DeleteAll()
{
    DeleteLeft();
    // In the order they were added.
    std::vector<std::unique_ptr<CBaseUIListCtrlData>> records;
    // The list is already empty while the records are destroyed, so a destructor that looks into
    // it finds nothing.
    records.swap(m_records);
    m_slots.clear();
    m_indexed = false;
    m_count = 0;
    for (auto& record : records)
        record.reset();
}

void CUIObjList::DeleteAllLater()
{
    // With none to take, those of an earlier call keep waiting.
    if (m_records.empty())
        return;
    // m_leaving has to be empty before the swap, or its old slots would land in m_records.
    DeleteLeft();
    m_leaving.swap(m_records);
    m_leavingNext = 0;
    m_slots.clear();
    m_indexed = false;
    m_count = 0;
}

void CUIObjList::DeleteLeft()
{
    // In the order they were added.
    for (; m_leavingNext < m_leaving.size(); ++m_leavingNext)
        m_leaving[m_leavingNext].reset();
    m_leaving.clear();
    m_leavingNext = 0;
}
