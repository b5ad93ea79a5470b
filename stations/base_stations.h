// An ordered list of stations. A list that owns its stations deletes them when it is emptied or destroyed; one
// that only points at another list's stations leaves them alone. A list belongs to the thread that filled it.
#pragma once

#include <algorithm>
#include <vector>

template <class T>
class CBaseStations
{
public:
    explicit CBaseStations(bool owns = true)
        : m_owns(owns)
    {
    }
    ~CBaseStations() { RemoveAll(); }

    CBaseStations(const CBaseStations&) = delete;
    CBaseStations& operator=(const CBaseStations&) = delete;

    // Takes the stations of `other` (and their ownership) and gives it this list's; nothing is deleted.
    void Swap(CBaseStations& other) noexcept
    {
        m_items.swap(other.m_items);
        std::swap(m_owns, other.m_owns);
    }

    bool Owns() const { return m_owns; }
    void SetOwns(bool owns) { m_owns = owns; }

    int GetSize() const { return int(m_items.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }
    T* GetAt(int index) const { return m_items[size_t(index)]; }
    T* operator[](int index) const { return GetAt(index); }
    int Add(T* item)
    {
        m_items.push_back(item);
        return int(m_items.size()) - 1;
    }
    void RemoveAt(int index) { m_items.erase(m_items.begin() + index); }

    void RemoveAll()
    {
        if (m_owns) {
            for (T* item : m_items)
                delete item;
        }
        m_items.clear();
    }

    // Deletes the station, whatever the ownership says, and removes its slot; nothing when it is not listed.
    void RemoveStation(T* item)
    {
        const auto it = std::find(m_items.begin(), m_items.end(), item);
        if (it == m_items.end())
            return;
        m_items.erase(it);
        delete item;
    }

    // Deletes every station `drop` answers true for, whatever the ownership says, and removes its slot; the rest
    // keep their order. One pass over the list.
    template <class Drop>
    void RemoveStationsIf(Drop drop)
    {
        auto kept = m_items.begin();
        for (T* item : m_items) {
            if (drop(item))
                delete item;
            else
                *kept++ = item;
        }
        m_items.erase(kept, m_items.end());
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T*> m_items;
    bool m_owns;
};
