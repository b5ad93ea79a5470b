/*
 * Keeps songs as raw pointers in the order added; each removal reads the ownership flag at that
 * moment to decide whether the song is deleted or only forgotten.
 */
#include "media/songs.h"

#include <algorithm>

#include "media/song.h"

CSongs::~CSongs()
{
    DeleteArrayElements();
}

void CSongs::DeleteArrayElements()
{
    if (m_ownsSongs) {
        for (CSong* song : m_songs)
            delete song;
    }
    m_songs.clear();
}

void CSongs::RemoveFirst(int count)
{
    // Clamped to the list: with 3 songs, 5 removes 3 and -1 none.
    const auto end = m_songs.begin() + std::min<std::ptrdiff_t>(std::max(count, 0), std::ptrdiff_t(m_songs.size()));
    if (m_ownsSongs) {
        for (auto it = m_songs.begin(); it != end; ++it)
            delete *it;
    }
    m_songs.erase(m_songs.begin(), end);
}

bool CSongs::Remove(const CSong* song)
{
    const auto it = std::find(m_songs.begin(), m_songs.end(), song);
    if (it == m_songs.end())
        return false;
    CSong* const held = *it;
    m_songs.erase(it);
    if (m_ownsSongs)
        delete held;
    return true;
}
