// Names, numbers and language keys of recording: encoders, track lists and the record buffer, each named once.
#pragma once

#include <cstddef>
#include <cstdint>

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace recording {

// Encoders are told apart by these stored names, compared exactly.
inline const QString kLameEncoderName = QStringLiteral("lame.exe");
inline const QString kOggEncoderName = QStringLiteral("OggEnc2.exe");
inline const QString kWmaEncoderName = QStringLiteral("WMA");
// The programs the stored names stand for, looked up on PATH.
inline const QString kLameProgram = QStringLiteral("lame");
inline const QString kOggProgram = QStringLiteral("oggenc");
// The encoder a stream records with when the settings name none.
inline const QString kFallbackEncoderParam = QStringLiteral("--alt-preset standard");
constexpr std::int32_t kFallbackEncoderIcon = 274;

// The pre-recording ring buffer: the start of the current song, up to this many bytes.
constexpr std::size_t kRingBufferBytes = 5'120'000;
// Record limits count in units of this many bytes (not 1,048,576).
constexpr std::uint64_t kRecLimitUnit = 1'024'000;
// A native recording's bytes reach the file in writes of this many bytes (and at every cut and close), not one
// write per downloaded block.
constexpr std::size_t kFileWriteBatchBytes = 64 * 1024;
// Unique names try "(1)" to this number before they give up.
constexpr int kMaxUniqueNameTries = 9999;

// Track lists ("CreateMetadataLog").
constexpr std::uint32_t kTrackListNone = 0;
constexpr std::uint32_t kTrackListTxt = 1;
constexpr std::uint32_t kTrackListXml = 2;
constexpr std::uint32_t kTrackListCue = 3;

// The splitter's state text of an entry that can be cut; a fixed text, not a language key.
inline const QString kSplitReadyText = QStringLiteral("Ready");

// Files beside recordings that are pictures, not recordings: told apart by the final extension.
inline const QStringList kPictureExtensions = {QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("bmp"),
                                               QStringLiteral("png"), QStringLiteral("ico")};

inline const QString L_MESS_UNDEFINED = QStringLiteral("L_MESS_UNDEFINED");
inline const QString L_MESS_SPLIT_FILE_CREATED = QStringLiteral("L_MESS_SPLIT_FILE_CREATED");

} // namespace recording
