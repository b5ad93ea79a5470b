// One result of a cover search: the album with its image addresses, its discs and their tracks, and which track
// matched the song. Plain values: a requester gets a copy, so nothing it holds changes under it when the worker
// starts the next search.
#pragma once

#include <vector>

#include <QtCore/QString>

struct AlbumTrack
{
    QString m_title;
    int m_trackNumber = 0;
};

struct AlbumDisc
{
    QString m_name; // "Disc" for disc 1, "Disc <n>" for the others
    std::vector<AlbumTrack> m_tracks;
    int m_matchedTrack = -1;
};

struct AlbumInfo
{
    void Clear() { *this = AlbumInfo(); }
    AlbumDisc& AddDisc(int number);
    // The address for a cover size (1 small, 2 medium, 3 large); another size when that one is missing.
    QString GetImageUrl(int coverSize) const;
    bool HasImageUrl() const;

    QString m_artist;
    QString m_detailPageUrl;
    QString m_title;
    QString m_mediumImageUrl;
    QString m_smallImageUrl;
    QString m_largeImageUrl;
    QString m_localImageFile; // empty until the chosen result's image was downloaded
    int m_matchedTrack = -1;
    int m_width = 0;
    int m_height = 0;
    std::vector<AlbumDisc> m_discs;
};
