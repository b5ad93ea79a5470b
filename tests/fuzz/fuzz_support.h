// What the fuzz targets share. Each target (a *_fuzz.cpp file) defines LLVMFuzzerTestOneInput over one parser of
// outside input and may add seeds made in code (inputs too large to keep as files: a file nested 120,000 deep, a
// registry key with 100,000 values). Built with clang and -DKV_FUZZ=ON a target is a libFuzzer program; in every
// other build it is a replay program that runs its corpus folder and its made seeds once, which the test suite
// does under the sanitizers, so an input that once found a fault keeps being tried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace kvfuzz {

// Seeds a target makes in code; the replay program runs them after the corpus files.
using SeedMaker = void (*)(std::vector<std::string>& seeds);
struct CSeedRegistration
{
    explicit CSeedRegistration(SeedMaker maker);
};

// A private folder of this process for files the parsers read by path; made on first use.
QString WorkFolder();

// Boxes and questions of the code under test answered at once and unseen ("OK", "no"), from the first call on.
void SilencePrompts();

// Writes the input to a file of the work folder and answers its path.
QString WriteInput(const std::uint8_t* data, std::size_t size, const QString& name);

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace kvfuzz

#define KV_FUZZ_SEEDS(function) static const kvfuzz::CSeedRegistration kvFuzzSeeds_##function(function)
