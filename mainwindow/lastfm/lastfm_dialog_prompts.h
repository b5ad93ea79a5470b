// The Last.fm questions of the headless layers answered with the dialogs: the log-in (CLoginDlg) and the
// station pickers (CArtistDlg, CTagDlg, CUserDlg). Both are asked on the user-interface thread (the session
// brings a worker's log-in question there itself).
#pragma once

#include <memory>

#include "audio/lastfm_station_picker.h"
#include "media/lastfm.h"

class CLastFmDialogPrompts : public ILastFmLoginPrompt, public ILastFmStationPicker
{
public:
    bool AskLastFmLogin(QString& user, QString& password, bool& savePassword) override;
    bool PickLastFmStation(ELastFmStationKind kind, const QString& title, QString& value) override;

    // Installs one instance as both the log-in prompt and the station picker.
    static void Install();
    // The same, leaving either question to what answers it already; the main panel's start-up.
    static void InstallUnlessSet();
    // Takes the dialogs out again where they still answer; the main panel's end.
    static void Uninstall();
};
