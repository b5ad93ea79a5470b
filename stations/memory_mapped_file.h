// A whole file in memory for the readers of the shipped lists and station files. The file is read, not mapped,
// and its text is handed out with its length: it ends at the end of the file whatever the file's size, no reader
// runs past it looking for a terminator, and the file on disk is never opened for writing. Whether the text is UTF-16
// is decided from a byte-order mark, else from the first bytes of the file (never more than it holds). Failures keep
// the system's error code and its text.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class CMemoryMappedFile
{
public:
    virtual ~CMemoryMappedFile() = default;

    // Reads the whole existing file; false with the error code and text set when it cannot be read (a missing
    // file, a folder, no permission).
    virtual bool OpenForRead(const QString& path);
    void Close();
    bool IsOpen() const { return m_open; }

    // The file's size when it was read; 0 without an open file.
    qint64 GetFileSize() const { return m_open ? m_data.size() : 0; }
    const QByteArray& GetBytes() const { return m_data; }
    // The text is UTF-16 little-endian (the test of the first min(size, 256) bytes).
    bool IsUnicode() const { return m_unicode; }
    // The file as text: UTF-16 little-endian when IsUnicode (without its byte-order mark), else by the program's
    // rule for 8-bit files (UTF-8 or Windows-1252).
    QString GetText() const;

    int GetErrorCode() const { return m_errorCode; }
    const QString& GetErrorText() const { return m_errorText; }
    // The error text in an error box captioned "Error".
    virtual void ShowError() const;

    // Whether bytes look like UTF-16 little-endian text: a byte-order mark, else mostly zero high bytes.
    static bool LooksLikeUtf16(const QByteArray& bytes);

private:
    void SetSystemErrorText(const QString& path);

    QByteArray m_data;
    bool m_open = false;
    bool m_unicode = false;
    int m_errorCode = 0;
    QString m_errorText;
};
