// Every text key written literally in the program's sources has its line in the English language file: a key the
// file lacks shows as a blank label, item, header or box.
#include <map>
#include <set>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include "core/lang/lang_file.h"
#include "kv_source_paths.h"
#include "tests/support/temp_home.h"

namespace {

// The folders that hold the program's own code (tests and benchmarks write made-up keys).
const char* const kProgramFolders[] = {"app",        "audio", "browser",  "core",      "htmlpanels", "hotkeymodule",
                                       "mainwindow", "media", "platform", "recording", "stations",   "uiframework"};

// Lines the language file's reader treats as section marks, never looked up as texts.
const std::set<QString> kSectionMarks = {"L_START_COUNTRIES", "L_END_COUNTRIES", "L_START_REGIONS", "L_END_REGIONS"};

// The forms of key the code hands to the language manager: texts ("L_"), dialog controls ("IDC_"), menu commands
// and tool-bar strings ("ID_", "IDS_"), list columns ("COL_"), search fields ("SEARCH_"), audio errors ("BASS_"),
// the shared OK and Cancel buttons.
const QRegularExpression
    kKeyLiteral(QStringLiteral(R"re("((?:L|IDC|IDS|ID|COL|POPUP|SEARCH|BASS)_[A-Z0-9_]+|IDOK|IDCANCEL)")re"));

// Each key written in a source under `root` with the first file (relative to `root`) that writes it.
std::map<QString, QString> KeysInSources(const QString& root, const QStringList& folders)
{
    std::map<QString, QString> keys;
    for (const QString& folder : folders) {
        QDirIterator it(root + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            auto matches = kKeyLiteral.globalMatch(text);
            while (matches.hasNext()) {
                const QString key = matches.next().captured(1);
                if (!kSectionMarks.count(key))
                    keys.emplace(key, QDir(root).relativeFilePath(path));
            }
        }
    }
    return keys;
}

CLangTexts ReadLanguageFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    CLangTexts texts;
    CLangFile reader;
    reader.Parse(CLangFile::DecodeText(file.readAll()), false, texts);
    return texts;
}

// "KEY (file)" for each key of `keys` that `texts` has no text for.
QStringList MissingKeys(const std::map<QString, QString>& keys, const CLangTexts& texts)
{
    QStringList missing;
    for (const auto& [key, file] : keys)
        if (texts.strings.value(key).isEmpty())
            missing << QStringLiteral("%1 (%2)").arg(key, file);
    return missing;
}

QStringList ProgramFolders()
{
    QStringList folders;
    for (const char* folder : kProgramFolders)
        folders << QString::fromLatin1(folder);
    return folders;
}

} // namespace

TEST(LangSourceKeys, EnglishHasATextForEveryKeyTheSourcesWrite)
{
    const QString root = QDir(QStringLiteral(KV_SOURCE_DATA_DIR "/..")).absolutePath();
    const auto keys = KeysInSources(root, ProgramFolders());
    // The scan must see the program's keys at all, or it would pass on an empty tree.
    ASSERT_GT(keys.size(), 500u);
    ASSERT_TRUE(keys.count(QStringLiteral("L_TITLE_SCHEDULE")));
    ASSERT_TRUE(keys.count(QStringLiteral("IDC_STATIC_FREQUENCY")));

    const QStringList missing =
        MissingKeys(keys, ReadLanguageFile(QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng")));
    EXPECT_TRUE(missing.isEmpty()) << "data/lang/english.lng has no text for: "
                                   << missing.join(QStringLiteral(", ")).toStdString();
}

TEST(LangSourceKeys, NamesTheKeyAndTheFileThatWritesIt)
{
    const QString root = kvtest::CurrentHome() + QStringLiteral("/tree");
    QDir().mkpath(root + QStringLiteral("/mainwindow/scheduling"));
    QFile source(root + QStringLiteral("/mainwindow/scheduling/some_dlg.cpp"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("SetDlgItemText(lang, this, 1, QStringLiteral(\"IDC_STATIC_KNOWN\"));\n"
                 "const char16_t* key = u\"L_MESS_UNKNOWN\"; // \"L_START_COUNTRIES\" is a section mark\n"
                 "QString empty = Text(\"L_MESS_EMPTY\");\n");
    source.close();

    CLangTexts texts;
    CLangFile reader;
    reader.Parse(QStringLiteral("IDC_STATIC_KNOWN|Known\nL_MESS_EMPTY|\n"), false, texts);

    const QStringList missing = MissingKeys(KeysInSources(root, {QStringLiteral("mainwindow")}), texts);
    EXPECT_EQ(missing,
              QStringList({QStringLiteral("L_MESS_EMPTY (mainwindow/scheduling/some_dlg.cpp)"),
                           QStringLiteral("L_MESS_UNKNOWN (mainwindow/scheduling/some_dlg.cpp)")}));
}
