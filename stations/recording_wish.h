// An entry of the recording wish list (table RecWishList); CExcludeTags, an entry of the exclude list, has the
// same fields.
#pragma once

#include <QtCore/QString>

class CRecordingWish
{
public:
    virtual ~CRecordingWish() = default;

    // The artist without its option block. A stored artist that begins with "<" carries options up to the first
    // ">": the action letter (V over R over A) and the compare mode (X over H over C over Y) are taken from it.
    // Any other artist is the artist itself and leaves both letters as they are.
    QString ParseArtist();
    // The artist without its option block; the letters stay as they are.
    QString GetArtist() const;
    // The stored artist: the block "<" + compare letter + action letter + ">" (absent letters left out), then
    // the artist.
    void SetArtistWithOptions(const QString& artist);
    // Reads the stored artist's block into the letters, then writes block and artist again: an artist stored
    // without a block gains one from the letters it has.
    void RebuildArtistText();

    int m_id = 0;
    QString m_songTitle;
    // The artist to show, where the wish list uses it.
    QString m_spareText;
    QString m_artist;
    QChar m_action;      // 'A', 'R', 'V', or null for none
    QChar m_compareMode; // 'Y', 'C', 'H', 'X', or null for none
};

class CExcludeTags : public CRecordingWish
{
};
