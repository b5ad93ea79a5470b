// The entries of the track splitter: one row per song of a recording, loaded from the recording's TXT or CUE
// track list or added by name. Each row owns its entry; a row's text is blue once it has a frame position (it can
// be cut) and red before. UI thread only.
#pragma once

#include "recording/split_file.h"
#include "uiframework/base_list_ctrl.h"

class CSplitMetaDataFile;

class CSplitFilesListCtrl : public CBaseListCtrl
{
public:
    static constexpr int kMenuId = 340;
    static constexpr int ID_GO_START = 1554;
    static constexpr int ID_GO_END = 1555;
    static constexpr int ID_DELETE = 33115;
    static constexpr COLORREF kMarkedColor = 0x00FF0000; // blue
    static constexpr COLORREF kUnmarkedColor = 0x000000FF; // red

    explicit CSplitFilesListCtrl(QWidget* parent = nullptr);
    ~CSplitFilesListCtrl() override;

    void InitControl() override;
    bool OnCommand(int id) override;
    void OnItemActivate(int item) override;

    // Replaces the rows by the entries of a track list (".cue", any letter case, read as CUE; else TXT). False
    // (an error box shown, no rows) when it cannot be read.
    bool LoadTrackList(const QString& path);
    void LoadTxtLine(const QString& line);
    void LoadCueLine(const QString& line);
    // A new row for `name` (artist = name, title empty); answers the row.
    int AddEntry(const QString& name);
    void RefreshRow(int row);
    CSplitFile* GetEntry(int row) const;
    // The entry of the first selected row, null without one.
    CSplitFile* GetSelectedEntry() const;
    int GetSelectedRow() const { return GetFirstSelectedItem(); }

private:
    void LoadLine(CSplitMetaDataFile& reader, const QString& line);

    int m_columnName = -1;
    int m_columnStart = -1;
    int m_columnEnd = -1;
    int m_columnLength = -1;
    int m_columnInfo = -1;
    // Parsing state kept from line to line (and, as it always was, from one list to the next).
    CSplitFile m_working;
    CSplitMetaDataFile* m_reader = nullptr;
};
