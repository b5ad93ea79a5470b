/*
 * Checks the engine's error texts at three levels: the built-in table, the shipped English
 * language file, and the lookup that prefers a loaded translation. GetBassErrorText depends on the
 * language manager shared by the whole process, so the comparisons with English texts need English
 * in effect, and the test that loads another language must load English again at its end.
 */
#include <set>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "audio/bass_error_text.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "kv_source_paths.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/decoder.h"

TEST(BassErrorText, TableHasEveryCodeOnceWithItsEnglishText)
{
    const auto table = GetBassErrorTable();
    ASSERT_EQ(table.size(), 36u);
    std::set<int> codes;
    for (const BassErrorText& row : table) {
        // insert() answers second = false for a code already in the set, which exposes a duplicate
        // row.
        EXPECT_TRUE(codes.insert(row.code).second) << row.code;
        EXPECT_TRUE(QByteArray(row.key).startsWith("BASS_ERROR_")) << row.key;
        EXPECT_EQ(GetBassErrorText(row.code), QString::fromUtf8(row.english)) << row.key;
    }
    EXPECT_EQ(GetBassErrorText(37), QStringLiteral("Requested data is not available"));
    EXPECT_EQ(GetBassErrorText(41), QStringLiteral("Unsupported file format"));
    EXPECT_EQ(GetBassErrorText(1001), QStringLiteral("The Windows Media modules (v9 or above) are not installed."));
    // A refused certificate is told as such, not as a connection that failed.
    EXPECT_EQ(GetBassErrorText(audio::ERROR_CERTIFICATE),
              QStringLiteral("The server's certificate could not be verified"));
    EXPECT_NE(GetBassErrorText(audio::ERROR_CERTIFICATE), GetBassErrorText(audio::ERROR_FILEOPEN));
    // A missing decoder module is named, not told as an unknown error.
    EXPECT_TRUE(GetBassErrorText(audio::ERROR_MODULE).contains(QStringLiteral("libkvcodecs.so")));
}

TEST(BassErrorText, CodeWithoutRowGivesUnknown)
{
    // A code between known ones and one far above them both take the fallback.
    EXPECT_EQ(GetBassErrorText(10), QStringLiteral("Unknown Library Error"));
    EXPECT_EQ(GetBassErrorText(99999), QStringLiteral("Unknown Library Error"));
}

TEST(BassErrorText, EnglishLanguageFileHasEveryKey)
{
    QFile file(QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString lang = QString::fromUtf8(file.readAll());
    for (const BassErrorText& row : GetBassErrorTable()) {
        // Builds the "key|text" form of a language line, so a changed English text fails here as
        // well as a missing key.
        const QString line = QString::fromUtf8(row.key) + u'|' + QString::fromUtf8(row.english);
        EXPECT_TRUE(lang.contains(line)) << row.key;
    }
}

TEST(BassErrorText, TranslatedWhereTheLanguageHasTheKeyElseEnglish)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("deutsch.lng")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file leaves out the key for code 40 on purpose. The escape \xBC ends before the "g",
    // which is no hex digit.
    file.write("\xEF\xBB\xBF; test language\n"
               "BASS_ERROR_NOTAVAIL|Angeforderte Daten sind nicht verf\xC3\xBCgbar\n"
               "BASS_ERROR_UNKNOWN|Unbekannter Fehler\n");
    // Closing flushes the text; Load opens the file by name and would otherwise miss buffered
    // data.
    file.close();
    ASSERT_GT(GetLangManager().Load(file.fileName(), false), 0);
    EXPECT_EQ(GetBassErrorText(37), QString::fromUtf8("Angeforderte Daten sind nicht verfügbar"));
    // Without a translated key the table's English text is used, while 12345, having no row, takes
    // the translated unknown text.
    EXPECT_EQ(GetBassErrorText(40), QStringLiteral("Connection timed out"));
    EXPECT_EQ(GetBassErrorText(12345), QStringLiteral("Unbekannter Fehler"));
    // Puts the shared language back, so that later tests in this process find English again.
    ASSERT_GT(GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false), 0);
    EXPECT_EQ(GetBassErrorText(37), QStringLiteral("Requested data is not available"));
}
