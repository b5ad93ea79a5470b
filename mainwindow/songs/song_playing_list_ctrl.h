// The list of the songs playing or recording on the open streams, one row per song with its state icon and text.
// A song that ends leaves the list (a recorded one may stay, by LeaveRecordingsInTrackList) and, unless it is a
// local file, goes to the song history (media/song_history.h); the parent hears of it with UM_HISTORY_COMMAND.
//
// Row data (CSH_ItemData) is owned by its row: the stream the song came from, the row's state and the song. A
// row's song is handed to the history when it ends, so no row ever points at a song the history may delete.
// Messages to the parent carry the song ID or the stream's ID, never a pointer into a row. UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "uiframework/lists/ui_od_list_ctrl.h"

class CSong;
class CSongHistoryListCtrl;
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

class CSongPlayingListCtrl : public CUIODListCtrl
{
    Q_OBJECT
public:
    // Sent to the parent when an ended song went to the history: wParam the song ID.
    static constexpr win::UINT UM_HISTORY_COMMAND = 0x803F;
    static constexpr int kItemMenu = 217;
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
    virtual int FindRowById(std::int32_t songId) const;
    virtual void AfterRefill() { }
    void SetFormatImage(int row, int format);
    void SetFormatImageFromSong(int row, const CSong& song);
    virtual void CreateColumns();
    std::int32_t GetRowSongId(int row) const;
    CStream* GetRowStream(int row) const;
    CSH_ItemData* GetRowData(int row) const;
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

protected:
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
