/*
 * Checks how records are written to and read from the settings file, and how bookmarks use such
 * records. A record describes itself through numbered fields with a name and a text, and may add
 * an embedded child record or a list of children. Writing asks the record for these; reading hands
 * each text back to the field of the same name and creates list members from the class the record
 * names. A record's defaults therefore survive wherever the file has no matching field. The small
 * record types below cover the three shapes: plain fields, a child list and an embedded child.
 */
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "core/xml/bookmarks.h"
#include "core/xml/xml_settings.h"
#include "core/xml/xml_settings_object.h"
#include "tests/core/xml_test_files.h"

namespace {

// A record with two plain fields.
class CTestParam : public CXmlSettingsObject
{
public:
    int GetFieldCount() const override { return 2; }
    QString GetFieldName(int index) const override { return index == 0 ? u"Text"_qs : u"Weight"_qs; }
    QString GetFieldText(int index) const override { return index == 0 ? m_text : QString::number(m_weight); }
    void SetFieldText(int index, const QString& text) override
    {
        // An index other than 0 sets the weight. toInt() gives 0 for text that is no number, so an
        // empty text sets the weight to 0 and does not bring back the 7.
        if (index == 0)
            m_text = text;
        else
            m_weight = text.toInt();
    }
    QString GetElementName() const override { return u"Param"_qs; }

    // Neither default is empty or zero, so a test can tell a field that was never read from one
    // that was read as empty.
    QString m_text = u"default"_qs;
    int m_weight = 7;
};

// A record with a child list of CTestParam under "Params".
class CTestTool : public CXmlSettingsObject
{
public:
    int GetFieldCount() const override { return 2; }
    QString GetFieldName(int index) const override { return index == 0 ? u"Name"_qs : u"Size"_qs; }
    QString GetFieldText(int index) const override { return index == 0 ? m_name : QString::number(m_size); }
    void SetFieldText(int index, const QString& text) override
    {
        if (index == 0)
            m_name = text;
        else
            m_size = text.toInt();
    }
    QString GetElementName() const override { return u"Tool"_qs; }
    // The list holds plain pointers to records that m_params goes on owning, so it is valid only
    // while this object lives and its list is unchanged.
    std::optional<CXmlObjectRefs> GetChildList(int) const override
    {
        CXmlObjectRefs refs;
        for (const auto& param : m_params)
            refs.push_back(param.get());
        return refs;
    }
    QString GetChildName(const QString&) const override { return u"Params"_qs; }
    // Tells the reader which kind of record to create for each member of the child list.
    const CXmlRuntimeClass* GetChildClass(const QString&) const override { return XmlRuntimeClass<CTestParam>(); }
    void SetChildList(CXmlObjectList& list, const QString&) override
    {
        // The type is checked before release(), so a record of another class stays in the caller's
        // list and is still freed by it. A record that is taken leaves a null pointer in its
        // place.
        for (auto& record : list) {
            if (dynamic_cast<CTestParam*>(record.get()))
                m_params.emplace_back(static_cast<CTestParam*>(record.release()));
        }
    }

    QString m_name;
    int m_size = 0;
    std::vector<std::unique_ptr<CTestParam>> m_params;
};

// A record whose field "@" stands for an embedded child record; its own "Seconds" and "Volume" fields only set the
// child's values and are always written empty.
class CTestTimer : public CXmlSettingsObject
{
public:
    int GetFieldCount() const override { return 4; }
    QString GetFieldName(int index) const override
    {
        // "@" is no valid XML name, so this field cannot become an attribute; it marks the place
        // of the child record, which is written as a nested element.
        static const QString names[] = {u"Minutes"_qs, u"@"_qs, u"Text"_qs, u"Weight"_qs};
        return names[index];
    }
    QString GetFieldText(int index) const override { return index == 0 ? QString::number(m_minutes) : QString(); }
    void SetFieldText(int index, const QString& text) override
    {
        // Indexes 2 and 3 go to fields 0 and 1 of the child, Text and Weight. Index 1 is the "@"
        // field and has no text to set.
        if (index == 0)
            m_minutes = text.toInt();
        else if (index >= 2)
            m_fade.SetFieldText(index - 2, text);
    }
    // The child stays a member of this object, so the pointer must not be freed or kept beyond the
    // object's life.
    const CXmlSettingsObject* GetChildObject(int) const override { return &m_fade; }
    QString GetElementName() const override { return u"Timer"_qs; }

    int m_minutes = 0;
    CTestParam m_fade;
};

TEST(XmlSettingsObject, RecordWithChildRecordAndListWithChildListsRoundTripThroughAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("app_settings.xml"));
    {
        // The writing side has its own scope, so the reading below starts from the file with a new
        // settings object.
        CXmlSettings settings;
        ASSERT_TRUE(settings.Open(path));
        CTestTimer timer;
        timer.m_minutes = 45;
        // The text has characters that must be escaped in the file and come back as they were.
        timer.m_fade.m_text = u"fade <&>"_qs;
        timer.m_fade.m_weight = 30;
        settings.SetObject(u"SleepTimer"_qs, timer);

        std::vector<std::unique_ptr<CTestTool>> tools;
        for (int i = 0; i < 3; ++i) {
            tools.push_back(std::make_unique<CTestTool>());
            tools.back()->m_name = u"tool %1"_qs.arg(i);
            tools.back()->m_size = i * 10;
        }
        // Only the middle tool gets parameters, so the test covers tools with an empty child list
        // next to one with members.
        for (int i = 0; i < 2; ++i) {
            tools[1]->m_params.push_back(std::make_unique<CTestParam>());
            tools[1]->m_params.back()->m_text = u"-p%1"_qs.arg(i);
            tools[1]->m_params.back()->m_weight = i;
        }
        settings.SetObjectList(u"Tools"_qs, tools);
        ASSERT_EQ(settings.GetManager().Save(path), S_OK);

        // The shapes in the document: the child record nested, "@" nowhere, members numbered from 1.
        const QDomElement timerElement = settings.GetManager().GetDocumentElement().firstChildElement(u"SleepTimer"_qs);
        // Four fields less the "@" one leave three attributes: Minutes, Text and Weight.
        EXPECT_EQ(timerElement.attributes().count(), 3);
        EXPECT_EQ(timerElement.attribute(u"Minutes"_qs), u"45"_qs);
        EXPECT_TRUE(timerElement.hasAttribute(u"Text"_qs));
        EXPECT_EQ(timerElement.firstChildElement().tagName(), u"Param"_qs);
        QStringList members;
        // The tools were written after the timer, so their element is a later sibling of the
        // timer's.
        const QDomElement toolsElement = timerElement.nextSiblingElement(u"Tools"_qs);
        for (QDomElement e = toolsElement.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            members << e.tagName();
        EXPECT_EQ(members, QStringList({"Tool1", "Tool2", "Tool3"}));
        const QDomElement params = toolsElement.firstChildElement(u"Tool2"_qs).firstChildElement(u"Params"_qs);
        EXPECT_EQ(params.firstChildElement().tagName(), u"Param1"_qs);
    }

    CXmlSettings settings;
    ASSERT_TRUE(settings.Open(path));
    CTestTimer timer;
    ASSERT_TRUE(settings.GetObject(u"SleepTimer"_qs, timer));
    EXPECT_EQ(timer.m_minutes, 45);
    // The outer element's empty placeholders are read first; the nested element then sets the real values.
    EXPECT_EQ(timer.m_fade.m_text, u"fade <&>"_qs);
    EXPECT_EQ(timer.m_fade.m_weight, 30);

    std::vector<std::unique_ptr<CTestTool>> tools;
    ASSERT_TRUE(settings.GetObjectList(u"Tools"_qs, tools));
    ASSERT_EQ(tools.size(), 3u);
    // The members keep their order: the third was written with i = 2, hence "tool 2" and the size
    // 2 * 10 = 20.
    EXPECT_EQ(tools[2]->m_name, u"tool 2"_qs);
    EXPECT_EQ(tools[2]->m_size, 20);
    EXPECT_TRUE(tools[0]->m_params.empty());
    ASSERT_EQ(tools[1]->m_params.size(), 2u);
    EXPECT_EQ(tools[1]->m_params[1]->m_text, u"-p1"_qs);
    EXPECT_EQ(tools[1]->m_params[1]->m_weight, 1);
}

TEST(XmlSettingsObject, ListReaderTakesMembersByContentNotByName)
{
    QTemporaryDir dir;
    // Here the fields are child elements and not attributes; the reader takes both forms.
    const QString path = kvtest::WriteTestFile(dir, u"app_settings.xml"_qs, R"(<AppSettings>
  <Tools>
    <Tool1><Name>a</Name><Size>1</Size></Tool1>
    <Whatever><Name>b</Name><Unknown>x</Unknown></Whatever>
    <Tool3/>
    <Tool4><Nothing>here</Nothing></Tool4>
    <Tool5><Name>c</Name><Other><Param1><Text>t</Text></Param1></Other></Tool5>
    <Tool6><Name>d</Name><Params><Junk><Text>j</Text></Junk><Empty/></Params></Tool6>
  </Tools>
</AppSettings>)");
    CXmlSettings settings;
    ASSERT_TRUE(settings.Open(path));
    std::vector<std::unique_ptr<CTestTool>> tools;
    // This record stays at index 0, so the members read from the file start at index 1.
    tools.push_back(std::make_unique<CTestTool>()); // read members are appended
    ASSERT_TRUE(settings.GetObjectList(u"Tools"_qs, tools));
    // One record was there before, and five of the six elements give a record, which makes six.
    ASSERT_EQ(tools.size(), 6u); // Tool3 is empty: no record

    EXPECT_EQ(tools[1]->m_name, u"a"_qs);
    EXPECT_EQ(tools[2]->m_name, u"b"_qs);   // another element name is still a member
    EXPECT_EQ(tools[2]->m_size, 0);         // an unknown field leaves the default
    EXPECT_EQ(tools[3]->m_name, QString()); // children matching no field: a record with defaults
    // A child list under another name is read as plain fields only.
    EXPECT_EQ(tools[4]->m_name, u"c"_qs);
    EXPECT_TRUE(tools[4]->m_params.empty());
    // Child list members, too, are taken by content whatever their names.
    ASSERT_EQ(tools[5]->m_params.size(), 1u);
    // Junk has a Text field and becomes a parameter in spite of its name, while Empty has nothing
    // to read and gives no record. Junk sets no weight, so the default 7 stays.
    EXPECT_EQ(tools[5]->m_params[0]->m_text, u"j"_qs);
    EXPECT_EQ(tools[5]->m_params[0]->m_weight, 7);

    CTestTimer timer;
    timer.m_minutes = 9;
    // A missing setting returns false and leaves the object as it was, so a caller can fill in
    // defaults before the call.
    EXPECT_FALSE(settings.GetObject(u"Missing"_qs, timer));
    EXPECT_EQ(timer.m_minutes, 9);
    EXPECT_FALSE(settings.GetObjectList(u"Missing"_qs, tools));
    EXPECT_EQ(tools.size(), 6u);
}

TEST(XmlSettingsObject, SingleRecordReadsDownTheFirstChildrenOrAcrossForHtmlRecords)
{
    QTemporaryDir dir;
    const QString path = kvtest::WriteTestFile(dir, u"app_settings.xml"_qs, R"(<AppSettings>
  <Timer Minutes="5" Text="" Weight="">
    <Fade Text="first">
      <Deeper Weight="3"/>
    </Fade>
    <Second Text="second" Weight="4"/>
  </Timer>
</AppSettings>)");
    CXmlSettings settings;
    ASSERT_TRUE(settings.Open(path));

    CTestTimer chain;
    // The reader goes from Timer to Fade to Deeper, always into the first child. The empty texts
    // on Timer are set first, then Fade gives "first" and Deeper gives 3; Second is not reached.
    ASSERT_TRUE(settings.GetObject(u"Timer"_qs, chain));
    EXPECT_EQ(chain.m_minutes, 5);
    EXPECT_EQ(chain.m_fade.m_text, u"first"_qs);
    EXPECT_EQ(chain.m_fade.m_weight, 3);

    CTestTimer across;
    // The HTML reader goes on to the siblings, so Second comes after Fade and its values replace
    // the earlier ones.
    ASSERT_TRUE(settings.GetHtmlObject(u"Timer"_qs, across));
    EXPECT_EQ(across.m_fade.m_text, u"second"_qs);
    EXPECT_EQ(across.m_fade.m_weight, 4);
}

TEST(XmlSettingsObject, RemoveThenWriteAgainReplacesTheRecord)
{
    QTemporaryDir dir;
    CXmlSettings settings;
    // The file does not exist yet; Open succeeds all the same.
    ASSERT_TRUE(settings.Open(dir.filePath(u"s.xml"_qs)));
    CTestTimer timer;
    for (int minutes : {10, 20, 30}) {
        timer.m_minutes = minutes;
        // In the first round there is nothing to remove, and the call must do no harm. In the
        // later rounds it has to go first, so that the old record does not stay next to the new
        // one.
        settings.RemoveSetting(u"Timer"_qs);
        settings.SetObject(u"Timer"_qs, timer);
    }
    const QDomElement root = settings.GetManager().GetDocumentElement();
    EXPECT_EQ(root.elementsByTagName(u"Timer"_qs).size(), 1);
    // The removal has to take the newline along with the element. If it did not, the three rounds
    // would leave one element and three newlines, four nodes in all.
    EXPECT_EQ(root.childNodes().size(), 2); // the element and its one newline
    CTestTimer read;
    ASSERT_TRUE(settings.GetObject(u"Timer"_qs, read));
    EXPECT_EQ(read.m_minutes, 30);
}

TEST(Bookmarks, CountsVisitsOfAKnownPathAndReplacesAnEqualName)
{
    CBookmarks bookmarks;
    // The last argument says whether the call counts as a visit, so this new bookmark starts with
    // one hit.
    CBookmark* music = bookmarks.AddBookmark(u"Music"_qs, u"/home/u/Music"_qs, true);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->m_hits, 1u);
    // The path decides whether a bookmark is known, whatever the name. A known one returns null
    // and adds nothing, but this call still counts a visit, which brings the hits to 2; the next
    // call passes false and leaves them there.
    EXPECT_EQ(bookmarks.AddBookmark(u"Other name"_qs, u"/home/u/Music"_qs, true), nullptr);
    EXPECT_EQ(bookmarks.AddBookmark(u"Music"_qs, u"/home/u/Music"_qs, false), nullptr);
    EXPECT_EQ(music->m_hits, 2u);
    EXPECT_EQ(bookmarks.GetCount(), 1);

    // The same name for another path takes the name's place; the earlier bookmark is freed, not leaked.
    CBookmark* second = bookmarks.AddBookmark(u"Music"_qs, u"/mnt/Music"_qs, false);
    // The earlier bookmark has been freed, so music must not be used from here on.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_hits, 0u);
    EXPECT_EQ(bookmarks.GetCount(), 1);
    EXPECT_EQ(bookmarks.FindByPath(u"/home/u/Music"_qs), nullptr);
    EXPECT_EQ(bookmarks.FindByPath(u"/mnt/Music"_qs), second);
}

TEST(Bookmarks, HotKeyComesFromTheFirstAcceleratorOfAList)
{
    CBookmark bookmark;
    CXmlObjectList list;
    // The class is the same whatever name the child list has.
    EXPECT_EQ(bookmark.GetChildClass(u"any"_qs), XmlRuntimeClass<CXmlAccelerator>());
    list.push_back(XmlRuntimeClass<CXmlAccelerator>()->CreateObject());
    // 65601 is 65536 + 65, so 65 is left after the cut; 259 below is 256 + 3 and leaves 3.
    list.back()->SetFieldByName(u"key"_qs, u"65601"_qs, QString()); // cut to 16 bits
    list.back()->SetFieldByName(u"Fvirt"_qs, u"259"_qs, QString()); // cut to 8 bits
    // 32771 is above the largest signed 16-bit value, 32767, and must come back positive and
    // uncut.
    list.back()->SetFieldByName(u"cmd"_qs, u"32771"_qs, QString());
    list.push_back(std::make_unique<CXmlAccelerator>());
    bookmark.SetHotKeyList(list);
    // The first accelerator was taken out of the list; the second stays with the caller.
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(bookmark.m_hotKey.m_key, 65);
    EXPECT_EQ(bookmark.m_hotKey.m_fVirt, 3);
    EXPECT_EQ(bookmark.m_hotKey.m_cmd, 32771);
    ASSERT_EQ(bookmark.GetHotKeyList().size(), 1u);
    // Field 1 is the key, and it gives the cut value, not the text that was set.
    EXPECT_EQ(bookmark.GetHotKeyList().front()->GetFieldText(1), u"65"_qs);
    EXPECT_EQ(bookmark.GetHotKeyListName(), u"XmlHotKeys"_qs);
}

} // namespace
