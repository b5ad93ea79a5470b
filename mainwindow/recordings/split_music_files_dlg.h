// The track splitter: opens a recorded MP3 with the track list written beside it, lets the person mark where each
// song starts and ends (each mark moved to the next MPEG frame header), then cuts every marked song into an MP3
// of its own beside the recording, or writes a CUE sheet for the whole file. The recording itself is only read.
//
// Marks are set from a byte offset in the file and a time (SetMarkAt); the played position that "Set Start" and
// "Set End" take them from needs the file position of the frame being heard, which the audio engine does not
// answer yet, so playing inside this window and those two buttons are not offered. UI thread only.
#pragma once

#include <cstdint>

#include "media/media_tags.h"
#include "recording/mp3_cutter.h"
#include "uiframework/base_dlg.h"

class CSplitFilesListCtrl;
class CSplitFile;
struct CMP3QuickInfo;
class QLabel;
class QPushButton;

class CSplitMusicFilesDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 372;
    static constexpr int IDC_BUTT_EDIT_OPEN_FILE = 1549;
    static constexpr int IDC_BUTT_EDIT_ADD_NEW = 1556;
    static constexpr int IDC_BUTT_EDIT_SPLIT = 1553;
    static constexpr int ID_SPLIT_AS_MP3 = 33116;
    static constexpr int ID_SPLIT_AS_CUE = 33117;
    static constexpr int kSplitMenuId = 341;
    static constexpr int IDC_LABEL_INFO = 1550;

    explicit CSplitMusicFilesDlg(QWidget* parent = nullptr);
    ~CSplitMusicFilesDlg() override;

    void ApplyLanguage() override;
    bool OnCommand(int id);

    // Open file without the file box: an ".mp3" path (final extension, any case) is kept, its track list
    // (path + ".txt", else path + ".cue") loaded. False, with "L_MESS_FILE_TYPE" shown, for other files or with
    // the system's text for a file that cannot be read; the dialog then keeps its state.
    bool OpenFile(const QString& path);
    QString GetFilePath() const { return m_cutter.GetPath(); }

    // Marks the selected entry's start or end at the first frame header from `byteOffset`, at `seconds`.
    // Without a selected row "L_MESS_NOTHING_SELECTED" is shown. An end past the last frame ends the song with
    // the file; a start past it is refused (false), as no frame follows to cut from.
    bool SetMarkAt(bool start, std::int64_t byteOffset, double seconds);
    // The first frame header from `byteOffset` into `info`; false (and `info` unchanged) when there is none.
    bool FindFrameAt(CMP3QuickInfo& info, std::int64_t byteOffset);
    void SplitAsMp3();
    bool SaveCue();
    // Adds an entry by name (the name box is the caller's).
    void AddEntry(const QString& name);
    // True when the dialog may close: no marked entry is left unsplit, or the person answers Yes.
    bool CanClose();

    CSplitFilesListCtrl* GetList() const { return m_list; }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void reject() override;

private:
    void OnOpenFile();
    void OnAddNew();

    CSplitFilesListCtrl* m_list;
    QLabel* m_info;
    QPushButton* m_open;
    QPushButton* m_addNew;
    QPushButton* m_split;
    QPushButton* m_close;
    CMp3Cutter m_cutter;
    CMediaTags m_tags;
};
