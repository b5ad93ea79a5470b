/*
 * Reads and writes the TV database's stations. The fields of m_tvStation, together with
 * m_nSearchMode, choose the query an open runs, and each fetched row is copied into that same
 * buffer, so a caller sets the filters anew before the next open. The add, delete and update
 * methods each build one statement with bound values and run it through RunStatement, on the
 * database passed in if there is one. The list import opens a database of its own and calls those
 * three for each station by the action the list gives it.
 */
#include "stations/tv_stations_record_set.h"

#include <QtCore/QThread>

#include "core/settings/app_folders.h"
#include "core/system/status_text.h"
#include "stations/base_database.h"
#include "stations/import_progress.h"
#include "stations/station_constants.h"
#include "stations/station_id.h"
#include "stations/station_services.h"
#include "stations/tv_stations_table.h"

using dao::CDaoSql;

CTVStationsRecordSet::CTVStationsRecordSet(dao::CDaoDatabase* database)
    : CStationsRecordSet(database)
{
    m_nDefaultType = dao::dbOpenSnapshot;
    m_nDatabaseIndex = kDatabaseTV;
}

CDaoSql CTVStationsRecordSet::GetDefaultSQL()
{
    const CTVStation& s = m_tvStation;
    switch (m_nSearchMode) {
    case kSearchCountries:
        // The result lands in m_country, so that field is no filter in this mode; only the genre
        // narrows the list.
        if (!s.m_genre.isEmpty())
            return CDaoSql(QStringLiteral("SELECT DISTINCT Country FROM Stations WHERE Genre=? ORDER BY Country"),
                           {s.m_genre});
        return CDaoSql("SELECT DISTINCT Country FROM Stations ORDER BY Country");
    case kSearchGenres: return CDaoSql("SELECT DISTINCT Genre FROM Stations ORDER BY Genre");
    case kSearchStates:
        return CDaoSql(QStringLiteral("SELECT DISTINCT State FROM Stations WHERE Country=? ORDER BY State"),
                       {s.m_country});
    case kSearchCount: return {};
    default: break;
    }
    // From here the first test that holds makes the query and later filters are dropped: a comment
    // "news" with country "France" finds that comment in every country. ESCAPE names the
    // backslash, so a pattern can hold a literal % or _.
    if (!s.m_comment.isEmpty())
        return CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE Comment LIKE ? ESCAPE '\\'"),
                       {dao::ContainsPattern(s.m_comment)});
    if (!s.m_countryState.isEmpty() && !s.m_country.isEmpty())
        return CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE State=? AND Country=?"),
                       {s.m_countryState, s.m_country});
    if (!s.m_countryState.isEmpty())
        return CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE State=?"), {s.m_countryState});
    if (!s.m_genre.isEmpty()) {
        // The unknown genre stands for a missing one, empty or NULL; both are tested because
        // Genre='' is not true for NULL. A country filter is not applied here.
        if (s.m_genre == stations::kUnknownGenre)
            return CDaoSql("SELECT * FROM Stations WHERE Genre='' OR Genre IS NULL");
        if (!s.m_country.isEmpty())
            return CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE Genre=? AND Country=?"),
                           {s.m_genre, s.m_country});
        return CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE Genre=?"), {s.m_genre});
    }
    // The stations of the country itself, without a state: the state test is one condition, else every station
    // of any country without a state would come along.
    if (!s.m_country.isEmpty())
        return CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE Country=? AND (State='' OR State IS NULL)"),
                       {s.m_country});
    return CurrentFormSQL(m_tvStation);
}

void CTVStationsRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    // Must bind just the columns GetDefaultSQL selects for the same mode: the distinct queries
    // return a single column, so exchanging the whole table would ask for columns the result
    // lacks.
    switch (m_nSearchMode) {
    case kSearchCountries: dao::DFX_Text(fx, QStringLiteral("Country"), m_tvStation.m_country); break;
    case kSearchGenres: dao::DFX_Text(fx, QStringLiteral("Genre"), m_tvStation.m_genre); break;
    case kSearchStates: dao::DFX_Text(fx, QStringLiteral("State"), m_tvStation.m_countryState); break;
    default: CTVStationsTable::Exchange(fx, m_tvStation); break;
    }
}

CDaoSql CTVStationsRecordSet::InsertTVStation(const CTVStation& station) const
{
    return CTVStationsTable::InsertStatement(station);
}

bool CTVStationsRecordSet::AddTVStation(CTVStation* station, dao::CDaoDatabase* database)
{
    if (!station)
        return false;
    // The ID has to be set before the INSERT is built, because the stored URL is scrambled with
    // it. The caller's station keeps the new ID and date even when the insert fails.
    station->m_id = MakeTVStationID(*station);
    station->SetDateAddedNow();
    // ID is the primary key in a new file, so adding a station whose ID is already there fails and
    // answers false.
    const bool added = RunStatement(InsertTVStation(*station), nullptr, OnError::Silent, QString(), database);
    // An open snapshot would not show the new row, so the set is closed, after a failed insert
    // too.
    if (IsOpen())
        Close();
    return added;
}

bool CTVStationsRecordSet::DeleteTVStation(const CTVStation* station, dao::CDaoDatabase* database)
{
    if (!station)
        return false;
    long affected = 0;
    if (!RunStatement(CDaoSql(QStringLiteral("DELETE FROM Stations WHERE ID=?"), {station->m_id}), &affected,
                      OnError::Report, QStringLiteral("Failed to delete TVStation"), database))
        return false;
    // A DELETE that matches no row still runs without error, so only the row count tells an
    // unknown ID from a deleted station.
    if (affected > 0)
        return true;
    SetMainStatusText(stations::kTVDeleteFailed, stations::kStatusKindFailure);
    return false;
}

bool CTVStationsRecordSet::UpdateTVStation(const CTVStation* station, dao::CDaoDatabase* database)
{
    if (!station)
        return false;
    // The ID is not rewritten: after an edit of the URL list the row keeps its old ID, and the URL
    // is scrambled with that one.
    long affected = 0;
    if (!RunStatement(CTVStationsTable::UpdateStatement(*station), &affected, OnError::Report,
                      QStringLiteral("Failed to Update TVStation"), database))
        return false;
    if (affected > 0)
        return true;
    SetMainStatusText(stations::kTVUpdateFailed, stations::kStatusKindFailure);
    return false;
}

bool CTVStationsRecordSet::UpdateLogo(const CStation& station)
{
    long affected = 0;
    return RunStatement(
               CDaoSql(QStringLiteral("UPDATE Stations SET Logo=? WHERE ID=?"), {station.m_logo, station.m_id}),
               &affected, OnError::Report, QStringLiteral("Failed to add station logo")) &&
        affected > 0;
}

bool CTVStationsRecordSet::SearchBy(int mode)
{
    // Set before the open, which builds its query from the mode; it stays set when the open fails.
    m_nSearchMode = mode;
    try {
        if (IsOpen())
            Close();
        Open();
        return true;
    } catch (const dao::CDaoException& error) {
        return ReportError(error, QStringLiteral("Failed to get search by"));
    }
}

int CTVStationsRecordSet::ImportStations(CBaseStations<CStation>& list, IImportProgress* progress)
{
    return ImportTVStations(list, progress);
}

int CTVStationsRecordSet::ImportTVStations(CBaseStations<CStation>& list, IImportProgress* progress)
{
    CBaseDatabase db;
    try {
        // One database serves the whole import and is passed to each add, delete and update below.
        // If it can't be opened, nothing is imported.
        db.Open(GetDefaultDBName(), false, false);
    } catch (const dao::CDaoException& error) {
        ReportError(error, QStringLiteral("Failed to add new station"));
        return 0;
    }
    if (progress) {
        progress->SetProgressRange(1, list.GetSize());
        progress->SetStatusText(QStringLiteral("Importing..."));
    }
    int added = 0;
    int updated = 0;
    int deleted = 0;
    int failed = 0;
    int done = 0;
    for (CStation* item : list) {
        // Asked only between stations, so one already begun is finished. Rows written before the
        // cancel stay and are counted in the result.
        if (progress && progress->TakeCancelRequest())
            break;
        CTVStation station;
        // Works on a copy, so the new ID, date and name don't reach the caller's list. A plain
        // station has no external-website flag, which then stays 0.
        static_cast<CStation&>(station) = *item;
        if (item->IsTVStation())
            station.m_externalWebsite = static_cast<const CTVStation*>(item)->m_externalWebsite;
        station.m_name.replace(u'"', u'\'');
        // Delete and Modify find their row by ID, so a new station needs one before the action
        // runs.
        if (station.IsNew())
            station.m_id = MakeTVStationID(station);
        switch (stations::ListActionOf(station.m_actionText)) {
        case stations::EListAction::Insert:
            if (AddTVStation(&station, &db))
                ++added;
            else
                ++failed;
            break;
        case stations::EListAction::Delete:
            if (DeleteTVStation(&station, &db))
                ++deleted;
            break;
        // A Modify whose row isn't found becomes an insert and counts as added, not updated.
        // AddTVStation makes the ID anew, so the new row may have another ID than the list gave.
        case stations::EListAction::Modify:
            if (UpdateTVStation(&station, &db))
                ++updated;
            else if (AddTVStation(&station, &db))
                ++added;
            break;
        case stations::EListAction::Other: break;
        }
        // Counts stations of every action, Other too, so the bar reaches its end: a list of three
        // shows 1, 2 and 3 of 3.
        ++done;
        if (progress) {
            progress->SetStatusText(QStringLiteral("TV Station %1 of %2").arg(done).arg(list.GetSize()));
            progress->SetProgressPos(done);
        }
        // Blocks the calling thread after each station, so the import's time grows with the list's
        // length even when nothing is written.
        QThread::msleep(stations::kTVImportPauseMs);
    }
    if (failed > 0)
        stations::GetStationServices().showMessage(QStringLiteral("%1 stations failed to import").arg(failed));
    return added + deleted + updated;
}
