/*
 * Carries out each library call on short-lived record sets pointed at m_databasePath. Filters go
 * into the set's row buffer before Open, and each MoveNext refills that buffer, so a row is copied
 * to the list before the next is read.
 */
#include "media/db_albums.h"

#include "media/albums_record_set.h"
#include "platform/dao/dao_exception.h"

CDBAlbums::CDBAlbums(QString databasePath)
    : m_databasePath(std::move(databasePath))
{
}

bool CDBAlbums::GetAlbums(std::vector<CAlbum>& list, const QString& text, EColumn column) const
{
    list.clear();
    CAlbumsRecordSet set;
    set.m_databasePath = m_databasePath;
    // Without a search text the set falls back to its list of distinct artists.
    if (!text.isEmpty() && text != QStringLiteral("*")) {
        set.m_album.m_search = text;
        set.m_album.m_searchInTitle = column == kColumnTitle ? 1 : 0;
    }
    try {
        set.Open();
        for (; !set.IsEOF(); set.MoveNext()) {
            list.emplace_back();
            list.back().CopyFrom(set.m_album);
            list.back().m_search.clear();
            list.back().m_searchInTitle = 0;
        }
        set.Close();
        return true;
    } catch (const dao::CDaoException&) {
        // Rows read before the failure are dropped, so a caller never gets part of a list.
        list.clear();
        return false;
    }
}

bool CDBAlbums::GetTracks(std::vector<CTrack>& list, int albumId) const
{
    list.clear();
    CTracksRecordSet set;
    set.m_databasePath = m_databasePath;
    // An ID of 0 sets no filter, so the query then covers the tracks of all albums.
    set.m_track.m_albumID = albumId;
    try {
        set.Open();
        for (; !set.IsEOF(); set.MoveNext()) {
            list.push_back(set.m_track);
            list.back().m_albumID = albumId;
        }
        set.Close();
        return true;
    } catch (const dao::CDaoException&) {
        list.clear();
        return false;
    }
}

bool CDBAlbums::AddAlbum(CAlbum* album, CTrack* track) const
{
    if (!album || album->m_title.isEmpty())
        return false;
    CAlbumsRecordSet albums;
    albums.m_databasePath = m_databasePath;
    if (!albums.AddAlbum(album) || album->m_albumID == 0)
        return false;
    if (!track)
        return true;
    // Must come before AddTrack, which copies the track as it stands.
    track->m_albumID = album->m_albumID;
    CTracksRecordSet tracks;
    tracks.m_databasePath = m_databasePath;
    // The album row stays when the track fails, so false here does not mean that nothing was
    // stored.
    return tracks.AddTrack(track);
}
