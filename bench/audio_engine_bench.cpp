// What the audio engine costs: decoding and mixing files against a bare FFmpeg decode of the same files, what
// the engine costs when it has nothing to decode, twenty internet streams from a local Icecast server heard at
// once on the "no sound" device, and how long freeing a playing stream keeps its caller (switching stations).
//
// The "no sound" device plays at real-time pace, so the engine's figures are CPU seconds (all threads of the
// process) spent while the channels play to their end, not wall time.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/audio_bench_support.h"
#include "codecmodule/ffmpeg_holders.h"
#include "platform/audio/audio_engine.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/sound_file.h"

namespace {

constexpr double kFileSeconds = 15.0;
constexpr int kCopies = 4; // channels of one file played at once
constexpr int kStreams = 20;
constexpr double kStreamSeconds = 30.0;
constexpr int kSwitches = 10;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long RssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

struct Format
{
    const char* name;
    const char* encoder;
    const char* muxer;
    const char* extension;
};
const Format kFormats[] = {
    {"mp3", "libmp3lame", "mp3", "mp3"},
    {"aac", "aac", "adts", "aac"},
    {"ogg", "libvorbis", "ogg", "ogg"},
};

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

const std::string& FileOf(const Format& format)
{
    static std::map<std::string, std::string> files;
    auto& path = files[format.name];
    if (path.empty()) {
        kvtest::CSoundFileSpec spec;
        spec.encoder = format.encoder;
        spec.format = format.muxer;
        spec.seconds = kFileSeconds;
        spec.noise = true;
        const QString file = Folder().path() + "/music." + format.extension;
        QString error;
        if (!kvtest::WriteSoundFile(file, spec, &error))
            std::fprintf(stderr, "%s: %s\n", format.name, qPrintable(error));
        path = file.toStdString();
    }
    return path;
}

std::map<std::string, double>& BareCpu()
{
    static std::map<std::string, double> cpu;
    return cpu;
}

// The least any player must do: open the file, decode every frame and convert it to what the sound card takes
// (44,100 Hz float stereo, interleaved), then drop it.
bool BareDecode(const std::string& path, std::vector<float>& pcm)
{
    using namespace audio::ffmpeg;
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0)
        return false;
    const CInputFormat input(opened);
    avformat_find_stream_info(input.get(), nullptr);
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    const CCodec decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), input->streams[stream]->codecpar);
    avcodec_open2(decoder.get(), codec, nullptr);
    SwrContext* made = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    swr_alloc_set_opts2(&made, &stereo, AV_SAMPLE_FMT_FLT, 44100, &decoder->ch_layout, decoder->sample_fmt,
                        decoder->sample_rate, 0, nullptr);
    const CResampler convert(made);
    swr_init(convert.get());
    const CPacket packet(av_packet_alloc());
    const CFrame frame(av_frame_alloc());
    auto drain = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            const int capacity = swr_get_out_samples(convert.get(), frame->nb_samples);
            pcm.resize(static_cast<std::size_t>(capacity) * 2);
            auto* out = reinterpret_cast<std::uint8_t*>(pcm.data());
            swr_convert(convert.get(), &out, capacity, const_cast<const std::uint8_t**>(frame->extended_data),
                        frame->nb_samples);
            benchmark::DoNotOptimize(pcm.data());
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(decoder.get(), packet.get()) == 0)
            drain();
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(decoder.get(), nullptr);
    drain();
    return true;
}

void BM_BareDecode(benchmark::State& state, const Format* format)
{
    const std::string& path = FileOf(*format);
    double cpu = 0;
    std::vector<float> pcm;
    for (auto _ : state) {
        const double start = CpuSeconds();
        for (int i = 0; i < kCopies; ++i) {
            if (!BareDecode(path, pcm))
                state.SkipWithError("the file does not decode");
        }
        cpu = CpuSeconds() - start;
    }
    BareCpu()[format->name] = cpu;
    state.counters["cpu_s"] = cpu;
    state.counters["audio_s"] = kCopies * kFileSeconds;
}

void BM_EngineDecodeAndMix(benchmark::State& state, const Format* format)
{
    using namespace audio;
    const std::string& path = FileOf(*format);
    double cpu = 0;
    for (auto _ : state) {
        // A channel opens its file and starts decoding when it is created, so that is measured too.
        const double start = CpuSeconds();
        std::vector<HSTREAM> streams;
        for (int i = 0; i < kCopies; ++i)
            streams.push_back(StreamCreateFile(false, path.c_str(), 0, 0, 0));
        // Sleeps until the channels end: waking every 50 ms to ask cost a fifth of the engine's figure.
        kvbench::CEnds ends;
        for (HSTREAM stream : streams) {
            if (!stream)
                state.SkipWithError("the engine does not open the file");
            ChannelSetSync(stream, SYNC_END, 0, &kvbench::CountEnd, &ends);
            ChannelPlay(stream, false);
        }
        {
            std::unique_lock lock(ends.mutex);
            if (!ends.changed.wait_for(lock, std::chrono::duration<double>(kFileSeconds * 3),
                                       [&] { return ends.count >= kCopies; }))
                state.SkipWithError("the channels did not play to their end");
        }
        for (HSTREAM stream : streams)
            StreamFree(stream);
        cpu = CpuSeconds() - start;
    }
    state.counters["cpu_s"] = cpu;
    state.counters["audio_s"] = kCopies * kFileSeconds;
    const double bare = BareCpu()[format->name];
    if (bare > 0) {
        state.counters["ratio_to_bare"] = cpu / bare;
        std::printf("%s, %d x %.0f s of audio: engine %.3f CPU s (opens %d channels at once, decodes on their "
                    "threads, mixes them on the \"no sound\" device at real-time pace, frees them); bare %.3f CPU s "
                    "(opens, decodes and converts to 44.1 kHz float stereo, one file after another): %.2fx (goal <= "
                    "1.3x)\n",
                    format->name, kCopies, kFileSeconds, cpu, kCopies, bare, cpu / bare);
    }
}

// What the engine costs on its own, per second: with no channel, with channels paused, and with channels playing
// a WAV file of silence (where decoding costs next to nothing, so what is left is pacing, mixing and waking).
void BM_EngineFixedCost(benchmark::State& state)
{
    using namespace audio;
    kvtest::CSoundFileSpec spec;
    spec.encoder = "pcm_s16le";
    spec.format = "wav";
    spec.seconds = 30.0;
    spec.hz = 0;
    const QString file = Folder().path() + "/silence.wav";
    kvtest::WriteSoundFile(file, spec);
    const std::string path = file.toStdString();
    constexpr double kSeconds = 5.0;
    const auto perSecond = [&] {
        const double start = CpuSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        return (CpuSeconds() - start) / kSeconds * 1000.0;
    };
    for (auto _ : state) {
        const double idle = perSecond();
        std::vector<HSTREAM> streams;
        for (int i = 0; i < kCopies; ++i)
            streams.push_back(StreamCreateFile(false, path.c_str(), 0, 0, 0));
        for (HSTREAM stream : streams) {
            ChannelPlay(stream, false);
            ChannelPause(stream);
        }
        // The channels decode ahead as soon as they are made: that first fill is no cost of being paused.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double paused = perSecond();
        for (HSTREAM stream : streams)
            ChannelPlay(stream, false);
        const double playing = perSecond();
        for (HSTREAM stream : streams)
            StreamFree(stream);
        state.counters["idle_ms_per_s"] = idle;
        state.counters["paused_ms_per_s"] = paused;
        state.counters["silence_ms_per_s"] = playing;
        std::printf("engine alone, CPU ms per second: no channel %.3f; %d channels paused %.3f; %d channels playing "
                    "silence from a WAV file %.3f\n",
                    idle, kCopies, paused, kCopies, playing);
    }
}

void BM_TwentyIcecastStreams(benchmark::State& state)
{
    using namespace audio;
    auto* icecast = kvtest::CIcecastFixture::Shared();
    if (!icecast) {
        state.SkipWithError("the Icecast server does not start");
        return;
    }
    const Format mp3 = kFormats[0];
    // The source plays a little longer than the listeners listen.
    kvtest::CSoundFileSpec spec;
    spec.encoder = mp3.encoder;
    spec.format = mp3.muxer;
    spec.seconds = kStreamSeconds + 15.0;
    spec.noise = true;
    const QString file = Folder().path() + "/station.mp3";
    kvtest::WriteSoundFile(file, spec);
    if (!icecast->StartSource("/bench", "MP3", {file}) || !icecast->WaitForMount("/bench", 10000)) {
        state.SkipWithError("the source does not connect");
        return;
    }
    const std::string url = icecast->Url("/bench");
    for (auto _ : state) {
        const long rssBefore = RssKb();
        // Each stream connects on a thread of its own, as the program's connect threads do.
        std::vector<HSTREAM> streams(kStreams);
        std::vector<int> errors(kStreams);
        {
            std::vector<std::thread> connects;
            for (int i = 0; i < kStreams; ++i) {
                connects.emplace_back([&, i] {
                    streams[i] = StreamCreateURL(url.c_str(), 0, 0, nullptr, nullptr);
                    errors[i] = ErrorGetCode();
                });
            }
            for (auto& connect : connects)
                connect.join();
        }
        for (int i = 0; i < kStreams; ++i) {
            if (!streams[i])
                std::printf("stream %d did not start: error %d\n", i, errors[i]);
        }
        int playing = 0;
        for (HSTREAM stream : streams)
            playing += stream && ChannelPlay(stream, false);
        const double start = CpuSeconds();
        long rssPeak = RssKb();
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kStreamSeconds);
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            rssPeak = std::max(rssPeak, RssKb());
        }
        const double cpu = CpuSeconds() - start;
        int stillPlaying = 0;
        for (HSTREAM stream : streams) {
            const DWORD active = ChannelIsActive(stream);
            stillPlaying += active == ACTIVE_PLAYING;
            if (stream && active != ACTIVE_PLAYING)
                std::printf("a stream ended in state %u with %llu bytes downloaded\n", active,
                            static_cast<unsigned long long>(StreamGetFilePosition(stream, FILEPOS_DOWNLOAD)));
        }
        for (HSTREAM stream : streams)
            StreamFree(stream);
        const double perStreamMinute = cpu / (kStreams * kStreamSeconds / 60.0);
        state.counters["streams_playing"] = stillPlaying;
        state.counters["cpu_s_per_stream_minute"] = perStreamMinute;
        state.counters["rss_growth_MiB"] = static_cast<double>(rssPeak - rssBefore) / 1024.0;
        state.counters["peak_rss_MiB"] = static_cast<double>(PeakRssKb()) / 1024.0;
        std::printf(
            "%d streams (%d started, %d still playing at the end) for %.0f s: %.3f CPU s in all, %.4f CPU s per "
            "stream-minute; memory while playing %.1f MiB above the %.1f MiB before; process peak %.1f MiB\n",
            kStreams, playing, stillPlaying, kStreamSeconds, cpu, perStreamMinute,
            static_cast<double>(rssPeak - rssBefore) / 1024.0, static_cast<double>(rssBefore) / 1024.0,
            static_cast<double>(PeakRssKb()) / 1024.0);
    }
    icecast->StopSource();
}

// Freeing a playing stream runs on the caller's thread (the UI thread, when a listener switches stations): it
// must not wait for the network thread to notice on its own. Goal: ten frees within 50 ms of wall time in all.
void BM_FreeingPlayingStreams(benchmark::State& state)
{
    using namespace audio;
    auto* icecast = kvtest::CIcecastFixture::Shared();
    if (!icecast) {
        state.SkipWithError("the Icecast server does not start");
        return;
    }
    kvtest::CSoundFileSpec spec;
    spec.encoder = kFormats[0].encoder;
    spec.format = kFormats[0].muxer;
    spec.seconds = 60.0;
    const QString file = Folder().path() + "/switching.mp3";
    kvtest::WriteSoundFile(file, spec);
    if (!icecast->StartSource("/switching", "MP3", {file}) || !icecast->WaitForMount("/switching", 10000)) {
        state.SkipWithError("the source does not connect");
        return;
    }
    const std::string url = icecast->Url("/switching");
    for (auto _ : state) {
        std::vector<HSTREAM> streams;
        for (int i = 0; i < kSwitches; ++i) {
            if (const HSTREAM stream = StreamCreateURL(url.c_str(), 0, 0, nullptr, nullptr)) {
                ChannelPlay(stream, false);
                streams.push_back(stream);
            }
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        double longest = 0.0;
        const auto started = std::chrono::steady_clock::now();
        for (HSTREAM stream : streams) {
            const auto before = std::chrono::steady_clock::now();
            StreamFree(stream);
            longest = std::max(
                longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
        }
        const double total =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        state.counters["free_ms_total"] = total;
        state.counters["free_ms_longest"] = longest;
        std::printf("freeing %zu playing streams: %.1f ms in all, the longest %.1f ms (goal: %d within 50 ms)\n",
                    streams.size(), total, longest, kSwitches);
    }
    icecast->StopSource();
}

void RegisterAll()
{
    for (const Format& format : kFormats) {
        benchmark::RegisterBenchmark((std::string("BareDecode/") + format.name).c_str(), BM_BareDecode, &format)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("EngineDecodeAndMix/") + format.name).c_str(), BM_EngineDecodeAndMix,
                                     &format)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("EngineFixedCost", BM_EngineFixedCost)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("TwentyIcecastStreams", BM_TwentyIcecastStreams)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("FreeingPlayingStreams", BM_FreeingPlayingStreams)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    // The Icecast fixture runs its programs through QProcess.
    QCoreApplication app(argc, argv);
    audio::Init(audio::DEVICE_NOSOUND, 44100, 0);
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    audio::Free();
    return 0;
}
