// A wrapper that owns exactly one item-ID list of the shell stand-in.
#pragma once

#include "platform/shell/item_id_list.h"

// The wrapper that owns exactly one item-ID list.
class CPIDL
{
public:
    CPIDL() = default;
    explicit CPIDL(CItemIdList list)
        : m_list(std::move(list))
    {
    }

    // Drops the current list and takes the given one; answers 0.
    int Attach(CItemIdList list)
    {
        m_list = std::move(list);
        return 0;
    }
    const CItemIdList& Get() const { return m_list; }
    bool IsNull() const { return m_list.IsNull(); }

private:
    CItemIdList m_list;
};
