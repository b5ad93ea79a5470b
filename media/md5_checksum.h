// The MD5 digest (RFC 1321) the Last.fm services authenticate with, always rendered as 32 lowercase hex digits.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QString>

class CMD5Checksum
{
public:
    CMD5Checksum();
    virtual ~CMD5Checksum();

    void Update(const QByteArray& bytes);
    // The digest of everything given so far.
    QString GetHex() const;

    static QString Md5Hex(const QByteArray& bytes);

private:
    QCryptographicHash m_hash;
};

// The text becomes the digest of its UTF-8 bytes; an empty text stays empty.
void HashPasswordMd5(QString& text);
