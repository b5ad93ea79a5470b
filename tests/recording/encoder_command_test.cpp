// The encoder programs' command lines and the WMA writer's bit rate.
#include <gtest/gtest.h>

#include "recording/encoder_command.h"

using namespace recording;

TEST(EncoderCommand, StoredNamesStandForProgramsOnThePath)
{
    const std::pair<const char*, const char*> cases[] = {
        {"lame.exe", "lame"},
        {"OggEnc2.exe", "oggenc"},
        {"C:\\Program Files\\flac.EXE", "flac"}, // a name stored with its old folder
        {"/usr/local/bin/opusenc", "opusenc"},
        {"LAME.EXE", "LAME"}, // only the exact names are mapped
    };
    for (const auto& [stored, program] : cases)
        EXPECT_EQ(EncoderProgram(QString::fromLatin1(stored)), QString::fromLatin1(program)) << stored;
}

TEST(EncoderCommand, ArgumentVectors)
{
    // Parameters as typed become separate arguments; nothing is ever read by a shell.
    EXPECT_EQ(MakeCommandLineEncoderArguments(QStringLiteral("/usr/bin/lame"), QStringLiteral("--alt-preset standard")),
              (std::vector<std::string>{"/usr/bin/lame", "--alt-preset", "standard", "-", "-"}));
    EXPECT_EQ(MakeCommandLineEncoderArguments(QStringLiteral("lame"), QStringLiteral("--tt \"a b\"; rm -rf x")),
              (std::vector<std::string>{"lame", "--tt", "a b;", "rm", "-rf", "x", "-", "-"}));
    EXPECT_EQ(MakeOggEncoderArguments(QStringLiteral("oggenc"), QStringLiteral("-q 5")),
              (std::vector<std::string>{"oggenc", "-q", "5", "-"}));
    // The program reads raw samples of at most 24 bits; without a bitrate, its default quality.
    EXPECT_EQ(MakeOggRawArguments(QStringLiteral("oggenc"), 96, 44100, 2),
              (std::vector<std::string>{"oggenc", "-b", "96", "-r", "--raw-bits=16", "--raw-rate=44100", "--raw-chan=2",
                                        "-"}));
    EXPECT_EQ(MakeOggRawArguments(QStringLiteral("oggenc"), 0, 44100, 2), (std::vector<std::string>{"oggenc", "-"}));
}

TEST(EncoderCommand, WmaBitrate)
{
    const std::uint32_t offered[] = {192000, 128000, 96000, 0};
    const std::uint32_t high[] = {192000, 160000, 0};
    struct Case
    {
        int station;
        int requested;
        const std::uint32_t* rates;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {130, 0, offered, 128000},                                    // 130 -> 136 kbit/s: the first rate at or below
        {0, 0, offered, 128000},                                      // no station bitrate: 128 kbit/s
        {64, 0, high, 160000},                                        // none low enough: the lowest
        {128, 96000, offered, 96000}, {128, 100000, offered, 128000}, // not offered
        {128, 0, nullptr, 128000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseWmaBitrate(c.station, c.requested, c.rates), c.expected) << c.station << " " << c.requested;
}
