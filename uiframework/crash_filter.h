// The crash path: a handler of the fatal signals that acts once per process, offers the crash to the
// application's callback and, when the callback accepts, starts the "Application Terminating" dialog in a new
// process (a crashing process cannot run a dialog); then the process ends by the same signal.
//
// Everything here runs inside a signal handler, so it does only async-signal-safe work: the dialog's command
// line is prepared when the filter is installed, and the callback must be async-signal-safe too. The program's
// callback uses win::CSignalSafePost, which was set up beforehand and only connects and writes.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

struct CrashInfo
{
    int signal = 0;
    void* address = nullptr;
};

// Answers 0 to end the process at once, anything else to show the terminating dialog first.
using CrashCallback = int (*)(const CrashInfo& info);

void SetCrashCallback(CrashCallback callback);

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (an uncaught C++ exception ends in
// SIGABRT after its text went to stderr) and arms the filter.
bool InstallCrashFilter();
void ArmCrashFilter();

// The filter's decision: 0 when disarmed (acts once), when a debugger is attached or when the callback answers 0;
// 1 for the dialog. Disarms itself.
int CrashFilter(const CrashInfo& info);

// The program started for the terminating dialog; by default this program with kFatalErrorDialogArgument and its
// own path as the program to restart.
void SetFatalErrorDialogCommand(const QString& program, const QStringList& arguments);
constexpr char kFatalErrorDialogArgument[] = "--fatal-error-dialog";

// Whether a debugger traces this process (read from /proc/self/status; async-signal-safe).
bool IsDebuggerAttached();
