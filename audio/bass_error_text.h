// User texts for the audio engine's error codes.
#pragma once

#include <span>

#include <QtCore/QString>

struct BassErrorText
{
    int code;
    const char* key;     // language key, also the engine's name of the error
    const char* english; // shown when the language has no text for the key
};

std::span<const BassErrorText> GetBassErrorTable();

// The current language's text of the error `code`; 0 stands for the engine's last error. A code without a row
// gives the text of "BASS_ERROR_UNKNOWN".
QString GetBassErrorText(int code);
