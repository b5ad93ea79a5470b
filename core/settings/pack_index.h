// The index of a packed picture file ("icons.rst", "bitmaps.rst"): many small files kept back to back in one.
//
// Layout, all numbers unsigned 32-bit little-endian:
//   bytes 0-3     N, the size of the whole index including these four bytes
//   bytes 4..N-1  entries back to back: a name in 8-bit characters ending with a zero byte, then the data offset
//                 (counted from N) and the data length
//   bytes N..     the entries' data
// The file is shipped with the program but is read like outside input: every offset and length is checked against
// the file, and a name is reduced to a plain file name before it names a file on disk.
#pragma once

#include <cstdint>
#include <map>

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QIODevice;

struct CPackEntry
{
    QString m_name;             // lower case, a plain file name
    std::uint64_t m_offset = 0; // from the start of the file
    std::uint32_t m_length = 0;
};

class CPackIndex
{
public:
    bool IsEmpty() const { return m_entries.empty(); }
    int GetCount() const { return static_cast<int>(m_entries.size()); }

    // Reads the index of `file` (positioned anywhere). False when the index cannot be read or its size field is
    // impossible; entries whose name is not a plain file name or whose data lie outside the file are left out.
    bool Read(QIODevice& file);
    // The entry of that name, compared without case; null when there is none.
    const CPackEntry* Find(const QString& name) const;

    // Builds a packed file from names and contents, in order: what the program ships and what tests read.
    static QByteArray Build(const std::map<QString, QByteArray>& files);

    // A name from the index as a plain lower-case file name: the part after the last "/" or "\"; empty for "."
    // and "..", which may never name a file.
    static QString PlainEntryName(const QString& name);

private:
    std::map<QString, CPackEntry> m_entries;
};
