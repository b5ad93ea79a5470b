/*
 * Runs one upload, or one remote folder creation, on a worker thread and reports it by posted
 * messages. StartUpload makes a fresh shared state; Run copies the setup, the window and the
 * pointer to that state, then lets CUploadRun connect and transfer. Failed steps throw
 * CUploadFailure, which Run turns into the result text. Owner and worker meet in the shared state:
 * the cancel flag goes in, the result and file size come out, and the results are stored before
 * the final message is posted.
 */
#include "core/net/upload_thread.h"

#include <QtCore/QFile>

#include "core/net/core_messages.h"
#include "core/net/ftp_internet_session.h"
#include "platform/win/message_target.h"

namespace {

const QString kCancelled = QStringLiteral("Upload Cancelled");

// Status lines of the run, posted as copies.
class CStatusPoster
{
public:
    explicit CStatusPoster(win::HWND window)
        : m_window(window)
    {
    }
    void Line(int line, const QString& text) const
    {
        // Without a window the upload still runs, just unreported.
        if (m_window)
            win::PostMessage(m_window, core::UM_FTP_STATUS, win::WPARAM(line), 0, text);
    }

private:
    win::HWND m_window;
};

// A failure of a step: its text becomes the result.
struct CUploadFailure
{
    QString text;
};

// Server replies may span lines; "550 No\r\naccess" becomes "550 No access", fit for one line of
// status.
QString WithoutLineEnds(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Holds references only, so the setup, shared state and poster must outlive it; Run keeps all
// three as locals around the call.
class CUploadRun
{
public:
    CUploadRun(const CUploadSetup& setup, CUploadThread::CShared& shared, const CStatusPoster& status)
        : m_setup(setup)
        , m_shared(shared)
        , m_status(status)
    {
    }

    void Upload(CFtpInternetSession& session);

private:
    void ThrowIfCancelled() const
    {
        if (m_shared.cancel)
            throw CUploadFailure{kCancelled};
    }
    void Connect(CFtpInternetSession& session);
    // Waits `seconds` unless a cancel comes first.
    void WaitForRetry(int seconds) const
    {
        std::unique_lock lock(m_shared.mutex);
        // The condition is tested before sleeping and after each wake-up, so a cancel that came
        // earlier ends the wait at once and a stray wake-up does not. The mutex is free during the
        // wait, which lets Cancel take it.
        m_shared.wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_shared.cancel.load(); });
    }

    const CUploadSetup& m_setup;
    CUploadThread::CShared& m_shared;
    const CStatusPoster& m_status;
};

// Returns only once connected; every other way out is a CUploadFailure. With 2 attempts and a
// delay of 10 seconds there are at most two connects and one wait between them.
void CUploadRun::Connect(CFtpInternetSession& session)
{
    m_status.Line(1, QStringLiteral("Connecting..."));
    for (int attempt = 1; attempt <= m_setup.attempts; ++attempt) {
        m_status.Line(1, QStringLiteral("Connecting to %1 (Attempt %2 of %3)")
                             .arg(m_setup.server).arg(attempt).arg(m_setup.attempts));
        ThrowIfCancelled();
        if (session.Connect())
            return;
        // Checked again after the failed connect, so a cancel during it is reported as a cancel
        // and not as a connection error.
        ThrowIfCancelled();
        const QString message = session.GetErrorText().left(1024);
        if (attempt >= m_setup.attempts)
            throw CUploadFailure{message};
        m_status.Line(1, QStringLiteral("Failed to connect to %1 (Attempt %2 of %3)")
                             .arg(m_setup.server).arg(attempt).arg(m_setup.attempts));
        m_status.Line(2, QStringLiteral("Retrying after %1 seconds...").arg(m_setup.retryDelaySeconds));
        m_status.Line(1, QStringLiteral("Retrying"));
        m_status.Line(2, QString());
        WaitForRetry(m_setup.retryDelaySeconds);
    }
    // Reached only when the number of attempts is below 1, as the last attempt in the loop either
    // returns or throws.
    ThrowIfCancelled();
    throw CUploadFailure{session.GetErrorText()};
}

void CUploadRun::Upload(CFtpInternetSession& session)
{
    QString folder = m_setup.remoteFolder;
    QString remoteName = m_setup.remoteName;
    bool createFolder = false;
    const qsizetype slash = remoteName.lastIndexOf(QLatin1Char('/'));
    // Moves the folder part of the remote name into the folder. With folder "/logos/", the name
    // "a/b.png" gives "/logos/a" and "b.png"; the name "a/" gives "/logos/a" and an empty name,
    // which selects folder creation.
    if (slash >= 0) {
        while (folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        folder += QLatin1Char('/') + remoteName.left(slash);
        createFolder = slash == remoteName.size() - 1;
        remoteName = remoteName.mid(slash + 1);
    }

    Connect(session);
    if (createFolder) {
        if (!session.CreateDirectory(folder))
            throw CUploadFailure{WithoutLineEnds(session.GetLastResponse())};
        {
            std::lock_guard lock(m_shared.mutex);
            m_shared.fileSize = -1;
        }
        m_status.Line(1, QStringLiteral("Closing connection to %1").arg(m_setup.server));
        m_status.Line(1, QStringLiteral("Finished"));
        return;
    }

    ThrowIfCancelled();
    m_status.Line(1, m_setup.localPath);
    m_status.Line(2, QStringLiteral("to: ") + m_setup.remoteName);
    m_status.Line(1, QStringLiteral("Opening %1").arg(m_setup.remoteName));
    ThrowIfCancelled();
    m_status.Line(1, QStringLiteral("Uploading..."));
    // The local file first: a file that cannot be read leaves nothing behind on the server.
    QFile local(m_setup.localPath);
    if (!local.open(QIODevice::ReadOnly))
        throw CUploadFailure{QStringLiteral("Unable to open file %1").arg(m_setup.localPath)};
    const qint64 size = local.size();
    {
        std::lock_guard lock(m_shared.mutex);
        // Stored before the copy starts, so the size can also be read after a failed transfer.
        m_shared.fileSize = size;
    }
    const CFtpInternetSession::Progress progress = [&](qint64 sent) {
        m_status.Line(1, QStringLiteral("%1 (%2 of %3  bytes transferred)").arg(m_setup.localPath).arg(sent).arg(size));
        // The answer turns false once a cancel is requested; the branch below tests the same flag
        // when PutFile fails.
        return !m_shared.cancel.load();
    };
    if (!session.PutFile(folder, remoteName, local, CUploadThread::kBlockSize, progress)) {
        // Tested before the refusal case, so a cancelled copy ends with the cancel text whatever
        // error the session holds.
        if (m_shared.cancel || session.WasAborted()) {
            // What arrived of the file is no logo: it goes.
            session.DeleteFile(folder, remoteName);
            throw CUploadFailure{kCancelled};
        }
        if (session.WasRemoteRefusal())
            throw CUploadFailure{QStringLiteral("Unable to open remote file %1").arg(m_setup.remoteName)};
        throw CUploadFailure{session.GetErrorText()};
    }
    m_status.Line(1, QStringLiteral("Closing connection to %1").arg(m_setup.server));
    m_status.Line(1, QStringLiteral("Finished"));
}

} // namespace

CUploadThread::CUploadThread()
    : m_shared(std::make_shared<CShared>())
{
}

CUploadThread::~CUploadThread()
{
    // Cancel comes first: it wakes a run that is waiting between attempts before Stop begins its
    // limited wait.
    Cancel();
    Stop(kDestroyWaitMs);
}

bool CUploadThread::StartUpload()
{
    if (IsRunning())
        return false;
    // A new state per run clears the cancel flag and the old results, and a Cancel made before
    // this point does not touch the new run.
    m_shared = std::make_shared<CShared>();
    return Start();
}

void CUploadThread::Cancel()
{
    // The local pointer keeps the flag, mutex and condition of one run together and alive until
    // the notification is done.
    const std::shared_ptr<CShared> shared = m_shared;
    {
        std::lock_guard lock(shared->mutex);
        // The flag is atomic, yet it is set under the mutex: otherwise it could change between the
        // waiter's test and its sleep, and the notification would be lost.
        shared->cancel = true;
    }
    shared->wake.notify_all();
}

QString CUploadThread::GetResultText() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->resultText;
}

bool CUploadThread::HasFailed() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->failed;
}

qint64 CUploadThread::GetFileSize() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->fileSize;
}

int CUploadThread::Run()
{
    CUploadSetup setup;
    std::shared_ptr<CShared> shared;
    win::HWND statusWindow = nullptr;
    {
        // Everything is copied while the object surely lives; the run works on its copies from here on.
        auto owner = LockOwner();
        // With the owner gone nothing is started and no final message is posted.
        if (!owner)
            return 0;
        setup = m_setup;
        shared = m_shared;
        statusWindow = m_statusWindow;
    }
    const CStatusPoster status(statusWindow);
    status.Line(1, QStringLiteral("Initializing..."));
    QString result;
    {
        // The session's callbacks refer to the poster and the shared state outside this block, so
        // it is destroyed before them.
        CFtpInternetSession session(setup);
        session.SetStatusSink([&status](const QString& text) { status.Line(2, text); });
        // Two signals end the work: the upload's own cancel flag and the stop request of the
        // thread.
        session.SetKeepGoing([&shared] { return !shared->cancel.load() && !StopRequested(); });
        try {
            CUploadRun(setup, *shared, status).Upload(session);
        } catch (const CUploadFailure& failure) {
            // An empty result stands for success below, so a failure without a text needs a
            // substitute.
            result = failure.text.isEmpty() ? QStringLiteral("Internal Error!") : failure.text;
        }
    }
    result = WithoutLineEnds(result);
    const bool failed = !result.isEmpty();
    if (!failed)
        result = QStringLiteral("\"%1\" successfully uploaded.").arg(setup.remoteName);
    {
        // Filled in before UM_FTP_DONE is posted, so whoever receives that message finds the final
        // text and outcome.
        std::lock_guard lock(shared->mutex);
        shared->resultText = result;
        shared->failed = failed;
    }
    // The message carries 1 for success and 0 for failure; the text is fetched through
    // GetResultText.
    if (statusWindow)
        win::PostMessage(statusWindow, core::UM_FTP_DONE, failed ? 0 : 1, 0);
    return 0;
}
