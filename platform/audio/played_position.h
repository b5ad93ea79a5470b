// Where in its file the sound being heard now was read from. The decoder reads ahead of what is heard (a second
// of sound and the demuxer's buffer), so the read position (FILEPOS_CURRENT) is always late for marking a place
// in the file by ear; this answers the byte offset, from the start of the file, of the packet whose sound the
// mixer plays now. A URL stream answers the download byte of that packet, counted as the download callback counts
// the bytes it is given (so a recording of those bytes can end at what was heard). Any thread.
#pragma once

#include "platform/audio/audio_engine.h"

namespace audio {

// QWORD(-1) for a handle that is no file or URL stream, or before any sound was decoded.
QWORD StreamGetPlayedFilePosition(HSTREAM handle);
// The byte offset, counted the same way, where the first packet not heard yet begins: a copy of the file's bytes
// cut there holds all that was heard. QWORD(-1) when every packet decoded so far was heard (the end of a file, or
// of a station that stopped sending) or for a handle that is no file or URL stream.
QWORD StreamGetHeardFileEnd(HSTREAM handle);

} // namespace audio
