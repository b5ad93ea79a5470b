// The command lines of the encoder programs: which program a stored encoder name stands for, and the argument
// vector it is started with (no shell ever sees them). The encoder reads the sound on its standard input and
// writes the encoded file to its standard output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QtCore/QString>

namespace recording {

// The program a stored name stands for: "lame.exe" -> "lame", "OggEnc2.exe" -> "oggenc"; any other name without
// its folder and without ".exe". The stored names stay as they are.
QString EncoderProgram(const QString& storedName);
// The program's full path when it is found on PATH; empty otherwise.
QString FindEncoderProgram(const QString& storedName);
// Parameters as typed ("--alt-preset standard", "-q 5"), cut into arguments; double quotes group.
QStringList SplitEncoderParameters(const QString& parameters);

// A command-line MP3 encoder: its parameters, then standard input and output.
std::vector<std::string> MakeCommandLineEncoderArguments(const QString& program, const QString& parameters);
// The Ogg Vorbis encoder with the encoder's parameters, reading a WAV stream.
std::vector<std::string> MakeOggEncoderArguments(const QString& program, const QString& parameters);
// The Ogg Vorbis encoder of a natively recorded Ogg station: raw 16-bit samples (no WAV header) at the station's
// bitrate; a WAV stream at the program's default quality when the station has no bitrate.
std::vector<std::string> MakeOggRawArguments(const QString& program, std::uint32_t kbps, std::uint32_t frequency,
                                             std::uint32_t channels);
// The WMA writer's bit rate: the requested one when the writer offers it (else 128000); without a request the
// first offered rate (highest first) at or below the station's, rounded up to a multiple of 8 kbit/s (128 kbit/s
// when unknown), else the lowest offered; 128000 when nothing is offered. `rates` ends with 0; may be null.
std::uint32_t ChooseWmaBitrate(int stationKbps, int requested, const std::uint32_t* rates);

// A command line as it would be shown: arguments joined by blanks.
QString DescribeArguments(const std::vector<std::string>& arguments);

} // namespace recording
