// The CUE track list: a FILE line naming the recording, then per song a block of TRACK, TITLE, PERFORMER and
// INDEX 01 (start) / INDEX 02 (end, the program's own convention) with times "mm:ss:00" (minutes unbounded).
#pragma once

#include "recording/split_meta_data_file.h"

class CSplitMetaDataFileCUE : public CSplitMetaDataFile
{
public:
    bool Write(const QString& path, const CSong& song, double seconds, CTrackListState& state) override;
    bool ParseLine(const QString& line, CSplitFile& entry) override;

    bool WriteFileLine(UTF8TextFileWriter& writer, const QString& fileName);
    // The splitter's own sheet: the entry numbered by this object's counter, with its start and end.
    bool WriteEntry(UTF8TextFileWriter& writer, const CSplitFile& entry);

    // "mm:ss:00" of whole seconds (rounded), minutes as many digits as they need.
    static QString FormatTime(double seconds);

private:
    bool WriteBlock(UTF8TextFileWriter& writer, int number, const QString& title, const QString& artist, double start,
                    double end);

    int m_entryCount = 0;
};
