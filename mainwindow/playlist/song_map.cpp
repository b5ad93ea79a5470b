/*
 * Keeps songs by path and hands out plain pointers to them.
 */
#include "mainwindow/playlist/song_map.h"

#include "media/song.h"

CSongMap::CSongMap() = default;

CSongMap::~CSongMap() = default;

CSong* CSongMap::FindSong(const QString& path) const
{
    const auto found = m_songs.find(path);
    return found == m_songs.end() ? nullptr : found->second.get();
}

// Replacing an entry destroys the song it held, and rows may still point at that song; the
// playlist therefore stores only paths that FindSong does not know.
CSong* CSongMap::SetSong(const QString& path, std::unique_ptr<CSong> song)
{
    auto& kept = m_songs[path];
    kept = std::move(song);
    return kept.get();
}

void CSongMap::Clear()
{
    m_songs.clear();
}

CSongMap& GetSongMap()
{
    static CSongMap map;
    return map;
}
