// The polite end signals (SIGTERM from a log-out, a shutdown or `kill`; SIGINT from Ctrl+C in a terminal; SIGHUP
// when the terminal it was started from closes or the session ends) reach the UI thread as a call of the handler given, so that the program ends as its own Exit command ends it: files
// finished and tagged, settings and window places saved.
//
// The signal handler only writes the signal's number into a pipe (async-signal-safe); the pipe's read end is
// watched by the UI thread's event loop, which calls the handler there. While one exists, the signals no longer end
// the process by themselves; its destruction gives them back their default. One at a time per process.
#pragma once

#include <functional>

#include <QtCore/QObject>

class QSocketNotifier;

class CTerminationSignals : public QObject
{
public:
    explicit CTerminationSignals(std::function<void(int signal)> handler);
    ~CTerminationSignals() override;
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

    // False when the pipe or a handler could not be set up (the signals then keep their default).
    bool Install();

private:
    void OnReadable();

    std::function<void(int)> m_handler;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};
