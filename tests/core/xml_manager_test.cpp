/*
 * Checks that XML documents are built, saved and loaded back unchanged, and that bad names, bad
 * characters and bad files are turned away. Most round trips save with one manager and load with a
 * second, so what is compared comes from the file and not from memory. Failures show in the
 * returned code, in the parse error the manager keeps, and in an error box when the load was asked
 * to report. The catcher takes the place of that box for the length of a scope, so it must exist
 * before the call that may fail.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "core/xml/xml_manager.h"
#include "tests/core/xml_test_files.h"

namespace {

// Catches the error boxes the XML layer shows.
class CErrorBoxCatcher
{
public:
    // Setting a handler returns the one before it, which the destructor puts back. Catchers must
    // therefore end in the reverse order of their creation, as nested scopes do. The handler holds
    // this, so a catcher must not be moved.
    CErrorBoxCatcher()
    {
        m_previous = SetXmlErrorBoxHandler([this](const QString& caption, const QString& text) {
            m_captions << caption;
            m_texts << text;
        });
    }
    ~CErrorBoxCatcher() { SetXmlErrorBoxHandler(m_previous); }

    QStringList m_captions;
    QStringList m_texts;

private:
    CXmlErrorBoxHandler m_previous;
};

TEST(XmlManager, NewDocumentSavesAndLoadsBack)
{
    QTemporaryDir dir;
    CXMLManager manager;
    manager.CreateDocument(QStringLiteral("Stations"), QStringLiteral("Station list"));
    QDomElement list = manager.AppendXmlTextNode(QStringLiteral("List"), kXmlNodeElement, true);
    ASSERT_FALSE(list.isNull());
    QDomElement station = manager.AppendElement(list, QStringLiteral("Station"), kXmlNodeElement, true);
    // The value has an ampersand, both angle brackets and quotes, the characters that would break
    // the markup if they were written unescaped.
    EXPECT_EQ(manager.SetAttribute(station, QStringLiteral("name"), QStringLiteral("R&B <\"1\">")), S_OK);
    EXPECT_EQ(manager.AppendTextElement(station, QStringLiteral("URL"), QStringLiteral("http://a/?x=1&y=2"),
                                        kXmlNodeElement, false),
              S_OK);
    const QString path = dir.filePath(QStringLiteral("list.xml"));
    ASSERT_EQ(manager.Save(path), S_OK);

    // A second manager, so nothing from the document built above can make the checks pass.
    CXMLManager loaded;
    ASSERT_EQ(loaded.Load(path, true), S_OK);
    EXPECT_TRUE(loaded.IsLoaded());
    const QDomElement root = loaded.GetDocumentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("Stations"));
    const QDomElement readStation = root.firstChildElement(QStringLiteral("List")).firstChildElement();
    EXPECT_EQ(readStation.attribute(QStringLiteral("name")), QStringLiteral("R&B <\"1\">"));
    // The station has no text directly below it; what comes back is the text of its URL child.
    EXPECT_EQ(GetXmlNodeText(readStation), QStringLiteral("http://a/?x=1&y=2"));
    EXPECT_EQ(GetXmlNodeName(readStation), QStringLiteral("Station"));

    // The layout newlines a writer adds are dropped on load, so readers see elements only.
    EXPECT_TRUE(root.firstChild().isElement());
    EXPECT_TRUE(readStation.firstChild().isElement());
}

TEST(XmlManager, RefusesNamesThatAreNoXmlNames)
{
    // Names may hold digits, dots, hyphens and letters beyond ASCII, but may not start with a
    // digit, be empty, or contain a space or a slash.
    const struct
    {
        const char16_t* name;
        bool valid;
    } cases[] = {
        {u"Volume", true}, {u"AlbumCover1", true}, {u"_x.y-z", true}, {u"Größe", true}, {u"@", false},
        {u"1abc", false},  {u"a b", false},        {u"", false},      {u"a/b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsXmlName(QString::fromUtf16(c.name)), c.valid) << QString::fromUtf16(c.name).toStdString();

    CXMLManager manager;
    manager.CreateDocument(QStringLiteral("Root"), QString());
    QDomElement root = manager.GetDocumentElement();
    // A refused element still gets the newline that follows it; a refused attribute sets nothing.
    EXPECT_TRUE(manager.AppendElement(root, QStringLiteral("@"), kXmlNodeElement, true).isNull());
    // The one child is the newline; the refused element itself left nothing behind.
    EXPECT_EQ(root.childNodes().size(), 1);
    EXPECT_TRUE(root.firstChild().isText());
    EXPECT_TRUE(Failed(manager.SetAttribute(root, QStringLiteral("@"), QStringLiteral("x"))));
    EXPECT_TRUE(root.attributes().isEmpty());
    EXPECT_EQ(manager.AppendNewline(QDomNode()), E_POINTER);
}

TEST(XmlManager, TextAnXmlFileCannotHoldIsDroppedSoTheFileStaysReadable)
{
    QTemporaryDir dir;
    CXMLManager manager;
    manager.CreateDocument(QStringLiteral("Root"), QString());
    // Holds a control character and half of a surrogate pair, neither of which XML 1.0 allows, and
    // a tab, which it does. Dropping the first two leaves "abc", the tab and "d".
    const QString title = QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(0xD800) + QStringLiteral("c\td");
    manager.AppendTextElement(manager.GetDocumentElement(), QStringLiteral("Title"), title);
    // The same text goes in as an attribute too, since one bad character there would make the
    // whole file unreadable as well.
    manager.SetAttribute(manager.GetDocumentElement(), QStringLiteral("t"), title);
    const QString path = dir.filePath(QStringLiteral("t.xml"));
    ASSERT_EQ(manager.Save(path), S_OK);

    CXMLManager loaded;
    ASSERT_EQ(loaded.Load(path, false), S_OK);
    EXPECT_EQ(GetXmlNodeText(loaded.GetDocumentElement().firstChildElement()), QStringLiteral("abc\td"));
    // The emoji is two 16-bit units that form a valid pair, so it is kept; only a half without its
    // partner is dropped.
    EXPECT_EQ(XmlSafeText(QStringLiteral("ok \U0001F600")), QStringLiteral("ok \U0001F600"));
}

TEST(XmlManager, SyntaxErrorIsReportedWithLinePositionFileAndReason)
{
    QTemporaryDir dir;
    const QString path =
        kvtest::WriteTestFile(dir, QStringLiteral("broken.xml"), "<?xml version='1.0'?>\n<A>\n<B></C>\n</A>\n");
    CErrorBoxCatcher boxes;
    CXMLManager manager;
    EXPECT_EQ(manager.Load(path, true), E_FAIL);
    EXPECT_FALSE(manager.IsLoaded());
    ASSERT_EQ(boxes.m_texts.size(), 1);
    EXPECT_EQ(boxes.m_captions.first(), QStringLiteral("Error"));
    const CXmlParseError& error = manager.GetParseError();
    EXPECT_EQ(error.line, 3);
    EXPECT_GT(error.linePos, 0);
    EXPECT_FALSE(error.reason.isEmpty());
    // The path and the reason go in through one arg() call, so a percent sign and digit inside the
    // path are not taken for a place to fill.
    EXPECT_EQ(boxes.m_texts.first(),
              QStringLiteral("Error on line 3, position %1 in \"%2\".\n%3").arg(error.linePos).arg(path, error.reason));

    // Without the report flag the load fails silently; the document is empty afterwards.
    EXPECT_EQ(manager.Load(path, false), E_FAIL);
    EXPECT_EQ(boxes.m_texts.size(), 1);
    EXPECT_TRUE(manager.GetDocumentElement().isNull());
    // With no root there is nothing to append to. S_FALSE is a success code, so a caller testing
    // only for failure would not notice that nothing was added.
    EXPECT_EQ(manager.AppendToRoot(manager.GetDocument().createElement(QStringLiteral("X"))), S_FALSE);
}

// Elements nested `depth` levels deep, the root being level 1, each start tag on a line of its own.
QByteArray NestedXml(int depth)
{
    QByteArray xml = "<?xml version='1.0'?>\n<AppSettings>\n";
    for (int level = 2; level <= depth; ++level)
        xml += "<a>\n";
    for (int level = 2; level <= depth; ++level)
        xml += "</a>";
    return xml + "</AppSettings>\n";
}

// No file the program writes comes near the limit; one nested far deeper is refused as damaged before the
// document model spends minutes building it.
TEST(XmlManager, FileNestedTooDeepIsRefusedAsDamaged)
{
    QTemporaryDir dir;
    CXMLManager manager;
    // A file exactly at the limit still loads. It also leaves a document in the manager, which the
    // refused loads below must clear.
    ASSERT_EQ(manager.Load(kvtest::WriteTestFile(dir, "limit.xml", NestedXml(kMaxXmlDepth)), false), S_OK);
    EXPECT_TRUE(manager.IsLoaded());

    // One level over the limit checks the boundary; 120000 levels check that a very deep file is
    // refused in the same way.
    for (const int depth : {kMaxXmlDepth + 1, 120000}) {
        SCOPED_TRACE(depth);
        const QString path = kvtest::WriteTestFile(dir, QStringLiteral("deep%1.xml").arg(depth), NestedXml(depth));
        CErrorBoxCatcher boxes;
        EXPECT_EQ(manager.Load(path, true), E_FAIL);
        EXPECT_FALSE(manager.IsLoaded());
        EXPECT_TRUE(manager.GetDocumentElement().isNull());
        const CXmlParseError& error = manager.GetParseError();
        EXPECT_NE(error.errorCode, 0);
        EXPECT_EQ(error.line, kMaxXmlDepth + 2) << "the line of the first element too deep";
        EXPECT_EQ(error.url, path);
        EXPECT_TRUE(error.reason.contains(QStringLiteral("more than 256 levels"))) << error.reason.toStdString();
        // Comparing the whole list also checks that just one box was shown.
        EXPECT_EQ(boxes.m_texts, QStringList(FormatXmlParseError(error)));
    }

    // A broken file is reported by the document model as before, however the scan for depth fared.
    const QString broken = kvtest::WriteTestFile(dir, "broken.xml", "<A><B></A>");
    EXPECT_EQ(manager.Load(broken, false), E_FAIL);
    EXPECT_EQ(manager.GetParseError().line, 1);
    EXPECT_FALSE(manager.GetParseError().reason.contains(QStringLiteral("levels")));
}

TEST(XmlManager, MissingFileIsReportedWithoutALine)
{
    QTemporaryDir dir;
    // Only the path is made up here; the file is never created.
    const QString path = dir.filePath(QStringLiteral("none.xml"));
    CErrorBoxCatcher boxes;
    CXMLManager manager;
    EXPECT_EQ(manager.Load(path, true), E_FAIL);
    ASSERT_EQ(boxes.m_texts.size(), 1);
    // With no line to point at, the message is the reason followed by the path on a line of its
    // own.
    EXPECT_EQ(boxes.m_texts.first(), manager.GetParseError().reason + QStringLiteral("\n") + path);
}

TEST(XmlManager, FailedSaveIsReportedAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    CXMLManager manager;
    manager.CreateDocument(QStringLiteral("Root"), QString());
    // The parent folders do not exist, and Save fails instead of creating them.
    EXPECT_EQ(manager.Save(dir.filePath(QStringLiteral("no/such/folder/x.xml"))), E_FAIL);

    // A folder in the file's place cannot be replaced: the save fails and the folder is left alone.
    const QString blocked = dir.filePath(QStringLiteral("blocked.xml"));
    ASSERT_TRUE(QDir().mkdir(blocked));
    EXPECT_EQ(manager.Save(blocked), E_FAIL);
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

} // namespace
