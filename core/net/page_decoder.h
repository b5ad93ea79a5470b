// Turns the bytes of a fetched page into text. The page is decoded once, from all of its bytes, so a character
// split between two network reads comes out whole; the character set comes from a byte-order mark, the reply's
// Content-Type, the page's own meta tag or XML declaration, the caller's hint, and else from the bytes themselves.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class CPageDecoder
{
public:
    // `assumeUtf8`: the caller knows its service answers in UTF-8 when nothing else says so.
    // `detectXmlEncoding`: an XML declaration's encoding counts too.
    static QString Decode(const QByteArray& bytes, const QByteArray& contentType, bool assumeUtf8,
                          bool detectXmlEncoding);

    // The character set the reply names, lower case; empty when it names none.
    static QByteArray DeclaredCharset(const QByteArray& bytes, const QByteArray& contentType, bool detectXmlEncoding);

    // The text between the first "<title>" and the following "</title>" (any case), trimmed; empty when none.
    static QString FindTitle(const QString& page);
};
