// What the benchmarks of the windows share: the application on the offscreen platform (optionally under a HOME and
// XDG folders of their own, set before anything reads them), one short tagged MP3 made by sox and lame to copy
// into a library, and the CPU time of the calling thread, which a shared machine's load changes less than the
// wall clock.
#pragma once

#include <cstdlib>
#include <ctime>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include "uiframework/browser/browser_profile.h"

namespace kvbench {

// Made once per process; `name` is the program name the application gets.
inline void EnsureApplication(const char* name, bool ownHome)
{
    static QApplication* app = nullptr;
    if (app)
        return;
    if (ownHome) {
        static QTemporaryDir home;
        const QByteArray path = QFile::encodeName(home.path());
        ::setenv("HOME", path.constData(), 1);
        ::setenv("XDG_CONFIG_HOME", (path + "/.config").constData(), 1);
        ::setenv("XDG_DATA_HOME", (path + "/.local/share").constData(), 1);
        ::setenv("XDG_CACHE_HOME", (path + "/.cache").constData(), 1);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // As the tests' main does: the browser's graphics are said before the application object exists and made
    // after it, or the program's first page ends the process.
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    ReserveBrowserGraphics();
    static int argc = 1;
    static QByteArray program(name);
    static char* argv[] = {program.data(), nullptr};
    app = new QApplication(argc, argv);
    PrepareBrowserGraphics();
}

// `name` in `folder`: `seconds` of a 440 Hz sine at 128 kbit/s CBR, titled "Title" by "Artist". Empty when sox or
// lame failed.
inline QString MakeTaggedMp3(const QString& folder, const QString& seconds = QStringLiteral("0.2"),
                             const QString& name = QStringLiteral("tone.mp3"))
{
    const QString wav = folder + u'/' + name + QStringLiteral(".wav");
    const QString mp3 = folder + u'/' + name;
    const bool made =
        QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", wav, "synth", seconds, "sine", "440"}) == 0 &&
        QProcess::execute("lame", {"--quiet", "--cbr", "-b", "128", "--tt", "Title", "--ta", "Artist", wav, mp3}) == 0;
    QFile::remove(wav);
    return made ? mp3 : QString();
}

inline double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace kvbench
