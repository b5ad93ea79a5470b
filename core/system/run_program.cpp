/*
 * Starts a program either detached, reporting at most its process id, or as a child whose exit
 * code is awaited. A failed start, a crash and an expired wait all come out as -1.
 */
#include "core/system/run_program.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

int RunProgram(const QString& path, const QStringList& arguments, const CRunProgramOptions& options)
{
    // With fromProgramFolder only the file name of `path` counts: "tools/x" becomes "x" in the
    // program's own folder.
    const QString program =
        options.fromProgramFolder ? QCoreApplication::applicationDirPath() + u'/' + QFileInfo(path).fileName() : path;
    if (program.isEmpty())
        return -1;
    if (!options.wait) {
        qint64 started = 0;
        const bool ok = QProcess::startDetached(program, arguments, QString(), &started);
        if (options.processId)
            *options.processId = ok ? started : 0;
        return ok ? 0 : -1;
    }

    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, arguments);
    if (!process->waitForStarted())
        return -1;
    if (!process->waitForFinished(options.waitLimitMs)) {
        // Still running: it is left to end by itself, and its object goes with it then.
        QProcess* running = process.release();
        // The object had to leave the unique_ptr, because destroying a QProcess kills a process
        // that is still running.
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return -1;
    }
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
}
