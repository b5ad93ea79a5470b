#include "audio/audio_lang.h"

bool LookupLangText(const char* /*key*/, QString* /*text*/)
{
    // Until the language manager is part of the program every text falls back to English.
    return false;
}
