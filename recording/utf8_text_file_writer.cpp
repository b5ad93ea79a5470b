/*
 * Writes text to one file through the C library's buffered output, so a full disk may show only
 * when Close flushes. The destructor drops that result: callers who need it call Close themselves.
 */
#include "recording/utf8_text_file_writer.h"

#include <cerrno>
#include <cstring>

#include <QtCore/QFile>

UTF8TextFileWriter::~UTF8TextFileWriter()
{
    Close();
}

bool UTF8TextFileWriter::Open(const QString& path, bool truncate)
{
    Close();
    // Binary: the CR LF line ends are written as such, whatever the system's text mode would make of them.
    m_file = std::fopen(QFile::encodeName(path).constData(), truncate ? "wb" : "ab");
    if (!m_file) {
        m_errorText = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_path = path;
    return true;
}

bool UTF8TextFileWriter::IsEmpty() const
{
    if (!m_file)
        return true;
    // In append mode the position before the first write need not be the end, so it is moved there
    // before the size is read.
    std::fseek(m_file, 0, SEEK_END);
    return std::ftell(m_file) <= 0;
}

bool UTF8TextFileWriter::WriteBOM()
{
    static const unsigned char kBom[] = {0xEF, 0xBB, 0xBF};
    if (!m_file || std::fwrite(kBom, 1, sizeof kBom, m_file) != sizeof kBom) {
        m_errorText = QStringLiteral("UTF8TextFileWriter::WriteBOM() - Error in writing BOM bytes.");
        return false;
    }
    return true;
}

bool UTF8TextFileWriter::WriteLine(const QString& text, bool lineBreak)
{
    // Null is refused, but an empty text is written, giving a blank line.
    if (!m_file || text.isNull())
        return false;
    QByteArray bytes = text.toUtf8();
    if (lineBreak)
        bytes += "\r\n";
    if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), m_file) !=
        static_cast<std::size_t>(bytes.size())) {
        m_errorText = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool UTF8TextFileWriter::Close()
{
    if (!m_file)
        return true;
    const bool ok = std::fclose(m_file) == 0;
    if (!ok)
        m_errorText = QString::fromLocal8Bit(std::strerror(errno));
    // Cleared on failure too, as fclose gives up the handle either way.
    m_file = nullptr;
    m_path.clear();
    return ok;
}
