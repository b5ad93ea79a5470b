/*
 * Turns stored encoder settings into a program name and an argument vector, and picks a bit rate
 * for the WMA writer. EncoderProgram maps the stored name, FindEncoderProgram looks the result up
 * on PATH, and the Make functions put the program first, then its options, then "-" for the
 * standard streams.
 */
#include "recording/encoder_command.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

#include "recording/recording_constants.h"

namespace recording {

namespace {

std::vector<std::string> ToArguments(const QStringList& list)
{
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& item : list)
        arguments.push_back(item.toStdString());
    return arguments;
}

} // namespace

QString EncoderProgram(const QString& storedName)
{
    if (storedName == kLameEncoderName)
        return kLameProgram;
    if (storedName == kOggEncoderName)
        return kOggProgram;
    // Stored names may hold Windows paths: "C:\Tools\Enc.EXE" becomes "C:/Tools/Enc.EXE", then
    // "Enc.EXE", then "Enc". Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
    QString name = storedName;
    name.replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1);
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString FindEncoderProgram(const QString& storedName)
{
    const QString program = EncoderProgram(storedName);
    return program.isEmpty() ? QString() : QStandardPaths::findExecutable(program);
}

QStringList SplitEncoderParameters(const QString& parameters)
{
    return QProcess::splitCommand(parameters);
}

std::vector<std::string> MakeCommandLineEncoderArguments(const QString& program, const QString& parameters)
{
    QStringList list{program};
    list += SplitEncoderParameters(parameters);
    // The first "-" is the input, the second the output; they come last, after the typed options.
    list << QStringLiteral("-") << QStringLiteral("-");
    return ToArguments(list);
}

std::vector<std::string> MakeOggEncoderArguments(const QString& program, const QString& parameters)
{
    QStringList list{program};
    list += SplitEncoderParameters(parameters);
    // A single "-" is enough: oggenc writes to standard output when it reads standard input, and
    // takes further names as more inputs.
    list << QStringLiteral("-");
    return ToArguments(list);
}

std::vector<std::string> MakeOggRawArguments(const QString& program, std::uint32_t kbps, std::uint32_t frequency,
                                             std::uint32_t channels)
{
    QStringList list{program};
    if (kbps != 0) {
        // The program reads raw samples of 8, 16 or 24 bits only.
        list << QStringLiteral("-b") << QString::number(kbps) << QStringLiteral("-r") << QStringLiteral("--raw-bits=16")
             << QStringLiteral("--raw-rate=%1").arg(frequency) << QStringLiteral("--raw-chan=%1").arg(channels);
    }
    // Without a bitrate the program's own default quality: a "-q" with no value would take the "-" that follows
    // as its value and leave the program without an input.
    list << QStringLiteral("-");
    return ToArguments(list);
}

std::uint32_t ChooseWmaBitrate(int stationKbps, int requested, const std::uint32_t* rates)
{
    constexpr std::uint32_t kDefaultRate = 128000;
    if (requested != 0) {
        for (const std::uint32_t* rate = rates; rate && *rate; ++rate) {
            if (*rate == static_cast<std::uint32_t>(requested))
                return *rate;
        }
        return kDefaultRate;
    }
    // Rounding up in whole numbers: 125 kbit/s gives (125 + 7) / 8 * 8 = 128, so 128000.
    const std::uint32_t target =
        stationKbps > 0 ? static_cast<std::uint32_t>((stationKbps + 7) / 8 * 8) * 1000 : kDefaultRate;
    std::uint32_t lowest = 0;
    for (const std::uint32_t* rate = rates; rate && *rate; ++rate) {
        if (*rate <= target)
            return *rate;
        // The rates fall, so the last one passed is the lowest. With 128000, 64000, 0 and a
        // station of 32 kbit/s none fits and 64000 is answered.
        lowest = *rate;
    }
    return lowest != 0 ? lowest : kDefaultRate;
}

QString DescribeArguments(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    // For display only: without quotes, an argument that contains a blank cannot be told from two.
    return list.join(u' ');
}

} // namespace recording
