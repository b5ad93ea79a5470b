/*
 * Brackets the filling of a list: the constructor freezes and empties it, the destructor sorts it
 * and lets it draw again. A null list is allowed and leaves only the status text and wait cursor.
 */
#include "core/system/populating_guard.h"

#include "core/lang/lang_keys.h"
#include "core/lang/lang_manager.h"
#include "core/system/status_text.h"

CPopulatingGuard::CPopulatingGuard(IPopulatedList* list, const QString& text)
    : m_list(list)
{
    if (m_list)
        m_list->SetRedraw(false);
    SetMainStatusText(text.isNull() ? GetLangManager().GetString(lk::L_MESS_POPULATING) : text, kPopulatingStatusKind);
    if (m_list)
        m_list->DeleteAllItems();
}

CPopulatingGuard::~CPopulatingGuard()
{
    // Sorting comes before redrawing is turned on, so the unsorted rows are not drawn.
    if (m_list)
        m_list->Resort();
    SetMainStatusText(QString(), kPopulatingStatusKind);
    if (m_list)
        m_list->SetRedraw(true);
}
