/*
 * Turns errno values into text and shows that text in an error box. The box function formats
 * through FormatErrorText, which fills an empty string through FormatSystemError. Functions that
 * do other work first copy errno at their start, since later calls may change it.
 */
#include "core/system/error_message.h"

#include <cerrno>
#include <cstring>

#include "core/system/message_box.h"

QString GetSystemErrorText(int errorCode)
{
    const int code = errorCode ? errorCode : errno;
    char buffer[256] = {};
    // The GNU strerror_r answers its text, which need not be the buffer.
    const char* text = ::strerror_r(code, buffer, sizeof(buffer));
    return QString::fromLocal8Bit(text ? text : buffer);
}

QString FormatErrorText(const QString& prefix, int errorCode)
{
    QString text;
    FormatSystemError(text, prefix, errorCode);
    return text;
}

void FormatSystemError(QString& text, const QString& prefix, int errorCode)
{
    const int code = errorCode ? errorCode : errno; // before anything else can change it
    // The prefix "a.mp3" with ENOENT appends "a.mp3", a line break and the system's text for a
    // missing file.
    if (!prefix.isEmpty())
        text += prefix + '\n';
    text += GetSystemErrorText(code);
}

int ShowErrorMessageBox(int errorCode, const QString& prefix)
{
    const int code = errorCode ? errorCode : errno;
    return ShowTopMostMessageBox(FormatErrorText(prefix, code), EMessageBoxIcon::Error);
}
