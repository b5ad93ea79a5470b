// The list of the songs playing or recording on the open streams, one row per song with its state icon and text.
// A song that ends leaves the list (a recorded one may stay, by LeaveRecordingsInTrackList) and, unless it is a
// local file, goes to the song history (media/song_history.h); the parent hears of it with UM_HISTORY_COMMAND.
//
// Row data (CSH_ItemData) is owned by its row: the stream the song came from, the row's state and the song. A
// row's song is handed to the history when it ends, so no row ever points at a song the history may delete.
// Messages to the parent carry the song ID or the stream's ID, never a pointer into a row. UI thread only.
//
// The item menu (217, the history's recorded rows 220) acts on the selected row: record it, its artist's page, the
// wish and exclude lists, play it, and its tags in the tag editor. A command that opens a window (the editor, a
// list's dialog) finds its row again by song ID afterwards: the row, its stream or its song may have gone meanwhile.
// "Artist LastFM" starts the library's Last.fm artist station (address "lastfm://artist/") through the main
// panel; the artist is not handed on: the station picker asks for it. Command 32895, in no menu, tells in which
// of the wish, activate and exclude lists a song typed into the wish dialog is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "media/song.h"
#include "uiframework/base_list_ctrl.h"

class CSongHistoryListCtrl;
class CStation;
class QMenu;
class CStream;

struct CSH_ItemData
{
    CSH_ItemData(CStream* stream, int state, std::unique_ptr<CSong> song);
    ~CSH_ItemData();

    CStream* m_stream = nullptr;
    int m_state = 0;
    std::unique_ptr<CSong> m_song; // null once the song went to the history
    std::int32_t m_songId = 0;     // kept when the song has gone
};

class CSongPlayingListCtrl : public CBaseListCtrl
{
    Q_OBJECT
public:
    // Sent to the parent when an ended song went to the history: wParam the song ID.
    static constexpr win::UINT UM_HISTORY_COMMAND = 0x803F;
    static constexpr int kItemMenu = 217;
    // Item menu commands.
    enum ECommand : int {
        ID_QUICK_RECORD = 32801,
        ID_ARTIST_INFO = 32840,
        ID_ARTIST_LASTFM = 33032,
        ID_ADD_TO_WISHLIST = 32820,
        ID_ADD_TO_EXCLUDELIST = 32885,
        ID_PLAY = 32794,
        ID_DELETE = 32795,
        ID_PROPERTIES = 32796,
        ID_EXPLORER = 32805,
        ID_S_CLEARHISTORYLIST = 32877,
        ID_S_LYRICSFROMLYRICSPLUGIN = 32890,
        ID_CHECK_SONG_LISTS = 32895,
        IDC_BUTT_CLEAR = 1223,
    };
    // Sent to the parent by "Play ": the song to open goes as a copy in the message's data (a CSong).
    static constexpr win::UINT UM_OPEN_WITH_CURRENT = 0x801E;

    // Where artist pages open (the program's browser when it has one); the desktop's browser by default.
    using PageOpener = std::function<void(const QString& url)>;
    static PageOpener SetPageOpener(PageOpener opener);
    // The artist page's address: "&" dropped, blanks as "+".
    static QString ArtistPageUrl(const QString& site, const QString& artist);
    // Column indexes of the playing list.
    enum EColumn { kColArtist = 0, kColTitle, kColDuration, kColName, kColStatus };

    explicit CSongPlayingListCtrl(QWidget* parent = nullptr);
    ~CSongPlayingListCtrl() override;

    // Makes the columns and loads the state icons; once.
    virtual void SetUp();

    virtual int InsertSongRow(const CSong& song);
    // A row for the stream's song, which the row keeps as its own copy.
    virtual int AddSong(CStream* stream, const CSong& song);
    // `song` is the song that ended or changed (its format icon), null for a change by ID only; state 0 keeps the
    // row's state.
    virtual void UpdateRow(int row, const CSong* song, int state);
    virtual void UpdateSongState(const CSong& song, int state);
    virtual void UpdateStateById(std::int32_t songId, int state);
    virtual void UpdateElapsed(std::int32_t songId, int seconds);
    // The file a recording of the row's song went to; the history's Delete, Explorer and Properties act on it.
    void SetRecordedFile(std::int32_t songId, const QString& path);
    virtual int FindRowById(std::int32_t songId) const;
    virtual void AfterRefill() { }
    void SetFormatImage(int row, int format);
    void SetFormatImageFromSong(int row, const CSong& song);
    virtual void CreateColumns();
    std::int32_t GetRowSongId(int row) const;
    CStream* GetRowStream(int row) const;
    // Null for rows without CSH_ItemData (the history's rows hold bare songs).
    virtual CSH_ItemData* GetRowData(int row) const;
    static int GetStateImage(int state);
    static int GetFormatIcon(int format);

    // The history list that shows the songs this list hands to the history; none: only the history array.
    void SetHistoryList(CSongHistoryListCtrl* history) { m_historyList = history; }

    // Every playing row becomes stopped.
    void MarkAllStopped();
    // Forgets the stream of every row that came from it (the stream is being closed).
    void ForgetStream(const CStream* stream);
    void UpdateLanguage() override;

    // "%M:%S" below an hour, else "%H:%M:%S".
    static QString ElapsedText(int seconds);

    // The item menu as it shows, for the selected row: "Record This Song" first is the default, greyed unless the
    // row's stream is open, not recording and has a station; "Play " needs a file; a separator and "Clear" are
    // appended.
    void OnInitItemMenuPopup(QMenu& menu, int index, bool systemMenu) override;
    bool OnCommand(int id) override;

protected:
    // The row's song as a copy: the row's stream's current song here, the history's song there.
    virtual std::optional<CSong> GetRowSongCopy(int row) const;
    // Runs the tag editor on the row's song and writes the tags after OK.
    virtual void EditRowTags(int row);
    // The tag editor on `song`; true after OK. The test seam for the modal dialog.
    virtual bool RunTagEditor(CSong& song);
    // The open streams of the main panel (none without one).
    virtual bool IsOpenStream(const CStream* stream) const;
    // The library's Last.fm artist station, started by the main panel; "not available" without one of them.
    // The catalogue's Last.fm artist station, started with `artist` offered in its artist box.
    void StartArtistStation(const QString& artist);
    // Hands the station to the main panel to start; false without a panel.
    virtual bool StartStation(const CStation& station);
    // The wish dialog, then a box naming the lists that hold the song typed.
    void CheckSongLists();
    void OnSelChanged(int item) override;
    void OnItemActivate(int item) override;

    struct CColumnSpec
    {
        const char* key;
        int width;
    };
    virtual std::vector<CColumnSpec> ColumnSpecs() const;
    // Where an ended song goes: into the history (oldest songs beyond the limit dropped first).
    virtual void SendToHistory(std::unique_ptr<CSong> song);
    // What the LeaveRecordingsInTrackList setting says (tests set it).
    virtual bool LeaveRecordingsInList() const;

    CSongHistoryListCtrl* m_historyList = nullptr;
    int m_colStatus = kColStatus;
    int m_colDuration = kColDuration;
};
