// What reading an ICY title costs, for the titles stations send and for the longest block the protocol allows
// (255 x 16 bytes) filled with quotes and semicolons, which a title search that looks ahead from every "';" anew
// pays for once per candidate. Goal: the worst block costs no more than a few times a plain block of its length.
#include <string>

#include <benchmark/benchmark.h>

#include "audio/meta_info.h"
#include "audio/stream_tags.h"

namespace {

constexpr std::size_t kLongestBlock = 255 * 16;

std::string Block(const std::string& title)
{
    std::string block = "StreamTitle='" + title + "';StreamUrl='http://radio.example/cover.jpg';";
    block.resize(std::max(block.size(), kLongestBlock), '\0');
    return block;
}

void ParseBlock(benchmark::State& state, const std::string& block)
{
    MetaInfo meta;
    for (auto _ : state) {
        StreamTags::ParseShoutcastMeta(block.c_str(), meta);
        benchmark::DoNotOptimize(meta.Title);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(block.size()));
}

void BM_TypicalTitle(benchmark::State& state)
{
    ParseBlock(state, Block("Guns N' Roses - Don't Cry"));
}

void BM_LongPlainTitle(benchmark::State& state)
{
    ParseBlock(state, Block(std::string(kLongestBlock - 80, 'x')));
}

void BM_LongTitleOfQuotesAndSemicolons(benchmark::State& state)
{
    std::string title;
    while (title.size() + 80 < kLongestBlock)
        title += "';x";
    ParseBlock(state, Block(title));
}

void BM_LongTitleOfReferences(benchmark::State& state)
{
    std::string title;
    while (title.size() + 80 < kLongestBlock)
        title += "&#1055;";
    ParseBlock(state, Block(title));
}

BENCHMARK(BM_TypicalTitle);
BENCHMARK(BM_LongPlainTitle);
BENCHMARK(BM_LongTitleOfQuotesAndSemicolons);
BENCHMARK(BM_LongTitleOfReferences);

} // namespace
