// The audio subsystem's one road to the language texts.
#pragma once

#include <QtCore/QString>

// The current language's text for `key`; false when the language has none.
bool LookupLangText(const char* key, QString* text);
