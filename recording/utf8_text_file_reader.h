// Reads track lists line by line: an optional UTF-8 byte-order mark, lines ending in LF or CR LF of any length,
// each checked as UTF-8.
#pragma once

#include <cstdio>

#include <QtCore/QString>

class UTF8TextFileReader
{
public:
    UTF8TextFileReader() = default;
    ~UTF8TextFileReader();
    UTF8TextFileReader(const UTF8TextFileReader&) = delete;
    UTF8TextFileReader& operator=(const UTF8TextFileReader&) = delete;

    // Closes a file open before; false when the path cannot be opened or its start cannot be read.
    bool Open(const QString& path);
    // Notes and passes a byte-order mark; any other start is read from the beginning.
    bool CheckBOM();
    bool HasBOM() const { return m_hasBom; }
    // The next line without its line end. False with an empty text at the end of the file, after a read error
    // (HasError) and at a line that is not UTF-8 (HasError, with the error text naming the line).
    bool ReadLine(QString& line);
    bool HasError() const { return m_error; }
    QString GetErrorText() const { return m_errorText; }
    void Close();

private:
    std::FILE* m_file = nullptr;
    QString m_path;
    bool m_hasBom = false;
    bool m_error = false;
    int m_lineNumber = 0;
    QString m_errorText;
};
