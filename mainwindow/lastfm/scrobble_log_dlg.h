// The scrobble log written by the track queue, shown as the connect log is. The file is read while the queue may
// still append to it: a half-written last line shows as far as it goes; a missing file or no path set gives an
// empty list without a message.
#pragma once

#include "mainwindow/lastfm/log_dlg.h"

class CScrobbleLogDlg : public CLogDlg
{
    Q_OBJECT
public:
    explicit CScrobbleLogDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void FillLog() override;

    // The track queue's log of the running program (empty outside it).
    static QString ProgramLogPath();
    // The frame's "Scrobble Log" command: the dialog over the program's log, modal.
    static void ShowProgramLog(QWidget* parent);

    QString m_path;
};
