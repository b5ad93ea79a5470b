// The Windows Media attributes of a WMA file, as the program reads and writes them: one table of file-level
// attributes by name with their type codes (0 DWORD, 1 STRING, 2 BINARY, 3 BOOL, 4 QWORD, 5 WORD, 6 GUID) and
// value texts, over TagLib's ASF support. "Title", "Author" and "Description" are the file's content description;
// "Bitrate" (DWORD, bits per second) and "Duration" (QWORD, 100-ns units) come from its audio properties.
//
// An object serves one read or write and is dropped after it. Every path closes the file, also a failed write.
// Errors go to the error text, or to a message box while show-errors is on.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QString>

// One attribute as read from a file.
struct CWMAttribute
{
    enum EType { kDword = 0, kString = 1, kBinary = 2, kBool = 3, kQword = 4, kWord = 5, kGuid = 6 };

    int m_index = 0; // 1-based
    int m_stream = 0;
    int m_language = 0;
    int m_type = kString;
    QString m_name;
    QString m_valueText;
    QByteArray m_raw;
};

// A picture attached to a file.
struct CWMPicture
{
    QString m_mimeType;
    int m_pictureType = 0;
    QString m_description;
    QByteArray m_data;
};

class CWindowsMediaLibrary
{
public:
    CWindowsMediaLibrary();
    virtual ~CWindowsMediaLibrary();

    void SetShowErrors(bool on) { m_showErrors = on; }
    void SetReadPictures(bool on) { m_readPictures = on; }

    bool ReadAttributes(const QString& file, int stream);
    // Writes the pending attributes and empties the list. An attribute of the table is modified in place with its
    // own type; any other is added as a STRING. A BINARY or GUID attribute cannot take a text: the write stops
    // there and fails, and what was set before it is not saved.
    bool WriteAttributes(const QString& file, int stream);
    void AddPendingAttribute(const QString& name, const QString& value);
    const CWMAttribute* FindAttribute(const QString& name) const;
    const std::vector<CWMAttribute>& GetAttributes() const { return m_attributes; }

    bool HasPicture() const;
    bool GetPicture(CWMPicture& picture) const;
    // Replaces the file's pictures by the image file as its front cover.
    bool SetPicture(const QString& file, const QString& imageFile);

    QString GetErrorText() const { return m_errorText; }

    // "128000 bps" (or "128000, 0x..."): 128. 0 without a blank or with a leading one.
    static int ParseBitrate(const QString& text);
    // "25000000, 0x...": 2 seconds. 0 without a comma or with a leading one.
    static std::int64_t ParseDuration(const QString& text);
    static QString ValueText(int type, const QByteArray& raw, const QString& text, std::uint64_t number);

private:
    void SetErrorText(const QString& text);

    bool m_showErrors = true;
    bool m_readPictures = true;
    bool m_tableRead = false;
    std::vector<CWMAttribute> m_attributes;
    std::vector<CWMPicture> m_pictures;
    std::vector<std::pair<QString, QString>> m_pending;
    QString m_errorText;
};
