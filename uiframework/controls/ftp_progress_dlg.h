// The window of a station-logo upload: a busy indicator, two status lines and Cancel. It starts the upload by itself
// once it is up, shows each status the upload thread posts, shows the failure text in an error box, and closes
// when the upload ends or is cancelled.
#pragma once

#include "core/net/upload_thread.h"
#include "uiframework/base_dlg.h"

class QLabel;

struct CFtpAccount
{
    QString server;
    QString userName;
    QString password;
    QString directory;
};

// The user's FTP server from the profile and its password from the secret store. A password an older version left
// in the profile is moved into the secret store and removed from the profile (the first time only).
CFtpAccount ReadFtpAccount();

class CFtpProgressDlg : public CBaseDlg
{
    Q_OBJECT
public:
    explicit CFtpProgressDlg(QWidget* parent = nullptr);
    ~CFtpProgressDlg() override;

    bool OnInitDialog() override;

    QString m_localPath;
    QString m_remoteName;

    CUploadThread& GetUploadThread() { return m_upload; }
    QLabel* GetStatusLine(int line) const { return line == 1 ? m_status1 : m_status2; }

public slots:
    void reject() override;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    void StartUpload();

    CUploadThread m_upload;
    QLabel* m_status1 = nullptr;
    QLabel* m_status2 = nullptr;
    bool m_finished = false;
};
