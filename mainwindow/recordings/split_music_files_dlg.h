// The track splitter: opens a recorded MP3 with the track list written beside it, lets the person mark where each
// song starts and ends (each mark moved to the next MPEG frame header), then cuts every marked song into an MP3
// of its own beside the recording, or writes a CUE sheet for the whole file. The recording itself is only read.
//
// The MP3 plays in the window through a local-file stream. "Set Start" and "Set End" mark the selected entry at
// the file byte of the frame being heard (not where the decoder has read to, which runs ahead) and at the played
// time; a one-second timer moves the position slider and label, and the slider seeks. The stream's end stops
// playing. UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include <QtCore/QTimer>

#include "recording/mp3_cutter.h"
#include "uiframework/base_dlg.h"

class CCustomDrawSliderCtrl;
class CLocalStream;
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
    static constexpr int IDC_LABEL_LENGTH = 1551;
    static constexpr int IDC_LABEL_POSITION = 1552;
    static constexpr int IDC_BUTT_PLAY = 1546;
    static constexpr int IDC_BUTT_STOP = 1545;
    static constexpr int IDC_BUTT_EDIT_SET_START = 1547;
    static constexpr int IDC_BUTT_EDIT_SET_END = 1548;
    static constexpr int IDC_POSITION_SLIDER = 1828;
    static constexpr int kTimerMs = 1000;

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
    // "Set Start" / "Set End": SetMarkAt at the frame being heard and the played time; false when nothing plays.
    bool SetMark(bool start);
    // Plays the MP3 from its start; false when there is none or it cannot be played.
    bool Play();
    void Stop();
    bool IsPlaying() const;
    // Play, Stop, Set Start and Set End enabled for the playing state.
    void UpdateButtons();
    // The one-second tick: the position label and slider follow the played second.
    void OnTimer();
    // Seeks to a whole second of the file.
    void SeekToSecond(int second);
    // "Go Start" / "Go End": plays when nothing plays, else seeks to the selected entry's start or end.
    void GoToMark(bool start);
    CLocalStream* GetStream() const { return m_stream.get(); }
    // The byte rate of the decoded sound and the length of the MP3 played (0 until it plays).
    std::uint32_t GetBytesPerSecond() const { return m_bytesPerSecond; }
    double GetLengthSeconds() const { return m_lengthSeconds; }
    QString GetInfoText() const;
    QString GetLengthText() const;
    QString GetPositionText() const;
    // "%02ld:%02ld:%02ld": hours (modulo 24), minutes, seconds.
    static QString TimeText(long seconds);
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
    void OnSliderAction(int action);

    CSplitFilesListCtrl* m_list;
    QLabel* m_info;
    QLabel* m_length;
    QLabel* m_position;
    CCustomDrawSliderCtrl* m_slider;
    QPushButton* m_play;
    QPushButton* m_stop;
    QPushButton* m_setStart;
    QPushButton* m_setEnd;
    QPushButton* m_open;
    QPushButton* m_addNew;
    QPushButton* m_split;
    QPushButton* m_close;
    CMp3Cutter m_cutter;
    std::unique_ptr<CLocalStream> m_stream;
    QTimer m_timer;
    double m_lengthSeconds = 0;
    std::uint32_t m_bytesPerSecond = 0;
    bool m_dragging = false;
};
