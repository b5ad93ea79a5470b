/*
 * Expands percent codes in a single pass over the format string. Ordinary characters are copied,
 * and each code is turned into text from the date, the time or the default locale. Number handles
 * zero padding and WeekOfYear the two week counts.
 */
#include "mainwindow/settings/ole_date_format.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

namespace {

QString Number(int value, int width, bool noPad)
{
    // The width is a minimum: 7 with width 2 gives 07, or 7 with noPad, and longer numbers are not
    // cut.
    return noPad ? QString::number(value) : QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Week of the year with weeks starting on `firstDay` (0 Sunday, 1 Monday), days before the first such day in week 0.
int WeekOfYear(const QDate& date, int firstDay)
{
    const int yearDay = date.dayOfYear() - 1;
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the other
    // days as they are.
    const int weekDay = date.dayOfWeek() % 7; // 0 Sunday
    // The inner + 7 keeps the remainder from going negative. For Sunday 1 January 2023, yearDay
    // and weekDay are 0: Sunday weeks give (0 + 7 - 0) / 7 = 1, Monday weeks give (0 + 7 - 6) / 7
    // = 0.
    return (yearDay + 7 - ((weekDay - firstDay + 7) % 7)) / 7;
}

} // namespace

QString FormatOleDateTime(const QDateTime& time, const QString& format)
{
    const QLocale locale;
    const QDate date = time.date();
    const QTime clock = time.time();
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            out += format[i];
            continue;
        }
        qsizetype at = i + 1;
        // The # flag matters only to codes that go through Number; the others give the same text
        // with or without it.
        const bool noPad = at < format.size() && format[at] == u'#';
        if (noPad)
            ++at;
        if (at >= format.size()) {
            out += format.mid(i);
            break;
        }
        const QChar code = format[at];
        QString part;
        switch (code.unicode()) {
        case 'a': part = locale.dayName(date.dayOfWeek(), QLocale::ShortFormat); break;
        case 'A': part = locale.dayName(date.dayOfWeek(), QLocale::LongFormat); break;
        case 'b': part = locale.monthName(date.month(), QLocale::ShortFormat); break;
        case 'B': part = locale.monthName(date.month(), QLocale::LongFormat); break;
        case 'c': part = locale.toString(time, QLocale::ShortFormat); break;
        case 'd': part = Number(date.day(), 2, noPad); break;
        case 'H': part = Number(clock.hour(), 2, noPad); break;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        case 'I': part = Number(clock.hour() % 12 == 0 ? 12 : clock.hour() % 12, 2, noPad); break;
        case 'j': part = Number(date.dayOfYear(), 3, noPad); break;
        case 'm': part = Number(date.month(), 2, noPad); break;
        case 'M': part = Number(clock.minute(), 2, noPad); break;
        case 'p': part = clock.hour() < 12 ? locale.amText() : locale.pmText(); break;
        case 'S': part = Number(clock.second(), 2, noPad); break;
        case 'U': part = Number(WeekOfYear(date, 0), 2, noPad); break;
        case 'w': part = QString::number(date.dayOfWeek() % 7); break;
        case 'W': part = Number(WeekOfYear(date, 1), 2, noPad); break;
        case 'x': part = locale.toString(date, QLocale::ShortFormat); break;
        case 'X': part = locale.toString(clock, QLocale::ShortFormat); break;
        case 'y': part = Number(date.year() % 100, 2, noPad); break;
        case 'Y': part = QString::number(date.year()); break;
        case 'z':
        case 'Z': part = time.timeZoneAbbreviation(); break;
        case '%': part = QStringLiteral("%"); break;
        // Copies from the percent sign through the code letter, including a # between them.
        default: part = format.mid(i, at - i + 1); break;
        }
        out += part;
        // Moves to the code letter; the loop's own increment then steps past it.
        i = at;
    }
    return out;
}
