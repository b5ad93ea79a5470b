// One file (a station logo) uploaded to the user's FTP server on a thread of its own, with retries of the
// connection, or a remote folder created when the remote name ends in "/". Every step is posted to the status
// window as a copy of its text (core_messages.h: UM_FTP_STATUS, then UM_FTP_DONE once).
//
// The connection is FTP over TLS with the server's certificate and name checked; plain FTP is used only when the
// user's server setting says so explicitly ("ftp://host"). The password goes to the library on its own and shows
// in no status line, result text or log. Cancel is honoured while connecting, between attempts (the wait is on the
// cancel flag) and during the copy; a cancelled copy is a failure ("Upload Cancelled") and the partial remote file
// is deleted.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <QtCore/QString>

#include "core/threads/thread_impl.h"
#include "platform/win/win_types.h"

struct CUploadSetup
{
    // Host name, optionally with ":port"; "ftp://host" for plain FTP, "ftps://host" the same as the host alone.
    QString server;
    QString userName;
    QString password;
    QString remoteFolder;
    QString localPath;
    QString remoteName;
    int timeoutMs = 5000;
    int attempts = 2;
    int retryDelaySeconds = 10;
    int port = 21;
    // Passive data connections; encrypted sessions use them whatever this says.
    bool passive = false;
    // Certificates to trust besides the system's (a file of PEM certificates); empty: the system's only.
    QString caFile;
};

class CUploadThread : public CThreadImpl
{
public:
    static constexpr int kBlockSize = 4096;

    CUploadThread();
    ~CUploadThread() override;

    CUploadSetup& Setup() { return m_setup; }
    void SetStatusWindow(win::HWND hwnd) { m_statusWindow = hwnd; }

    // Starts the upload; false when the thread could not be started.
    bool StartUpload();
    // Asks the run to stop; it ends at its next step (a wait between attempts ends at once).
    void Cancel();

    // After UM_FTP_DONE: the success or failure text, and whether it failed.
    QString GetResultText() const;
    bool HasFailed() const;
    // -1 after a folder creation, else the local file's size.
    qint64 GetFileSize() const;
    int Run() override;

    struct CShared
    {
        std::atomic<bool> cancel{false};
        std::mutex mutex;
        std::condition_variable wake;
        QString resultText;
        bool failed = false;
        qint64 fileSize = 0;
    };

private:
    CUploadSetup m_setup;
    win::HWND m_statusWindow = nullptr;
    std::shared_ptr<CShared> m_shared;
};
