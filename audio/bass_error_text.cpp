/*
 * Turns the audio engine's numeric error codes into texts for the user. A lookup walks a constant
 * table from the top and hands the first row with the wanted code to TextOf, which prefers the
 * current language's text and falls back to the row's English. The last row doubles as the answer
 * for codes the table does not hold, so its place in the table matters.
 */
#include "audio/bass_error_text.h"

#include <array>

#include "core/lang/lang_manager.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/decoder.h"

namespace {

// The size is written out and has to follow the number of rows. With more rows than 36 the code
// does not compile; with fewer, the array is filled up with zeroed rows, and kErrors.back() would
// then be a row with null texts.
constexpr std::array<BassErrorText, 36> kErrors = {{
    {1, "BASS_ERROR_MEM", "Memory error"},
    {2, "BASS_ERROR_FILEOPEN", "Can't open the file"},
    {3, "BASS_ERROR_DRIVER", "Can't find a free/valid driver"},
    {4, "BASS_ERROR_BUFLOST", "The sample buffer was lost"},
    {5, "BASS_ERROR_HANDLE", "Invalid handle"},
    {6, "BASS_ERROR_FORMAT", "Unsupported sample format"},
    {7, "BASS_ERROR_POSITION", "Invalid playback position"},
    {8, "BASS_ERROR_INIT", "BASS_Init was not successfully called"},
    {9, "BASS_ERROR_START", "BASS_Start was not successfully called"},
    {14, "BASS_ERROR_ALREADY", "Already initialized/paused/etc"},
    {18, "BASS_ERROR_NOCHAN", "Can't get a free channel"},
    {19, "BASS_ERROR_ILLTYPE", "An illegal type was specified"},
    {20, "BASS_ERROR_ILLPARAM", "An illegal parameter was specified"},
    {21, "BASS_ERROR_NO3D", "No 3D support"},
    {22, "BASS_ERROR_NOEAX", "No EAX support"},
    {23, "BASS_ERROR_DEVICE", "Illegal device number"},
    {24, "BASS_ERROR_NOPLAY", "Not playing"},
    {25, "BASS_ERROR_FREQ", "Illegal sample rate"},
    {27, "BASS_ERROR_NOTFILE", "The stream is not a file stream"},
    {29, "BASS_ERROR_NOHW", "No hardware voices available"},
    {31, "BASS_ERROR_EMPTY", "The MOD music has no sequence data"},
    {32, "BASS_ERROR_NONET", "No internet connection could be opened"},
    {33, "BASS_ERROR_CREATE", "Couldn't create the file"},
    {34, "BASS_ERROR_NOFX", "Effects are not available"},
    {37, "BASS_ERROR_NOTAVAIL", "Requested data is not available"},
    {38, "BASS_ERROR_DECODE", "The channel is a decoding channel"},
    {39, "BASS_ERROR_DX", "Sufficient DirectX version is not installed"},
    {40, "BASS_ERROR_TIMEOUT", "Connection timed out"},
    {41, "BASS_ERROR_FILEFORM", "Unsupported file format"},
    {42, "BASS_ERROR_SPEAKER", "Unavailable speaker"},
    {43, "BASS_ERROR_VERSION", "Invalid BASS version (used by add-ons)"},
    {44, "BASS_ERROR_CODEC", "Codec is not available/supported"},
    {1001, "BASS_ERROR_WMA", "The Windows Media modules (v9 or above) are not installed."},
    {2001, "BASS_ERROR_CERTIFICATE", "The server's certificate could not be verified"},
    {2002, "BASS_ERROR_MODULE", "The audio decoding module (libkvcodecs.so) could not be loaded"},
    {-1, "BASS_ERROR_UNKNOWN", "Unknown Library Error"},
}};

QString TextOf(const BassErrorText& row)
{
    const QString key = QString::fromLatin1(row.key);
    const CLangManager& lang = GetLangManager();
    // The language is asked on each call, so a text fetched after a language change is in the new
    // language.
    return lang.HasString(key) ? lang.GetString(key) : QString::fromUtf8(row.english);
}

} // namespace

std::span<const BassErrorText> GetBassErrorTable()
{
    // The span points into static storage, so it stays valid while the program runs. It includes
    // the closing row with code -1.
    return kErrors;
}

QString GetBassErrorText(int code)
{
    // If the engine reports 0 as well, no row matches and the caller gets the unknown-error text.
    if (code == 0)
        code = audio::ErrorGetCode();
    // The codes have gaps (9 is followed by 14, 44 by 1001), so a code cannot serve as an index.
    for (const BassErrorText& row : kErrors) {
        if (row.code == code)
            return TextOf(row);
    }
    return TextOf(kErrors.back()); // "BASS_ERROR_UNKNOWN" stays the last row
}
