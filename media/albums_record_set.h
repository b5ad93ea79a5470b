// Tables Albums and Tracks of the albums database (database index 1): albums added with their tracks, albums
// found by ID or by the first letters of their artist or title, and the list of distinct artists.
//
// No albums database ships with the program: both tables are made when missing, IDs unique, so adding a row that
// exists fails. Every value is bound; a prefix search matches the typed text literally ("%" and "_" are letters).
#pragma once

#include "media/album.h"
#include "stations/base_record_set.h"
#include "stations/track.h"

class CAlbumsRecordSet : public CBaseRecordSet
{
public:
    explicit CAlbumsRecordSet(dao::CDaoDatabase* database = nullptr);

    // Makes the database file and the tables it lacks; false with `error` filled when that fails.
    static bool CreateTables(const QString& path, QString* error = nullptr);

    void Open(int openType = dao::AFX_DAO_USE_DEFAULT_TYPE, const dao::CDaoSql* sql = nullptr,
              int options = 0) override;
    // Fills the album's ID and date added; false when it is null or the database refuses the row.
    bool AddAlbum(CAlbum* album);

    // The row buffer and, through its ID, search text and flag, the query parameters.
    CAlbum m_album;
    // 5 for whole rows, 1 for the artist list.
    int m_nFields = 5;

    dao::CDaoSql GetDefaultSQL() override;

protected:
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;
};

class CTracksRecordSet : public CBaseRecordSet
{
public:
    explicit CTracksRecordSet(dao::CDaoDatabase* database = nullptr);

    void Open(int openType = dao::AFX_DAO_USE_DEFAULT_TYPE, const dao::CDaoSql* sql = nullptr,
              int options = 0) override;
    // Fills the track's ID; a negative track number is stored as 0. False when the database refuses the row.
    bool AddTrack(CTrack* track);

    CTrack m_track;

    dao::CDaoSql GetDefaultSQL() override;

protected:
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;
};
