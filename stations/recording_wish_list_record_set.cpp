/*
 * Reads and edits the recording wishes through the table helpers of its base class. The editing
 * methods write the row first and only then call Changed, so a failed statement triggers no
 * reload.
 */
#include "stations/recording_wish_list_record_set.h"

#include "core/settings/app_folders.h"
#include "recording/wish_matcher.h"
#include "stations/station_services.h"

namespace {

const QString kTable = QStringLiteral("RecWishList");

} // namespace

CRecordingWishListRecordSet::CRecordingWishListRecordSet(dao::CDaoDatabase* database)
    : CWishTableRecordSet(kTable, kDatabaseStations, m_wish, database)
{
}

CRecordingWishListRecordSet::CRecordingWishListRecordSet(const QString& databasePath)
    : CRecordingWishListRecordSet()
{
    m_databasePath = databasePath;
}

bool CRecordingWishListRecordSet::CreateTable(const QString& path, QString* error)
{
    return CWishTableRecordSet::CreateTable(path, kTable, error);
}

dao::CDaoSql CRecordingWishListRecordSet::GetDefaultSQL()
{
    // For "Air" and "Kelly" the filter finds that artist without a title, that pair, and that
    // title without an artist. The values must follow the placeholders' order: artist, artist,
    // title, title.
    if (m_filterArtist.isEmpty() && m_filterTitle.isEmpty())
        return dao::CDaoSql("SELECT * FROM  RecWishList");
    // An empty text may be stored as NULL.
    return dao::CDaoSql(QStringLiteral("SELECT * FROM RecWishList WHERE (Artist=? AND IFNULL(SongTitle,'')='') OR "
                                       "(Artist=? AND SongTitle=?) OR (IFNULL(Artist,'')='' AND SongTitle=?)"),
                        {m_filterArtist, m_filterArtist, m_filterTitle, m_filterTitle});
}

void CRecordingWishListRecordSet::Changed(bool reload)
{
    if (reload)
        stations::GetStationServices().wishListChanged();
}

bool CRecordingWishListRecordSet::AddWish(const CRecordingWish* wish, bool reload)
{
    if (!wish)
        return false;
    CRecordingWish match;
    // An exact match with action 'A' does not stand in the way; the new wish is stored beside it.
    if (FindStoredMatch(*wish, true, &match) && CWishMatcher::IsRecordAction(CWishMatcher::PatternsOf(match).action))
        return false;
    if (!InsertRow(*wish, QStringLiteral("Failed to add new recording watch")))
        return false;
    m_wish = *wish;
    Changed(reload);
    return true;
}

bool CRecordingWishListRecordSet::UpdateWish(CRecordingWish* wish)
{
    if (!wish)
        return false;
    // Letters in a block still present in the artist replace the wish's own letter fields. The
    // caller's wish stays rewritten even if the update fails.
    wish->RebuildArtistText();
    if (!UpdateRow(*wish, QStringLiteral("Failed to update recording watch")))
        return false;
    m_wish = *wish;
    Changed(true);
    return true;
}

bool CRecordingWishListRecordSet::DeleteWish(const CRecordingWish* wish)
{
    if (!wish || !DeleteRow(*wish, QStringLiteral("Failed to delete recording watch")))
        return false;
    Changed(true);
    return true;
}

bool CRecordingWishListRecordSet::GetWishes(CBaseWishList<CRecordingWish>& list)
{
    return ReadRows(list, QStringLiteral("Failed to load the recording watch list"));
}
