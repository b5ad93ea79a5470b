// An encoder program fed with a channel's sound: WAV on its standard input, its standard output to a callback.
#pragma once

#include <condition_variable>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/channel.h"

namespace audio {

class CEncoderProcess : public detail::CEngineObject, public CSampleSink
{
public:
    CEncoderProcess(DWORD channel, DWORD flags, EncodeProc* proc, void* user);
    ~CEncoderProcess() override;

    // Starts the program (no shell); false when it cannot be started.
    bool Start(const std::vector<std::string>& arguments);
    void SetHandle(DWORD handle) { m_handle = handle; }
    DWORD Channel() const { return m_channel; }

    void Feed(const float* samples, std::size_t frames) override;
    void ChannelEnded() override; // stops and frees the handle
    // Closes the program's input, waits (bounded) for it to finish its output and end.
    void Stop();
    bool IsActive() const;

private:
    void Enqueue(std::vector<char> bytes);
    void WriteLoop();
    void ReadLoop();

    const DWORD m_channel;
    const DWORD m_flags;
    EncodeProc* const m_proc;
    void* const m_user;
    DWORD m_handle = 0;
    int m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::thread m_writer;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_queue;
    std::size_t m_queuedBytes = 0;
    bool m_closing = false;
    bool m_broken = false;
    bool m_stopped = false;
};

} // namespace audio
