/*
 * Feeds bytes to one running digest and renders it as hex.
 */
#include "media/md5_checksum.h"

CMD5Checksum::CMD5Checksum()
    : m_hash(QCryptographicHash::Md5)
{
}

CMD5Checksum::~CMD5Checksum() = default;

void CMD5Checksum::Update(const QByteArray& bytes)
{
    m_hash.addData(bytes);
}

QString CMD5Checksum::GetHex() const
{
    return QString::fromLatin1(m_hash.result().toHex());
}

QString CMD5Checksum::Md5Hex(const QByteArray& bytes)
{
    CMD5Checksum checksum;
    checksum.Update(bytes);
    return checksum.GetHex();
}

void HashPasswordMd5(QString& text)
{
    // Without this check an empty text would become the digest of zero bytes and no longer read as
    // empty.
    if (!text.isEmpty())
        text = CMD5Checksum::Md5Hex(text.toUtf8());
}
