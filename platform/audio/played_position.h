// Where in its file the sound being heard now was read from. The decoder reads ahead of what is heard (a second
// of sound and the demuxer's buffer), so the read position (FILEPOS_CURRENT) is always late for marking a place
// in the file by ear; this answers the byte offset, from the start of the file, of the packet whose sound the
// mixer plays now. Any thread.
#pragma once

#include "platform/audio/audio_engine.h"

namespace audio {

// QWORD(-1) for a handle that is no file stream or before any sound was decoded.
QWORD StreamGetPlayedFilePosition(HSTREAM handle);

} // namespace audio
