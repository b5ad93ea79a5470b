/*
 * Reads and writes the packed format with one pair of little-endian helpers. Read turns the index
 * into a map keyed by PlainEntryName's result, with offsets already counted from the start of the
 * file, so a caller of Find can seek straight to the data. Find looks only at that map, so it has
 * nothing to answer until Read has filled it.
 */
#include "core/settings/pack_index.h"

#include <QtCore/QIODevice>
#include <QtCore/QtEndian>

#include "core/text/text_encoding.h"

namespace {

constexpr std::uint32_t kSizeFieldBytes = 4;

// Does no bounds check: the caller makes sure that four bytes follow `at`.
std::uint32_t ReadUInt32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

void AppendUInt32(QByteArray& bytes, std::uint32_t value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

} // namespace

QString CPackIndex::PlainEntryName(const QString& name)
{
    QString plain = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1).toLower();
    if (plain == QStringLiteral(".") || plain == QStringLiteral(".."))
        plain.clear();
    return plain;
}

bool CPackIndex::Read(QIODevice& file)
{
    m_entries.clear();
    const qint64 fileSize = file.size();
    if (!file.seek(0))
        return false;
    const QByteArray sizeField = file.read(kSizeFieldBytes);
    if (sizeField.size() != kSizeFieldBytes)
        return false;
    const std::uint32_t indexSize = ReadUInt32(sizeField, 0);
    if (indexSize < kSizeFieldBytes || indexSize > fileSize || !file.seek(0))
        return false;
    const QByteArray index = file.read(indexSize);
    if (index.size() != static_cast<qsizetype>(indexSize))
        return false;

    qsizetype at = kSizeFieldBytes;
    while (at < index.size()) {
        const qsizetype end = index.indexOf('\0', at);
        // A name without its zero byte, or without the two numbers after it, ends the index: what follows
        // cannot be told apart from garbage.
        if (end < 0 || end + 1 + 8 > index.size())
            break;
        // The names were written in the system's 8-bit code page.
        const QString name = DecodeAnsiText(index.mid(at, end - at));
        // Added in 64 bits: a 32-bit sum could wrap round and pass the size check below. With
        // "a.ico" as the only entry, the zero byte is at 9, the numbers at 10 and 14, and N is 18,
        // so a stored offset of 0 becomes 18.
        const std::uint64_t offset = std::uint64_t(indexSize) + ReadUInt32(index, end + 1);
        const std::uint32_t length = ReadUInt32(index, end + 5);
        at = end + 9;
        const QString plain = PlainEntryName(name);
        if (plain.isEmpty() || offset + length > std::uint64_t(fileSize))
            continue;
        // A later entry of the same name replaces an earlier one.
        m_entries[plain] = CPackEntry{plain, offset, length};
    }
    return true;
}

// The pointer leads into the map and is good until the next Read clears it.
const CPackEntry* CPackIndex::Find(const QString& name) const
{
    const auto found = m_entries.find(name.toLower());
    return found == m_entries.end() ? nullptr : &found->second;
}

QByteArray CPackIndex::Build(const std::map<QString, QByteArray>& files)
{
    QByteArray index;
    QByteArray data;
    for (const auto& [name, content] : files) {
        index.append(name.toLatin1());
        index.append('\0');
        // Counted from the start of the data, as the final index size is not known yet.
        AppendUInt32(index, static_cast<std::uint32_t>(data.size()));
        AppendUInt32(index, static_cast<std::uint32_t>(content.size()));
        data.append(content);
    }
    QByteArray packed;
    AppendUInt32(packed, static_cast<std::uint32_t>(kSizeFieldBytes + index.size()));
    packed.append(index);
    packed.append(data);
    return packed;
}
