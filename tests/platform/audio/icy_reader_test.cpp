/*
 * Checks how the reader parts a station's byte stream into sound and metadata text. Block builds
 * metadata as a server sends it, Read feeds a body in pieces of a chosen size and gathers both
 * outputs, and the result must not depend on where the pieces are cut.
 */
#include <gtest/gtest.h>

#include "platform/audio/icy_reader.h"

namespace {

struct Split
{
    std::string audio;
    std::vector<std::string> meta;
};

// Feeds `body` in pieces of `piece` bytes (0: all at once).
Split Read(std::size_t interval, const std::string& body, std::size_t piece)
{
    audio::CIcyReader reader(interval);
    Split split;
    // An empty body never enters the loop, so a step of 0 does no harm.
    const std::size_t step = piece == 0 ? body.size() : piece;
    for (std::size_t at = 0; at < body.size(); at += step) {
        reader.Feed(
            body.data() + at, std::min(step, body.size() - at),
            [&](const char* data, std::size_t length) { split.audio.append(data, length); },
            [&](const std::string& text) { split.meta.push_back(text); });
    }
    return split;
}

std::string Block(const std::string& text)
{
    // The length byte counts units of 16: the 20 characters of 'A - B' with its key round up to
    // 32, so the byte is 2 and 12 zero bytes follow.
    const std::size_t padded = (text.size() + 15) / 16 * 16;
    std::string block(1, static_cast<char>(padded / 16));
    block += text;
    block.append(padded - text.size(), '\0');
    return block;
}

TEST(IcyReader, StripsMetadataBlocksAtEveryPieceSize)
{
    const std::string title = "StreamTitle='A - B';";
    // Latin-1 bytes as a Shoutcast server sends them go through untouched.
    const std::string latin = "StreamTitle='\xC4rger \xFC';StreamUrl='';";
    // The single zero byte is an empty block, which must not be reported.
    const std::string body = std::string(8, 'a') + Block(title) + std::string(8, 'b') + std::string(1, '\0') +
        std::string(8, 'c') + Block(latin) + std::string(5, 'd');
    for (std::size_t piece : {0, 1, 3, 8, 9, 17}) {
        SCOPED_TRACE(piece);
        const Split split = Read(8, body, piece);
        EXPECT_EQ(split.audio, "aaaaaaaabbbbbbbbccccccccddddd");
        ASSERT_EQ(split.meta.size(), 2u);
        EXPECT_EQ(split.meta[0], title);
        EXPECT_EQ(split.meta[1], latin);
    }
}

TEST(IcyReader, WithoutIntervalEverythingIsAudio)
{
    // With an interval, the leading 5 could be taken for a length byte.
    const std::string body = "\x05StreamTitle='x';";
    const Split split = Read(0, body, 4);
    EXPECT_EQ(split.audio, body);
    EXPECT_TRUE(split.meta.empty());
}

} // namespace
