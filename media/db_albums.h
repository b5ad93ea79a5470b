// The one door to the album library (database index 1): the albums whose artist or title begins with a text (or
// every artist once), the tracks of an album in number order, and an album added with one of its tracks. Each call
// opens its own record set, runs one query or statement and closes it again; lists receive copies. A query that
// fails leaves its list empty and answers false.
#pragma once

#include <vector>

#include <QtCore/QString>

#include "media/album.h"
#include "stations/track.h"

class CDBAlbums
{
public:
    enum EColumn { kColumnArtist = 0, kColumnTitle = 1 };

    // An empty path: the program's own albums database.
    explicit CDBAlbums(QString databasePath = QString());

    // Albums whose artist (or title) begins with `text`; a null text or "*" lists each artist once (rows holding
    // only the artist).
    bool GetAlbums(std::vector<CAlbum>& list, const QString& text, EColumn column) const;
    bool GetTracks(std::vector<CTrack>& list, int albumId) const;
    // Inserts the album when it has a title; when that succeeded and a track is given, the track (its album ID set
    // to the album's) too. False when the album was not inserted (an existing one is refused) or the track failed.
    bool AddAlbum(CAlbum* album, CTrack* track) const;

private:
    QString m_databasePath;
};
