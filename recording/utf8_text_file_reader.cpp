/*
 * Reads a text file a line at a time through one C file handle. Open must succeed first; a read
 * error or a line that is not UTF-8 then stops ReadLine until the next successful Open.
 */
#include "recording/utf8_text_file_reader.h"

#include <QtCore/QFile>
#include <QtCore/QStringDecoder>

UTF8TextFileReader::~UTF8TextFileReader()
{
    Close();
}

bool UTF8TextFileReader::Open(const QString& path)
{
    Close();
    m_file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!m_file)
        return false;
    m_path = path;
    m_error = false;
    m_lineNumber = 0;
    return CheckBOM();
}

bool UTF8TextFileReader::CheckBOM()
{
    m_hasBom = false;
    unsigned char start[3] = {};
    const std::size_t got = std::fread(start, 1, 3, m_file);
    if (got == 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF) {
        m_hasBom = true;
        return true;
    }
    if (got < 3 && std::ferror(m_file)) {
        m_error = true;
        m_errorText = QStringLiteral("UTF8TextFileReader::CheckBOM - File read error.");
        return false;
    }
    // Fewer than three bytes is no failure: the rewind also clears the end-of-file mark the short
    // read set.
    std::rewind(m_file);
    return true;
}

bool UTF8TextFileReader::ReadLine(QString& line)
{
    line.clear();
    if (!m_file || m_error)
        return false;
    QByteArray bytes;
    int c = 0;
    while ((c = std::fgetc(m_file)) != EOF && c != '\n')
        bytes += static_cast<char>(c);
    // An empty line ends in '\n', not EOF, so it passes; so does a last line without a line end.
    if (c == EOF && bytes.isEmpty()) {
        m_error = std::ferror(m_file) != 0;
        return false;
    }
    ++m_lineNumber;
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // Stateless makes a character cut off at the line's end an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        m_error = true;
        m_errorText = QStringLiteral("%1: line %2 is not UTF-8 text.").arg(m_path).arg(m_lineNumber);
        return false;
    }
    line = text;
    return true;
}

void UTF8TextFileReader::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_path.clear();
}
