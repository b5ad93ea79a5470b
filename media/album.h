// One row of the album table, and the row IDs of albums and tracks.
//
// IDs are a 32-bit hash over the UTF-16 units of a text (h = (h >>> 28) ^ (h << 4) ^ unit), made non-negative:
// stored rows from earlier versions carry these IDs, so the hash must stay exactly this one. The one hash whose
// negation does not fit (INT_MIN) maps to kOverflowAlbumID instead of staying negative.
#pragma once

#include <climits>
#include <cstdint>

#include <QtCore/QDateTime>
#include <QtCore/QString>

class CTrack;

namespace media {
// The ID given to the text whose hash is INT_MIN. 0 cannot be used: it means "no ID" in the queries.
inline constexpr std::int32_t kOverflowAlbumID = INT_MAX;
// The raw hash, before the sign is taken away.
std::int32_t AlbumHash(const QString& text);
// AlbumHash made non-negative, INT_MIN mapped to kOverflowAlbumID.
std::int32_t RowID(const QString& text);
// The track ID: RowID of "<number><title><album ID in upper-case hex>".
std::int32_t MakeTrackID(const CTrack& track);
} // namespace media

class CAlbum
{
public:
    virtual ~CAlbum() = default;

    void MakeID();
    void SetDateAddedNow();
    void CopyFrom(const CAlbum& other);
    void Clear();
    // The date in the program's stored form; empty while unset.
    QString GetDateAddedText() const;

    std::int32_t m_albumID = 0;
    QString m_artist;
    QString m_title;
    QString m_cover;
    // Query parameters of the album record set, not columns.
    QString m_search;
    std::uint8_t m_searchInTitle = 0;
    QDateTime m_dateAdded;
};
