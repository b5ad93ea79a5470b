/*
 * Shows a log file in the list and columns of the connect log dialog. ShowProgramLog sets m_path
 * before exec(), because the inherited OnInitDialog calls FillLog, which reads the path at that
 * moment.
 */
#include "mainwindow/lastfm/scrobble_log_dlg.h"

#include <QtCore/QFile>

#include "core/lang/lang_manager.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "media/track_process_queue_thread.h"
#include "media/track_processing.h"

CScrobbleLogDlg::CScrobbleLogDlg(QWidget* parent)
    : CLogDlg(parent)
{
}

bool CScrobbleLogDlg::OnInitDialog()
{
    CLogDlg::OnInitDialog();
    SetWindowText(GetLangManager(), this, QString::fromLatin1(lastfmui::L_ID_SCROBBLE_SHOW_LOG));
    return true;
}

void CScrobbleLogDlg::FillLog()
{
    if (m_path.isEmpty())
        return;
    // Opened for reading only, beside the queue that appends: what is there now is shown.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    GetList()->DeleteAllItems();
    const QByteArray bytes = file.readAll();
    // The file is not opened in text mode, so a line ending in "\r\n" still carries its "\r" after
    // the split. A blank line of that kind is "\r", which SkipEmptyParts keeps; hence the second
    // check for emptiness after the chop.
    for (QString line : QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            AddLine(line);
    }
    SelectFirstRow();
}

QString CScrobbleLogDlg::ProgramLogPath()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    CTrackProcessing* processing = app ? app->GetTrackProcessing() : nullptr;
    return processing ? processing->Queue().GetScrobbleLogPath() : QString();
}

void CScrobbleLogDlg::ShowProgramLog(QWidget* parent)
{
    CScrobbleLogDlg dialog(parent);
    dialog.m_path = ProgramLogPath();
    dialog.exec();
}
