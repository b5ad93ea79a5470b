/*
 * Reads a file whole into a byte array, decides once from its first bytes whether it is UTF-16,
 * and decodes the bytes on each GetText call. OpenForRead drops the previous file first, so after
 * a failure the object is empty and holds only the error code and text. The open flag is set last,
 * once every step has succeeded.
 */
#include "stations/memory_mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QFile>

#include "core/system/error_message.h"
#include "core/system/user_prompts.h"
#include "core/text/text_encoding.h"

namespace {

constexpr qsizetype kTextTestBytes = 256;

} // namespace

bool CMemoryMappedFile::OpenForRead(const QString& path)
{
    Close();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status = {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        // A folder can be opened read-only without an error, so errno would hold no reason and
        // EISDIR is set by hand. errno is read before the close below, which could change it.
        m_errorCode = fd >= 0 && S_ISDIR(status.st_mode) ? EISDIR : errno;
        if (fd >= 0)
            ::close(fd);
        SetSystemErrorText(path);
        return false;
    }
    QFile file;
    // Once this succeeds the QFile closes the descriptor on every return; only a failed open
    // leaves that to the code here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        m_errorCode = EIO;
        SetSystemErrorText(path);
        return false;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_errorCode = EIO;
        SetSystemErrorText(path);
        return false;
    }
    m_data = std::move(data);
    m_unicode = LooksLikeUtf16(m_data.left(std::min<qsizetype>(m_data.size(), kTextTestBytes)));
    m_open = true;
    return true;
}

void CMemoryMappedFile::Close()
{
    m_data.clear();
    m_open = false;
    m_unicode = false;
    m_errorCode = 0;
    m_errorText.clear();
}

QString CMemoryMappedFile::GetText() const
{
    if (!m_unicode)
        return DecodeUnicodeOrAnsi(m_data);
    // Halving the size drops an odd last byte: 7 bytes give 3 units.
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(m_data.constData()), m_data.size() / 2);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

void CMemoryMappedFile::ShowError() const
{
    ShowUserMessageBox(QStringLiteral("Error"), m_errorText, EMessageBoxIcon::Error);
}

void CMemoryMappedFile::SetSystemErrorText(const QString& path)
{
    m_errorText = FormatErrorText(path, m_errorCode);
}

bool CMemoryMappedFile::LooksLikeUtf16(const QByteArray& bytes)
{
    if (bytes.size() >= 2 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xFE)
        return true;
    // Without a mark, at least half of the units need a zero high byte and fewer than a quarter a
    // zero low byte. The bytes 41 00 42 00 are 2 units with 2 zero high and 0 zero low bytes: 4 >=
    // 2 and 0 < 2, so they pass.
    const qsizetype units = bytes.size() / 2;
    if (units == 0)
        return false;
    qsizetype zeroHigh = 0;
    qsizetype zeroLow = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        zeroLow += bytes[i] == '\0';
        zeroHigh += bytes[i + 1] == '\0';
    }
    // Latin text in UTF-16 has a zero high byte in most units and almost never a zero low byte; 8-bit text has
    // no zero bytes at all.
    return zeroHigh * 2 >= units && zeroLow * 4 < units;
}
