// What an encoder program wrote to its output, collected from the engine's encoder thread.
#pragma once

#include <mutex>

#include <QtCore/QByteArray>

#include "platform/audio/audio_engine.h"

namespace kvtest {

struct Encoded
{
    std::mutex mutex;
    QByteArray bytes;
};

inline void Collect(audio::HENCODE, audio::DWORD, const void* buffer, audio::DWORD length, void* user)
{
    auto* encoded = static_cast<Encoded*>(user);
    std::lock_guard lock(encoded->mutex);
    encoded->bytes.append(static_cast<const char*>(buffer), static_cast<int>(length));
}

} // namespace kvtest
