// What opening a folder tree costs in the main panel: a tree of 20,000 small MP3 files (100 folders of 200, each a
// copy of one short tagged file made once by sox and lame) opened with OpenLocalFile into the playlist view, against
// a bare walk of the same tree that only lists the music files (the floor: the walk the panel cannot do without).
// open_per_walk is the ratio of their CPU times. The panel runs under a HOME of its own, on the "no sound" device.
#include <cstdlib>
#include <ctime>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/playlist/song_map.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 200;

// A HOME and XDG folders of the bench's own, set before anything reads them, and the application.
void EnsureApplication()
{
    static QApplication* app = nullptr;
    if (app)
        return;
    static QTemporaryDir home;
    const QByteArray path = QFile::encodeName(home.path());
    ::setenv("HOME", path.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (path + "/.config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (path + "/.local/share").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (path + "/.cache").constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "main_panel_bench";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
}

// The tree, made once.
const QString& Library()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        const QString wav = dir.filePath("tone.wav");
        const QString mp3 = dir.filePath("tone.mp3");
        QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", wav, "synth", "0.2", "sine", "440"});
        QProcess::execute("lame", {"--quiet", "--tt", "Title", "--ta", "Artist", wav, mp3});
        const QString root = dir.filePath("tree");
        for (int folder = 0; folder < kFolders; ++folder) {
            const QString sub = root + QStringLiteral("/album %1").arg(folder);
            QDir().mkpath(sub);
            for (int file = 0; file < kFilesPerFolder; ++file)
                QFile::copy(mp3, sub + QStringLiteral("/song %1.mp3").arg(file));
        }
    }
    static const QString root = dir.filePath("tree");
    return root;
}

// The panel, made once: its playlist view and the song map are emptied before each opening, so that every pass
// reads every file's tags again.
CMainDlg& Panel()
{
    static CAppSettings settings;
    static CMainDlg* panel = nullptr;
    if (!panel) {
        streams::GetStreamServices().settings = &settings;
        panel = new CMainDlg();
        panel->OnInitDialog();
    }
    return *panel;
}

int OpenTree(const QString& root)
{
    CMainDlg& panel = Panel();
    panel.GetPlaylistView()->ClearList();
    GetSongMap().Clear();
    panel.OpenLocalFile(root);
    return panel.GetPlaylistView()->GetItemCount();
}

int WalkTree(const QString& root)
{
    int found = 0;
    QDirIterator walk(root, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        found += CMainDlg::IsMusicFileName(walk.fileName()) ? 1 : 0;
    }
    return found;
}

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Both in each pass, which goes first taking turns, so that both see the same load of a shared machine.
void BM_OpenTreeAgainstBareWalk(benchmark::State& state)
{
    EnsureApplication();
    const QString root = Library();
    double open = 0;
    double walk = 0;
    int pass = 0;
    int listed = 0;
    for (auto _ : state) {
        for (int step = 0; step < 2; ++step) {
            const bool openNow = (step + pass) % 2 == 0;
            const double start = ThreadCpuMs();
            if (openNow)
                listed = OpenTree(root);
            else
                benchmark::DoNotOptimize(WalkTree(root));
            (openNow ? open : walk) += ThreadCpuMs() - start;
        }
        ++pass;
    }
    state.counters["files"] = double(listed);
    state.counters["open_cpu_ms"] = open / pass;
    state.counters["walk_cpu_ms"] = walk / pass;
    state.counters["open_per_walk"] = walk > 0 ? open / walk : 0;
}
BENCHMARK(BM_OpenTreeAgainstBareWalk)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
