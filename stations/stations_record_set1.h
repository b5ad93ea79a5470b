// Table Stations of the station database in its older 24-column form, and every statement on it. The row buffer
// carries both the last fetched row and the filters of the next query, so callers start from a fresh set and set
// only the filters they mean.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "stations/base_record_set.h"
#include "stations/base_stations.h"
#include "stations/station.h"

class CFavFolders;
class IImportProgress;

class CStationsRecordSet1 : public CBaseRecordSet
{
public:
    // A filter query of the Stations table: its condition, order and fixed limit (0: none).
    struct CQuery
    {
        QString where;
        QVariantList values;
        QString order;
        int limit = 0;
        bool takesBitrateLimit = true;
        // Without an order of its own the query is sorted by the set's default order.
        bool defaultOrder = true;
        // An index holds the filter's column with the name and the bit rate: under a row limit the rows wanted
        // are picked by name from the index first, and only they are read.
        bool pickedFromIndex = false;
    };

    explicit CStationsRecordSet1(dao::CDaoDatabase* database = nullptr);

    // The row buffer: the last fetched row and the filters of the next query. A TV set answers its TV row buffer.
    virtual CStation& GetStation() { return m_station; }

    bool FindByURL(const QString& url, CStation* station, bool partMatch);
    bool StationExists(const CStation& station, bool ask);
    bool AddStation(CStation& station, bool addToFavorites, bool announce);
    long AddToFavorites(CStation& station, bool askOnline);
    bool RemoveFromFavorites(const CStation& station);

    bool SetBitrate(const CStation& station);
    bool SetPlayed(const CStation& station);
    bool SetCompressorLevel(const CStation& station);
    bool SetState(const CStation& station);
    bool SetWebSite(const CStation& station);
    bool SetComment(const CStation& station);
    bool SetScheduled(const CStation& station);
    bool UpdateStationShort(const CStation& station, dao::CDaoDatabase* database = nullptr);
    virtual bool UpdateStation(const CStation& station, bool full);
    // The TV set writes the logo into the TV table.
    virtual bool UpdateLogo(const CStation& station);
    bool SetURL(const CStation& station);
    bool SetDSPPlugin(const CStation& station);
    bool SetAndEnableDSPPlugin(const CStation& station);
    bool EnableDSPPlugin(const CStation& station);
    bool SetStateText(const CStation& station);
    // Also removes the stream password of a station with a log-in from the secret store.
    bool DeleteStation(const CStation& station, dao::CDaoDatabase* database = nullptr);
    bool ClearState(const CStation& station);
    bool SetPreset(const CStation& station);
    bool ClearPreset(const CStation& station);
    bool ResetPlayed();
    bool RenameRegion(const QString& oldName, const QString& newName);
    bool RenameCountry(const QString& oldName, const QString& newName);
    bool RenameNetwork(const QString& oldName, const QString& newName);

    // Applies a list read from a station-list file, each station with its action ("insert", "delete",
    // "modify"); answers the rows added, updated and deleted. Stations whose insert failed are counted in
    // m_importFailures, the last reason kept in m_importError.
    // The TV set applies the list to the TV table.
    virtual int ImportStations(CBaseStations<CStation>& stations, IImportProgress* progress = nullptr);
    // Marks each station as a favourite in the local folder of its source folder's name, adding the stations not
    // yet here; every station's ID is made from its first URL. Answers the stations stored.
    int ImportIntoFavFolders(CBaseStations<CStation>& stations, const CFavFolders& sourceFolders,
                             IImportProgress* progress = nullptr);

    virtual int GetCount(bool requery);
    virtual QString GetDefaultOrder() const;
    // Closes the set when open, opens it, reads the first row's count into the count member, closes it again and
    // answers the count. A database error raises.
    int RequeryCount();
    // The INSERT of the table form in use, every value bound.
    virtual dao::CDaoSql InsertStation(const CStation& station);

    // The older form is in use: the older set always, the current one when the settings select the older file.
    virtual bool UsesOlderForm() const { return true; }

    // The statement that counts the rows the filters select, made before the query runs (the rows read replace
    // the filters in the row buffer, which is left as it was); false for a query that is not a filter query.
    bool CountStatement(dao::CDaoSql& sql);
    // The count a CountStatement answers; -1 on a database error.
    int RunCount(const dao::CDaoSql& sql);
    // Reads the rows the filters select with the columns a station list shows only, up to `maxCount` (0: all),
    // each a new station marked m_shownColumnsOnly; answers the rows read, or -1 (nothing read) for a query that
    // is not a filter query of the table. The filters in the row buffer are used up as by Open. A database error
    // raises.
    int ReadShownColumns(CBaseStations<CStation>& list, int maxCount);
    // What runs a shown-columns read: it calls each part's `next(row)` until that answers false, each call reading
    // the part's next row into the station given (its shown columns all written, the station marked
    // m_shownColumnsOnly), and answers the rows it took. A large read whose rows may come in any order (m_anyOrder,
    // no row limit) is split into parts over the table's rows, each stepped on a connection of its own; else there
    // is one part. With `anyThread`, each part may run on a thread of its own while the caller waits for it (one
    // call at a time per part); the reader then owns what it hands to `next`. A database error raises from `next`.
    using CRowNext = std::function<bool(CStation& row)>;
    using CRowReader = std::function<int(std::span<const CRowNext> parts, bool anyThread)>;
    // A reader that hands each row, on the calling thread, to `sink` in one station reused from row to row.
    static CRowReader SinkReader(std::function<void(const CStation& row)> sink);
    // The same read run by `reader`: no station is made per row.
    int ReadShownColumns(const CRowReader& reader, int maxCount);

    int m_nTop10 = 0;
    int m_nCount = 0;
    // The most rows the filter query returns (0: all), cut after its order so that the engine keeps no more.
    int m_nRowLimit = 0;
    // The caller orders the rows itself: a filter query without a row limit then leaves out the default order
    // (a sort of every row by the engine). With a limit the order still picks the rows.
    bool m_anyOrder = false;
    // A shown-columns read makes its dates as wall-clock values in UTC form (CStationsTable::CReadCache): for a
    // caller that only shows them and makes local dates where it needs them.
    bool m_wallClockDates = false;
    // The fewest rows of the table (by their row numbers) a part of a split read covers: a smaller read is not
    // worth a connection of its own. And the most parts a read is split into.
    static constexpr int kMinRowsPerPart = 12500;
    static constexpr int kMaxParts = 8;
    int m_importFailures = 0;
    QString m_importError;

protected:
    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;
    // The query the filters of `rowBuffer` select, by the older form's rules (the statement text first).
    dao::CDaoSql OlderFormSQL(CStation& rowBuffer);
    // The statement of a filter query: its rows, or their count while CountStatement builds it; the row limit
    // applied.
    dao::CDaoSql BuildSQL(const CQuery& query, CStation& rowBuffer);
    // When the station has a log-in, its password into the secret store; a cleared password removes the stored one.
    void StoreLogin(const CStation& station);
    bool RunRowStatement(const QString& sql, const QVariantList& values, OnError onError = OnError::Silent,
                         const QString& context = {}, long* affected = nullptr, dao::CDaoDatabase* database = nullptr);
    bool Rename(const char* column, const QString& oldName, const QString& newName, const QString& context);
    // The full or basic update of the form in use; a failure is reported with `context`.
    bool RunUpdate(const CStation& station, bool full, const QString& context);

    CStation m_station;

private:
    // The statements of a shown-columns read of `sql`: more than one when the read may be split (see CRowReader).
    // The parts after the first run on connections of their own, into `connections`.
    std::vector<dao::CDaoSql> ReadParts(const dao::CDaoSql& sql, int maxCount,
                                        std::vector<std::unique_ptr<dao::CDaoDatabase>>& connections);

    bool m_countOnly = false;
    bool m_countBuilt = false;
    bool m_orderLeftOut = false; // the statement built last leaves out the default order for m_anyOrder
};

// The secret-store key of a station's stream password.
QString StationPasswordKey(const QString& stationID);

namespace stations {

// The all-favourites switch: while it is on, favourites folder 1 (the root) lists every favourite station, as with
// the ShowAllFavsRootFolder setting. Set only for the length of one query on the user-interface thread.
bool GetAllFavoritesSwitch();
void SetAllFavoritesSwitch(bool on);
// Whether favourites folder 1 lists every favourite now (the setting or the switch).
bool RootFolderListsAllFavorites();

// The action of a station of a list with actions: empty or "insert", "delete", "modify" (any case), or another
// word, which does nothing.
enum class EListAction { Insert, Delete, Modify, Other };
EListAction ListActionOf(const QString& action);

// While alive, a station query of this thread that reads as many rows as its row limit also counts every row its
// filter matches, so that a list showing the first rows of a long result can name the whole count. One at a time,
// on the thread that runs the queries.
class CFoundCounter
{
public:
    CFoundCounter();
    ~CFoundCounter();
    CFoundCounter(const CFoundCounter&) = delete;
    CFoundCounter& operator=(const CFoundCounter&) = delete;
    // The rows the queries run meanwhile matched (counted past the limit where it cut); -1 when none ran.
    int GetFound() const { return m_found; }
    static bool IsActive();
    // A fill read `read` rows of a query whose filter matches `counted` rows (-1: not counted).
    static void Note(int read, int counted);

private:
    int m_found = -1;
};

} // namespace stations
