#include "media/song_history.h"

#include "media/song.h"

CSongs& GetSongHistory()
{
    // Left to the process's end: the songs still in it are not deleted at exit.
    static CSongs* history = new CSongs(true);
    return *history;
}

std::vector<CSong*> OldestBeyondLimit(const CSongs& history, int room)
{
    const int excess = history.GetSize() + room - media::kMaxHistorySongs;
    std::vector<CSong*> oldest;
    for (int i = 0; i < excess && i < history.GetSize(); ++i)
        oldest.push_back(history.GetAt(i));
    return oldest;
}

void DropOldest(CSongs& history, int count)
{
    history.RemoveFirst(count);
}
