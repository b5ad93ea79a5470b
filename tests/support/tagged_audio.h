// Tags for test audio: artist, title and optionally a front cover, written into an MP3 (as an ID3v2 tag) or an Ogg
// Vorbis file (as its Xiph comment, the cover as a picture block), the way other programs leave them.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace kvtest {

// `cover` holds the picture file's bytes (empty: none) of MIME type `mimeType`. False with the reason in `error`
// when the file cannot be opened or saved.
bool WriteTestTags(const QString& path, const QString& artist, const QString& title, const QByteArray& cover = {},
                   const QString& mimeType = QStringLiteral("image/png"), QString* error = nullptr);

} // namespace kvtest
