/*
 * Helpers shared by the track-list formats: one opens a list for appending, the other reads
 * colon-separated times.
 */
#include "recording/split_meta_data_file.h"

#include "recording/utf8_text_file_writer.h"

bool CSplitMetaDataFile::OpenForAppend(UTF8TextFileWriter& writer, const QString& path)
{
    if (!writer.Open(path, false))
        return false;
    return !writer.IsEmpty() || writer.WriteBOM();
}

int CSplitMetaDataFile::ReadTimeParts(QStringView text, long parts[3])
{
    int count = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u':')
            ++end;
        const QStringView part = text.mid(pos, end - pos);
        // Reached only by a ':' at the very start, since later runs are skipped whole: ":30" has 0
        // parts.
        if (part.isEmpty())
            break;
        // As strtol reads it: blanks, a sign, digits up to the first other character; 0 without digits.
        qsizetype i = 0;
        while (i < part.size() && (part[i] == u' ' || part[i] == u'\t'))
            ++i;
        bool negative = false;
        if (i < part.size() && (part[i] == u'-' || part[i] == u'+'))
            negative = part[i++] == u'-';
        long value = 0;
        // The bound keeps value below 1,000,000,000, which fits even a 32-bit long; digits after
        // that are ignored.
        while (i < part.size() && part[i] >= u'0' && part[i] <= u'9' && value < 100000000)
            value = value * 10 + (part[i++].unicode() - u'0');
        // Further parts are counted but not stored, so callers can tell "1:2:3:4" from a time.
        if (count < 3)
            parts[count] = negative ? -value : value;
        ++count;
        pos = end;
        while (pos < text.size() && text[pos] == u':')
            ++pos;
    }
    return count;
}
