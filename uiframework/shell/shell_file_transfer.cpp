/*
 * Copies and moves files and folders on a worker thread while the UI thread keeps its event loop
 * turning. CShellFileTransfer is a thin shell around a shared CState: the worker first adds up the
 * bytes of the jobs, then takes the jobs in order and fills the result of the same index. Progress
 * goes back through atomics and queued calls, and a stop flag goes the other way. Jobs must be in
 * place before Start, and results may be read only after Wait has joined the worker.
 */
#include "uiframework/shell/shell_file_transfer.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressBar>

#include "uiframework/progress_dlg.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_file_operations.h"

namespace {

// The bar counts thousandths instead of bytes, so its int value cannot overflow on large copies.
constexpr int kProgressSteps = 1000;
// The worker tells the UI thread of its progress at most this often.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// The system calls take bytes, so the name is put into the encoding that Qt uses for file names.
QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// Avoids a doubled slash at the root: "/" and "a" give "/a", "/tmp" and "a" give "/tmp/a".
QString JoinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The bytes of regular files below `path` (itself included), links not followed.
qint64 BytesOf(const QString& path, const std::atomic<bool>& stop)
{
    struct stat info
    {
    };
    if (::lstat(Native(path).constData(), &info) != 0)
        return 0;
    if (S_ISREG(info.st_mode))
        return info.st_size;
    if (!S_ISDIR(info.st_mode))
        return 0;
    // The iterator lists one level only and the recursion goes deeper. A stop leaves the sum too
    // small, which does no harm because every job then ends as cancelled.
    qint64 total = 0;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext() && !stop.load())
        total += BytesOf(it.next(), stop);
    return total;
}

// Also removes the source of a finished move. isDir() follows links, so without the isSymLink()
// test a link to a folder would have the contents of that folder deleted instead of just the link.
bool RemoveCreated(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace

// Held by shared_ptr from both the object and the worker's lambda. Only the atomics and `current`
// may be touched from both threads during a run; `jobs`, `results` and the callbacks rely on being
// set before the thread starts and read or cleared after it was joined.
struct CShellFileTransfer::CState
{
    std::vector<CJob> jobs;
    std::vector<CResult> results;
    // Set by Cancel and not reset, so a Cancel before Start makes every job end as cancelled.
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::atomic<qint64> bytesDone{0};
    std::atomic<qint64> bytesTotal{0};
    std::mutex lock;
    QString current; // the name in hand (under `lock`)
    ProgressObserver observer;
    std::function<void()> onProgress; // the UI thread's relay, set before the start
    std::function<void()> onDone;
    std::chrono::steady_clock::time_point lastTold{};

    void SetCurrent(const QString& name)
    {
        std::lock_guard held(lock);
        current = name;
    }
    QString Current()
    {
        std::lock_guard held(lock);
        return current;
    }
    // The observer hears every call, while the UI relay is limited to one per kProgressInterval so
    // that fast chunks don't flood the event queue. `always` lets the final state through
    // regardless of the interval.
    void Tell(bool always = false)
    {
        if (observer)
            observer(bytesDone.load(), bytesTotal.load());
        const auto now = std::chrono::steady_clock::now();
        if (onProgress && (always || now - lastTold >= kProgressInterval)) {
            lastTold = now;
            onProgress();
        }
    }

    // Copies one entry; 0 or the errno that ended it (ECANCELED for a stop). `created` learns whether `target`
    // itself was made (then it is this copy's to remove again).
    int CopyEntry(const QString& source, const QString& target, bool* created)
    {
        // Checked per entry too, so a tree of empty folders or links can be stopped although it
        // has no chunks.
        if (stop.load())
            return ECANCELED;
        struct stat info
        {
        };
        if (::lstat(Native(source).constData(), &info) != 0)
            return errno;
        if (S_ISLNK(info.st_mode)) {
            // One byte more than the link's length, for the NUL that readlink does not write: a
            // 12-byte link gets 13 bytes, of which readlink may fill 12. Some file systems report
            // size 0, hence the 255.
            std::vector<char> buffer(std::size_t(info.st_size > 0 ? info.st_size : 255) + 1);
            const ssize_t length = ::readlink(Native(source).constData(), buffer.data(), buffer.size() - 1);
            if (length < 0)
                return errno;
            buffer[std::size_t(length)] = '\0';
            if (::symlink(buffer.data(), Native(target).constData()) != 0)
                return errno;
            *created = true;
            return 0;
        }
        if (S_ISDIR(info.st_mode)) {
            // The owner's rights are added so that entries can be created in a folder that is
            // itself read-only: 0555 is made as 0755, and the chmod after the loop puts 0555 back.
            if (::mkdir(Native(target).constData(), (info.st_mode & 07777) | S_IRWXU) != 0)
                return errno;
            *created = true;
            QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            while (it.hasNext()) {
                it.next();
                // Not passed on: the caller removes the job's topmost target, and everything below
                // goes with it.
                bool inner = false;
                if (const int error = CopyEntry(it.filePath(), JoinPath(target, it.fileName()), &inner))
                    return error;
            }
            ::chmod(Native(target).constData(), info.st_mode & 07777);
            return 0;
        }
        if (!S_ISREG(info.st_mode))
            return ENOTSUP; // a pipe, socket or device is no file to copy
        return CopyFile(source, target, info, created);
    }

    int CopyFile(const QString& source, const QString& target, const struct stat& info, bool* created)
    {
        SetCurrent(QFileInfo(source).fileName());
        Tell();
        const int in = ::open(Native(source).constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return errno;
        // O_EXCL makes a taken name fail with EEXIST here, before `created` is set, so the cleanup
        // cannot remove somebody else's file.
        const int out = ::open(Native(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                               (info.st_mode & 07777) | S_IRUSR | S_IWUSR);
        if (out < 0) {
            // Saved first, because close may change errno.
            const int error = errno;
            ::close(in);
            return error;
        }
        *created = true;
        int error = 0;
        std::vector<char> chunk(static_cast<std::size_t>(kChunkBytes));
        for (;;) {
            if (stop.load()) {
                error = ECANCELED;
                break;
            }
            const ssize_t got = ::read(in, chunk.data(), chunk.size());
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                error = errno;
                break;
            }
            if (got == 0)
                break;
            // write may take less than asked: if 400000 of 1048576 bytes go out, the next round
            // starts at 400000 with 648576 left.
            for (ssize_t written = 0; written < got;) {
                const ssize_t put = ::write(out, chunk.data() + written, std::size_t(got - written));
                if (put < 0) {
                    if (errno == EINTR)
                        continue;
                    error = errno;
                    break;
                }
                written += put;
            }
            if (error)
                break;
            bytesDone += got;
            Tell();
        }
        if (!error) {
            // Set after the last write, which would otherwise renew the modification time. The
            // fchmod takes away the owner rights added at open.
            const struct timespec times[2] = {info.st_atim, info.st_mtim};
            ::futimens(out, times);
            ::fchmod(out, info.st_mode & 07777);
        }
        ::close(in);
        // Some file systems report a failed write only at close; counting it as an error keeps a
        // move from removing its source.
        if (::close(out) != 0 && !error)
            error = errno;
        return error;
    }

    void Run()
    {
        qint64 total = 0;
        for (const CJob& job : jobs)
            total += BytesOf(job.source, stop);
        bytesTotal = total;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            CResult& result = results[i];
            if (stop.load()) {
                result.cancelled = true;
                continue;
            }
            const CJob& job = jobs[i];
            bool created = false;
            int error = CopyEntry(job.source, job.target, &created);
            if (error) {
                // What this job made goes again (made exclusively, it was nobody else's).
                if (created)
                    RemoveCreated(job.target);
                // A stop is reported as `cancelled` with error 0, so callers can tell it from a
                // failure.
                result.cancelled = error == ECANCELED;
                result.error = result.cancelled ? 0 : error;
                continue;
            }
            // A move removes its source only now, with the copy whole.
            if (job.move && !RemoveCreated(job.source))
                error = EIO;
            result.done = error == 0;
            result.error = error;
        }
        SetCurrent(QString());
        Tell(true);
    }
};

CShellFileTransfer::CShellFileTransfer(std::vector<CJob> jobs)
    : m_state(std::make_shared<CState>())
{
    // Sized before the move, which leaves `jobs` empty.
    m_state->results.resize(jobs.size());
    m_state->jobs = std::move(jobs);
}

// Destroying a joinable std::thread ends the program, so the worker is stopped and joined first.
CShellFileTransfer::~CShellFileTransfer()
{
    Cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void CShellFileTransfer::Start()
{
    if (m_thread.joinable())
        return;
    m_state->observer = m_observer;
    m_thread = std::thread([state = m_state] {
        state->Run();
        // Set before onDone, so a loop woken by it finds IsDone() true.
        state->done = true;
        if (state->onDone)
            state->onDone();
    });
}

void CShellFileTransfer::Cancel()
{
    m_state->stop = true;
}

bool CShellFileTransfer::IsDone() const
{
    return m_state->done.load();
}

std::vector<CShellFileTransfer::CResult> CShellFileTransfer::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_state->results;
}

// Waits in two rounds of one event loop: up to kProgressDelayMs without user input, then with the
// window until onDone quits it.
std::vector<CShellFileTransfer::CResult> CShellFileTransfer::Run()
{
    // The relay lives on the UI thread; the worker reaches it only by queued calls, which die with it.
    QObject relay;
    QObject* const alive = &relay; // lives until the worker was joined
    QEventLoop loop;
    QPointer<CProgressDlg> progress;
    const std::shared_ptr<CState> state = m_state;
    bool moving = false;
    for (const CJob& job : state->jobs)
        moving = moving || job.move;
    // Being queued, the quit is not lost when the worker ends between an IsDone() check and
    // exec(): the loop receives it once it runs.
    state->onDone = [alive, &loop] {
        QMetaObject::invokeMethod(
            alive, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    };
    state->onProgress = [alive, state, &progress] {
        QMetaObject::invokeMethod(
            alive,
            [state, &progress] {
                // Null until the window is made, and again if it was destroyed early.
                if (!progress)
                    return;
                progress->SetStatusText(state->Current());
                // Stays 0 until the worker has added up the sizes, so the bar waits at 0. Later 3
                // MiB of 12 MiB give 3 * 1000 / 12 = 250.
                const qint64 total = state->bytesTotal.load();
                if (QProgressBar* bar = progress->GetProgressBar())
                    bar->setValue(total > 0 ? int(state->bytesDone.load() * kProgressSteps / total) : 0);
            },
            Qt::QueuedConnection);
    };
    QTimer showProgress;
    showProgress.setSingleShot(true);
    QObject::connect(&showProgress, &QTimer::timeout, &loop, &QEventLoop::quit);
    Start();
    showProgress.start(kProgressDelayMs);
    // A moment without the person's input (a short copy shows no window), then the window and its Cancel.
    if (!IsDone())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!IsDone()) {
        progress = new CProgressDlg(
            shellui::LangText(moving ? shellui::L_SHELL_MOVING_TITLE : shellui::L_SHELL_COPYING_TITLE));
        // Its Cancel (or closing it) asks the worker to stop.
        progress->SetCancelHandler([this] { Cancel(); });
        progress->CreateModeless(QApplication::activeWindow(), true);
        // Qt applies a changed modality only when a window is shown, so it is hidden around the
        // change.
        progress->hide();
        progress->setWindowModality(Qt::ApplicationModal);
        progress->show();
        progress->SetProgressRange(0, kProgressSteps);
        progress->SetStatusText(state->Current());
        if (!IsDone())
            loop.exec();
    }
    // A loop left before the worker was done: the program is ending, and the copy in hand is not waited for.
    if (!IsDone())
        Cancel();
    std::vector<CResult> results = Wait();
    // onProgress holds the state that owns it, a cycle that would keep the state alive; both
    // callbacks also refer to locals of this call. The worker is joined, so nobody is calling
    // them.
    state->onDone = nullptr;
    state->onProgress = nullptr;
    delete progress.data();
    return results;
}
