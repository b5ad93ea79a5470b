// Asks how a station that is being recorded stops: the recording now (0), the recording at the end of the song
// (1), or recording and playing (2). The main panel carries the answer out.
#pragma once

#include "uiframework/base_dlg.h"

class QRadioButton;

class CStopRecordingDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 204;
    static constexpr int kStopNowId = 1088;
    static constexpr int kStopAtSongEndId = 1089;
    static constexpr int kStopAllId = 1090;
    static constexpr int kLabelId = 1244;

    static constexpr int kStopNow = 0;
    static constexpr int kStopAtSongEnd = 1;
    static constexpr int kStopRecordingAndPlaying = 2;

    explicit CStopRecordingDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    QRadioButton* GetOption(int option) const;

    int m_option = kStopNow;

private:
    QRadioButton* m_options[3] = {};
};
