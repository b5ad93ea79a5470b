/*
 * Puts modal dialogs behind the two Last.fm questions and manages their registration. Each
 * question copies the caller's values into a dialog, runs it, and copies the answers back only
 * when it was accepted. The static methods put a shared instance into the log-in and picker slots
 * and take it out again.
 */
#include "mainwindow/lastfm/lastfm_dialog_prompts.h"

#include <QtWidgets/QApplication>

#include "mainwindow/lastfm/artist_dlg.h"
#include "mainwindow/lastfm/login_dlg.h"

bool CLastFmDialogPrompts::AskLastFmLogin(QString& user, QString& password, bool& savePassword)
{
    CLoginDlg dlg(QApplication::activeWindow());
    // Only the user name is filled in beforehand. On Cancel all three arguments keep the caller's
    // values.
    dlg.m_userName = user;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    user = dlg.m_userName;
    password = dlg.m_password;
    savePassword = dlg.m_savePassword;
    return true;
}

bool CLastFmDialogPrompts::PickLastFmStation(ELastFmStationKind kind, const QString& title, QString& value)
{
    QWidget* parent = QApplication::activeWindow();
    std::unique_ptr<CArtistDlg> dlg;
    switch (kind) {
    case ELastFmStationKind::Artist: dlg = std::make_unique<CArtistDlg>(parent); break;
    case ELastFmStationKind::Tag: dlg = std::make_unique<CTagDlg>(parent); break;
    case ELastFmStationKind::User: dlg = std::make_unique<CUserDlg>(parent); break;
    }
    dlg->m_title = title;
    dlg->m_value = value;
    if (dlg->exec() != QDialog::Accepted)
        return false;
    value = dlg->m_value;
    return true;
}

void CLastFmDialogPrompts::Install()
{
    // Both slots are given the same shared pointer, so one object answers both questions.
    auto prompts = std::make_shared<CLastFmDialogPrompts>();
    SetLastFmLoginPrompt(prompts);
    SetLastFmStationPicker(prompts);
}

void CLastFmDialogPrompts::InstallUnlessSet()
{
    // The log-in setter hands back what it replaced, so that slot is tested by swapping the
    // dialogs in and putting an earlier prompt back. The picker has a getter and is asked first.
    auto prompts = std::make_shared<CLastFmDialogPrompts>();
    // What was installed before (a test's scripted answers) stays.
    if (auto previous = SetLastFmLoginPrompt(prompts))
        SetLastFmLoginPrompt(std::move(previous));
    if (!GetLastFmStationPicker())
        SetLastFmStationPicker(prompts);
}

void CLastFmDialogPrompts::Uninstall()
{
    // Only dialogs take themselves out; anything installed over them is left as it is.
    if (auto previous = SetLastFmLoginPrompt(nullptr); previous && !dynamic_cast<CLastFmDialogPrompts*>(previous.get()))
        SetLastFmLoginPrompt(std::move(previous));
    // The cast gives null for an empty slot as well as for another picker type, and neither is
    // changed.
    if (dynamic_cast<CLastFmDialogPrompts*>(GetLastFmStationPicker().get()))
        SetLastFmStationPicker(nullptr);
}
