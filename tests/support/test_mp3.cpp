/*
 * Makes an MP3 with two external programs, each run to its end by RunTool: sox synthesises a WAV
 * next to the target and lame encodes it.
 */
#include "tests/support/test_mp3.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>

namespace kvtest {

namespace {

bool RunTool(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that cannot start, crashes, exits non-zero or needs more than 60 seconds counts as
    // failed.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    if (error)
        *error = program + QStringLiteral(": ") + process.errorString() + QString::fromLocal8Bit(process.readAllStandardError());
    return false;
}

} // namespace

bool MakeTestMp3(const QString& path, int seconds, bool tagged, QString* error)
{
    const QString wav = path + QStringLiteral(".wav");
    QStringList lame = {"--quiet", "--cbr", "-b", "128"};
    if (tagged)
        lame << "--id3v2-only" << "--tt" << "Tagged";
    lame << wav << path;
    // When sox fails, && skips lame, so the error text stays that of sox.
    const bool made = RunTool("sox", {"-n", "-r", "44100", "-c", "2", wav, "synth", QString::number(seconds), "sine", "440"},
                              error)
                      && RunTool("lame", lame, error);
    // Removed after success and failure alike.
    QFile::remove(wav);
    return made;
}

} // namespace kvtest
