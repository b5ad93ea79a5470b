/*
 * Turns whole seconds, a bit rate and a byte count into short display texts by integer arithmetic
 * alone, so digits are cut and never rounded up.
 */
#include "core/text/song_display_text.h"

#include <QtCore/QLocale>

QString FormatDurationText(std::int32_t seconds)
{
    if (seconds <= 0)
        return QString();
    const int hours = seconds / 3600;
    // For 3725 seconds: 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as " 1:02:05" with the
    // first number padded by a space.
    const int minutes = seconds / 60 % 60;
    const int rest = seconds % 60;
    if (hours == 0)
        return QString::asprintf("%2d:%02d", minutes, rest);
    return QString::asprintf("%2d:%02d:%02d", hours, minutes, rest);
}

QString FormatBitrateText(std::int32_t bitrate)
{
    return bitrate == 0 ? QString() : QString::number(bitrate);
}

QString FormatByteSizeText(std::int64_t bytes)
{
    // Negative counts end here too, so the loop below sees only 1024 and up.
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    const QString point = QLocale().decimalPoint();
    // The 128-bit type carries over to the product with 100, which would overflow 64 bits for very
    // large counts.
    unsigned __int128 unit = 1024;
    for (const char* name : kUnits) {
        // Hundredths of the unit, cut: three significant digits come from them.
        const auto hundredths = static_cast<std::uint64_t>((static_cast<unsigned __int128>(bytes) * 100) / unit);
        // A unit serves below 1000, not 1024, to keep three digits: 1024000 bytes make 100000
        // hundredths of a KB, so the loop goes on to MB and shows "0.97 MB".
        if (hundredths < 100000 || name == kUnits[5]) {
            QString number;
            if (hundredths < 1000)
                number = QString::number(hundredths / 100) + point + QString::asprintf("%02d", int(hundredths % 100));
            else if (hundredths < 10000)
                number = QString::number(hundredths / 100) + point + QString::number(hundredths / 10 % 10);
            else
                number = QString::number(hundredths / 100);
            return number + u' ' + QLatin1String(name);
        }
        unit *= 1024;
    }
    return QString();
}
