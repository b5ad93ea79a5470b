/*
 * Copies the format in one pass and puts the given strings in place of its markers; the letter
 * after the percent sign only ends a marker and has no effect on the value's text.
 */
#include "core/text/printf_text.h"

QString FormatPrintfText(const QString& format, std::initializer_list<QString> values)
{
    QString out;
    out.reserve(format.size());
    auto next = values.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        if (format[j] == u'%') {
            out += u'%';
            i = j;
            continue;
        }
        if (format[j] == u'l' && j + 1 < format.size())
            ++j;
        const QChar kind = format[j];
        if (kind != u's' && kind != u'd' && kind != u'i' && kind != u'u') {
            // Only the percent sign is copied here and the loop goes on right behind it, so "%5d"
            // comes out unchanged and takes no value.
            out += c;
            continue;
        }
        if (next != values.end())
            out += *next++;
        i = j;
    }
    return out;
}
