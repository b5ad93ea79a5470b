/*
 * Turns the stored failure code into fixed English text, which does not pass through the language
 * table.
 */
#include "core/net/download_exception.h"

QString CDownloadException::GetErrorMessage() const
{
    switch (m_code) {
    case kInvalidUrl: return QStringLiteral("Not a valid URL or file");
    case kSendFailed: return QStringLiteral("Send request failed");
    case kInvalidPassword: return QStringLiteral("Invalid password");
    default: return QString();
    }
}
