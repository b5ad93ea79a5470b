// One song record per local file path, shared by every list that shows the file (the playlist, the song lists),
// so that tags read or edited once are seen everywhere. The map owns its songs; lists only point at them, and a
// song stays until the map is cleared. UI thread only.
#pragma once

#include <memory>
#include <unordered_map>

#include <QtCore/QString>

class CSong;

class CSongMap
{
public:
    CSongMap();
    ~CSongMap();

    // The song of that path (exact comparison), or null.
    CSong* FindSong(const QString& path) const;
    // Keeps the song under the path, replacing the one there; answers the song kept.
    CSong* SetSong(const QString& path, std::unique_ptr<CSong> song);
    int GetCount() const { return static_cast<int>(m_songs.size()); }
    void Clear();

private:
    std::unordered_map<QString, std::unique_ptr<CSong>> m_songs;
};

// The program's song map.
CSongMap& GetSongMap();
