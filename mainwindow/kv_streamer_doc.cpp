/*
 * Composes the window title and decides what happens when a file is opened or the window is to
 * close. UpdateTitle pulls the stream name from the view's main panel and SetTitle stores it and
 * pushes it to the frame. View and frame are borrowed pointers set from outside; title and close
 * handling work without them.
 */
#include "mainwindow/kv_streamer_doc.h"

#include <QtCore/QFileInfo>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/stations/import_dlg.h"

CKvStreamerDoc::CKvStreamerDoc(const QString& appTitle)
    : m_appTitle(appTitle)
{
}

bool CKvStreamerDoc::OnNewDocument()
{
    m_modified = false;
    UpdateTitle();
    return true;
}

bool CKvStreamerDoc::OnOpenDocument(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    CImportDlg dialog(path, m_frame);
    dialog.exec();
    // True means the file was there and the import window was shown; it says nothing of how the
    // person left that window.
    return true;
}

bool CKvStreamerDoc::IsStationFile(const QString& path)
{
    const QFileInfo file(path);
    // The names are compared with case, so "Stations.txt" does not match.
    return (file.fileName() == QLatin1String("stations.txt") || file.fileName() == QLatin1String("presets.xml")) &&
        file.isFile();
}

void CKvStreamerDoc::UpdateTitle()
{
    const CMainDlg* panel = m_view ? m_view->GetMainPanel() : nullptr;
    const QString stream = panel ? panel->GetCurrentStreamName() : QString();
    SetTitle(stream.isEmpty() ? GetLangManager().GetString(QString::fromLatin1(lk::L_TITLE_IDLE)) : stream);
}

void CKvStreamerDoc::SetTitle(const QString& title)
{
    m_title = title;
    // With the title "Radio A" and the application title "App" the frame shows "Radio A - App"; an
    // empty title leaves "App" alone.
    if (m_frame)
        m_frame->setWindowTitle(m_title.isEmpty() ? m_appTitle : m_title + QStringLiteral(" - ") + m_appTitle);
}

bool CKvStreamerDoc::CanCloseFrame(bool ctrlHeld)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if (!app)
        return true;
    if (app->m_trayIconShown && !app->m_exitRequested && !ctrlHeld && app->m_settings.GetCloseToTray()) {
        if (m_frame)
            m_frame->HideToTray();
        return false;
    }
    // Read and cleared together, so the flag covers one close. A close that ended in the tray has
    // returned above and leaves it set.
    const bool withoutQuestions = app->m_closeWithoutQuestions;
    app->m_closeWithoutQuestions = false;
    if (!withoutQuestions) {
        const CMainDlg* panel = m_view ? m_view->GetMainPanel() : nullptr;
        const QString caption = m_appTitle;
        // No and Cancel both keep the window open. Yes only passes this question: a busy panel
        // still refuses the close below.
        if (panel && panel->GetRecordingCount() > 0 &&
            AskUser(caption, GetLangManager().GetString(QString::fromLatin1(lk::L_MESS_EXIT_RECORDING)),
                    EQuestionButtons::YesNoCancel) != kAnswerYes)
            return false;
        if (panel && panel->IsBusy()) {
            ShowUserMessageBox(caption, GetLangManager().GetString(QString::fromLatin1(lk::L_MESS_APP_BUSY)),
                               EMessageBoxIcon::Information);
            return false;
        }
    }
    // The document is never modified, so nothing is to be saved.
    return true;
}
