// The songs heard before, oldest first: one list for the whole process, made on first use, used on the
// user-interface thread only. It owns its songs. It never holds more than kMaxHistorySongs: the oldest go first,
// and whoever shows the history removes their rows before they are deleted (see CSongHistoryListCtrl).
#pragma once

#include <vector>

#include "media/songs.h"

namespace media {
inline constexpr int kMaxHistorySongs = 200;
} // namespace media

CSongs& GetSongHistory();

// Deletes the oldest songs of `history` until `room` more fit under the limit; `beforeDelete` sees each song
// before it is deleted (its rows are removed there).
template <typename BeforeDelete>
void MakeHistoryRoom(CSongs& history, int room, BeforeDelete beforeDelete);

// The songs that would go: the oldest ones beyond the limit once `room` more are added.
std::vector<CSong*> OldestBeyondLimit(const CSongs& history, int room);
// Deletes exactly those songs (the first `count` of the history).
void DropOldest(CSongs& history, int count);

template <typename BeforeDelete>
void MakeHistoryRoom(CSongs& history, int room, BeforeDelete beforeDelete)
{
    const std::vector<CSong*> dropped = OldestBeyondLimit(history, room);
    for (CSong* song : dropped)
        beforeDelete(song);
    DropOldest(history, int(dropped.size()));
}
