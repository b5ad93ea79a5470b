// The replay program of a fuzz target: runs every file of the folders or files it is given, then the seeds the
// target makes in code, once each. A fault ends the program under the sanitizers; otherwise it answers 0.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace kvfuzz {
std::vector<SeedMaker>& SeedMakers();
}

namespace {

void Run(const std::string& bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void RunFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
    std::fflush(stdout);
    Run(bytes);
}

} // namespace

int main(int argc, char** argv)
{
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                RunFile(file);
                ++inputs;
            }
        } else {
            RunFile(path);
            ++inputs;
        }
    }
    for (const kvfuzz::SeedMaker maker : kvfuzz::SeedMakers()) {
        std::vector<std::string> seeds;
        maker(seeds);
        for (const std::string& seed : seeds) {
            std::printf("made seed (%zu bytes)\n", seed.size());
            std::fflush(stdout);
            Run(seed);
            ++inputs;
        }
    }
    std::printf("%d inputs ran\n", inputs);
    return 0;
}
