/*
 * Replaces the HTTP client's status texts with those of the language manager, once, while the
 * client is constructed.
 */
#include "core/net/inet_kv.h"

#include "core/lang/lang_keys.h"
#include "core/lang/lang_manager.h"

namespace {

void Translate(QString& text, const char* key)
{
    // An empty translation leaves the text as it was.
    const QString translated = GetLangManager().GetString(QString::fromLatin1(key));
    if (!translated.isEmpty())
        text = translated;
}

} // namespace

CINetKv::CINetKv()
{
    // A reference to the client's own texts. NewRequest copies them into each request, so they
    // have to be in place before the first one.
    CInetStatusTexts& texts = StatusTexts();
    Translate(texts.sendingRequest, lk::L_MESS_INET_SENDING_REQUEST);
    Translate(texts.openingRequest, lk::L_MESS_INET_OPENING_REQUEST);
    Translate(texts.connecting, lk::L_MESS_INET_CONNECTING);
    Translate(texts.downloading, lk::L_MESS_INET_DOWNLOADING);
    Translate(texts.fileNotFound, lk::L_MESS_INET_FILE_NOT_FOUND);
    Translate(texts.statusCode, lk::L_MESS_INET_STATUS_CODE);
    Translate(texts.replyTooLarge, lk::L_MESS_INET_REPLY_TOO_LARGE);
}
