/*
 * Derives the row IDs of albums and tracks from their texts by one hash, and handles the values of
 * an album record.
 */
#include "media/album.h"

#include "platform/dao/dao_database.h"
#include "stations/track.h"

namespace media {

std::int32_t AlbumHash(const QString& text)
{
    std::uint32_t h = 0;
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    // Unsigned arithmetic keeps the shifts well defined. "AB" gives 0x41, then 0x410 ^ 0x42 =
    // 0x452.
    for (qsizetype i = 0; i < text.size(); ++i)
        h = (h >> 28) ^ (h << 4) ^ units[i];
    return static_cast<std::int32_t>(h);
}

std::int32_t RowID(const QString& text)
{
    const std::int32_t h = AlbumHash(text);
    if (h == INT_MIN)
        return kOverflowAlbumID;
    return h < 0 ? -h : h;
}

std::int32_t MakeTrackID(const CTrack& track)
{
    // Needs m_albumID set first: track 3, "Intro", album 255 hashes "3IntroFF".
    return RowID(QString::number(track.m_trackNumber) + track.m_trackTitle +
                 QString::number(static_cast<std::uint32_t>(track.m_albumID), 16).toUpper());
}

} // namespace media

void CAlbum::MakeID()
{
    m_albumID = media::RowID(m_artist + m_title);
}

void CAlbum::SetDateAddedNow()
{
    m_dateAdded = QDateTime::currentDateTime();
}

void CAlbum::CopyFrom(const CAlbum& other)
{
    *this = other;
}

void CAlbum::Clear()
{
    *this = CAlbum();
}

QString CAlbum::GetDateAddedText() const
{
    return dao::DateToText(m_dateAdded);
}
