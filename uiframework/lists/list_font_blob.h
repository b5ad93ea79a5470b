// The list's font as the profile keeps it ("Font"): the 92-byte LOGFONTW layout, little-endian numbers and a
// UTF-16 face name of at most 31 characters, so a profile reads the same on any machine.
#pragma once

#include <optional>

#include <QtCore/QByteArray>
#include <QtGui/QFont>

namespace lists {

constexpr int kLogFontBytes = 92;

QByteArray PackLogFont(const QFont& font);
// Nothing for a block shorter than the layout or without a face name; a longer block is read up to 92 bytes.
std::optional<QFont> UnpackLogFont(const QByteArray& bytes);

} // namespace lists
