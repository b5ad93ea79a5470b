// A recording's track list: one entry per song, appended while the stream records, read back by the track
// splitter. Two formats derive from this: plain text (split_meta_data_file_txt.h) and CUE sheets
// (split_meta_data_file_cue.h). Files are UTF-8 with a byte-order mark and CR LF line ends.
//
// A writer object lives for one append; the list's running state (songs written, where the next one starts) is the
// recording's and travels in CTrackListState. A reader object lives for one file: its elapsed total is where the
// next entry read starts.
#pragma once

#include <QtCore/QString>

class CSong;
class CSplitFile;
class UTF8TextFileWriter;

struct CTrackListState
{
    int trackCount = 0;          // songs written to the list
    double elapsedSeconds = 0.0; // where the next song starts in the recording
};

class CSplitMetaDataFile
{
public:
    virtual ~CSplitMetaDataFile() = default;

    // Appends the song, `seconds` long in the recording; false (nothing written) when the file cannot be opened.
    virtual bool Write(const QString& path, const CSong& song, double seconds, CTrackListState& state) = 0;
    // Takes one line into `entry`; true when the line completes an entry.
    virtual bool ParseLine(const QString& line, CSplitFile& entry) = 0;

    double GetElapsedSeconds() const { return m_elapsedSeconds; }
    void SetElapsedSeconds(double seconds) { m_elapsedSeconds = seconds; }

protected:
    // Opens for appending and starts an empty file with the byte-order mark.
    static bool OpenForAppend(UTF8TextFileWriter& writer, const QString& path);
    // The ':'-separated numbers at the start of `text` (runs of ':' count as one, an empty part ends them); each
    // read as a decimal integer that may start with blanks and a sign. Answers how many parts there were; the
    // first three go to `parts`.
    static int ReadTimeParts(QStringView text, long parts[3]);

    double m_elapsedSeconds = 0.0; // reader: where the next entry starts
};
