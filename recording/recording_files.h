// Which files the program is recording into right now. The main panel answers from its open streams (each names
// its recording file); file views ask before they rename, move or trash a file, because on Linux the recording
// would go on writing into the moved file (in the trash, say). Without a panel nothing records, so nothing is
// busy. UI thread.
#pragma once

#include <functional>

#include <QtCore/QStringList>

using RecordingFilesQuery = std::function<QStringList()>;

// Installs the query (the panel does at its start, and removes it with an empty one when it ends); answers the one
// installed before.
RecordingFilesQuery SetRecordingFilesQuery(RecordingFilesQuery query);
// True when `path` (a file, or a folder holding one) is being recorded into.
bool IsRecordingIntoPath(const QString& path);
