// What the recordings cost: cutting a 200 MB recorded MP3 into 100 tagged songs at frame headers, against copying
// the same bytes with cp (the floor: the splitter only copies and writes a tag), and listing 5,000 recordings in
// 100 folders by a name search, against TagLib reading their tags alone. The MP3 is a CBR sine from lame, its
// frames repeated up to the size; the recordings are copies of one short tagged MP3.
#include <sys/resource.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include "audio/stream_services.h"
#include "bench/bench_support.h"
#include "core/settings/app_settings.h"
#include "mainwindow/playlist/song_map.h"
#include "mainwindow/recordings/recordings_list_ctrl.h"
#include "recording/mp3_cutter.h"
#include "recording/recording_dir_walk.h"
#include "recording/split_file.h"

namespace {

constexpr std::int64_t kRecordingBytes = 200LL * 1024 * 1024;
constexpr int kSongs = 100;
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 50;

QTemporaryDir& Work()
{
    static QTemporaryDir dir;
    return dir;
}

// A ten-second tagged CBR MP3, made once.
QString ShortMp3()
{
    static const QString mp3 = kvbench::MakeTaggedMp3(Work().path(), QStringLiteral("10"));
    return mp3;
}

// The 200 MB recording: the short MP3's audio frames (after its tag and first frame) repeated.
QString Recording()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = Work().filePath("split/recording.mp3");
    QDir().mkpath(Work().filePath("split"));
    CMp3Cutter source;
    source.Open(ShortMp3());
    const std::int64_t first = source.FindFrameAt(0);
    const std::int64_t second = source.FindFrameAt(first + 1);
    QFile in(ShortMp3());
    in.open(QIODevice::ReadOnly);
    const QByteArray all = in.readAll();
    const QByteArray frames = all.mid(second);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(all.left(second));
    while (out.size() < kRecordingBytes)
        out.write(frames);
    return path;
}

void BM_SplitRecordingInto100Songs(benchmark::State& state)
{
    kvbench::EnsureApplication("recordings_bench", false);
    const QString path = Recording();
    CMp3Cutter cutter;
    cutter.Open(path);
    const std::int64_t size = cutter.GetFileSize();
    std::vector<CSplitFile> entries(kSongs);
    for (int i = 0; i < kSongs; ++i) {
        CSplitFile& entry = entries[static_cast<std::size_t>(i)];
        entry.m_artist = QStringLiteral("Artist %1").arg(i);
        entry.m_title = QStringLiteral("Song");
        entry.m_start.m_framePosition = cutter.FindFrameAt(size * i / kSongs);
        entry.m_end.m_framePosition = i + 1 == kSongs ? 0 : cutter.FindFrameAt(size * (i + 1) / kSongs);
    }
    for (auto _ : state) {
        for (CSplitFile& entry : entries) {
            entry.SetReady(true);
            cutter.SplitEntry(entry);
        }
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_SplitRecordingInto100Songs)->Unit(benchmark::kMillisecond)->Iterations(3);

// Milliseconds of CPU (user and system) that the ended child processes have used so far.
double ChildCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// cp's own CPU time is its process's, so it is counted apart ("cp_cpu"): on a shared machine it is the figure to
// hold against the split's CPU time, when wall times wait on other people's work.
void BM_CpCopiesTheSameBytes(benchmark::State& state)
{
    const QString path = Recording();
    const QString target = Work().filePath("split/copy.mp3");
    const double before = ChildCpuMs();
    for (auto _ : state)
        QProcess::execute("cp", {path, target});
    state.counters["cp_cpu_ms"] = benchmark::Counter(ChildCpuMs() - before, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_CpCopiesTheSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

// 5,000 recordings in 100 folders, every tenth holding "mix" in its name.
QString RecordingFolder()
{
    static QString root;
    if (!root.isEmpty())
        return root;
    root = Work().filePath("rec");
    // A short file: the search reads tags, not audio.
    const QString small = kvbench::MakeTaggedMp3(Work().path(), QStringLiteral("0.2"), QStringLiteral("small.mp3"));
    for (int f = 0; f < kFolders; ++f) {
        const QString folder = QStringLiteral("%1/Station %2").arg(root).arg(f);
        QDir().mkpath(folder);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const QString name = i % 10 == 0 ? QStringLiteral("Live Mix %1.mp3") : QStringLiteral("Song %1.mp3");
            QFile::copy(small, folder + u'/' + name.arg(i));
        }
    }
    return root;
}

void BM_FillFromFolder5000Files(benchmark::State& state)
{
    kvbench::EnsureApplication("recordings_bench", false);
    CAppSettings settings;
    settings.SetRecordingPath(RecordingFolder());
    streams::GetStreamServices().settings = &settings;
    for (auto _ : state) {
        CSongMap map;
        CRecordingsListCtrl list(nullptr, &map);
        list.InitControl();
        list.FillFromFolder(QString());
        benchmark::DoNotOptimize(list.GetItemCount());
    }
    streams::ResetStreamServices();
}
BENCHMARK(BM_FillFromFolder5000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TagLibReadsTheSameTags(benchmark::State& state)
{
    CRecordingDirWalk walk(QString{});
    walk.Walk(RecordingFolder(), QStringLiteral("*.*"), true);
    const QStringList files = walk.GetFiles();
    for (auto _ : state) {
        int read = 0;
        for (const QString& file : files) {
            TagLib::FileRef ref(QFile::encodeName(file).constData());
            read += !ref.isNull() && ref.tag() && !ref.tag()->title().isEmpty();
        }
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_TagLibReadsTheSameTags)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
