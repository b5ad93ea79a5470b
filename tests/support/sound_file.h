// Test audio in the formats no command-line encoder of the test machine writes (AAC, Opus), made with the
// encoders of the FFmpeg libraries the engine decodes with.
#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace kvtest {

struct CSoundFileSpec
{
    const char* encoder = "aac"; // an FFmpeg encoder name: "aac", "libopus", "flac", "libvorbis", "libmp3lame"
    const char* format = "adts"; // an FFmpeg muxer name: "adts", "ipod" (.m4a), "ogg", "flac", "mp3"
    int rate = 44100;            // Opus wants 48000
    int channels = 2;            // 1 or 2; "real_144" takes mono at 8,000 Hz only
    double seconds = 1.0;
    int hz = 440;       // a sine of amplitude 0.5 on both channels
    bool noise = false; // a sine of amplitude 0.2 under noise of 0.2, different on each channel: costs
                        // an encoder and a decoder what music costs them
    int bitrate = 128000;
    QList<QPair<QString, QString>> tags; // e.g. {"artist", "A"}, {"title", "T"}
};

// Writes the file; on failure answers false with the reason in `error`.
bool WriteSoundFile(const QString& path, const CSoundFileSpec& spec, QString* error = nullptr);

} // namespace kvtest
