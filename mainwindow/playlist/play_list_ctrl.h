// The playlist view of the main panel: one row per local music file, the song now playing marked in blue, the
// next song picked in order or at random, and the "random" and "continuous" choices kept in the settings
// (RandomPlay, ContinuousPlay).
//
// Rows point at the songs of the song map (song_map.h, one song per path): the list owns none of them. A path is
// listed at most once; a path index keeps adding rows linear however long the list grows.
//
// Playing a row sends UM_OPEN_WITH_CURRENT (0x801E) to the parent with the row's song in wParam; the parent
// answers non-zero when the song plays. Looking for a next song tries each row at most once per call, so a list
// of files that cannot be played ends the search with false. Files dropped on the list are added to it.
//
// UI thread only.
#pragma once

#include <memory>
#include <random>
#include <unordered_map>

#include "media/media_tags.h"
#include "uiframework/base_list_ctrl.h"

class CSong;
class CSongs;
class CSongMap;

class CPlayListCtrl : public CBaseListCtrl
{
public:
    static constexpr win::UINT UM_OPEN_WITH_CURRENT = 0x801E;
    static constexpr int kMenuId = 173;
    static constexpr int ID_START_PLAYING = 32777;
    static constexpr int ID_CLEAR_PLAYLIST = 32807;
    static constexpr int ID_CLEAR_ALL = 32772;
    static constexpr int ID_CONTINUOUS_PLAY = 33108;
    static constexpr int ID_RANDOM_PLAY = 33104;
    static constexpr int ID_PROPERTIES = 33039;
    // The colour of the song now playing (COLORREF of pure blue).
    static constexpr COLORREF kCurrentColor = 0x00FF0000;

    explicit CPlayListCtrl(QWidget* parent = nullptr, CSongMap* songs = nullptr);
    ~CPlayListCtrl() override;

    void InitControl() override;
    void UpdateLanguage() override;
    void OnItemActivate(int item) override;
    bool OnCommand(int id) override;
    void ShowContextMenu(int item, int column, const QPoint& global) override;
    bool OnDragOver(CDD_OleDropTargetInfo& info) override;
    bool OnDrop(CDD_OleDropTargetInfo& info) override;
    // The tag editor on `song`; true after OK.
    virtual bool RunTagEditor(CSong& song);
    void OnItemsDeleted() override;

    // The first row holding a song of the same file path, else -1.
    int FindSong(const CSong& song) const;
    void SetSongRow(int row, const CSong& song);
    void AddSong(const CSong& song);
    void SetSongs(const CSongs& songs);
    // Appends the songs of a list the caller is done with (a playlist file just read): a song whose file the map
    // does not know yet is taken over instead of copied, so a long playlist is not kept twice while it is read
    // and listed. An owning list comes back empty; a list that owns nothing is added as AddSong adds.
    void AddSongs(CSongs& songs);
    void AddFile(const QString& path);
    // Appends every row's song (the list keeps them).
    void GetSongs(CSongs& songs) const;
    CSong* GetRowSong(int row) const;
    void ClearList();
    // "Properties": the row's song in the tag editor; after OK the tags go to a local-file stream playing the file
    // (written when it stops), else to the file at once, and the row shows them.
    void EditTags(int row);

    bool PlayRow(int row, win::LPARAM lParam);
    void SetCurrentSong(const CSong& song);
    void ClearCurrent();
    int GetCurrentRow() const { return m_currentRow; }
    bool SelectNextSong(win::LPARAM lParam);

    bool IsRandom() const { return m_random; }
    bool IsContinuous() const { return m_continuous; }
    void ToggleRandom();
    void ToggleContinuous();

private:
    void MarkRow(int row, bool current);
    // Refreshes the row of a song whose file is listed already (when the song brings tags); false when unlisted.
    bool RefreshListedRow(const CSong& song);
    // Reads the tags of a song new to the map into it and keeps it there.
    CSong& ShareNewSong(std::unique_ptr<CSong> song);
    void AddRow(CSong& shared);
    void RebuildPathIndex() const;

    CSongMap& m_songMap;
    int m_currentRow = -1;
    int m_columnFile = -1;
    int m_columnArtist = -1;
    int m_columnTitle = -1;
    int m_columnDuration = -1;
    int m_columnBitrate = -1;
    bool m_random = false;
    bool m_continuous = true;
    CMediaTags m_tags;
    mutable std::unordered_map<QString, int> m_rowOfPath;
    std::mt19937 m_generator;
};
