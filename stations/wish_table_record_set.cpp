/*
 * Reads and writes the rows of one artist/title table whose name the derived set supplies. For
 * reading, the default SELECT opens a snapshot, the field exchange fills the shared m_row, and
 * ReadRows copies that record into a new list entry per row. Writing takes its values from the
 * entry passed in, as one bound statement per call.
 */
#include "stations/wish_table_record_set.h"

#include "platform/dao/dao_database.h"
#include "recording/wish_matcher.h"

// Only binds the reference: a derived set hands over its own member before that member is
// constructed, so this constructor must not read row.
CWishTableRecordSet::CWishTableRecordSet(const QString& table, int databaseIndex, CRecordingWish& row,
                                         dao::CDaoDatabase* database)
    : CBaseRecordSet(database)
    , m_table(table)
    , m_row(row)
{
    m_nDefaultType = dao::dbOpenSnapshot;
    m_nDatabaseIndex = databaseIndex;
}

bool CWishTableRecordSet::CreateTable(const QString& path, const QString& table, QString* error)
{
    try {
        dao::CDaoDatabase db;
        db.Create(path);
        // A placeholder can stand only for a value, so the table name becomes part of the text and
        // must be a valid identifier. SQLite's NOCASE folds only ASCII letters: "abba" equals
        // "ABBA", but "ä" differs from "Ä".
        db.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                  "Artist TEXT COLLATE NOCASE, SongTitle TEXT COLLATE NOCASE)")
                       .arg(table));
        return true;
    } catch (const dao::CDaoException& e) {
        if (error)
            *error = e.GetDescription();
        return false;
    }
}

dao::CDaoSql CWishTableRecordSet::GetDefaultSQL()
{
    return dao::CDaoSql(QStringLiteral("SELECT * FROM %1").arg(m_table));
}

void CWishTableRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    dao::DFX_Long(fx, QStringLiteral("ID"), m_row.m_id);
    dao::DFX_Text(fx, QStringLiteral("Artist"), m_row.m_artist);
    dao::DFX_Text(fx, QStringLiteral("SongTitle"), m_row.m_songTitle);
}

bool CWishTableRecordSet::FindStoredMatch(const CRecordingWish& entry, bool exact, CRecordingWish* match)
{
    CBaseWishList<CRecordingWish> stored;
    // A lookup stays silent when the table cannot be read; the flag is restored before either
    // return.
    const bool showErrors = m_bShowErrors;
    m_bShowErrors = false;
    const bool read = ReadRows(stored, {});
    m_bShowErrors = showErrors;
    if (!read)
        return false;
    const CWishPatterns patterns = CWishMatcher::PatternsOf(entry);
    CWishMatcher matcher;
    const CRecordingWish* found = matcher.FindMatch(stored, patterns.artist, patterns.title, exact);
    // The match lies in the local list, which ends with this call, so the caller gets a copy.
    if (found && match)
        *match = *found;
    return found != nullptr;
}

bool CWishTableRecordSet::InsertRow(const CRecordingWish& entry, const QString& context)
{
    // The database assigns the ID; entry is const, so the new ID is not written back to it.
    const dao::CDaoSql sql(QStringLiteral("INSERT INTO %1 (Artist,SongTitle) VALUES(?,?)").arg(m_table),
                           {entry.m_artist, entry.m_songTitle});
    return RunStatement(sql, nullptr, OnError::Report, context);
}

bool CWishTableRecordSet::UpdateRow(const CRecordingWish& entry, const QString& context)
{
    const dao::CDaoSql sql(QStringLiteral("UPDATE %1 SET Artist=?, SongTitle=? WHERE ID=?").arg(m_table),
                           {entry.m_artist, entry.m_songTitle, entry.m_id});
    return RunStatement(sql, nullptr, OnError::Report, context);
}

bool CWishTableRecordSet::DeleteRow(const CRecordingWish& entry, const QString& context)
{
    const dao::CDaoSql sql(QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(m_table), {entry.m_id});
    return RunStatement(sql, nullptr, OnError::Report, context);
}
