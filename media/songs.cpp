#include "media/songs.h"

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
