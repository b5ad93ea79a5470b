#include "uiframework/lists/ui_obj_list.h"

#include "uiframework/lists/base_ui_list_ctrl_data.h"

CUIObjList::CUIObjList() = default;

CUIObjList::~CUIObjList()
{
    DeleteAll();
}

void CUIObjList::Add(std::unique_ptr<CBaseUIListCtrlData> record)
{
    if (!record || Contains(record.get()))
        return;
    const CBaseUIListCtrlData* key = record.get();
    m_records.push_back(std::move(record));
    m_index.emplace(key, std::prev(m_records.end()));
}

bool CUIObjList::Remove(CBaseUIListCtrlData* record)
{
    return Release(record) != nullptr;
}

std::unique_ptr<CBaseUIListCtrlData> CUIObjList::Release(CBaseUIListCtrlData* record)
{
    const auto found = m_index.find(record);
    if (found == m_index.end())
        return nullptr;
    std::unique_ptr<CBaseUIListCtrlData> out = std::move(*found->second);
    m_records.erase(found->second);
    m_index.erase(found);
    return out;
}

void CUIObjList::DeleteAll()
{
    m_index.clear();
    while (!m_records.empty())
        m_records.pop_front();
}
