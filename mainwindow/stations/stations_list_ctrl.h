// The list of stations: the main panel's stations list and the base of the currently-playing list. It shows one
// row per station with its texts, icons and colours, sorted and grouped by the base. Its commands
// (stations_list_commands.cpp) start stations, file favourites and presets, change logos and open web sites.
//
// A show operation reads its stations with the columns the rows show only, straight into a small record per row
// (CListedStation), so the whole node of a large catalogue lists fast and takes little memory. A station is made
// for a row only when something asks for it: GetListedStationAt makes the listed form from the record, and
// GetStationAt and the other station look-ups read it in full by its ID before they answer it. Stations that a
// query or a caller hands over whole (TV, devices, favourites, the directory's) stay the rows' stations.
//
// Every fill removes the rows before their records and stations go, so no row ever points at a deleted one.
// Messages to other windows carry copies of a station (std::shared_ptr<const CStation> as the message's value), never
// a pointer into the list, so a refill before the receiver runs changes nothing for it.
//
// What needs a dialog that this list does not own (favourites folder choice, logo preview, properties) goes
// through CStationsListHooks; each hook has a default, named where it is declared.
//
// UI thread only. The column layout, sort and grouping are kept in the profile section
// "UIODListControl\StationsListCtrl" (the list name can be changed by a derived list before InitControl).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QtCore/QHash>
#include <QtGui/QIcon>

#include "core/records/encoder.h"
#include "mainwindow/stations/listed_station.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "stations/base_stations.h"
#include "stations/db_stations.h"
#include "stations/station_extra.h"
#include "uiframework/base_list_ctrl.h"

class CStation;
class QImage;

// What the list asks of dialogs and windows it does not own.
struct CStationsListHooks
{
    // The favourites folder chosen for a station: a folder ID (of either sign), 0 for no folder, nothing for
    // Cancel. Default: the add-to-favourites dialog.
    std::function<std::optional<int>(const CStation& station)> chooseFavoriteFolder;
    // The person accepts a logo found for the station (the file shown). Default: the logo dialog showing it.
    std::function<bool(const CStation& station, const QString& logoFile)> confirmLogo;
    // The properties dialog on `edited` (a copy the list stores after OK); `listed`, when given, is the
    // directory's version of the station, whose differing values the dialog offers. True for OK. Default: the
    // station properties dialog.
    std::function<bool(CStation& edited, const CStation* listed)> editProperties;
    // The station's stream log-in, edited; false for Cancel. Default: the station log-in dialog asking the
    // log-in only.
    std::function<bool(const CStation& station, QString& user, QString& password)> editLogin;
    // An http(s) address to show in the person's browser. Default: sent to the main frame (0x8041, 1) when there
    // is one, else opened through the desktop's browser.
    std::function<void(const QString& address)> openAddress;
    // The directory holds a newer version of the station: the person reviews it on `edited` (a copy of the
    // station); true for OK. Default: the station properties dialog showing the directory's values, the
    // differing fields marked, so nothing from the directory is taken over unseen.
    std::function<bool(CStation& edited, const CStation& online)> reviewOnlineUpdate;
    // A new station filled in by the person; true for OK, with the "Add To Favorites" choice. Default: the
    // new-station dialog.
    std::function<bool(CStation& station, bool& addToFavorites)> editNewStation;
    // A station's custom tag format, edited in `extra`; true for OK. Default: the Custom Tag dialog.
    std::function<bool(CStationExtra& extra)> editTagFormat;
    // The sound card's input a device station records from; -1 for Cancel. Default: the input dialog.
    std::function<int(const CStation& station)> chooseRecordInput;
    // The stations to schedule (not owned). Default: the schedule dialog.
    std::function<void(QList<CStation*>& stations)> scheduleStations;
    // A new logo offered to the person's FTP server. Default: asked and uploaded when the FTP account is complete.
    std::function<void(const QString& logoFile, const QString& logoName)> offerLogoUpload;
};

class CStationsListCtrl : public CBaseListCtrl
{
    Q_OBJECT
public:
    explicit CStationsListCtrl(QWidget* parent = nullptr);
    ~CStationsListCtrl() override;

    CStationsListHooks& Hooks() { return m_hooks; }
    // Reviews the directory's version of a station on an edited copy: the hook a window installed, else the
    // properties dialog beside the directory's copy. True when the person took the copy.
    bool ReviewOnlineUpdate(CStation& edited, const CStation& online);
    // Where a message meant for the main panel goes; the parent when none is set.
    void SetMainPanel(win::HWND panel) { m_mainPanel = panel; }
    // Every station a fill is given becomes a row, whatever MaxStationsList says (a list that decides what an
    // operation takes over must show all of it).
    void SetListEveryStation(bool every) { m_listEveryStation = every; }

    // ---- Set-up, language, settings
    void InitControl() override;
    void UpdateLanguage() override;
    // Re-reads the settings the list follows and refills when one that changes the rows changed.
    void OnSettingsChanged();

    // ---- Fill
    // Shows the first stations of the array (at most MaxStationsList); a bitrate limit above 0 leaves out the
    // stations above it. The count text names the array's size. The rows stand for the array's stations (not
    // owned unless the array is this list's own), which must outlive them.
    void FillStations(CBaseStations<CStation>& stations, int bitrateLimit, int queryLimit, bool sort);
    // Writes the row from the station (the row's record takes the station's values).
    void FillRow(int row, const CStation& station, bool redraw);
    void RefreshLiveCells(int row, const CStation& station, bool refreshTexts);
    void Refresh() override;
    void RefillWithBitrate(int bitrateLimit);

    // ---- Show operations: each reloads the array through one catalogue query and refills the rows.
    void ShowStationsByBitrate(int queryLimit, int bitrate);
    void ShowGenre(int databases, const QString& genre, int queryLimit, int bitrateLimit);
    void ShowStationByID(const QString& id);
    void ShowStationsListedByName(const QString& name);
    void ShowStationsByName(int databases, const QString& name, int queryLimit, int bitrateLimit);
    void ShowStationsByURL(int databases, const QString& url, int queryLimit, int bitrateLimit);
    void ShowStationsListedByID(int databases, const QString& id, int queryLimit, int bitrateLimit);
    void ShowNetwork(bool networkOnly, int databases, const QString& network, int queryLimit, int bitrateLimit);
    void ShowRegion(int databases, const QString& region, int queryLimit, int bitrateLimit);
    void ShowCountry(int databases, const QString& country, int queryLimit, int bitrateLimit);
    // "_National_" followed by a country lists that country's stations without a state.
    void ShowCountryState(int databases, const QString& text, int queryLimit, int bitrateLimit);
    void ShowStationsAddedSince(int databases, const QString& date, int queryLimit, int bitrateLimit);
    void ShowStationsByComment(int databases, const QString& text, int queryLimit, int bitrateLimit);
    void ShowStationsByPlayed(int databases, int played, int queryLimit, int bitrateLimit);
    void ShowStationsByState(int queryLimit);
    void ShowStationsByFlags(int databases, quint32 flags, int queryLimit, int bitrateLimit);
    void ShowStationsByWebSite(bool exact, int databases, const QString& site);
    void ShowPresets(int queryLimit, int bitrateLimit);
    void ShowRecordingDevices();
    void ShowTVByCountry(const QString& country);
    void ShowTVByCountryAndState(const QString& text);
    void ShowTVByCountryAndGenre(const QString& text);
    void ShowTVByGenre(const QString& genre);
    void ShowFavoriteStations(int queryLimit, int bitrateLimit, int folderID);
    // An empty name is the favourites without a folder (ID 1); "1" to "3" are folder IDs; any other text a name.
    void ShowFavoritesFolder(int queryLimit, int bitrateLimit, const QString& folder);
    void ShowRecentlyPlayed(int queryLimit, int bitrateLimit);
    void ShowMostPlayed(int bitrateLimit);
    // The directory's popular stations, by how often they were played, without groups for this list only.
    void ShowPopularOnline();
    // The directory's stations updated during the last seven days.
    void ShowUpdatedOnline(int queryLimit, int bitrateLimit);

    // ---- Rows and stations
    // The stations of the show operations are read with the columns the list shows only: the station of a row,
    // of the selection or of an ID is read in full before it is answered, so every command acts on the whole
    // station (a selection with one query per few hundred stations). The listed form, for what the row itself
    // shows (name, ID, country, address), costs no read. A station answered stays the row's until the next fill.
    CStation* GetStationAt(int row) const;
    CStation* GetListedStationAt(int row) const;
    CStation* GetSelectedStation() const;
    void GetSelectedStations(CBaseStations<CStation>& stations) const;
    void GetAllStations(CBaseStations<CStation>& stations) const;
    CStation* FindStationByID(const QString& id) const;
    void RemoveStationRow(const CStation& station);
    void UpdateStationRows(const CStation& station);
    void RefreshStationRow(const CStation& station, bool refreshTexts);
    // While set, every row stands for this station (not owned) and rows are not written.
    void SetFixedStation(CStation* station) { m_fixedStation = station; }
    // The rows' records, in the order they were listed (not the shown order); the number of stations listed.
    int GetListedCount() const { return int(m_rows.size()); }
    int GetListMode() const { return m_listMode; }
    QString GetFavoritesFolderText() const { return m_favoritesFolder; }
    int GetNameColumn() const { return m_colName; }
    int GetGenreColumn() const { return m_colGenre; }
    int GetCountryColumn() const { return m_colCountry; }
    int GetNetworkColumn() const { return m_colNetwork; }
    int GetPlayedColumn() const { return m_colPlayed; }
    int GetBitrateColumn() const { return m_colBitrate; }
    int GetTypeColumn() const { return m_colType; }
    int GetCommentColumn() const { return m_colComment; }
    int GetRatingColumn() const { return m_colRating; }
    int GetRecordTypeColumn() const { return m_colRecordType; }
    int GetDateAddedColumn() const { return m_colDateAdded; }
    void SetStationColumnWidth(int width) { SetColumnWidth(m_colName, width); }
    void SetGenreColumnWidth(int width) { SetColumnWidth(m_colGenre, width); }
    void SetCountryColumnWidth(int width) { SetColumnWidth(m_colCountry, width); }

    // Icon resource ids of a station's row, stream type and record type.
    int GetStationImage(const CStation& station) const;
    static int GetStreamTypeIcon(const CStation& station);
    int GetRecordTypeIcon(const CStation& station, QString* caption = nullptr) const;
    int GetStationImage(const CListedStation& station) const;
    static int GetStreamTypeIcon(const CListedStation& station);
    int GetRecordTypeIcon(const CListedStation& station, QString* caption = nullptr) const;

    // ---- Base hooks
    int GetRowCount() const override;
    void GetRowText(int row, int column, QString& text) const override;
    bool CanFilterByValue(int column) const override;
    bool GetCellToolTip(int item, int column, QString& text) const override;
    bool HasCellToolTip(int) const override { return true; }
    // The name, genre, country, comment and played cells are edited in place; the station is stored.
    bool OnCellEdited(int row, int column, const QString& text);
    bool CanSetCellText(int item, int column, const QString& text) override;
    // Each distinct date of a fill is formatted once; the rows that share it share its text.
    void SetCellDate(int item, int column, const QDateTime& date, int kind = 0) override;
    // A row's name, genre, network, country, type, bit rate, rating, comment and played cells show its record's
    // texts, which the cells do not copy (ListedText); a text set on such a cell (a live update) shows instead
    // until the row is written again.
    const QString* GetCellString(int item, int column, const CBaseUIListCtrlData* record) const override;
    void PrefetchCellText(const CBaseUIListCtrlData* record, int column, bool characters) const override;

    // ---- Commands (stations_list_commands.cpp)
    bool OnCommand(int id) override;
    void OnItemActivate(int item) override;
    void OnSelChanged(int item) override;
    bool CanDeleteItem(int item) override;
    void ShowContextMenu(int item, int column, const QPoint& global) override;
    // The station, TV, device and stop-playing menus, registered once for every list.
    static void RegisterMenus();
    // Prepares a pop-up before it shows, chosen by its first command (station, TV or favourites pop-up).
    int TrackPopupMenu(QMenu& menu, const QPoint& global) override;
    virtual void InitMenuPopup(QMenu& menu);
    int GetItemMenuId(int first, int column, int next) const override;
    // The menu of a row's station: 133 radio, 239 TV, 335 recording device, 0 none.
    virtual int GetItemMenuResource(int row) const;
    // Enables, greys and renames a station pop-up for the selected station (see the .cpp).
    void InitStationMenu(QMenu& menu);
    // Rebuilds a favourites pop-up whose first item is Add To Favorites: add or remove, preset, and one item per
    // folder (command kFolderCommandFirst + position; the folder IDs are kept for the command).
    void BuildFavoritesMenu(QMenu& menu);
    const std::vector<int>& GetFolderMenuIDs() const { return m_folderMenuIDs; }
    void PostPlayStation(const CStation& station, int flag);
    bool AddToFavorites(CStation& station, bool check);
    bool MoveToFavoritesFolder(CStation& station, int folderID);
    bool RemoveFromFavorites(CStation& station, bool confirm);
    bool DeleteStation(bool confirm);
    // A station dropped on a favourites folder (empty name: the favourites without a folder).
    void OnFolderDrop(const QString& folderName, const QString& stationID);
    void TogglePreset(CStation& station);
    void DeletePreset(CStation& station);
    void GoToWebsite(const CStation& station);
    // Submits a favourite to the online directory and marks it stored ("F=1") when the directory took it.
    bool StoreFavoriteOnline(CStation& station);
    // Compares the station with the directory's copy and offers the differences for review.
    bool CheckForUpdates(CStation& station);
    // Properties of the station: a station listed from the directory is edited from its catalogue row (read
    // fresh; a station the catalogue lacks goes to the new-station path); after OK it is stored, its row
    // rewritten and the main panel told, and a tag format in its comment is offered.
    void EditProperties(CStation& station);
    // The add-to-favourites dialog: a folder ID, 0 for the root, nothing for Cancel. A folder ID is a hash of
    // the folder's name and may be negative.
    std::optional<int> ChooseFavoriteFolder(const CStation& station);
    // The properties dialog (or the installed hook) on `edited`; true for OK.
    bool RunPropertiesDialog(CStation& edited, const CStation* listed);
    // The new-station path: the person fills the station in, and it is added to the catalogue.
    bool AddNewStation(CStation& station);
    // The station's tag format edited (from `format` when given, else from its stored row) and stored; a playing
    // station takes it at once. False for Cancel or a failed write.
    bool EditCustomTagFormat(CStation& station, const QString* format = nullptr);
    // A format written into the comment ("Tag" followed by a pattern in angle brackets) is offered for editing
    // when it differs from the station's format.
    void TakeTagFormatFromComment(CStation& station);
    // The station log-in, stored with the whole station.
    void EditStationLogin(CStation& station);
    // The station's log-in from the person (the hook, else the user-information dialog); false for Cancel.
    bool AskLogin(const CStation& station, QString& user, QString& password);
    void ScheduleSelectedStations();
    // A device station is scheduled from the input the person chooses (when the card has inputs).
    void ScheduleDevice(CStation& station);
    // Asks whether to upload a new logo to the person's FTP server (only when the account is complete).
    void OfferLogoUpload(const QString& logoFile, const QString& logoName);
    // The stream log-in asked for and kept in the station's comment (the password in the secret store).
    void Authenticate(CStation& station);
    // The address Go to Website opens for a station: its web site, else a web search for its name and country.
    static QString WebsiteAddress(const CStation& station);
    void AddStationLogo(CStation& station);
    void UseDefaultLogo(CStation& station);
    void PasteLogo();
    bool PasteLogoFromText(const QString& text);
    bool PasteLogoFromImage(const QImage& image);
    // "{ID|Country|Name|FirstURL|}" per station of the rows; empty when none has a station.
    QString PrepareDragText(const std::vector<int>& rows) const;
    // What a drag or a copy of the rows carries: the text above, and the stations' addresses as a URI list for
    // other programs. False when no row has a station.
    bool FillStationData(const std::vector<int>& rows, QMimeData& data) const;
    // Ctrl+C: the selected stations go to the clipboard as a drag carries them.
    bool CopySelectedStations();
    // Folder look-ups: nothing for an unknown name or when the folders cannot be read.
    std::optional<int> GetFavoriteFolderID(const QString& name) const;
    bool FavoriteFolderExists(int id) const;
    QString GetFavoriteFolderName(int id) const;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Before the station menu is translated; nothing here.
    virtual void OnInitStationMenu(QMenu&) { }
    void ApplyDefaultTexts();
    // The main panel, else the parent.
    win::HWND MainPanel() const;
    win::HWND MainFrame() const;
    void PostToPanel(win::UINT message, const CStation& station, win::LPARAM lParam);
    void SendToPanel(win::UINT message, const CStation& station, win::LPARAM lParam);
    void PostToFrame(win::UINT message);
    // The pattern of every show operation: rows removed, array emptied, the query run, the default sort column
    // set when none is, the fill.
    void ShowQuery(const std::function<void(CBaseStations<CStation>&, int readLimit)>& query, int defaultSort,
                   int bitrateLimit, int queryLimit);
    // Rows removed, then their records and the array's stations.
    void ClearStations();
    // A station read with its shown columns only is read in full (see GetStationAt).
    void CompleteStation(CStation& station) const;
    // The same for many stations, read with one query per few hundred; each keeps its play and record bits.
    void CompleteStations(const std::vector<CStation*>& stations) const;
    // Runs `fill` with the sort and group settings saved and put back afterwards.
    void FillKeepingSortAndGroup(int groupColumn, bool groupAscending, int sortColumn, bool sortAscending,
                                 CBaseStations<CStation>& stations, int bitrateLimit, int queryLimit);
    // The favourites array shown, by name unless a sort column is set; favourites mode.
    void FillFavorites(int bitrateLimit, int queryLimit);
    void ApplyGroupNames(bool playedAsLevels);
    int NameColumnWidth() const;
    QIcon FlagIcon(const CListedStation& station);
    // The stars of a rating 1 to 5 (higher: five), drawn once each.
    QIcon RatingStars(int rating);
    void SetIconCell(int row, int column, int iconId);
    void SetLiveIcons(int row, const CListedStation& station);
    // The text a column filter compares: name, genre, type, bitrate or country; empty for the others.
    QString FilterText(const CListedStation& station, int column) const;

    // What a row keeps: its record, and the station it stands for once there is one (given by a caller, one of
    // m_stations, or made from the record and owned here).
    struct CStationRow
    {
        CListedStation listed;
        CStation* station = nullptr;
        std::unique_ptr<CStation> own;
    };
    CStationRow* RowAt(int row) const;
    // The rows gone from the list; their records emptied at the next pass of the events.
    void RetireRows();
    // The row's station, made from its record when it has none yet.
    CStation* StationOf(CStationRow& row) const;
    void AppendStationRow(CStation* station);
    // Lists the records (at most MaxStationsList) as rows, sorted when asked; the count text names `found`.
    void FillRows(int bitrateLimit, int queryLimit, bool sort, int found);
    // FillRows in its steps: the list emptied for new rows; the row of record `index` added (not past
    // MaxStationsList, nor above the bit-rate limit); the rows sorted and the count text set.
    void BeginFill();
    void AddListedRow(size_t index, int bitrateLimit);
    void EndFill(int bitrateLimit, int queryLimit, bool sort, int found);
    int AddRow(CStationRow& row);
    void FillRow(int row, const CListedStation& station, bool redraw);
    // The text of the record's own that `column` shows; null for a column whose cell holds its text itself.
    const QString* ListedText(const CListedStation& station, int column) const;
    // Where a record keeps the text of `column`, if it does (a local row keeps none).
    const QString CListedStation::*ListedTextMember(int column) const;
    // After the row's record changed: its cells show the record's texts again, and forget the sort keys they
    // kept of the texts before.
    void ShowListedTexts(int row);
    void RefreshLiveCells(int row, const CListedStation& station, bool refreshTexts);
    // A playing row shows its stream's station.
    void TakeStreamStation(CStationRow& row);
    // The records made again from their stations (texts that follow the language or settings).
    void RemakeRecords();
    QString Text(const char* key) const;

    CStationsListHooks m_hooks;
    CEncoder m_defaultEncoder;
    // The default encoder's icon id; -1 until asked.
    mutable int m_defaultEncoderIcon = -1;
    // Set while a fill appends new rows.
    bool m_freshRows = false;
    // MaxStationsList as the fill began (0 when every station is listed).
    int m_fillCap = 0;
    bool m_listEveryStation = false;
    // The records of the rows, in blocks: a record never moves while the rows point at it, and a list of a
    // whole node grows without copying what it holds. A read in parts writes each part's records into a run of
    // its own, on the part's thread, and the rows take them in the order they are listed (Adopt).
    class CRowStore
    {
    public:
        // Records made one after another by one thread. A cache line each: the runs of one read lie side by
        // side, and each is written on a thread of its own.
        class alignas(64) CRun
        {
        public:
            CStationRow& Append()
            {
                const size_t block = m_size / kBlock;
                if (block == m_blocks.size())
                    m_blocks.push_back(std::make_unique<CStationRow[]>(kBlock));
                return m_blocks[block][m_size++ % kBlock];
            }
            // The records emptied. The blocks they filled stay for the next fill (a list of a whole node would
            // otherwise have the kernel make its tens of MB of pages anew each time); blocks that no record used
            // since the last clear are freed.
            void clear()
            {
                m_blocks.resize((m_size + kBlock - 1) / kBlock);
                for (size_t i = 0; i < m_size; ++i)
                    m_blocks[i / kBlock][i % kBlock] = CStationRow();
                m_size = 0;
            }

        private:
            static constexpr size_t kBlock = 1024;
            std::vector<std::unique_ptr<CStationRow[]>> m_blocks;
            size_t m_size = 0;
        };

        // A record made on the list's thread, as the next row.
        CStationRow& Append()
        {
            CStationRow& row = m_now->own.Append();
            m_now->rows.push_back(&row);
            return row;
        }
        // The runs of a read in `count` parts, each for one part's thread until the read ends. Asked before the
        // read starts, on the list's thread.
        std::span<CRun> Runs(size_t count)
        {
            if (m_now->runs.size() < count)
                m_now->runs.resize(count);
            return {m_now->runs.data(), count};
        }
        // A record a run made, as the next row.
        void Adopt(CStationRow& row) { m_now->rows.push_back(&row); }
        CStationRow& operator[](size_t index) const { return *m_now->rows[index]; }
        size_t size() const { return m_now->rows.size(); }
        // No rows any more. Their records are set aside whole, to be emptied by EmptyRetired once the list is
        // shown again; those set aside the time before and not emptied yet are emptied now. New records go into
        // the other set's runs, whose blocks stay from fill to fill as each run's do.
        // The records are emptied before a new read starts, not while it runs: the texts were made on the threads
        // that read, and freeing them while those threads make new ones would have the threads wait for one
        // another.
        void Retire()
        {
            CSet& other = m_now == &m_sets[0] ? m_sets[1] : m_sets[0];
            EmptyRetired();
            m_now->rows.clear();
            m_retired = m_now;
            m_now = &other;
        }
        // The records set aside emptied; false when there were none.
        bool EmptyRetired()
        {
            if (!m_retired)
                return false;
            m_retired->own.clear();
            for (CRun& run : m_retired->runs)
                run.clear();
            m_retired = nullptr;
            return true;
        }

    private:
        struct CSet
        {
            CRun own;
            std::vector<CRun> runs;
            std::vector<CStationRow*> rows;
        };
        CSet m_sets[2];
        CSet* m_now = &m_sets[0];
        CSet* m_retired = nullptr;
    };
    CRowStore m_rows;
    CListedStationMaker m_maker;
    // The stations handed over whole by the last query or fill (the rows point at them).
    CBaseStations<CStation> m_stations{true};
    // The catalogue row of a station the properties edit.
    CBaseStations<CStation> m_reloaded{true};
    CStation* m_fixedStation = nullptr;
    bool m_showMetaData = true;
    bool m_showAllFavsRoot = false;
    bool m_softSelection = true;
    bool m_groupViewRestore = false;
    bool m_firstFill = true;
    int m_colName = -1;
    int m_colGenre = -1;
    int m_colNetwork = -1;
    int m_colCountry = -1;
    int m_colType = -1;
    int m_colBitrate = -1;
    int m_colPlayed = -1;
    int m_colLastPlayed = -1;
    int m_colDateAdded = -1;
    int m_colComment = -1;
    int m_colRating = -1;
    int m_colRecordType = -1;
    int m_bitrateLimit = 0;
    int m_queryLimit = 0;
    int m_listMode = 0;
    // The stations the last query found when the array holds only the first of them; -1 otherwise.
    int m_foundCount = -1;
    QString m_favoritesFolder;
    std::vector<int> m_folderMenuIDs;
    // Flag icons by country code, made once each.
    std::map<QString, QIcon> m_flagIcons;
    // The country list's entries by country name, and the date texts, of the current fill.
    QHash<QString, const COUNTRIES::CCountryCode*> m_countryRecords;
    QHash<qint64, QString> m_dateTexts;
    win::HWND m_mainPanel = nullptr;
    QIcon m_ratingStars[stationlist::kRatingStars];
    CDBStations m_db;
};
