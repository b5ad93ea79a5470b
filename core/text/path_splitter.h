// Splits a file path or a stream address into its parts. A text holding "http://", "https://" or "htpp://" (any
// case, anywhere) is an address: drive = scheme with its colon, directory = "//" + host + "/" + first segment +
// "/", file title = the rest; its escapes are decoded and its "." and ".." segments resolved first. Anything else
// is a file path in the manner of Windows' path splitting: an optional drive ("C:"), the directory up to and with
// the last "/" or "\", the file title, and the extension from the name's last dot.
#pragma once

#include <QtCore/QString>

class CPathSplitter
{
public:
    CPathSplitter() = default;
    explicit CPathSplitter(const QString& text) { Split(text); }

    // A null text changes nothing.
    void Split(const QString& text);
    void SplitUrl(const QString& text);

    static bool IsUrl(const QString& text);

    QString GetFolder() const { return m_folder; }
    QString GetDrive() const { return m_drive; }
    QString GetDirectory() const { return m_directory; }
    QString GetFileTitle() const { return m_fileTitle; }
    QString GetExtension() const { return m_extension; }
    QString GetSource() const { return m_source; }

private:
    QString m_folder;
    QString m_source;
    QString m_drive;
    QString m_directory;
    QString m_fileTitle;
    QString m_extension;
};
