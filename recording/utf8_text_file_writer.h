// Writes the track lists beside recordings: UTF-8 lines ending in CR LF, the byte-order mark written by the caller
// when it starts a file. A writer holds its file open between Open and Close only.
#pragma once

#include <cstdio>

#include <QtCore/QString>

class UTF8TextFileWriter
{
public:
    UTF8TextFileWriter() = default;
    ~UTF8TextFileWriter();
    UTF8TextFileWriter(const UTF8TextFileWriter&) = delete;
    UTF8TextFileWriter& operator=(const UTF8TextFileWriter&) = delete;

    // Appends to the file, or with `truncate` starts it afresh; false when it cannot be opened.
    bool Open(const QString& path, bool truncate);
    bool IsOpen() const { return m_file != nullptr; }
    // Nothing written yet (a new or empty file).
    bool IsEmpty() const;
    // EF BB BF; false with the error text when fewer bytes were written.
    bool WriteBOM();
    // The text in UTF-8, then CR LF with `lineBreak`; false without an open file or when the write failed.
    bool WriteLine(const QString& text, bool lineBreak = true);
    // Flushes and closes; false when the data could not be written out.
    bool Close();
    QString GetErrorText() const { return m_errorText; }

private:
    std::FILE* m_file = nullptr;
    QString m_path;
    QString m_errorText;
};
