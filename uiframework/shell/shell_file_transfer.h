// The byte-copying part of the shell views' copies and moves: whole files and folders copied on a worker thread,
// a move across file systems removing its source only once the copy is whole. The UI thread waits for the worker
// without ever blocking: person's input is held back for a moment, then a progress window (the name in hand, the
// bytes done, Cancel) shows, modal to the program, until the worker is done.
//
// Nothing is ever overwritten: every file and folder is created exclusively, so a name taken meanwhile fails its
// job with EEXIST. A job that fails or is cancelled leaves no part of its copy behind (what it created is removed)
// and its source as it was; the jobs done before a Cancel stay done, the ones after it do not start. Links are
// copied as links; other special files (pipes, sockets, devices) are refused. Files keep their mode and times.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QtCore/QString>

class QWidget;

class CShellFileTransfer
{
public:
    // The progress window shows once the work has taken this long.
    static constexpr int kProgressDelayMs = 300;
    // Bytes read and written at a time; Cancel is looked at between them.
    static constexpr qint64 kChunkBytes = 1 << 20;

    struct CJob
    {
        QString source;
        QString target; // the new name; created, never replaced
        bool move = false;
    };
    struct CResult
    {
        bool done = false;
        bool cancelled = false;
        int error = 0; // errno of a failure (EEXIST: the name was taken meanwhile)
    };
    // Called on the worker after every chunk and entry: the bytes done and the bytes of all the jobs.
    using ProgressObserver = std::function<void(qint64 done, qint64 total)>;

    explicit CShellFileTransfer(std::vector<CJob> jobs);
    ~CShellFileTransfer();
    CShellFileTransfer(const CShellFileTransfer&) = delete;
    CShellFileTransfer& operator=(const CShellFileTransfer&) = delete;

    // Runs the jobs and answers their results, waiting as said above; the window says Moving when a job moves.
    std::vector<CResult> Run();

    // The worker alone, for callers that wait their own way: Start, then Wait (blocking) or IsDone.
    void SetProgressObserver(ProgressObserver observer) { m_observer = std::move(observer); }
    void Start();
    // Asks the worker to stop after the chunk in hand; any thread.
    void Cancel();
    bool IsDone() const;
    std::vector<CResult> Wait();

private:
    struct CState;
    std::shared_ptr<CState> m_state;
    ProgressObserver m_observer;
    std::thread m_thread;
};
