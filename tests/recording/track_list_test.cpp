// Track lists beside recordings: what is written, byte for byte where it is fixed, and what is read back.
#include <cmath>
#include <limits>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "media/song.h"
#include "recording/split_file.h"
#include "recording/split_meta_data_file_cue.h"
#include "recording/split_meta_data_file_txt.h"
#include "recording/utf8_text_file_reader.h"

namespace {

CSong Song(const QString& artist, const QString& title, int seconds = 0)
{
    CSong song;
    song.SetArtist(artist);
    song.SetTitle(title);
    song.SetDuration(seconds);
    return song;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Every entry the reader completes, from a whole file.
std::vector<CSplitFile> ReadEntries(CSplitMetaDataFile& reader, const QString& path)
{
    std::vector<CSplitFile> entries;
    UTF8TextFileReader file;
    EXPECT_TRUE(file.Open(path));
    CSplitFile entry;
    QString line;
    while (file.ReadLine(line)) {
        if (reader.ParseLine(line, entry))
            entries.push_back(entry);
    }
    EXPECT_FALSE(file.HasError()) << file.GetErrorText().toStdString();
    return entries;
}

} // namespace

TEST(TrackList, TxtLinesAreWrittenWithOneMarkAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.mp3.txt"));
    CTrackListState state;
    CSplitMetaDataFileTXT writer;
    ASSERT_TRUE(writer.Write(path, Song(QStringLiteral("Ärger"), QStringLiteral("Eins"), 3723), 3723, state));
    // Appending to the list writes no second byte-order mark.
    ASSERT_TRUE(writer.Write(path, Song(QStringLiteral("B"), QStringLiteral("Zwei"), 59), 59, state));
    EXPECT_EQ(ReadAll(path), QByteArray("\xEF\xBB\xBF\xC3\x84rger - Eins|1:02:03\r\nB - Zwei|0:59\r\n"));

    CSplitMetaDataFileTXT reader;
    const auto entries = ReadEntries(reader, path);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].m_artist, QString::fromUtf8("Ärger"));
    EXPECT_FLOAT_EQ(entries[0].m_whole.m_time, 3723.0f);
    EXPECT_FLOAT_EQ(entries[1].m_start.m_time, 3723.0f);
    EXPECT_FLOAT_EQ(entries[1].m_end.m_time, 3782.0f);
}

TEST(TrackList, TxtLinesParsed)
{
    struct Case
    {
        const char* line;
        bool entry;
        const char* artist;
        const char* title;
        float length; // the length before the line is 7
    };
    const Case cases[] = {
        {"Artist - Title|3:45", true, "Artist", "Title", 225.0f},
        {"A - B - C|1", true, "A", "B - C", 1.0f},    // everything after the first separator
        {"A - B|", true, "A", "B", 7.0f},             // no length: the one before stays
        {"A - B|1:2:3:4", true, "A", "B", 7.0f},      // more than three parts: no length
        {"A - B|1::30|extra", true, "A", "B", 90.0f}, // repeated ':' count as one
        {"Only a title|  2:00", true, "Only a title", "", 120.0f},
        {"no separator", false, "", "", 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CSplitMetaDataFileTXT reader;
        CSplitFile entry;
        entry.m_whole.m_time = 7.0f;
        EXPECT_EQ(reader.ParseLine(QString::fromUtf8(c.line), entry), c.entry);
        if (!c.entry)
            continue;
        EXPECT_EQ(entry.m_artist, QString::fromUtf8(c.artist));
        EXPECT_EQ(entry.m_title, QString::fromUtf8(c.title));
        EXPECT_FLOAT_EQ(entry.m_whole.m_time, c.length);
    }
}

TEST(TrackList, CueSheetsOfTwoRecordingsEachStartAtTheirFirstTrack)
{
    QTemporaryDir dir;
    for (const char* name : {"first.mp3.cue", "second.mp3.cue"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        CTrackListState state; // each recording starts its own
        CSplitMetaDataFileCUE writer;
        ASSERT_TRUE(writer.Write(path, Song(QStringLiteral("Long"), QStringLiteral("Song"), 3660), 3660.4, state));
        // A double quote in a title would end it early for every reader.
        ASSERT_TRUE(writer.Write(path, Song(QStringLiteral("Q"), QStringLiteral("Say \"hi\""), 30), 30, state));
        const QByteArray audio = dir.filePath(QString::fromLatin1(name).chopped(4)).toUtf8();
        EXPECT_EQ(ReadAll(path),
                  QByteArray("\xEF\xBB\xBF"
                             "FILE \"") +
                      audio +
                      "\" MP3\r\n"
                      "  TRACK 01 AUDIO\r\n    TITLE \"Song\"\r\n    PERFORMER \"Long\"\r\n"
                      "    INDEX 01 00:00:00\r\n    INDEX 02 61:00:00\r\n"
                      "  TRACK 02 AUDIO\r\n    TITLE \"Say 'hi'\"\r\n    PERFORMER \"Q\"\r\n"
                      "    INDEX 01 61:00:00\r\n    INDEX 02 61:30:00\r\n");
        CSplitMetaDataFileCUE reader;
        const auto entries = ReadEntries(reader, path);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_FLOAT_EQ(entries[1].m_start.m_time, 3660.0f);
        EXPECT_EQ(entries[1].m_title, QStringLiteral("Say 'hi'"));
    }
}

TEST(TrackList, CueLinesParsed)
{
    struct Case
    {
        const char* line;
        bool complete;
        const char* artist;
        const char* title;
        float start;
        float end;
    };
    // The working entry starts as artist "a", title "t", 1 to 2 seconds.
    const Case cases[] = {
        {"  PERFORMER \"Station 42\"", false, "Station 42", "t", 1, 2}, // a name holding "station" is a name
        {"    TITLE \"Radio Station Song\"", false, "a", "Radio Station Song", 1, 2},
        {"FILE \"/music/title/rec.mp3\" MP3", false, "a", "t", 1, 2}, // "title" in a path is no title
        {"REM STATION \"x\"", false, "a", "t", 1, 2},
        {"    INDEX 01 03:45", false, "a", "t", 225, 2},    // minutes and seconds
        {"    INDEX 01 03:45:60", false, "a", "t", 225, 2}, // frames are not counted
        {"    INDEX 02 61:00:00", true, "a", "t", 1, 3660},
        {"    index 02 1:2:3:4", true, "a", "t", 1, 2}, // no readable time
        {"  TRACK 03 AUDIO", false, "a", "t", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CSplitMetaDataFileCUE reader;
        CSplitFile entry;
        entry.m_artist = QStringLiteral("a");
        entry.m_title = QStringLiteral("t");
        entry.m_start.m_time = 1;
        entry.m_end.m_time = 2;
        EXPECT_EQ(reader.ParseLine(QString::fromUtf8(c.line), entry), c.complete);
        EXPECT_EQ(entry.m_artist, QString::fromUtf8(c.artist));
        EXPECT_EQ(entry.m_title, QString::fromUtf8(c.title));
        EXPECT_FLOAT_EQ(entry.m_start.m_time, c.start);
        EXPECT_FLOAT_EQ(entry.m_end.m_time, c.end);
    }
}

TEST(TrackList, ReaderTakesLongLinesWholeAndStopsAtBrokenText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray longTitle(3000, 'x');
    file.write("A - " + longTitle + "|1:00\r\nB - \xFF\xFE|2:00\r\nC - D|3:00\r\n");
    file.close();

    UTF8TextFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_FALSE(reader.HasBOM());
    QString line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, QStringLiteral("A - ") + QString::fromLatin1(longTitle) + QStringLiteral("|1:00"));
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(reader.HasError());
    EXPECT_TRUE(reader.GetErrorText().contains(QStringLiteral("line 2"))) << reader.GetErrorText().toStdString();
}

TEST(TrackList, SplitFileTimes)
{
    CSplitFile entry;
    entry.m_start.m_time = 59.9f;
    entry.m_end.m_time = 25 * 3600 + 62.5f;
    EXPECT_EQ(entry.GetStartTimeText(), QStringLiteral("00:00:59"));
    EXPECT_EQ(entry.GetEndTimeText(), QStringLiteral("01:01:02"));
    EXPECT_FALSE(entry.IsReady());
    entry.SetReady(true);
    EXPECT_NE(entry.m_statusText, QStringLiteral("Ready")); // without frame positions
    entry.m_start.m_framePosition = 1;
    entry.m_end.m_framePosition = 2;
    entry.SetReady(true);
    EXPECT_EQ(entry.m_statusText, QStringLiteral("Ready"));
}

// Times past what a long holds (a track list summing huge lengths, a damaged entry): held at the largest whole
// number instead of wrapping negative, which converting them as they stood would do, if anything defined at all.
TEST(TrackList, TimesPastTheRangeOfALongAreHeld)
{
    const double huge = 1e300;
    EXPECT_GT(CSplitFile::WholeSeconds(huge), 0);
    EXPECT_LT(CSplitFile::WholeSeconds(-huge), 0);
    EXPECT_GT(CSplitFile::WholeSeconds(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(CSplitFile::WholeSeconds(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(CSplitFile::WholeSeconds(-2.9), -2) << "toward zero";
    EXPECT_EQ(CSplitFile::WholeSeconds(9.2e18), CSplitFile::WholeSeconds(1e19)) << "past LONG_MAX";
    EXPECT_FALSE(CSplitFile::FormatSeconds(huge).startsWith(u'-'));
    EXPECT_EQ(CSplitFile::FormatSeconds(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("00:00:00"));

    // Lines of the longest lengths the reader takes keep adding up without wrapping.
    CSplitMetaDataFileTXT reader;
    CSplitFile entry;
    float lastEnd = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(reader.ParseLine(QStringLiteral("A - B|999999999:999999999:999999999"), entry));
        EXPECT_GE(entry.m_end.m_time, lastEnd);
        lastEnd = entry.m_end.m_time;
    }
    EXPECT_GT(entry.m_start.m_time, 0.0f);
}
