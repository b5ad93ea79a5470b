// Starting another program: always with an argument vector (no shell, no command line to take apart), so an
// argument with blanks or quotes reaches the program as the one argument it is.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

struct CRunProgramOptions
{
    // The program's file name is taken from the folder of this program's own executable.
    bool fromProgramFolder = false;
    // Waits for the program to end and answers its exit code; the wait ends after waitLimitMs (answer -1, and
    // the program runs on by itself).
    bool wait = false;
    int waitLimitMs = 30000;
    // Without waiting: where the started program's process id goes (0 when it did not start).
    qint64* processId = nullptr;
};

// -1 when the program cannot be started (or did not end within the wait); 0 when started without waiting;
// otherwise the program's exit code. Shows no message: the caller decides.
int RunProgram(const QString& path, const QStringList& arguments, const CRunProgramOptions& options = {});
