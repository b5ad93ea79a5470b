/*
 * Checks how language files are decoded, parsed and served as texts. The LangFile tests pass text
 * straight to the parser through the Parse helper; the LangManager tests write small files under
 * the test's home folder, load them and query the manager. Failures normally end in message boxes,
 * so tests that expect or rule them out put a CBoxCatcher in place before loading. The last test
 * loads the shipped file into the process's own manager, while the others build one of their own.
 */
#include <atomic>
#include <thread>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "core/lang/lang_keys.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "core/system/message_box.h"
#include "tests/support/temp_home.h"

namespace {

// Collects the boxes a test causes instead of showing them.
class CBoxCatcher
{
public:
    // Installing a sink returns the one before it, which is kept for the destructor. The handler
    // holds this, so the catcher must not be copied or moved. The 1 it returns stands in for the
    // person's answer to the box.
    CBoxCatcher()
    {
        m_previous = SetMessageBoxSink([this](const QString& text, EMessageBoxIcon) {
            m_texts << text;
            return 1;
        });
    }
    // Puts the former sink back, so that no later box calls into a destroyed catcher. Nested
    // catchers therefore have to end in the reverse order of their start.
    ~CBoxCatcher() { SetMessageBoxSink(m_previous); }
    const QStringList& Texts() const { return m_texts; }

private:
    MessageBoxSink m_previous;
    QStringList m_texts;
};

// The name may hold a folder, as in "lang/english.lng", which is created on the way. The path is
// returned so that the call can stand inside Load. EXPECT is used since gtest's ASSERT macros
// don't compile in a function that returns a value.
QString WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = kvtest::CurrentHome() + "/" + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// With no reader given, a new one is used and nothing carries over from earlier calls. A test
// passes its own to ask for the duplicate and line reports afterwards.
CLangTexts Parse(const QString& text, CLangFile* reader = nullptr)
{
    CLangFile own;
    CLangTexts texts;
    (reader ? reader : &own)->Parse(text, true, texts);
    return texts;
}

// One small file, one key to look up in it and what must be found. Null and "" differ: a null text
// means the key must not exist, while "" means it exists with an empty text.
struct LineCase
{
    const char* what;
    const char* file;
    const char* key;
    const char* text;   // expected text of `key`, or null when the key must be missing
    const char* prompt; // expected prompt, or null for none
};

} // namespace

TEST(LangFile, LineForms)
{
    // Two cases are easy to misread. In "KEY||Prompt" the two bars count as one, so "Prompt" is
    // the text and there is no prompt. In "other backslashes stay" the file holds two backslashes
    // and an n at the end: a backslash does not escape another, so the first stays and the second
    // makes a line feed with the n.
    const LineCase cases[] = {
        {"plain entry", "KEY|Text", "KEY", "Text", nullptr},
        {"prompt keeps its bars", "KEY|Text|Prompt|more", "KEY", "Text", "Prompt|more"},
        {"runs of bars are one separator", "KEY||Prompt", "KEY", "Prompt", nullptr},
        {"empty text", "KEY|", "KEY", "", nullptr},
        {"continuation appends", "A|one \n|two", "A", "one two", nullptr},
        {"escapes", "A|Line one\\nLine two\\tend", "A", "Line one\nLine two\tend", nullptr},
        {"other backslashes stay", "A|C:\\x\\\\n", "A", "C:\\x\\\n", nullptr},
        {"comment", ";A|x", "A", nullptr, nullptr},
        {"ignored line", ">A|x", "A", nullptr, nullptr},
        {"later line wins", "A|1\nA|2", "A", "2", nullptr},
        {"empty lines do not exist", "\n\n\nA|1\r\n\r\n\r\nB|2", "B", "2", nullptr},
        {"popup is no text", "POPUP|&File\nID_X|Open", "POPUP", nullptr, nullptr},
        {"popup's command keeps its text", "POPUP|&File\nID_X|Open", "ID_X", "Open", nullptr},
        {"country is no text", "L_START_COUNTRIES\nDE|Germany\nL_END_COUNTRIES", "DE", nullptr, nullptr},
        {"after the section texts again", "L_START_REGIONS\nR|x\nL_END_REGIONS\nR|Text", "R", "Text", nullptr},
        {"markers compare whole and exact", "l_start_countries\nDE|Germany", "DE", "Germany", nullptr},
        {"a line without bar is skipped", "nonsense\nA|1", "A", "1", nullptr},
    };
    for (const LineCase& c : cases) {
        const CLangTexts texts = Parse(QString::fromUtf8(c.file));
        SCOPED_TRACE(c.what);
        if (c.text) {
            // value() gives an empty string for an unknown key too, so without this check the
            // "empty text" case would pass even if the entry were lost.
            ASSERT_TRUE(texts.strings.contains(c.key));
            EXPECT_EQ(texts.strings.value(c.key), QString::fromUtf8(c.text));
        } else {
            EXPECT_FALSE(texts.strings.contains(c.key));
        }
        // Checked for each case, so a prompt that appears where none is expected fails as well.
        EXPECT_EQ(texts.prompts.contains(c.key), c.prompt != nullptr);
        if (c.prompt) {
            EXPECT_EQ(texts.prompts.value(c.key), QString::fromUtf8(c.prompt));
        }
    }
}

// Goes through the tables one file can fill. The popup's caption is stored under the command that
// follows it, here ID_OPEN, and not as a text. For A, the second entry replaces "1" with "2" and
// the continuation makes it "23".
TEST(LangFile, SectionsPopupsAndReports)
{
    CLangFile reader;
    const CLangTexts texts = Parse("POPUP|&File\nID_OPEN|Open...|Opens a file\n"
                                   "L_START_COUNTRIES\nDE|Ger\\nmany\nL_END_COUNTRIES\n"
                                   "L_START_REGIONS\nEU|Europe\nL_END_REGIONS\n"
                                   "A|1\nA|2\n|3\nbroken line\n;comment\nalso broken",
                                   &reader);
    EXPECT_EQ(texts.popupCaptions.value("ID_OPEN"), "&File");
    EXPECT_EQ(texts.prompts.value("ID_OPEN"), "Opens a file");
    EXPECT_EQ(texts.countries.at("DE"), "Ger\\nmany") << "escapes stay as typed in the sections";
    EXPECT_EQ(texts.regions.at("EU"), "Europe");
    EXPECT_EQ(texts.strings.value("A"), "23");
    EXPECT_EQ(reader.GetDuplicateReport(), "Duplicate ID: A\n") << "a continuation is not a duplicate";
    EXPECT_EQ(reader.GetLineErrors(), QStringList({"Error Line 11\nbroken line", "Error Line 13\nalso broken"}));
}

// A continuation goes to the table of the section it stands in, and escapes are expanded over the joined text.
TEST(LangFile, ContinuationsJoinBeforeEscapesAndFollowTheirSection)
{
    // The three parts of A join to one\ntwo\t before the escapes are read, giving a line feed and
    // a tab. Expanding each part by itself would leave the backslash after "one" and the n as two
    // characters. "|y" continues B inside the section, so the country gets "x" and "y" while the
    // text B stays "x".
    CLangTexts texts = Parse("A|one\\\n|ntwo\n|\\t\nB|x\nL_START_COUNTRIES\n|y\nL_END_COUNTRIES\nC|1\n");
    EXPECT_EQ(texts.strings.value("A"), "one\ntwo\t") << "a backslash at a line's end escapes the next line's n";
    EXPECT_EQ(texts.strings.value("B"), "x") << "the part before the section stays a text";
    EXPECT_EQ(texts.countries.at("B"), "xy");

    // Two reads on one reader: the second continues the first's last entry.
    CLangFile reader;
    // Both the reader and the table are kept between the calls: the reader remembers K as the
    // entry to continue, and Parse adds to the table it is given without emptying it.
    reader.Parse("K|a", false, texts);
    reader.Parse("|b\n|c", false, texts);
    EXPECT_EQ(texts.strings.value("K"), "abc");
}

// A text continued over many lines used to be copied whole at every line: a few hundred kilobytes took most of a
// minute. 2 MB of continuation lines load at once now (a quadratic load would hang here).
TEST(LangManager, LoadsLongContinuedTexts)
{
    constexpr int kLines = 200000;
    const QByteArray piece = "|0123456789";
    // The literal is split after the mark because B is a hex digit: written as one, \xBFB would be
    // read as a single, too large escape.
    QByteArray file = "\xEF\xBB\xBF"
                      "BIG|start\r\n";
    file.reserve(file.size() + kLines * (piece.size() + 2) + 100);
    for (int i = 0; i < kLines; ++i)
        file += piece + "\r\n";
    file += "AFTER|end\r\n";

    CLangManager manager;
    // Two entries, BIG and AFTER; the 200,000 continuation lines are not counted.
    ASSERT_EQ(manager.Load(WriteFile("big.lng", file), false), 2);
    const QString big = manager.GetString("BIG");
    // "start" has 5 characters and each line adds 10, which makes 2,000,005.
    ASSERT_EQ(big.size(), 5 + kLines * 10);
    EXPECT_TRUE(big.startsWith("start0123456789012"));
    EXPECT_TRUE(big.endsWith("89012345678901234567890123456789"));
    // The digit 7 is in each piece once and not in "start", so this count shows that no line was
    // lost or doubled.
    EXPECT_EQ(big.count(u'7'), kLines);
    EXPECT_EQ(manager.GetString("AFTER"), "end");
}

// The variants are CR LF throughout, one CR LF among plain LFs, and a lone CR. The popup line is
// included because its caption must still find the next entry, C.
TEST(LangFile, LineEndsOfEveryKindReadAlike)
{
    const QString lf = "A|1\nB|2\nPOPUP|P\nC|3";
    for (const QString& variant :
         {QString(lf).replace("\n", "\r\n"), QString(lf).replace("\nB", "\r\nB"), QString(lf).replace("\n", "\r")}) {
        const CLangTexts texts = Parse(variant);
        EXPECT_EQ(texts.strings, Parse(lf).strings) << qPrintable(variant);
        EXPECT_EQ(texts.popupCaptions.value("C"), "P");
    }
}

// Six ways of writing the same line must give the same text. The size check at the end makes sure
// that neither the mark nor an "Encoding" line becomes an entry of its own.
TEST(LangFile, EncodingsDecideByMarkFirstLineOrContent)
{
    struct EncodingCase
    {
        const char* what;
        QByteArray bytes;
    };
    const QByteArray utf8 = "K|Gr\xC3\xBC\xC3\x9F"
                            "e \xE2\x82\xAC\n";
    // Ten characters of two bytes each make the 20. The length has to be given because the ASCII
    // characters have a zero byte in UTF-16, where a C string would end. The mark FF FE stands for
    // little-endian order, so the cast fits a little-endian machine.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"K|Grüße €\n"), 20);
    const EncodingCase cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + utf8},
        {"mark and Encoding line",
         "\xEF\xBB\xBF"
         "Encoding: UTF-8\n" +
             utf8},
        {"Encoding line without mark, any case", "ENCODING=utf-8\n" + utf8},
        {"valid UTF-8 without any sign", utf8},
        {"ANSI (Windows-1252)",
         "K|Gr\xFC\xDF"
         "e \x80\n"},
        {"UTF-16 with mark", utf16},
    };
    for (const EncodingCase& c : cases) {
        const CLangTexts texts = Parse(CLangFile::DecodeText(c.bytes));
        EXPECT_EQ(texts.strings.value("K"), QString::fromUtf8("Grüße €")) << c.what;
        EXPECT_EQ(texts.strings.size(), 1) << c.what;
    }
    // The 8 includes the zero byte and the "B|2" behind it; without a length the array would
    // already end at the zero and the check would prove nothing.
    EXPECT_EQ(CLangFile::DecodeText(QByteArray("A|1\n\0B|2", 8)), "A|1\n") << "a zero byte ends the text";
}

// The name can be given without its extension and in another case than the file's, and
// GetCurrentLanguage returns it as it was given. The comment line isn't counted, so Load returns
// 2.
TEST(LangManager, LoadsByNameAndLooksTextsUp)
{
    const QString folder = kvtest::CurrentHome() + "/lang";
    WriteFile("lang/english.lng", "\xEF\xBB\xBF; test\nL_MESS_MORE_INFO|More info...\nID_X|Exit|Leaves the program\n");
    CLangManager manager;
    EXPECT_EQ(manager.GetString("L_MESS_MORE_INFO"), "") << "empty before the first load";
    EXPECT_EQ(manager.Load(folder + "/English", false), 2) << "settings store the name capitalised";
    EXPECT_EQ(manager.GetCurrentLanguage(), folder + "/English");
    EXPECT_EQ(manager.Load(folder + "/english.lng", false), 2);

    EXPECT_EQ(manager.GetString("L_MESS_MORE_INFO"), "More info...");
    EXPECT_EQ(manager.GetString("MISSING"), "");
    // The colon is added even to the empty text of an unknown key, so callers can't tell from an
    // empty result that the text is missing; HasString does that.
    EXPECT_EQ(manager.GetString("MISSING", true), ":");
    EXPECT_EQ(manager.GetString("ID_X", true), "Exit:");
    EXPECT_EQ(manager.GetStringNoEllipsis("L_MESS_MORE_INFO"), "More info");
    EXPECT_EQ(manager.GetStringEllipsis("ID_X"), "Exit...");
    EXPECT_EQ(manager.GetPrompt("ID_X"), "Leaves the program");
    EXPECT_TRUE(manager.HasString("ID_X"));
    EXPECT_FALSE(manager.HasString("MISSING"));
}

// Both a missing file and an empty one make Load return 0 with one box each. The new table may
// replace the old one only after a successful read, so A and the current language stay those of
// good.lng.
TEST(LangManager, FailedLoadKeepsTheTextsInUseAndSaysWhy)
{
    CBoxCatcher boxes;
    CLangManager manager;
    const QString good = WriteFile("good.lng", "A|Alpha\n");
    ASSERT_EQ(manager.Load(good, false), 1);

    const QString missing = kvtest::CurrentHome() + "/missing.lng";
    EXPECT_EQ(manager.Load(missing, false), 0);
    EXPECT_EQ(manager.Load(WriteFile("empty.lng", ""), false), 0);
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_EQ(boxes.Texts()[0], missing + "\nNo such file or directory");
    EXPECT_TRUE(boxes.Texts()[1].startsWith(kvtest::CurrentHome() + "/empty.lng\n"));
    EXPECT_EQ(manager.GetString("A"), "Alpha");
    EXPECT_EQ(manager.GetCurrentLanguage(), good);
}

// If the open section carried over, "B|2" would end up among the countries; if the last entry did,
// "|orphan" would be added to it. Load counts texts without countries, so both calls return 1.
TEST(LangManager, EachFileStartsWithFreshParserState)
{
    CLangManager manager;
    // The first file ends inside its countries section and with an entry a continuation could extend.
    ASSERT_EQ(manager.Load(WriteFile("one.lng", "A|1\nL_START_COUNTRIES\nDE|Germany\n"), false), 1);
    EXPECT_EQ(
        manager.Load(WriteFile("two.lng", "|orphan\nB|2\nL_START_COUNTRIES\nFR|France\nL_END_COUNTRIES\n"), false), 1);
    EXPECT_EQ(manager.GetString("B"), "2");
    EXPECT_EQ(manager.GetString("A"), "") << "texts are replaced";
    EXPECT_EQ(manager.GetCountryName("DE"), "Germany") << "countries add up across files";
    EXPECT_EQ(manager.GetCountryName("FR"), "France");
}

// The boxes come in a fixed order: broken lines, then duplicates, then the notice about the file.
// A and B count once each although they stand there twice, so the result is 2.
TEST(LangManager, CheckingModeReportsBrokenLinesAndDuplicates)
{
    CBoxCatcher boxes;
    CLangManager manager;
    EXPECT_EQ(manager.Load(WriteFile("check.lng", "A|1\nwhat is this\nA|2\nB|x\nB|y\n"), true), 2);
    ASSERT_EQ(boxes.Texts().size(), 3);
    EXPECT_EQ(boxes.Texts().mid(0, 2),
              QStringList({"Error Line 1\nwhat is this", "Duplicate ID: A\nDuplicate ID: B\n"}));
    // A line that is no entry marks the file as damaged: the person is told once which file it is.
    EXPECT_TRUE(boxes.Texts()[2].contains("check.lng")) << boxes.Texts()[2].toStdString();
    EXPECT_EQ(manager.Load(WriteFile("check.lng", "A|1\nwhat is this\nA|2\n"), false), 1);
    EXPECT_EQ(boxes.Texts().size(), 3) << "silent without checking mode, and told once";
}

// Looking up a name ignores case, so "BRITAIN" fits both UK and GB, and GB wins because it sorts
// first. A key or name that isn't known comes back unchanged, and so does the key of a country
// with an empty name, so there is always something to show.
TEST(LangManager, CountriesAndRegionsByKeyAndName)
{
    CLangManager manager;
    manager.Load(WriteFile("c.lng",
                           "X|x\nL_START_COUNTRIES\nUK|Britain\nGB|britain\nEMPTY|\nL_END_COUNTRIES\n"
                           "L_START_REGIONS\nWEU|Western Europe\nL_END_REGIONS\n"),
                 false);
    EXPECT_EQ(manager.GetCountryName("UK"), "Britain");
    EXPECT_EQ(manager.GetCountryName("NOWHERE"), "NOWHERE");
    EXPECT_EQ(manager.GetCountryName("EMPTY"), "EMPTY");
    EXPECT_EQ(manager.FindCountryKey("BRITAIN"), "GB") << "the smaller key of two equal names";
    EXPECT_EQ(manager.FindCountryKey("Atlantis"), "Atlantis");
    EXPECT_EQ(manager.GetRegionName("WEU"), "Western Europe");
    EXPECT_EQ(manager.FindRegionKey("western europe"), "WEU");
}

// The name ends at the first dot, so "de.big.lng" is listed as "De"; the extension matches in any
// case. ".lng" has no base name and "notes.txt" another extension, so both are left out. The list
// is sorted and the indexes below refer to that order.
TEST(LangManager, ListsLanguageFilesByTheirBaseNames)
{
    const QString folder = kvtest::CurrentHome() + "/de";
    for (const char* name : {"english.lng", "de.big.lng", "Svenska.LNG", ".lng", "notes.txt"})
        WriteFile(QString("de/") + name, "A|1\n");
    CLangManager manager;
    EXPECT_EQ(manager.GetLanguageFiles(folder), QStringList({"De", "English", "Svenska"}));
    WriteFile("de/zulu.lng", "A|1\n");
    EXPECT_EQ(manager.GetLanguageFiles(folder).size(), 3) << "listed once per process";
    EXPECT_EQ(manager.GetLanguageFileName(1), "English");
    EXPECT_EQ(manager.GetLanguageFileName(7), "");
    EXPECT_EQ(manager.FindLanguageIndex(folder + "/english.lng"), 1) << "the folder \"de\" does not count";
    // Backslashes must work as separators too, so that a path stored in Windows form is found.
    EXPECT_EQ(manager.FindLanguageIndex("C:\\Languages\\SVENSKA.lng"), 2);
    // Whole names are compared: "deutsch" begins with "De" but is not that language.
    EXPECT_EQ(manager.FindLanguageIndex(folder + "/deutsch.lng"), -1);
}

// The brackets come from the loaded file, and the blank before the opening one is part of its text
// and must survive. "RUSSIAN" is shown as "Russian", and English, which has no native name here,
// gets no brackets.
TEST(LangManager, DisplayNamesOfLanguagesWithNativeNames)
{
    CLangManager manager;
    manager.Load(WriteFile("b.lng", "L_START_BRACKET| (\nL_END_BRACKET|)\n"), false);
    EXPECT_EQ(manager.GetLanguageDisplayName("Chinese"), QString::fromUtf8("漢語 (Chinese)"));
    EXPECT_EQ(manager.GetLanguageDisplayName("RUSSIAN"), QString::fromUtf8("Русско (Russian)"));
    EXPECT_EQ(manager.GetLanguageDisplayName("English"), "English");
}

// Workers read texts while the UI thread switches languages: every read sees one whole table.
TEST(LangManager, ReadersOnOtherThreadsSeeOneWholeTable)
{
    // Both files hold the key A with different texts. A read that met a half-filled or emptied
    // table would get "" or something else and be counted as torn.
    CLangManager manager;
    const QString english = WriteFile("en.lng", "A|Alpha\nB|Beta\n");
    const QString german = WriteFile("de2.lng", "A|Anfang\nB|Bett\n");
    // This ASSERT stands before the thread starts, because leaving the function with a std::thread
    // that has not been joined would end the process.
    ASSERT_EQ(manager.Load(english, false), 2);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const QString a = manager.GetString("A");
            if (a != "Alpha" && a != "Anfang")
                ++torn;
        }
    });
    // Even rounds load the German file and odd ones the English, so each of the 200 loads replaces
    // the table with another.
    for (int i = 0; i < 200; ++i)
        manager.Load(i % 2 ? english : german, false);
    // Must come before join, as the reader loops until it sees this flag.
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}

// The shipped file loads without a report into the process's manager, and code on any thread reads its texts there.
TEST(LangManager, ShippedEnglishFileHoldsTheCoreKeys)
{
    CBoxCatcher boxes;
    const QString file = GetProgramLanguagesDir() + "/" + kEnglishLanguageFile;
    // Loaded in checking mode, so a single broken line or duplicate key in the shipped file causes
    // a box and fails the next check, which prints its text.
    ASSERT_GT(GetLangManager().Load(file, true), 0);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join("\n"));
    std::thread([] {
        for (const char* key : {lk::L_MESS_POPULATING, lk::L_START_BRACKET, lk::L_END_BRACKET})
            EXPECT_TRUE(GetLangManager().HasString(key)) << key;
    }).join();
}
