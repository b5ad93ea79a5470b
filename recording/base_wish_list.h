// The recording wish list and the exclude list as the application holds them: entries in the order the database
// gave them, owned by the list (emptying or destroying it deletes them). A list belongs to the UI thread.
#pragma once

#include <memory>
#include <vector>

template <class T>
class CBaseWishList : public std::vector<std::unique_ptr<T>>
{
public:
    // Takes ownership of the entry.
    void Add(T* entry) { this->emplace_back(entry); }
    int GetSize() const { return int(this->size()); }
    T* GetAt(int index) const { return (*this)[std::size_t(index)].get(); }
    void RemoveAll() { this->clear(); }
};
