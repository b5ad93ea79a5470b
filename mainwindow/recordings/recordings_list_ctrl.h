// The recordings as 96 x 96 tiles with their cover pictures: the files of one sub-folder of the recording folder
// (ShowFolder), or every recording under it whose file name holds a text (FillFromFolder). Pictures, hidden files
// and hidden folders are never listed.
//
// Rows point at the songs of the program's song map (one song per path, shared with the other lists), so tags
// read once are not read again; each row owns only its CRL_ItemData. A row's tile is the cover embedded in the
// file, scaled onto white, else the default picture ("sound.png" of the default skin).
//
// The person plays a row (UM_OPEN_WITH_CURRENT, 0x801E, sent to the parent with the song in wParam; so does
// "Play " through command 1063 posted to the parent), edits its tags, opens its folder, drags its file (file URLs)
// and deletes it: to the trash, or for good with Shift held; a row whose file is already gone is only removed.
// Only a song row's own file is ever deleted, and only when it lies inside the recording folder. UI thread only.
#pragma once

#include "mainwindow/recordings/station_category_list_ctrl.h"
#include "media/media_tags.h"

class CSongMap;

// The data of a recordings row: the row's song, which the song map owns.
class CRL_ItemData
{
public:
    explicit CRL_ItemData(CSong* song)
        : m_song(song)
    {
    }

    int m_type = 0;
    CSong* m_song = nullptr;
};

class CRecordingsListCtrl : public CStationCategoryListCtrl
{
    Q_OBJECT
public:
    static constexpr win::UINT UM_OPEN_WITH_CURRENT = 0x801E;
    static constexpr int kTileSize = 96;
    static constexpr int kItemMenu = 220;
    static constexpr int kMultiItemMenu = 170;
    static constexpr int ID_FILE_PLAY = 32794;
    static constexpr int ID_DELETE_RECORDING = 32795;
    static constexpr int ID_RECORDING_PROPERTIES = 32796;
    static constexpr int ID_EXPLORER = 32805;
    // The main panel's play button, posted to the parent by "Play ".
    static constexpr int ID_PLAY_BUTTON = 1063;
    static constexpr int kIconDefaultSong = 370;

    explicit CRecordingsListCtrl(QWidget* parent = nullptr, CSongMap* songs = nullptr);
    ~CRecordingsListCtrl() override;
    // Menus 220 (one recording) and 170 (several), with their language keys; once per process. Other windows that
    // show menu 220 (the notification's picture) call it too.
    static void RegisterMenus();

    void InitControl() override;
    void UpdateLanguage() override;

    // Lists the recordings in `name`, a sub-folder of the recording folder.
    void ShowFolder(const QString& name);
    // Appends every recording under the recording folder, at any depth, whose file name contains `filter` (any
    // letter case).
    void FillFromFolder(const QString& filter);
    // A new row for the song (row -1), or the row's tile made again; answers the row.
    virtual int AddSong(CSong* song, int row);

    CSong* GetSong(int row) const override;
    // Rows of this list hold songs, never category data.
    CSC_ItemData* GetCategoryData(int row) const override;
    QString GetShownFolder() const { return m_shownFolder; }
    int GetDefaultImage() const { return m_defaultImage; }

    bool GetCellToolTip(int item, int column, QString& text) const override;
    void OnItemActivate(int item) override;
    bool CanDeleteItem(int item) override;
    bool OnCommand(int id) override;
    // F5: the shown sub-folder is listed again.
    void Refresh() override;
    win::DWORD CanBeginDrag(const int* items, QMimeData& data) override;

    // The file's song from the song map, made (date, size, path) and kept there when missing.
    CSong* FindOrMakeSong(const QString& path);

protected:
    // The tag editor on `song`; true after OK.
    virtual bool RunTagEditor(CSong& song);
    void EditTags(int row);

private:
    CSongMap& m_songMap;
    CMediaTags m_tags;
    QString m_defaultPicturePath;
    QPixmap m_defaultTile;
    QString m_shownFolder;
    int m_defaultImage = -1;
};
