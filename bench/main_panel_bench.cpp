// What opening a folder tree costs in the main panel: a tree of 20,000 small MP3 files (100 folders of 200, each a
// copy of one short tagged file made once by sox and lame) opened with OpenLocalFile into the playlist view, against
// a bare walk of the same tree that only lists the music files (the floor: the walk the panel cannot do without).
// open_per_walk is the ratio of their CPU times. The panel runs under a HOME of its own, on the "no sound" device.
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include "audio/stream_services.h"
#include "bench/bench_support.h"
#include "core/settings/app_settings.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/playlist/song_map.h"

namespace {

using kvbench::ThreadCpuMs;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 200;

// The tree, made once; empty when the MP3 could not be made.
const QString& Library()
{
    static QTemporaryDir dir;
    static QString root;
    static bool made = false;
    if (!made) {
        made = true;
        const QString mp3 = kvbench::MakeTaggedMp3(dir.path());
        if (mp3.isEmpty())
            return root;
        root = dir.filePath("tree");
        for (int folder = 0; folder < kFolders; ++folder) {
            const QString sub = root + QStringLiteral("/album %1").arg(folder);
            QDir().mkpath(sub);
            for (int file = 0; file < kFilesPerFolder; ++file)
                QFile::copy(mp3, sub + QStringLiteral("/song %1.mp3").arg(file));
        }
    }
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

// Both in each pass, which goes first taking turns, so that both see the same load of a shared machine.
void BM_OpenTreeAgainstBareWalk(benchmark::State& state)
{
    kvbench::EnsureApplication("main_panel_bench", true);
    const QString root = Library();
    if (root.isEmpty()) {
        state.SkipWithError("sox or lame could not make the test MP3");
        return;
    }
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
