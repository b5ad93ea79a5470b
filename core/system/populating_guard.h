// Kept on the stack while a list is filled: the list stops redrawing and is emptied, the wait cursor and a status
// text show; at the end the list sorts itself again by its current sort and group columns and redraws.
#pragma once

#include <QtCore/QString>

#include "core/system/wait_cursor.h"

// What the guard needs of a list; the program's lists implement it.
class IPopulatedList
{
public:
    virtual ~IPopulatedList() = default;
    virtual void SetRedraw(bool on) = 0;
    virtual void DeleteAllItems() = 0;
    // Sorts again by the current sort column and direction (and the group column when grouping is on).
    virtual void Resort() = 0;
};

// The status kind of the fill message.
constexpr int kPopulatingStatusKind = 1;

class CPopulatingGuard
{
public:
    // Without a text (a null one) the status shows the language text of "L_MESS_POPULATING".
    explicit CPopulatingGuard(IPopulatedList* list, const QString& text = QString());
    ~CPopulatingGuard();

    CPopulatingGuard(const CPopulatingGuard&) = delete;
    CPopulatingGuard& operator=(const CPopulatingGuard&) = delete;

private:
    IPopulatedList* m_list;
    CWaitCursor m_waitCursor;
};
