// What the compressor effect accepts for each parameter of a boost preset, in the preset's parameter order
// (gain, attack, release, threshold, ratio, pre-delay): the engine refuses a value outside.
#pragma once

#include <array>

struct CCompressorRange
{
    float low;
    float high;
};

inline constexpr std::array<CCompressorRange, 6> kCompressorRanges = {{
    {-60.0f, 60.0f},  // gain, dB
    {0.01f, 500.0f},  // attack, ms
    {50.0f, 3000.0f}, // release, ms
    {-60.0f, 0.0f},   // threshold, dB
    {1.0f, 100.0f},   // ratio
    {0.0f, 4.0f},     // pre-delay, ms
}};
