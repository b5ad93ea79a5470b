/*
 * Checks CXmlSettings on real files in temporary folders and, in the last test, on a document
 * built in memory. The fixture writes kOddSettings to disk and opens it anew for each test, so
 * edits made in one never show in another. Typed getters take the caller's variable by reference:
 * they return whether the key was found and leave the variable alone when the element is missing
 * or empty. Edits are checked through the DOM that GetManager() gives out, and the round trip
 * saves through the same manager before a second object opens the file.
 */
#include <memory>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "core/xml/xml_settings.h"
#include "tests/core/xml_test_files.h"

namespace {

// Odd texts as a hand-edited or older settings file may hold them.
const char kOddSettings[] = R"(<?xml version="1.0"?>
<!--Application Settings-->
<AppSettings>
  <BoolTrue>true</BoolTrue>
  <BoolCaps>True</BoolCaps>
  <BoolOne>1</BoolOne>
  <BoolYes>yes</BoolYes>
  <Empty></Empty>
  <Digits>42abc</Digits>
  <MinusOne>-1</MinusOne>
  <TooBig>4294967296</TooBig>
  <Spaced>  +7</Spaced>
  <Letters>abc</Letters>
  <SignedJunk>-12x</SignedJunk>
  <Nested><A>x</A><B>y<C>z</C></B></Nested>
  <Dup>first</Dup>
  <Dup>second</Dup>
  <Other><Hidden>deep</Hidden></Other>
</AppSettings>
)";

class XmlSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_path = kvtest::WriteTestFile(m_dir, QStringLiteral("app_settings.xml"), kOddSettings);
        // A fatal failure here makes gtest skip the test body, so no test runs on settings that
        // did not open.
        ASSERT_TRUE(m_settings.Open(m_path));
    }

    // Deletes the folder and its files when the fixture is destroyed, so m_path is good only while
    // its test runs.
    QTemporaryDir m_dir;
    QString m_path;
    CXmlSettings m_settings;
};

TEST_F(XmlSettingsTest, TypedGettersOnOddText)
{
    // One type serves all three tables because expected is text: it can hold a bool, either
    // integer type or the mark "init" for a value left untouched.
    struct Case
    {
        const char* key;
        bool found;
        const char* expected; // the value after the call, starting from "init"
    };
    // Only the exact text "true" reads as true. "True", "1" and "yes" are found and set the value
    // to false.
    const Case boolCases[] = {
        {"BoolTrue", true, "1"}, {"BoolCaps", true, "0"}, {"BoolOne", true, "0"},
        {"BoolYes", true, "0"},  {"Empty", true, "init"}, {"Missing", false, "init"},
    };
    for (const auto& c : boolCases) {
        // Both starting values are needed: from false alone, a value left untouched looks the same
        // as one set to false.
        for (const bool init : {false, true}) {
            bool value = init;
            EXPECT_EQ(m_settings.GetBool(QString::fromLatin1(c.key), value), c.found) << c.key;
            const bool expected = QByteArray(c.expected) == "init" ? init : QByteArray(c.expected) == "1";
            EXPECT_EQ(value, expected) << c.key << " from " << init;
        }
    }

    // MinusOne and TooBig meet at 4294967295 in different ways: -1 wraps round, while 4294967296
    // is held at the maximum, as wrapping would give 0. Digits stops at the first letter, and
    // Nested has the text "xyz", which holds no number and gives 0.
    const Case uintCases[] = {
        {"Digits", true, "42"}, {"MinusOne", true, "4294967295"}, {"TooBig", true, "4294967295"}, {"Spaced", true, "7"},
        {"Letters", true, "0"}, {"Empty", true, "init"},          {"Missing", false, "init"},     {"Nested", true, "0"},
    };
    for (const auto& c : uintCases) {
        // 555 is none of the expected numbers, so an untouched value cannot pass for a parsed one.
        std::uint32_t value = 555;
        EXPECT_EQ(m_settings.GetUInt(QString::fromLatin1(c.key), value), c.found) << c.key;
        EXPECT_EQ(value, QByteArray(c.expected) == "init" ? 555u : QByteArray(c.expected).toUInt()) << c.key;
    }

    const Case intCases[] = {
        {"SignedJunk", true, "-12"}, {"MinusOne", true, "-1"},   {"Letters", true, "0"},
        {"Empty", true, "init"},     {"Missing", false, "init"},
    };
    for (const auto& c : intCases) {
        std::int32_t value = -555;
        EXPECT_EQ(m_settings.GetInt(QString::fromLatin1(c.key), value), c.found) << c.key;
        EXPECT_EQ(value, QByteArray(c.expected) == "init" ? -555 : QByteArray(c.expected).toInt()) << c.key;
    }
}

TEST_F(XmlSettingsTest, GetStringFindsOnlyDirectChildrenOfTheRoot)
{
    // Starts non-empty to show that a missing key clears the string, where the typed getters keep
    // the old value.
    QString text = QStringLiteral("old");
    EXPECT_FALSE(m_settings.GetString(QStringLiteral("Missing"), text));
    EXPECT_TRUE(text.isEmpty());
    // An empty element counts as found; only the return value tells it from a missing one, as the
    // text is empty both times.
    EXPECT_TRUE(m_settings.GetString(QStringLiteral("Empty"), text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(m_settings.GetString(QStringLiteral("Nested"), text));
    EXPECT_EQ(text, QStringLiteral("xyz")); // the text of all descendants
    EXPECT_FALSE(m_settings.GetString(QStringLiteral("Hidden"), text));
    EXPECT_FALSE(m_settings.GetString(QStringLiteral("booltrue"), text)); // keys are case-sensitive
    EXPECT_TRUE(m_settings.GetString(QStringLiteral("Dup"), text));
    EXPECT_EQ(text, QStringLiteral("first"));
}

TEST_F(XmlSettingsTest, SettersChangeTheFirstElementOrAppendAtTheEnd)
{
    m_settings.SetString(QStringLiteral("Dup"), QStringLiteral("changed"));
    // The new text replaces the whole content, so the A and B elements go too; had they stayed,
    // text() below would still include "xyz".
    m_settings.SetString(QStringLiteral("Nested"), QStringLiteral("flat"));
    m_settings.SetInt(QStringLiteral("NewInt"), -5);
    m_settings.SetUInt(QStringLiteral("NewUInt"), 4294967295u);
    m_settings.SetBool(QStringLiteral("NewBool"), false);
    m_settings.RemoveSetting(QStringLiteral("BoolTrue"));

    // A QDomElement is a handle to the shared node, so root also shows the removals made further
    // down.
    const QDomElement root = m_settings.GetManager().GetDocumentElement();
    QStringList order;
    QStringList texts;
    // Stepping by element skips the whitespace and newline text nodes between the settings.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        order << e.tagName();
        texts << e.text();
    }
    EXPECT_EQ(order,
              QStringList({"BoolCaps", "BoolOne", "BoolYes", "Empty", "Digits", "MinusOne", "TooBig", "Spaced",
                           "Letters", "SignedJunk", "Nested", "Dup", "Dup", "Other", "NewInt", "NewUInt", "NewBool"}));
    // Skips the ten elements from BoolCaps to SignedJunk, so the list starts at Nested. Only the
    // first Dup has changed.
    EXPECT_EQ(texts.mid(10), QStringList({"flat", "changed", "second", "deep", "-5", "4294967295", "false"}));
    // A new element is followed by a newline inside the root.
    EXPECT_TRUE(root.lastChild().isText());

    // Removes one element per call: the first Dup goes and the second becomes the one found.
    m_settings.RemoveSetting(QStringLiteral("Dup"));
    QString text;
    EXPECT_TRUE(m_settings.GetString(QStringLiteral("Dup"), text));
    EXPECT_EQ(text, QStringLiteral("second"));
    m_settings.RemoveSetting(QStringLiteral("Hidden")); // not a direct child: stays
    EXPECT_FALSE(root.firstChildElement(QStringLiteral("Other")).firstChildElement().isNull());
}

TEST_F(XmlSettingsTest, ValuesRoundTripThroughTheFile)
{
    const QString markup = QStringLiteral("<b>Tom & \"Jerry\"</b> 'x'");
    m_settings.SetString(QStringLiteral("Markup"), markup);
    m_settings.SetString(QStringLiteral("Unicode"), QStringLiteral("日本語 Русский"));
    // 2147483648 does not fit an int, so the smallest 32-bit value is written as a subtraction.
    m_settings.SetInt(QStringLiteral("Negative"), -2147483647 - 1);
    // The file held "True", which reads as false, so reading true back proves that the new text
    // was saved.
    m_settings.SetBool(QStringLiteral("BoolCaps"), true);
    ASSERT_EQ(m_settings.GetManager().Save(m_path), S_OK);

    // A second object has to take its values from the file, not from the document still held by
    // m_settings.
    CXmlSettings reread;
    ASSERT_TRUE(reread.Open(m_path));
    QString text;
    EXPECT_TRUE(reread.GetString(QStringLiteral("Markup"), text));
    EXPECT_EQ(text, markup);
    EXPECT_TRUE(reread.GetString(QStringLiteral("Unicode"), text));
    EXPECT_EQ(text, QStringLiteral("日本語 Русский"));
    std::int32_t value = 0;
    EXPECT_TRUE(reread.GetInt(QStringLiteral("Negative"), value));
    EXPECT_EQ(value, -2147483647 - 1);
    bool flag = false;
    EXPECT_TRUE(reread.GetBool(QStringLiteral("BoolCaps"), flag));
    EXPECT_TRUE(flag);
}

TEST(XmlSettings, NewSettingsFileHoldsTheSkeleton)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("app_settings.xml"));
    CXmlSettings settings;
    ASSERT_TRUE(settings.Open(path));
    ASSERT_TRUE(QFile::exists(path));

    CXMLManager manager;
    // Loaded with a plain manager to see the nodes outside the root, which the settings getters do
    // not reach.
    ASSERT_EQ(manager.Load(path, false), S_OK);
    const QDomNodeList top = manager.GetDocument().childNodes();
    // Qt's DOM counts the XML declaration as a processing instruction, so it is the first of the
    // four nodes.
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top.at(0).toProcessingInstruction().target(), QStringLiteral("xml"));
    EXPECT_EQ(top.at(1).toProcessingInstruction().target(), QStringLiteral("xml-stylesheet"));
    EXPECT_EQ(top.at(1).toProcessingInstruction().data(),
              QStringLiteral("type='text/xml' encoding='UTF-8' href='dom.xsl'"));
    EXPECT_EQ(top.at(2).toComment().data(), QStringLiteral("Application Settings"));
    EXPECT_EQ(top.at(3).toElement().tagName(), QStringLiteral("AppSettings"));
    EXPECT_FALSE(top.at(3).hasChildNodes());

    // A first start reads no keys: every setting keeps its default.
    std::uint32_t volume = 80;
    EXPECT_FALSE(settings.GetUInt(QStringLiteral("Volume"), volume));
    EXPECT_EQ(volume, 80u);
}

TEST(XmlSettings, OpenFailsWhenTheFileCannotBeCreatedOrParsed)
{
    QTemporaryDir dir;
    CXmlSettings settings;
    // Open creates a missing file but not the folders above it, so this path fails.
    EXPECT_FALSE(settings.Open(dir.filePath(QStringLiteral("missing/folder/app_settings.xml"))));
    EXPECT_TRUE(Failed(settings.GetLastResult()));

    const QString broken =
        kvtest::WriteTestFile(dir, QStringLiteral("broken.xml"), "<AppSettings><Volume>5</AppSettings>");
    CXmlSettings reader;
    EXPECT_FALSE(reader.Open(broken));
    EXPECT_EQ(reader.GetLastResult(), E_FAIL);
    // Without a document element, setters write nothing and nothing breaks.
    reader.SetString(QStringLiteral("Volume"), QStringLiteral("1"));
    QString text;
    EXPECT_FALSE(reader.GetString(QStringLiteral("Volume"), text));
}

// A settings file nested deeper than any the program writes fails to open like a file that does not parse, so the
// settings model sets it aside instead of hanging or crashing on every start.
TEST(XmlSettings, OpenFailsOnAFileNestedTooDeep)
{
    QTemporaryDir dir;
    // Volume stands before the deep branch, so the last check also shows that nothing read ahead
    // of the failure is kept.
    QByteArray xml = "<AppSettings><Volume>5</Volume>";
    for (int i = 0; i < 120000; ++i)
        xml += "<a>";
    for (int i = 0; i < 120000; ++i)
        xml += "</a>";
    const QString path = kvtest::WriteTestFile(dir, QStringLiteral("app_settings.xml"), xml + "</AppSettings>");
    CXmlSettings settings;
    EXPECT_FALSE(settings.Open(path));
    EXPECT_EQ(settings.GetLastResult(), E_FAIL);
    // A syntax error gives E_FAIL as well; the reason text proves that the depth limit stopped the
    // load.
    EXPECT_TRUE(settings.GetManager().GetParseError().reason.contains(QStringLiteral("levels deep")));
    QString text;
    EXPECT_FALSE(settings.GetString(QStringLiteral("Volume"), text));
}

// Finding a key walks the whole document; a deep branch before the key must not cost stack per level. The lookup
// runs on a thread with a small stack, which a walk that recursed per level would overflow.
TEST(XmlSettings, LookupWalksADeepDocumentInLittleStack)
{
    CXmlSettings settings;
    CXMLManager& manager = settings.GetManager();
    manager.CreateDocument(settings.GetRootName(), QString());
    QDomElement branch = manager.GetDocumentElement();
    // appendChild returns the new child, so each pass goes one level deeper.
    for (int i = 0; i < 5000; ++i)
        branch = branch.appendChild(manager.GetDocument().createElement(QStringLiteral("Deep"))).toElement();
    // Appended to the root after the branch, so a walk in document order passes all 5000 levels
    // before it gets here.
    manager.AppendTextElement(manager.GetDocumentElement(), QStringLiteral("Volume"), QStringLiteral("7"));

    QString found;
    // Starts true, so false at the end proves that the second lookup ran.
    bool missingFound = true;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        settings.GetString(QStringLiteral("Volume"), found);
        QString text;
        missingFound = settings.GetString(QStringLiteral("Missing"), text);
    }));
    // Must be set before start() to take effect. 65536 bytes over 5000 levels leave about 13 bytes
    // a level, too little for a call frame each.
    thread->setStackSize(64 * 1024);
    thread->start();
    // The results are read only after the thread has ended, so there is no race on them. The limit
    // of two minutes turns a hang into a failure.
    ASSERT_TRUE(thread->wait(QDeadlineTimer(120000)));
    EXPECT_EQ(found, QStringLiteral("7"));
    EXPECT_FALSE(missingFound);
}

} // namespace
