#include "platform/audio/encoder_process.h"

#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/audio/decoder.h"

extern char** environ;

namespace audio {

namespace {

constexpr std::size_t kMaxQueuedBlocks = 2000; // about 40 s of sound: a stuck encoder must not eat the memory
constexpr int kStopWaitMs = 10000;
// The sound goes to the program in batches, one write (and one wake-up of the program) about every three
// quarters of a second of 32-bit sound instead of one per mixing period: each wake-up of the program, and of
// our writer and reader, costs more than encoding a period, so lame fed in small pieces cost a sixth again of its
// encoding. The pipe takes a whole batch (and the next), so that the program reads it without waiting for us.
constexpr std::size_t kWriteBatchBytes = 256 * 1024;
constexpr auto kWriteBatchWait = std::chrono::seconds(1);
constexpr int kPipeBytes = 1024 * 1024;

void Put16(std::vector<char>& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void Put32(std::vector<char>& out, std::uint32_t value)
{
    Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

int BitsFor(DWORD flags)
{
    // The no-header bit shares the low bits: it must not turn a 16-bit raw format into float.
    switch (flags & 0xF & ~ENCODE_NOHEAD) {
    case ENCODE_FP_16BIT: return 16;
    case ENCODE_FP_24BIT: return 24;
    case ENCODE_FP_32BIT: return 32;
    default: return 0; // float
    }
}

// The nearest integer, ties to even, as std::lrint rounds by default, for |value| < 2^51: adding and taking away
// 1.5 * 2^52 leaves no fraction to a double. Unlike lrint (a library call, which may set errno) it compiles to a
// few vector instructions, and the sound of a recording passes here sample by sample.
inline double RoundedToInteger(double value)
{
    constexpr double kShift = 6755399441055744.0; // 1.5 * 2^52
    return (value + kShift) - kShift;
}

} // namespace

CEncoderProcess::CEncoderProcess(DWORD channel, DWORD flags, EncodeProc* proc, void* user)
    : m_channel(channel)
    , m_flags(flags)
    , m_proc(proc)
    , m_user(user)
{
}

CEncoderProcess::~CEncoderProcess()
{
    Stop();
}

bool CEncoderProcess::Start(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        return false;
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // What the program tells a console (progress, settings) has nobody to read it.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    if (result != 0) {
        close(input[1]);
        close(output[0]);
        return false;
    }
    m_pid = pid;
    m_input = input[1];
    // Where the system allows no pipe this large, the default one still works, with more wake-ups.
    fcntl(m_input, F_SETPIPE_SZ, kPipeBytes);
    m_output = output[0];
    if (!(m_flags & ENCODE_NOHEAD)) {
        // The length is unknown while the sound flows: the largest sizes tell the program to read to the end.
        const int bits = BitsFor(m_flags);
        const int sampleBits = bits == 0 ? 32 : bits;
        const std::uint32_t blockAlign = kOutputChannels * sampleBits / 8;
        std::vector<char> header;
        header.insert(header.end(), {'R', 'I', 'F', 'F'});
        Put32(header, 0xFFFFFFFFu);
        header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        Put32(header, 16);
        Put16(header, bits == 0 ? 3 : 1);
        Put16(header, kOutputChannels);
        Put32(header, kOutputRate);
        Put32(header, kOutputRate * blockAlign);
        Put16(header, static_cast<std::uint16_t>(blockAlign));
        Put16(header, static_cast<std::uint16_t>(sampleBits));
        header.insert(header.end(), {'d', 'a', 't', 'a'});
        Put32(header, 0xFFFFFFFFu - 36);
        m_queue.push_back(std::move(header));
    }
    m_writer = std::thread([this] { WriteLoop(); });
    m_reader = std::thread([this] { ReadLoop(); });
    return true;
}

void CEncoderProcess::Feed(const float* samples, std::size_t frames)
{
    const int bits = BitsFor(m_flags);
    const std::size_t count = frames * kOutputChannels;
    std::vector<char> bytes;
    if (bits == 0) {
        bytes.resize(count * sizeof(float));
        std::memcpy(bytes.data(), samples, bytes.size());
    } else if ((bits == 16 || bits == 32) && std::endian::native == std::endian::little) {
        // The encoders' usual formats, written as whole samples: the byte loop below costs the recording more than
        // the pipe does.
        const auto write = [&](auto sample) {
            using Sample = decltype(sample);
            bytes.resize(count * sizeof(Sample));
            const double scale = std::ldexp(1.0, bits - 1) - 1.0;
            for (std::size_t i = 0; i < count; ++i) {
                const auto value =
                    static_cast<Sample>(RoundedToInteger(double(std::clamp(samples[i], -1.0f, 1.0f)) * scale));
                std::memcpy(bytes.data() + i * sizeof(Sample), &value, sizeof(Sample));
            }
        };
        if (bits == 16)
            write(std::int16_t{});
        else
            write(std::int32_t{});
    } else {
        const int width = bits / 8;
        bytes.resize(count * width);
        const double scale = std::ldexp(1.0, bits - 1) - 1.0;
        for (std::size_t i = 0; i < count; ++i) {
            const auto value = static_cast<std::int64_t>(std::lrint(std::clamp(samples[i], -1.0f, 1.0f) * scale));
            for (int b = 0; b < width; ++b)
                bytes[i * width + b] = static_cast<char>((value >> (8 * b)) & 0xFF);
        }
    }
    Enqueue(std::move(bytes));
}

void CEncoderProcess::Enqueue(std::vector<char> bytes)
{
    std::lock_guard lock(m_mutex);
    if (m_closing || m_broken || m_queue.size() >= kMaxQueuedBlocks)
        return;
    const std::size_t before = m_queuedBytes;
    m_queuedBytes += bytes.size();
    m_queue.push_back(std::move(bytes));
    if (before < kWriteBatchBytes && m_queuedBytes >= kWriteBatchBytes)
        m_changed.notify_all();
}

void CEncoderProcess::WriteLoop()
{
    // A program that quits early must cost us an error code, not the process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    for (;;) {
        std::vector<char> block;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait_for(lock, kWriteBatchWait, [&] { return m_closing || m_queuedBytes >= kWriteBatchBytes; });
            if (m_queue.empty()) {
                if (m_closing)
                    break;
                continue;
            }
            block.reserve(m_queuedBytes);
            for (const auto& queued : m_queue)
                block.insert(block.end(), queued.begin(), queued.end());
            m_queue.clear();
            m_queuedBytes = 0;
        }
        std::size_t done = 0;
        while (done < block.size()) {
            const ssize_t n = write(m_input, block.data() + done, block.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                std::lock_guard lock(m_mutex);
                m_broken = true;
                m_queue.clear();
                m_queuedBytes = 0;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        if (m_broken)
            break;
    }
    close(m_input);
    m_input = -1;
}

void CEncoderProcess::ReadLoop()
{
    std::vector<char> buffer(65536);
    for (;;) {
        const ssize_t n = read(m_output, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (m_proc)
            m_proc(m_handle, m_channel, buffer.data(), static_cast<DWORD>(n), m_user);
    }
    close(m_output);
    m_output = -1;
}

void CEncoderProcess::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped || m_pid < 0)
            return;
        m_stopped = true;
        m_closing = true;
        m_changed.notify_all();
    }
    if (m_writer.joinable())
        m_writer.join();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopWaitMs);
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(m_pid, SIGKILL); // a program that ignores the end of its input
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (m_reader.joinable())
        m_reader.join();
}

void CEncoderProcess::ChannelEnded()
{
    Stop();
    detail::Handles().Remove(m_handle); // the channel still holds this object until the call returns
}

bool CEncoderProcess::IsActive() const
{
    std::lock_guard lock(m_mutex);
    return m_pid >= 0 && !m_stopped && !m_broken;
}

} // namespace audio
