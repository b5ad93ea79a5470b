// An item-ID list of the shell stand-in: a chain of items from a folder down to an item. Each item is one name:
// a virtual item ("::computer", "::internet"), an absolute path (the items the desktop and Computer hold: the home
// and desktop folders, "/" and the mounted volumes) or a name inside the folder before it. A list is either null
// (no list at all) or holds zero or more items; the empty list stands for the desktop.
//
// Sizes are counted as the shell counts its binary lists: each item takes a 16-bit count plus its bytes (the
// name's UTF-8), and every list ends with a 2-byte terminator, so the empty list is 2 bytes and a null list 0.
// Lists are values: copies are cheap and independent, and "freeing" one makes it null.
#pragma once

#include <QtCore/QStringList>

class CItemIdList
{
public:
    CItemIdList() = default;
    static CItemIdList Empty();
    static CItemIdList FromItems(const QStringList& items);

    bool IsNull() const { return m_null; }
    // The desktop: a list without items (not null).
    bool IsEmpty() const { return !m_null && m_items.isEmpty(); }
    int Count() const { return m_items.size(); }
    const QStringList& Items() const { return m_items; }
    const QString& Item(int index) const { return m_items.at(index); }
    const QString& Last() const { return m_items.constLast(); }

    void Clear() { *this = CItemIdList(); }

    bool operator==(const CItemIdList& other) const = default;

private:
    bool m_null = true;
    QStringList m_items;
};
