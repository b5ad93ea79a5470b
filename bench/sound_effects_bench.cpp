// What the sound effects cost: four channels played to their end bare, with the ten equaliser bands and the
// dynamic boost, and through the test DSP plug-in (tests/support/plugins, built with the tests); and one frame
// of the spectrum window at 400 x 120. The goals: effects add under 20 % to the channels' CPU, a spectrum frame
// takes under 1 ms.
//
// The "no sound" device plays at real-time pace, so the channels' figures are CPU seconds of the whole process
// spent while they play, not wall time; the bench sleeps meanwhile.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include "audio/stream_equalizer.h"
#include "bench/audio_bench_support.h"
#include "core/records/bass_compressor.h"
#include "mainwindow/effects/sound_spectrum_wnd.h"
#include "platform/audio/audio_engine.h"
#include "platform/winamp/amp_plugin.h"
#include "tests/support/sound_file.h"

namespace {

constexpr double kFileSeconds = 10.0;
constexpr int kChannels = 4;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

const QString& MusicFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        kvtest::CSoundFileSpec spec;
        spec.encoder = "libmp3lame";
        spec.format = "mp3";
        spec.seconds = kFileSeconds;
        spec.noise = true;
        path = dir.path() + QStringLiteral("/music.mp3");
        kvtest::WriteSoundFile(path, spec);
    }
    return path;
}

void PluginDsp(audio::HDSP, audio::DWORD, void* buffer, audio::DWORD length, void* user)
{
    static_cast<winamp::DSPPlugin*>(user)->ModifySamples(static_cast<float*>(buffer), int(length / (2 * sizeof(float))),
                                                         2, 44100);
}

double& BareCpu()
{
    static double cpu = 0;
    return cpu;
}

enum EMode { kBare, kEffects, kPlugin };

void BM_FourChannels(benchmark::State& state)
{
    const auto mode = EMode(state.range(0));
    const QByteArray file = MusicFile().toUtf8();
    winamp::DSPPlugin plugin;
    if (mode == kPlugin) {
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/test_plugins/dsp_halve.so");
        if (plugin.Load(path) == 0 || !plugin.Open(KvWinampHost{})) {
            state.SkipWithError("the test DSP plug-in is not built");
            return;
        }
        plugin.Start(1);
    }
    double cpu = 0;
    for (auto _ : state) {
        std::vector<audio::HSTREAM> channels;
        std::vector<std::unique_ptr<CStreamEqualizer>> equalizers;
        for (int i = 0; i < kChannels; ++i) {
            const audio::HSTREAM channel = audio::StreamCreateFile(false, file.constData(), 0, 0, 0);
            channels.push_back(channel);
            if (mode == kEffects) {
                equalizers.push_back(std::make_unique<CStreamEqualizer>());
                equalizers.back()->Enable(channel, {4, 2, -3, -5, -2, 2, 5, 6, 6, 6});
                const audio::HFX boost = audio::ChannelSetFX(channel, audio::FX_DX8_COMPRESSOR, 0);
                const std::array<float, 6> high = CBassCompressorHigh().GetParameters();
                audio::CompressorParams params{high[0], high[1], high[2], high[3], high[4], high[5]};
                audio::FXSetParameters(boost, &params);
            } else if (mode == kPlugin) {
                audio::ChannelSetDSP(channel, &PluginDsp, &plugin, 0);
            }
        }
        const double before = CpuSeconds();
        kvbench::CEnds ends;
        for (audio::HSTREAM channel : channels)
            audio::ChannelSetSync(channel, audio::SYNC_END, 0, &kvbench::CountEnd, &ends);
        for (audio::HSTREAM channel : channels)
            audio::ChannelPlay(channel, false);
        // The bench sleeps until the channels end (their end syncs wake it), so that its own waiting adds
        // nothing to the process's CPU seconds.
        for (;;) {
            bool playing = false;
            for (audio::HSTREAM channel : channels)
                playing = playing || audio::ChannelIsActive(channel) == audio::ACTIVE_PLAYING;
            if (!playing)
                break;
            std::unique_lock lock(ends.mutex);
            ends.changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return ends.count >= kChannels; });
        }
        cpu = CpuSeconds() - before;
        for (audio::HSTREAM channel : channels)
            audio::StreamFree(channel);
    }
    state.counters["cpu_s"] = cpu;
    if (mode == kBare)
        BareCpu() = cpu;
    else if (BareCpu() > 0)
        state.counters["added_percent"] = (cpu / BareCpu() - 1.0) * 100.0;
}
BENCHMARK(BM_FourChannels)->Arg(kBare)->Arg(kEffects)->Arg(kPlugin)->Iterations(1)->Unit(benchmark::kSecond);

void BM_DrawSpectrum(benchmark::State& state)
{
    QWidget owner;
    owner.resize(420, 140);
    CSpectrumWnd spectrum;
    spectrum.CreateAt(&owner, 0, 0, 400, 120);
    spectrum.CreateBitmap(false);
    std::vector<float> values(1024);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.3f / float(i + 1);
    for (auto _ : state)
        spectrum.DrawSpectrum(values.data(), int(values.size()));
}
BENCHMARK(BM_DrawSpectrum)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    audio::Init(audio::DEVICE_NOSOUND, 44100, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    audio::Free();
    return 0;
}
