// Addresses as they may be shown or logged: a password written into an address ("scheme://user:password@host")
// is replaced by a mask, so it never reaches a message, the connect log or the application log.
#pragma once

#include <QtCore/QString>

QString MaskUrlPassword(const QString& url);
