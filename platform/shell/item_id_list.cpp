/*
 * Two factories build lists with m_null cleared, whether or not they hold any items.
 */
#include "platform/shell/item_id_list.h"

CItemIdList CItemIdList::Empty()
{
    CItemIdList list;
    list.m_null = false;
    return list;
}

CItemIdList CItemIdList::FromItems(const QStringList& items)
{
    CItemIdList list;
    list.m_null = false;
    list.m_items = items;
    return list;
}
