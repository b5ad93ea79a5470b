// An ordered list of songs (playlists, the Last.fm playlist, the track queue) that owns its songs or only points
// at songs owned elsewhere, as chosen when it is made.
#pragma once

#include <vector>

class CSong;

class CSongs
{
public:
    explicit CSongs(bool ownsSongs = true)
        : m_ownsSongs(ownsSongs)
    {
    }
    ~CSongs();

    CSongs(const CSongs&) = delete;
    CSongs& operator=(const CSongs&) = delete;

    bool OwnsSongs() const { return m_ownsSongs; }
    void SetOwnsSongs(bool owns) { m_ownsSongs = owns; }

    // Appends; an owning list takes the song over.
    void Add(CSong* song) { m_songs.push_back(song); }
    // Empties the list, deleting the songs when it owns them.
    void DeleteArrayElements();
    // Removes the first `count` songs (all when there are fewer), deleting them when the list owns them.
    void RemoveFirst(int count);
    // Takes that song out of the list, deleting it when the list owns it; false when the list does not hold it.
    bool Remove(const CSong* song);

    int GetSize() const { return static_cast<int>(m_songs.size()); }
    bool IsEmpty() const { return m_songs.empty(); }
    CSong* GetAt(int index) const { return m_songs.at(static_cast<std::size_t>(index)); }
    CSong* operator[](int index) const { return GetAt(index); }
    auto begin() const { return m_songs.begin(); }
    auto end() const { return m_songs.end(); }

private:
    std::vector<CSong*> m_songs;
    bool m_ownsSongs;
};
