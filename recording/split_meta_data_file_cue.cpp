/*
 * Writes and reads CUE track lists. Write appends one song per call, with its number and start
 * taken from CTrackListState, and puts the FILE line before the first song. WriteEntry writes the
 * same kind of block from an entry's own times, numbered by m_entryCount. Both go through
 * WriteBlock, where INDEX 02 comes last: ParseLine fills an entry line by line and reports it
 * complete at that line.
 */
#include "recording/split_meta_data_file_cue.h"

#include <cmath>

#include "media/song.h"
#include "recording/split_file.h"
#include "recording/utf8_text_file_writer.h"

namespace {

// CUE sheets know no escape inside a quoted text: a double quote there would end the text early for every
// reader, this one included.
QString Quoted(QString text)
{
    text.replace(u'"', u'\'');
    return u'"' + text + u'"';
}

// The first word of the line, upper-cased, and where the rest begins.
QString Keyword(const QString& line, qsizetype& rest)
{
    qsizetype start = 0;
    while (start < line.size() && (line[start] == u' ' || line[start] == u'\t'))
        ++start;
    qsizetype end = start;
    while (end < line.size() && line[end] != u' ' && line[end] != u'\t')
        ++end;
    rest = end;
    while (rest < line.size() && (line[rest] == u' ' || line[rest] == u'\t'))
        ++rest;
    // For "  INDEX 01 03:05:00" this answers "INDEX" and rest points at "01"; with nothing after
    // the word, rest is the line's size.
    return line.mid(start, end - start).toUpper();
}

QString QuotedValue(const QString& line, qsizetype from)
{
    if (from < line.size() && line[from] == u'"')
        ++from;
    const qsizetype end = line.indexOf(u'"', from);
    // An unquoted value is taken too: it runs to the next quote or, without one, to the end of the
    // line.
    return end < 0 ? line.mid(from) : line.mid(from, end - from);
}

} // namespace

QString CSplitMetaDataFileCUE::FormatTime(double seconds)
{
    // Negative times count as 0; 185.6 rounds to 186 and reads "03:06:00".
    const long whole = std::lround(std::max(0.0, seconds));
    return QString::asprintf("%02ld:%02ld:00", whole / 60, whole % 60);
}

bool CSplitMetaDataFileCUE::WriteFileLine(UTF8TextFileWriter& writer, const QString& fileName)
{
    return writer.WriteLine(QStringLiteral("FILE ") + Quoted(fileName) + QStringLiteral(" MP3"));
}

bool CSplitMetaDataFileCUE::WriteBlock(UTF8TextFileWriter& writer, int number, const QString& title,
                                       const QString& artist, double start, double end)
{
    return writer.WriteLine(QString::asprintf("  TRACK %02d AUDIO", number)) &&
        writer.WriteLine(QStringLiteral("    TITLE ") + Quoted(title)) &&
        writer.WriteLine(QStringLiteral("    PERFORMER ") + Quoted(artist)) &&
        writer.WriteLine(QStringLiteral("    INDEX 01 ") + FormatTime(start)) &&
        writer.WriteLine(QStringLiteral("    INDEX 02 ") + FormatTime(end));
}

bool CSplitMetaDataFileCUE::Write(const QString& path, const CSong& song, double seconds, CTrackListState& state)
{
    UTF8TextFileWriter writer;
    if (!OpenForAppend(writer, path))
        return false;
    bool written = true;
    if (state.trackCount == 0) {
        // The list is named after the recording with ".cue" appended.
        QString audioFile = path;
        // "show.mp3.cue" names "show.mp3"; a path without that ending is used unchanged.
        if (audioFile.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive))
            audioFile.chop(4);
        written = WriteFileLine(writer, audioFile);
        state.elapsedSeconds = 0.0;
    }
    const double start = state.elapsedSeconds;
    // The end of this song becomes the start of the next: with 200 seconds elapsed, a song of 180
    // runs from 200 to 380.
    state.elapsedSeconds += std::max(0.0, seconds);
    // The count goes up only once the FILE line is written; if that fails it stays 0, and the next
    // call tries the FILE line again.
    written = written &&
        WriteBlock(writer, ++state.trackCount, song.GetTitle(), song.GetArtist(), start, state.elapsedSeconds);
    // Close() stands first so that it runs even after a failed write.
    return writer.Close() && written;
}

bool CSplitMetaDataFileCUE::WriteEntry(UTF8TextFileWriter& writer, const CSplitFile& entry)
{
    // Fractions are cut here because FormatTime would round them: 59.7 gives "00:59:00", not
    // "01:00:00".
    return WriteBlock(writer, ++m_entryCount, entry.m_title, entry.m_artist, std::trunc(entry.m_start.m_time),
                      std::trunc(entry.m_end.m_time));
}

bool CSplitMetaDataFileCUE::ParseLine(const QString& line, CSplitFile& entry)
{
    // Keywords count only as the first word of a line: a title holding "Station" or a file path holding "title"
    // is data, not a keyword.
    qsizetype rest = 0;
    const QString keyword = Keyword(line, rest);
    if (keyword == QLatin1String("TITLE")) {
        entry.m_title = QuotedValue(line, rest);
        return false;
    }
    if (keyword == QLatin1String("PERFORMER")) {
        entry.m_artist = QuotedValue(line, rest);
        return false;
    }
    if (keyword != QLatin1String("INDEX"))
        return false;
    qsizetype numberEnd = rest;
    while (numberEnd < line.size() && line[numberEnd] != u' ' && line[numberEnd] != u'\t')
        ++numberEnd;
    const QString number = line.mid(rest, numberEnd - rest);
    while (numberEnd < line.size() && (line[numberEnd] == u' ' || line[numberEnd] == u'\t'))
        ++numberEnd;
    long parts[3] = {};
    const int count = ReadTimeParts(QStringView(line).mid(numberEnd), parts);
    // mm:ss or mm:ss:ff (frames of 1/75 s, not counted).
    const bool hasTime = count == 2 || count == 3;
    // "03:05:50" gives 3 * 60 + 5 = 185 seconds. The parts start at zero, so this can be computed
    // before hasTime is looked at.
    const auto time = static_cast<float>(parts[0] * 60 + parts[1]);
    if (number == QLatin1String("01")) {
        if (hasTime)
            entry.m_start.m_time = time;
        return false;
    }
    if (number == QLatin1String("02")) {
        if (hasTime)
            entry.m_end.m_time = time;
        // Completes the entry even when its time could not be read; the end time then keeps its
        // earlier value.
        return true;
    }
    return false;
}
