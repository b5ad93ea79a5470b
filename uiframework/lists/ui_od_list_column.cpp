/*
 * Picks the fallback for an empty group name at each call, so a name set or cleared later takes
 * effect at the next query.
 */
#include "uiframework/lists/ui_od_list_column.h"

QString CUIODListColumn::GetLowName() const
{
    return m_lowName.isEmpty() ? QString::fromLatin1(lists::kLowGroupName) : m_lowName;
}

QString CUIODListColumn::GetMediumName() const
{
    return m_mediumName.isEmpty() ? QString::fromLatin1(lists::kMediumGroupName) : m_mediumName;
}

QString CUIODListColumn::GetHighName() const
{
    return m_highName.isEmpty() ? QString::fromLatin1(lists::kHighGroupName) : m_highName;
}
