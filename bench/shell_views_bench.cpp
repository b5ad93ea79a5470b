// What the shell views cost on a folder of 10,000 files: the recordings explorer's folder view and the browser
// view's folder list showing it, against a bare QDir listing of the same names (the floor: both list, sort and
// name every file). Goal: each view within 3x of the listing. And the folder list's thumbnail view of 5,000
// pictures: each picture finds its row at once (goal: the pictures' rows cost no more than the reading, so
// twice the pictures take about twice the time). The explorer reads the folder on QFileSystemModel's
// thread, the folder list on a worker of its own that hands the rows over in batches; each view's counter
// "longest_stall_ms" is the longest time the UI thread did not get back to its event loop while the folder came
// in (the view painted as a person sees it).
#include <map>
#include <memory>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "uiframework/browser/ie_shell_list_ctrl.h"
#include "uiframework/shell/ie_shell_explorer_list_view.h"
#include "uiframework/shell/shell_item_model.h"

namespace {

constexpr int kFiles = 10000;

const QString& Folder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < kFiles; ++i) {
            QFile file(dir.path() + QStringLiteral("/recording %1.mp3").arg(i, 5, 10, QLatin1Char('0')));
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
        }
    }
    static const QString path = dir.path();
    return path;
}

void BM_BareQDirListing(benchmark::State& state)
{
    kvbench::EnsureApplication("shell_views_bench", true);
    const QString folder = Folder();
    for (auto _ : state) {
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                                 QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
        qint64 bytes = 0;
        for (const QFileInfo& entry : entries)
            bytes += entry.size() + entry.fileName().size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BareQDirListing)->Unit(benchmark::kMillisecond)->Iterations(5);

// Measures the longest time between two turns of the UI thread's event loop while it lives.
class CStallMeter
{
public:
    CStallMeter()
    {
        m_gap.start();
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, double(m_gap.nsecsElapsed()) / 1e6);
            m_gap.restart();
        });
        m_tick.start(0);
    }
    double Longest() const { return m_longest; }

private:
    QElapsedTimer m_gap;
    QTimer m_tick;
    double m_longest = 0;
};

void BM_ExplorerShows10000Files(benchmark::State& state)
{
    kvbench::EnsureApplication("shell_views_bench", true);
    const QString folder = Folder();
    double longest = 0;
    for (auto _ : state) {
        CIEShellExplorerListView view;
        view.SetBrowseOnCreate(false);
        view.resize(800, 600);
        view.show();
        view.Create();
        CStallMeter stalls;
        view.BrowseToPath(folder);
        while (view.GetModel()->ItemCount() < kFiles)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        longest = std::max(longest, stalls.Longest());
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_ExplorerShows10000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FolderListShows10000Files(benchmark::State& state)
{
    kvbench::EnsureApplication("shell_views_bench", true);
    const QString folder = Folder();
    double longest = 0;
    for (auto _ : state) {
        CIEShellListCtrl list;
        list.SetContentFlags(CIEShellListCtrl::kListFolders | CIEShellListCtrl::kListFiles);
        list.resize(800, 600);
        list.show();
        CStallMeter stalls;
        list.ShowFolder(folder);
        while (list.IsFilling())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        longest = std::max(longest, stalls.Longest());
        if (list.GetItemCount() != kFiles)
            state.SkipWithError("the folder list did not show every file");
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_FolderListShows10000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

// A folder of `count` tiny pictures, made once per count.
QString PictureFolder(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& dir = folders[count];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int i = 0; i < count; ++i)
            picture.save(dir->path() + QStringLiteral("/picture %1.png").arg(i, 5, 10, QLatin1Char('0')));
    }
    return dir->path();
}

void BM_FolderListThumbnailsOfPictures(benchmark::State& state)
{
    kvbench::EnsureApplication("shell_views_bench", true);
    const int count = int(state.range(0));
    const QString folder = PictureFolder(count);
    for (auto _ : state) {
        CIEShellListCtrl list;
        list.resize(800, 600);
        list.show();
        list.ShowFolder(folder);
        while (list.IsFilling())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        list.SetThumbnailView(true);
        while (list.IsExtractingThumbnails())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        if (list.GetItemCount() != count)
            state.SkipWithError("the folder list did not show every picture");
    }
}
BENCHMARK(BM_FolderListThumbnailsOfPictures)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
