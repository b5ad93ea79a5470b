/*
 * Reads and writes album and track rows through one row buffer per set, which also supplies the
 * query parameters. A caller puts an ID or a search text in the buffer, Open makes the tables,
 * GetDefaultSQL picks the query from the buffer, and DoFieldExchange ties the columns to the same
 * fields. Adding needs no Open: the row is copied to the buffer, given an ID and inserted by a
 * statement of its own. Readers learn of a failed CreateTables by exception, adders by a false
 * result.
 */
#include "media/albums_record_set.h"

#include "core/settings/app_folders.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"
#include <QtCore/QDebug>

namespace {

// These run before each open and insert, so every statement must do nothing when its object
// exists. A column changed here therefore does not reach a table already made. The index serves
// the query for the tracks of one album.
const char* const kTableStatements[] = {
    "CREATE TABLE IF NOT EXISTS Albums (AlbumID INTEGER PRIMARY KEY, AlbumArtist TEXT COLLATE NOCASE, "
    "AlbumTitle TEXT COLLATE NOCASE, AlbumCover TEXT, DateAdded TEXT)",
    "CREATE TABLE IF NOT EXISTS Tracks (TrackID INTEGER PRIMARY KEY, TrackNumber INTEGER, "
    "TrackTitle TEXT COLLATE NOCASE, TrackFile TEXT, AlbumID INTEGER)",
    "CREATE INDEX IF NOT EXISTS Tracks_AlbumID ON Tracks (AlbumID)",
};

// The columns hold at most this many characters.
constexpr int kMaxText = 255;

// A statement on the set's own database file, made complete first; false on any database failure (the failure
// itself is reported only through the result).
bool InsertRow(CBaseRecordSet& set, const dao::CDaoSql& sql)
{
    const QString path = set.GetDefaultDBName();
    if (path.isEmpty() || !CAlbumsRecordSet::CreateTables(path))
        return false;
    return set.RunStatement(sql);
}

// A set opened on a file without the tables would fail: the tables are made first.
void EnsureTables(CBaseRecordSet& set)
{
    QString error;
    // CreateTables turned the exception into a result; it is thrown again so that callers of Open
    // have one kind of failure to catch. Only the description survives, the code becomes 0.
    if (!CAlbumsRecordSet::CreateTables(set.GetDefaultDBName(), &error))
        throw dao::CDaoException(0, error);
}

} // namespace

CAlbumsRecordSet::CAlbumsRecordSet(dao::CDaoDatabase* database)
    : CBaseRecordSet(database)
{
    m_nDatabaseIndex = kDatabaseAlbums;
    m_nDefaultType = dao::dbOpenSnapshot;
}

bool CAlbumsRecordSet::CreateTables(const QString& path, QString* error)
{
    try {
        dao::CDaoDatabase db;
        db.Create(path);
        for (const char* statement : kTableStatements)
            db.Execute(QString::fromLatin1(statement));
        return true;
    } catch (const dao::CDaoException& e) {
        if (error)
            *error = e.GetDescription();
        return false;
    }
}

void CAlbumsRecordSet::Open(int openType, const dao::CDaoSql* sql, int options)
{
    EnsureTables(*this);
    CBaseRecordSet::Open(openType, sql, options);
}

dao::CDaoSql CAlbumsRecordSet::GetDefaultSQL()
{
    // Picking the query also fixes the row shape DoFieldExchange uses. An ID wins over a search
    // text, and with neither the artists are listed. Whole rows overwrite m_albumID, so set the
    // parameters afresh before querying again.
    m_nFields = 5;
    if (m_album.m_albumID != 0)
        return dao::CDaoSql(QStringLiteral("SELECT * FROM Albums WHERE AlbumID=? ORDER BY AlbumArtist"),
                            {m_album.m_albumID});
    if (!m_album.m_search.isEmpty()) {
        // A column name cannot be bound as a value, so it comes from these two literals and never
        // from the typed text.
        const QString column = m_album.m_searchInTitle ? QStringLiteral("AlbumTitle") : QStringLiteral("AlbumArtist");
        // The closing "%" is added after escaping, so it alone acts as a wildcard: "Ab" is bound
        // as "Ab%" and finds "Abba" but not "Crab".
        return dao::CDaoSql(QStringLiteral("SELECT * FROM Albums WHERE %1 LIKE ? ESCAPE '\\' ORDER BY AlbumArtist")
                                .arg(column),
                            {dao::EscapeLike(m_album.m_search) + u'%'});
    }
    m_nFields = 1;
    return dao::CDaoSql("SELECT DISTINCT AlbumArtist FROM Albums ORDER BY AlbumArtist");
}

void CAlbumsRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    // The artist list has a single column; exchanging the other four would name columns its result
    // lacks.
    if (m_nFields == 1) {
        dao::DFX_Text(fx, QStringLiteral("AlbumArtist"), m_album.m_artist);
        return;
    }
    dao::DFX_Long(fx, QStringLiteral("AlbumID"), m_album.m_albumID);
    dao::DFX_Text(fx, QStringLiteral("AlbumArtist"), m_album.m_artist);
    dao::DFX_Text(fx, QStringLiteral("AlbumTitle"), m_album.m_title);
    dao::DFX_Text(fx, QStringLiteral("AlbumCover"), m_album.m_cover);
    dao::DFX_DateTime(fx, QStringLiteral("DateAdded"), m_album.m_dateAdded);
}

bool CAlbumsRecordSet::AddAlbum(CAlbum* album)
{
    if (!album)
        return false;
    m_album.CopyFrom(*album);
    m_album.MakeID();
    m_album.SetDateAddedNow();
    // The caller's album gets its ID and date before the insert, so both are changed even when the
    // row is refused.
    album->m_albumID = m_album.m_albumID;
    album->m_dateAdded = m_album.m_dateAdded;
    // Only the bound copies are cut: a title of 300 characters is stored as its first 255, while
    // the buffer keeps all 300.
    const dao::CDaoSql sql(
        QStringLiteral("INSERT INTO Albums (AlbumID,AlbumArtist,AlbumTitle,AlbumCover,DateAdded) VALUES(?,?,?,?,?)"),
        {m_album.m_albumID, m_album.m_artist.left(kMaxText), m_album.m_title.left(kMaxText),
         m_album.m_cover.left(kMaxText), m_album.m_dateAdded});
    return InsertRow(*this, sql);
}

CTracksRecordSet::CTracksRecordSet(dao::CDaoDatabase* database)
    : CBaseRecordSet(database)
{
    m_nDatabaseIndex = kDatabaseAlbums;
    m_nDefaultType = dao::dbOpenSnapshot;
}

void CTracksRecordSet::Open(int openType, const dao::CDaoSql* sql, int options)
{
    EnsureTables(*this);
    CBaseRecordSet::Open(openType, sql, options);
}

dao::CDaoSql CTracksRecordSet::GetDefaultSQL()
{
    // 0 stands for "not set" in both IDs. A track ID wins over an album ID, and with both 0 every
    // track is listed by title.
    if (m_track.m_trackID != 0)
        return dao::CDaoSql(QStringLiteral("SELECT * FROM Tracks WHERE TrackID=? ORDER BY TrackNumber"),
                            {m_track.m_trackID});
    if (m_track.m_albumID != 0)
        return dao::CDaoSql(QStringLiteral("SELECT * FROM Tracks WHERE AlbumID=? ORDER BY TrackNumber"),
                            {m_track.m_albumID});
    return dao::CDaoSql("SELECT * FROM Tracks ORDER BY TrackTitle");
}

void CTracksRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    dao::DFX_Long(fx, QStringLiteral("TrackID"), m_track.m_trackID);
    dao::DFX_Long(fx, QStringLiteral("TrackNumber"), m_track.m_trackNumber);
    dao::DFX_Text(fx, QStringLiteral("TrackTitle"), m_track.m_trackTitle);
    dao::DFX_Text(fx, QStringLiteral("TrackFile"), m_track.m_trackFile);
    dao::DFX_Long(fx, QStringLiteral("AlbumID"), m_track.m_albumID);
}

bool CTracksRecordSet::AddTrack(CTrack* track)
{
    if (!track)
        return false;
    m_track = *track;
    // The number is corrected before the ID is made, so MakeTrackID sees 0 where the caller passed
    // -1. The caller's own track keeps its -1 and receives only the ID.
    if (m_track.m_trackNumber < 0)
        m_track.m_trackNumber = 0;
    m_track.m_trackID = media::MakeTrackID(m_track);
    track->m_trackID = m_track.m_trackID;
    const dao::CDaoSql sql(
        QStringLiteral("INSERT INTO Tracks (TrackID,TrackNumber,TrackTitle,TrackFile,AlbumID) VALUES(?,?,?,?,?)"),
        {m_track.m_trackID, m_track.m_trackNumber, m_track.m_trackTitle.left(kMaxText),
         m_track.m_trackFile.left(kMaxText), m_track.m_albumID});
    // Written before the insert, so the line also appears for a track the database then refuses.
    qInfo().noquote() << QStringLiteral("Adding track %1 %2 to album %3")
                             .arg(m_track.m_trackNumber)
                             .arg(m_track.m_trackTitle)
                             .arg(m_track.m_albumID);
    return InsertRow(*this, sql);
}
