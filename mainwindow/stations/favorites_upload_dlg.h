// The window of Save Favorites Online: the favourites are stored in the online directory by a thread of their own
// (CFavoritesUploadThread) while this window shows how far it is ("Uploading: 3 of 12", a progress bar, the same
// text in the status bar) and offers Cancel. The upload starts once the window is up; the window closes by itself
// when the last station was sent, or when the thread has stopped after Cancel. Afterwards the caller reads how many
// were stored and how many failed. UI thread only.
#pragma once

#include <vector>

#include "stations/favorites_upload_thread.h"
#include "uiframework/base_dlg.h"

class QLabel;
class QProgressBar;

class CFavoritesUploadDlg : public CBaseDlg
{
    Q_OBJECT
public:
    // No template of the design: the window is the program's own.
    static constexpr int kTemplateId = 0;

    CFavoritesUploadDlg(const std::vector<CStation>& stations, QWidget* parent = nullptr);
    ~CFavoritesUploadDlg() override;

    bool OnInitDialog() override;

    int GetStored() const { return m_upload.GetStored(); }
    int GetFailed() const { return m_upload.GetFailed(); }
    bool WasCancelled() const { return m_cancelled; }
    QString GetStatusText() const;
    QProgressBar* GetProgressBar() const { return m_progress; }

public slots:
    void reject() override;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    void ShowStep(int done);

    std::vector<CStation> m_stations;
    CFavoritesUploadThread m_upload;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_started = false;
    bool m_finished = false;
    bool m_cancelled = false;
};
