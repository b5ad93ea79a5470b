// Stream titles split into artist and title, as stations send them.
#include <gtest/gtest.h>

#include "audio/stream_title_split.h"

// An empty format selects the built-in rules. The number of " - " decides: with one or three of
// them the first is the split, with exactly two the leading part is dropped as the station. "Band
// (*live*) - Song - Version" is an exception, as it has two and keeps its first part. The "Now
// On:" case keeps the blank after the artist's name.
TEST(StreamTitleSplit, UsualRules)
{
    struct Case
    {
        const char* text;
        const char* artist;
        const char* title;
    };
    const Case cases[] = {
        {"Artist - Title", "Artist", "Title"},
        {"Station - Artist - Title", "Artist", "Title"}, // exactly two " - ": the station's name goes
        {"Abc-Def - Song", "Abc-Def", "Song"},
        {"A - B - C - D", "A", "B - C - D"},
        {"Only a title", "Only a title", ""},
        {"AC-DC-Rock", "AC-DC-Rock", ""}, // two '-' but no " -": all of it is the artist
        {"AC-DC - Rock", "AC-DC", "Rock"},
        {"Artist -- Title - Mix", "Artist", "Title - Mix"}, // " -- " keeps '-' as the separator
        {"Band (*live*) - Song - Version", "Band (*live*)", "Song - Version"},
        {"Now On: Artist Name - Song Title - Next: Other", "Artist Name ", "Song Title"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CStreamTitleParts parts = SplitStreamTitle(QString::fromUtf8(c.text), QString());
        EXPECT_EQ(parts.artist, QString::fromUtf8(c.artist));
        EXPECT_EQ(parts.title, QString::fromUtf8(c.title));
    }
}

TEST(StreamTitleSplit, StationTagFormats)
{
    struct Case
    {
        const char* format;
        const char* text;
        const char* artist;
        const char* title;
    };
    // The literal text of a format has to line up with the title, and the placeholders mark what
    // is taken out. Their names match in any case, their order is free, and what <Station> covers
    // is in neither result.
    const Case cases[] = {
        {"<Artist> - <Song>", "Artist - Title", "Artist", "Title"},
        {"<Song> by <Artist>", "Title by The Band", "The Band", "Title"},
        {"<song>/<artist>", "Title/Artist", "Artist", "Title"},
        {"<Station>: <Artist> - <Song>", "Station: Artist - Title", "Artist", "Title"},
        {"\"<Song>\" - <Artist>", "\"Quoted\" - Artist", "Artist", "Quoted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const CStreamTitleParts parts = SplitStreamTitle(QString::fromUtf8(c.text), QString::fromUtf8(c.format));
        EXPECT_EQ(parts.artist, QString::fromUtf8(c.artist));
        EXPECT_EQ(parts.title, QString::fromUtf8(c.title));
    }
}
