// What recording costs on top of playing: one station of the local Icecast server played by a stream, played
// and recorded per song through lame, and lame alone encoding the same audio; and an MP3 station played and
// recorded natively. The stations' songs are music-like (a tone under noise) and change every ten seconds.
//
// Figures are CPU seconds of the process and of the encoder programs it started (they are counted once waited
// for), over the same stretch of real time. Goals: recording through lame adds no more than lame's own cost plus
// 10%; native recording adds under 1% of playing.
#include <cstdio>
#include <map>
#include <string>
#include <sys/resource.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDirIterator>
#include <QtCore/QEventLoop>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/records/encoder.h"
#include "core/settings/app_settings.h"
#include "platform/audio/audio_engine.h"
#include "platform/win/message_target.h"
#include "stations/station.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/sound_file.h"

namespace {

constexpr double kSongSeconds = 10.0;
constexpr int kSongs = 5;
constexpr double kMeasureSeconds = 30.0;

double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The process and the encoder programs it waited for.
double AllCpuSeconds()
{
    return CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN);
}

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

std::map<std::string, double>& Figures()
{
    static std::map<std::string, double> figures;
    return figures;
}

kvtest::CSoundFileSpec SongSpec(int song, const char* encoder, const char* format)
{
    kvtest::CSoundFileSpec spec;
    spec.encoder = encoder;
    spec.format = format;
    spec.seconds = kSongSeconds;
    spec.noise = true;
    spec.hz = 330 + 110 * song;
    spec.bitrate = 128000;
    spec.tags = {{QStringLiteral("artist"), QStringLiteral("Bench %1").arg(song)},
                 {QStringLiteral("title"), QStringLiteral("Song %1").arg(song)}};
    return spec;
}

bool StartStation(const std::string& mount, const char* format)
{
    auto* icecast = kvtest::CIcecastFixture::Shared();
    if (!icecast)
        return false;
    const bool ogg = QByteArray(format) == "Ogg";
    QStringList files;
    for (int song = 0; song < kSongs; ++song) {
        const QString file =
            Folder().path() + QStringLiteral("/%1%2.%3").arg(ogg ? "o" : "m").arg(song).arg(ogg ? "ogg" : "mp3");
        if (!kvtest::WriteSoundFile(file,
                                    ogg ? SongSpec(song, "libvorbis", "ogg") : SongSpec(song, "libmp3lame", "mp3")))
            return false;
        files << file;
    }
    return icecast->StartSource(mount, format, files) && icecast->WaitForMount(mount, 10000);
}

// Plays the station for the measured stretch, recording when asked; answers the CPU seconds it took.
double PlayStation(const std::string& mount, bool record)
{
    win::CFunctionTarget owner([](const win::Message&) { return win::LRESULT(0); });
    CStream stream;
    CStation station;
    station.m_name = QStringLiteral("Bench");
    station.SetURL(QString::fromStdString(kvtest::CIcecastFixture::Shared()->Url(mount)));
    stream.SetStation(station);
    if (!stream.Play(owner.GetSafeHwnd(), false, false, false))
        return -1.0;
    const double start = AllCpuSeconds();
    const double startSelf = CpuSeconds(RUSAGE_SELF);
    const double startChildren = CpuSeconds(RUSAGE_CHILDREN);
    if (record && !stream.StartRecording(true))
        return -1.0;
    // Waits in the event loop (processEvents with a time limit would spin and count its own spinning).
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(kMeasureSeconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    if (record)
        stream.StopRecording(false, true);
    std::printf("%s%s: process %.3f CPU s, encoder programs %.3f CPU s\n", mount.c_str(), record ? " recorded" : "",
                CpuSeconds(RUSAGE_SELF) - startSelf, CpuSeconds(RUSAGE_CHILDREN) - startChildren);
    return AllCpuSeconds() - start;
}

// One Ogg station played, and recorded when asked, for the measured stretch; its figure kept under `key`.
void MeasureOggStation(benchmark::State& state, const std::string& mount, bool record, const std::string& key)
{
    if (!StartStation(mount, "Ogg")) {
        state.SkipWithError("the station does not start");
        return;
    }
    for (auto _ : state)
        Figures()[key] = PlayStation(mount, record);
    state.counters["cpu_s"] = Figures()[key];
}

void BM_PlayOggStation(benchmark::State& state)
{
    MeasureOggStation(state, "/bench.ogg", false, "play_ogg");
}

void BM_PlayAndRecordThroughLame(benchmark::State& state)
{
    MeasureOggStation(state, "/bench-lame.ogg", true, "record_lame");
}

// lame on exactly the sound the stream feeds it: the same station recorded through `cat` keeps what an encoder
// program gets on its standard input (the WAV header and 32-bit samples), and lame then encodes those files.
void BM_LameAlone(benchmark::State& state)
{
    if (!StartStation("/bench-wav.ogg", "Ogg")) {
        state.SkipWithError("the station does not start");
        return;
    }
    auto& settings = streams::StreamSettings();
    const QString recordings = settings.GetRecordingPath();
    const QString captured = Folder().path() + QStringLiteral("/fed");
    auto cat = std::make_unique<CEncoder>();
    cat->SetName(QStringLiteral("cat"));
    cat->SetType(kEncoderMP3);
    settings.GetEncoders().push_back(std::move(cat));
    settings.SetDefaultEncoderName(QStringLiteral("cat"));
    settings.SetRecordingPath(captured);
    PlayStation("/bench-wav.ogg", true);
    settings.SetDefaultEncoderName(QString());
    settings.SetRecordingPath(recordings);

    QStringList fed;
    QDirIterator files(captured, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        fed << files.next();
    if (fed.isEmpty()) {
        state.SkipWithError("nothing was fed to the encoder");
        return;
    }
    for (auto _ : state) {
        const double start = CpuSeconds(RUSAGE_CHILDREN);
        for (const QString& file : fed) {
            QProcess lame;
            lame.setStandardInputFile(file);
            lame.setStandardOutputFile(QProcess::nullDevice());
            lame.start(QStringLiteral("lame"), {QStringLiteral("--silent"), QStringLiteral("-"), QStringLiteral("-")});
            lame.waitForFinished(120000);
        }
        Figures()["lame"] = CpuSeconds(RUSAGE_CHILDREN) - start;
    }
    state.counters["cpu_s"] = Figures()["lame"];
    const double play = Figures()["play_ogg"];
    const double record = Figures()["record_lame"];
    const double lame = Figures()["lame"];
    if (play > 0 && record > 0 && lame > 0) {
        std::printf("Ogg station for %.0f s: playing %.3f CPU s; playing and recording per song through lame %.3f "
                    "CPU s; recording adds %.3f CPU s, lame alone on the same audio %.3f CPU s: %.2fx lame's cost "
                    "(goal <= 1.10x)\n",
                    kMeasureSeconds, play, record, record - play, lame, (record - play) / lame);
    }
}

void BM_NativeRecording(benchmark::State& state)
{
    if (!StartStation("/bench.mp3", "MP3")) {
        state.SkipWithError("the station does not start");
        return;
    }
    for (auto _ : state) {
        Figures()["play_mp3"] = PlayStation("/bench.mp3", false);
        kvtest::CIcecastFixture::Shared()->StopSource();
        StartStation("/bench.mp3", "MP3");
        Figures()["record_native"] = PlayStation("/bench.mp3", true);
    }
    const double play = Figures()["play_mp3"];
    const double record = Figures()["record_native"];
    state.counters["play_cpu_s"] = play;
    state.counters["record_cpu_s"] = record;
    if (play > 0 && record > 0) {
        std::printf("MP3 station for %.0f s: playing %.3f CPU s; playing and recording natively per song %.3f CPU "
                    "s: recording adds %.2f%% of playing (goal < 1%%)\n",
                    kMeasureSeconds, play, record, (record - play) / play * 100.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The Icecast fixture runs its programs through QProcess; the streams use the thread's event loop.
    QCoreApplication app(argc, argv);
    audio::Init(audio::DEVICE_NOSOUND, 44100, 0);
    audio::SetConfig(audio::CONFIG_NET_PREBUF, 0);
    streams::StreamSettings().SetRecordingPath(Folder().path() + QStringLiteral("/rec"));
    using BenchFunction = void (*)(benchmark::State&);
    const std::pair<const char*, BenchFunction> benches[] = {{"PlayOggStation", BM_PlayOggStation},
                                                             {"PlayAndRecordThroughLame", BM_PlayAndRecordThroughLame},
                                                             {"LameAlone", BM_LameAlone},
                                                             {"NativeRecording", BM_NativeRecording}};
    for (const auto& [name, function] : benches)
        benchmark::RegisterBenchmark(name, function)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    audio::Free();
    return 0;
}
