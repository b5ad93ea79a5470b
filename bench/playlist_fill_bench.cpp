// What filling the playlist view costs: an M3U of 10,000 local MP3 files read and listed with their tags, against
// TagLib reading the same tags alone (the floor: the view should add little to it), and reading a 1 MB playlist
// file: an M3U song list, and a PLS station list as a station playlist on the disk is read. The files are copies
// of one short tagged MP3 made once by lame.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include "audio/playlist_file.h"
#include "audio/playlist_text.h"
#include "bench/bench_support.h"
#include "core/threads/private_heap.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/playlist/song_map.h"
#include "media/songs.h"

namespace {

using kvbench::ThreadCpuMs;

constexpr int kFiles = 10000;

// The allocator set up as the program's main() sets it up, before anything runs.
const bool kAllocatorAsInTheProgram = (KeepFreedMemoryForReuse(), true);

void EnsureApplication()
{
    kvbench::EnsureApplication("playlist_fill_bench", false);
}

// The folder with the files and "list.m3u" naming them, made once; empty when the MP3 could not be made.
const QString& Library()
{
    static QTemporaryDir dir;
    static QString path;
    static bool made = false;
    if (!made) {
        made = true;
        const QString mp3 = kvbench::MakeTaggedMp3(dir.path());
        if (mp3.isEmpty())
            return path;
        QByteArray m3u = "#EXTM3U\n";
        for (int i = 0; i < kFiles; ++i) {
            const QString name = QStringLiteral("song %1.mp3").arg(i);
            QFile::copy(mp3, dir.filePath(name));
            m3u += "#EXTINF:0," + name.toUtf8() + '\n' + name.toUtf8() + "\n\n";
        }
        QFile list(dir.filePath("list.m3u"));
        list.open(QIODevice::WriteOnly);
        list.write(m3u);
        path = dir.path();
    }
    return path;
}

// False (the benchmark skipped) when the files could not be made.
bool HaveLibrary(benchmark::State& state)
{
    if (!Library().isEmpty())
        return true;
    state.SkipWithError("sox or lame could not make the test MP3");
    return false;
}

int FillPlaylist(const QString& list)
{
    CSongMap map;
    CPlayListCtrl control(nullptr, &map);
    control.InitControl();
    CSongs songs;
    ReadM3uFile(list, songs);
    // The list read from the file is handed over, not copied.
    control.AddSongs(songs);
    return control.GetItemCount();
}

void BM_FillPlaylistFromM3u(benchmark::State& state)
{
    EnsureApplication();
    if (!HaveLibrary(state))
        return;
    const QString list = Library() + "/list.m3u";
    for (auto _ : state)
        benchmark::DoNotOptimize(FillPlaylist(list));
}
BENCHMARK(BM_FillPlaylistFromM3u)->Unit(benchmark::kMillisecond)->Iterations(3);

int ReadTagsWithTagLib(const QString& folder)
{
    int read = 0;
    for (int i = 0; i < kFiles; ++i) {
        TagLib::FileRef file(QFile::encodeName(folder + QStringLiteral("/song %1.mp3").arg(i)).constData());
        read += !file.isNull() && file.tag() && !file.tag()->title().isEmpty();
    }
    return read;
}

void BM_TagLibReadsTheSameTags(benchmark::State& state)
{
    if (!HaveLibrary(state))
        return;
    const QString folder = Library();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTagsWithTagLib(folder));
}
BENCHMARK(BM_TagLibReadsTheSameTags)->Unit(benchmark::kMillisecond)->Iterations(3);

// The two above one after the other in each pass, which goes first taking turns: on a shared machine the load
// changes between two benchmarks run a minute apart, and their ratio with it; here both see the same load.
// fill_per_taglib is the goal's ratio, of CPU times.
void BM_FillAgainstTagLib(benchmark::State& state)
{
    EnsureApplication();
    if (!HaveLibrary(state))
        return;
    const QString folder = Library();
    const QString list = folder + "/list.m3u";
    double fill = 0;
    double tagLib = 0;
    int pass = 0;
    for (auto _ : state) {
        for (int step = 0; step < 2; ++step) {
            const bool fillNow = (step + pass) % 2 == 0;
            const double start = ThreadCpuMs();
            benchmark::DoNotOptimize(fillNow ? FillPlaylist(list) : ReadTagsWithTagLib(folder));
            (fillNow ? fill : tagLib) += ThreadCpuMs() - start;
        }
        ++pass;
    }
    state.counters["fill_cpu_ms"] = fill / pass;
    state.counters["taglib_cpu_ms"] = tagLib / pass;
    state.counters["fill_per_taglib"] = tagLib > 0 ? fill / tagLib : 0;
}
BENCHMARK(BM_FillAgainstTagLib)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_ReadOneMegabytePlaylist(benchmark::State& state)
{
    QTemporaryDir dir;
    QByteArray text = "#EXTM3U\n";
    while (text.size() < 1024 * 1024)
        text += "#EXTINF:0,A song\n../Music/Some Artist/Some Album/" + QByteArray::number(text.size()) + ".mp3\n";
    QFile file(dir.filePath("big.m3u"));
    file.open(QIODevice::WriteOnly);
    file.write(text);
    file.close();
    for (auto _ : state) {
        CSongs songs;
        ReadM3uFile(file.fileName(), songs);
        benchmark::DoNotOptimize(songs.GetSize());
    }
}
BENCHMARK(BM_ReadOneMegabytePlaylist)->Unit(benchmark::kMillisecond);

void BM_ReadOneMegabytePls(benchmark::State& state)
{
    QTemporaryDir dir;
    QByteArray text = "[playlist]\n";
    int n = 0;
    while (text.size() < 1024 * 1024) {
        const QByteArray k = QByteArray::number(++n);
        text += "File" + k + "=http://radio.example.com:8000/stream/" + k + "\nTitle" + k + "=Station " + k +
            "\nLength" + k + "=-1\n";
    }
    text += "NumberOfEntries=" + QByteArray::number(n) + "\nVersion=2\n";
    QFile file(dir.filePath("big.pls"));
    file.open(QIODevice::WriteOnly);
    file.write(text);
    file.close();
    qsizetype read = 0;
    for (auto _ : state) {
        QString playlist;
        QStringList addresses;
        if (ReadPlaylistText(file.fileName(), playlist))
            ParseStationPlaylist(playlist, addresses);
        read = addresses.size();
    }
    state.counters["entries"] = double(n);
    state.counters["addresses"] = double(read);
}
BENCHMARK(BM_ReadOneMegabytePls)->Unit(benchmark::kMillisecond);

} // namespace
