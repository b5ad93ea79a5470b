/*
 * Writes and reads track lists with one song per line. A line holds a length but no position, so
 * ParseLine takes the start from m_elapsedSeconds and then moves that total on; one reader object
 * must therefore get the lines in file order.
 */
#include "recording/split_meta_data_file_txt.h"

#include <algorithm>

#include "core/text/text_scanner.h"
#include "media/song.h"
#include "recording/split_file.h"
#include "recording/utf8_text_file_writer.h"

bool CSplitMetaDataFileTXT::Write(const QString& path, const CSong& song, double seconds, CTrackListState& state)
{
    UTF8TextFileWriter writer;
    if (!OpenForAppend(writer, path))
        return false;
    // The text comes from the song's own duration; `seconds` only moves the running state on.
    const bool written = writer.WriteLine(song.GetSongName() + u'|' + song.GetDurationText().trimmed());
    if (written) {
        ++state.trackCount;
        state.elapsedSeconds += std::max(0.0, seconds);
    }
    return writer.Close() && written;
}

bool CSplitMetaDataFileTXT::ParseLine(const QString& line, CSplitFile& entry)
{
    // A line without '|' is no entry and leaves the running total alone.
    if (!line.contains(u'|'))
        return false;
    CTextScanner scanner(line);
    const QString field = scanner.NextTokenSkip(u'|');
    CTextScanner name(field);
    entry.m_artist = name.ReadUntilText(u" - ", true);
    name.SkipText(u" - ", true, true);
    entry.m_title = name.ReadToEnd();
    scanner.SkipAnyOf(u" \t", true);
    const QString duration = scanner.NextToken(u'|');
    long parts[3] = {};
    // "45" is 45 seconds, "3:20" is 200 and "1:02:05" is 3725.
    switch (ReadTimeParts(duration, parts)) {
    case 1: entry.m_whole.m_time = static_cast<float>(parts[0]); break;
    case 2: entry.m_whole.m_time = static_cast<float>(parts[0] * 60 + parts[1]); break;
    case 3: entry.m_whole.m_time = static_cast<float>(parts[0] * 3600 + parts[1] * 60 + parts[2]); break;
    default: break; // no usable length: the entry keeps the one it had
    }
    entry.m_start.m_time = static_cast<float>(m_elapsedSeconds);
    entry.m_end.m_time = static_cast<float>(m_elapsedSeconds + entry.m_whole.m_time);
    // Moved on only after start and end are set. A fraction is dropped: 10.5 plus 200 ends this
    // entry at 210.5, and the next starts at 210.
    m_elapsedSeconds = static_cast<double>(CSplitFile::WholeSeconds(entry.m_whole.m_time + m_elapsedSeconds));
    return true;
}
