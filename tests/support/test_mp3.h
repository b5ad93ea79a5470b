// MP3 files for the tests of the track splitter and the recordings lists: a sine made by sox, encoded by lame at
// 128 kbps CBR stereo, optionally after an ID3v2 tag.
#pragma once

#include <QtCore/QString>

namespace kvtest {

// False with the reason in `error` when sox or lame fails.
bool MakeTestMp3(const QString& path, int seconds, bool tagged, QString* error = nullptr);

} // namespace kvtest
