// The few engine calls the audio subsystem's free functions make, in one place.
#pragma once

namespace AudioEngine {

constexpr int kConfigGlobalStreamVolume = 5; // 0..10000

int LastErrorCode();
int GetConfig(int option);
bool SetConfig(int option, int value);

} // namespace AudioEngine
