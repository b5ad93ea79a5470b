// The plain-text track list: one line per song, "Artist - Title|duration" (further '|' fields are read over).
#pragma once

#include "recording/split_meta_data_file.h"

class CSplitMetaDataFileTXT : public CSplitMetaDataFile
{
public:
    bool Write(const QString& path, const CSong& song, double seconds, CTrackListState& state) override;
    bool ParseLine(const QString& line, CSplitFile& entry) override;
};
