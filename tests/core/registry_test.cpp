/*
 * Tests CRegistry through typed values, key deletion, enumeration and the codes that refused calls
 * leave behind. Create and Open select the key that later value calls work on, so their order
 * decides where a value lands and what is read back. Opening also fills public members, such as
 * the number of values, which are a snapshot and do not follow later changes. A call that fails
 * returns false and leaves its reason in GetErrorCode.
 */
#include <gtest/gtest.h>

#include "core/registry/registry.h"

using namespace win;

namespace {

constexpr char kKey[] = "Software\\WexlaSoft\\WexlaRadioPro";

} // namespace

TEST(Registry, TypedValuesReadBackThroughEveryGetter)
{
    // One second of slack, in case the stored time is coarser than the clock read here.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    {
        // This object ends with the block, so the getters below read from the store through a new
        // one and not from anything it kept.
        CRegistry reg;
        ASSERT_TRUE(reg.Create(kKey));
        EXPECT_TRUE(reg.SetValue("Text", QString("Stürmisch")));
        EXPECT_TRUE(reg.SetValue("List", QStringList{"a", "bc"}));
        EXPECT_TRUE(reg.SetValue("EmptyList", QStringList{}));
        // Above the range of a signed 32-bit number, so a detour through int would be noticed.
        EXPECT_TRUE(reg.SetValue("Number", DWORD(0xFFFFFFFE)));
        // The length is given because the block holds a zero byte, at which a plain literal would
        // be cut off.
        EXPECT_TRUE(reg.SetValue("Bytes", QByteArray("\x01\x00\x02", 3)));
        EXPECT_TRUE(reg.SetBinaryValue("NoBytes", QByteArray()));
    }
    CRegistry reg;
    ASSERT_TRUE(reg.Open(kKey, KEY_READ));
    EXPECT_EQ(reg.m_numberOfValues, 6u);
    EXPECT_EQ(reg.GetSubKeyPath(), QString(kKey));
    // The key's last write time comes back through the file-time conversions as the time it was written.
    EXPECT_GE(reg.m_lastWriteTime, before);
    EXPECT_LE(reg.m_lastWriteTime, QDateTime::currentDateTime());
    QString text;
    // Filled beforehand to show that a read replaces the list and does not append to it; the empty
    // list later must clear it in the same way.
    QStringList list{"stale"};
    DWORD number = 0;
    QByteArray bytes;
    EXPECT_TRUE(reg.GetValue("Text", text));
    EXPECT_EQ(text, "Stürmisch");
    EXPECT_TRUE(reg.GetValue("List", list));
    EXPECT_EQ(list, QStringList({"a", "bc"}));
    EXPECT_TRUE(reg.GetValue("EmptyList", list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(reg.GetValue("Number", number));
    EXPECT_EQ(number, 0xFFFFFFFEu);
    EXPECT_TRUE(reg.GetValue("Bytes", bytes));
    EXPECT_EQ(bytes, QByteArray("\x01\x00\x02", 3));
    EXPECT_TRUE(reg.GetBinaryValue("NoBytes", bytes));
    EXPECT_TRUE(bytes.isEmpty());

    // A failed read empties the caller's text, so an old value cannot be mistaken for the stored
    // one.
    text = "kept?";
    EXPECT_FALSE(reg.GetStringValue("Missing", text));
    EXPECT_EQ(reg.GetErrorCode(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(text.isEmpty());
}

TEST(Registry, StringValueOf2047CharactersIsTheLongestThatReads)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Create(kKey));
    ASSERT_TRUE(reg.SetStringValue("Fits", QString(2047, u'x')));
    // Writing accepts the longer text; the limit applies only when it is read back with this
    // getter.
    ASSERT_TRUE(reg.SetStringValue("TooLong", QString(2048, u'y')));
    QString text;
    EXPECT_TRUE(reg.GetStringValue("Fits", text));
    EXPECT_EQ(text.size(), 2047);
    text = "previous";
    EXPECT_FALSE(reg.GetStringValue("TooLong", text));
    EXPECT_EQ(reg.GetErrorCode(), ERROR_MORE_DATA);
    EXPECT_TRUE(text.isEmpty());
}

TEST(Registry, BlockWrittenAfterOpenIsReadWhole)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Create(kKey));
    // Opened before the value exists, so sizes noted at opening know nothing of the 10,000 bytes;
    // the getter has to use the size the value has now.
    ASSERT_TRUE(reg.Open(kKey));
    const QByteArray big(10000, 'z');
    ASSERT_TRUE(reg.SetBinaryValue("Big", big));
    QByteArray bytes;
    EXPECT_TRUE(reg.GetBinaryValue("Big", bytes));
    EXPECT_EQ(bytes, big);
}

TEST(Registry, DeleteKeyWithTwoPartsOpensTheFirstPart)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Create("Software"));
    // Paths start at the root and not at the open key: this makes Outer beside Software, as the
    // deletion from the root at the end confirms.
    ASSERT_TRUE(reg.Create("Outer\\Inner"));
    ASSERT_TRUE(reg.Open("Software"));
    EXPECT_TRUE(reg.DeleteKey("Outer\\Inner"));
    EXPECT_EQ(reg.GetSubKeyPath(), "Outer") << "the first part stays open";
    // Inner was still there when Outer was opened and counted, hence 1, while the names read
    // afterwards are already empty.
    EXPECT_EQ(reg.m_numberOfSubkeys, 1u) << "key information is of the key before the deletion";
    QStringList keys;
    reg.GetKeyNames(keys);
    EXPECT_TRUE(keys.isEmpty());

    ASSERT_TRUE(reg.Open("Software"));
    EXPECT_FALSE(reg.DeleteKey("Nowhere\\Inner"));
    EXPECT_EQ(reg.GetErrorCode(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(reg.GetSubKeyPath(), "Software") << "the previous sub-key path is kept";

    // An empty string opens the root itself, whereas a null QString is refused as an invalid
    // parameter.
    ASSERT_TRUE(reg.Open(""));
    EXPECT_TRUE(reg.DeleteKey("Outer"));
    EXPECT_FALSE(reg.Open("Outer"));
}

TEST(Registry, ResultCodesOfRefusedCalls)
{
    CRegistry reg;
    EXPECT_FALSE(reg.Connect(HKEY_CURRENT_USER, "otherhost"));
    EXPECT_EQ(reg.GetErrorCode(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(reg.Connect(HKEY_CLASSES_ROOT, "otherhost"));
    EXPECT_EQ(reg.GetErrorCode(), ERROR_INVALID_HANDLE);
    // Without a computer name the call means this machine and succeeds; the two calls above fail
    // because they name another host.
    EXPECT_TRUE(reg.Connect(HKEY_LOCAL_MACHINE));
    EXPECT_EQ(reg.m_keyName, "HKEY_LOCAL_MACHINE");
    EXPECT_FALSE(reg.m_computerName.isEmpty());

    EXPECT_FALSE(reg.Open(QString()));
    EXPECT_EQ(reg.GetErrorCode(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(reg.SetValue("x", REG_BINARY, nullptr, 0));
    EXPECT_EQ(reg.GetErrorCode(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(reg.Save("/tmp/x.hive"));
    EXPECT_EQ(reg.GetErrorCode(), ERROR_CALL_NOT_IMPLEMENTED);

    // The system's keys are not there to read.
    CRegistry system;
    // The root is a public member and is set before Open, which looks the path up beneath it.
    system.m_hKeyRoot = HKEY_LOCAL_MACHINE;
    EXPECT_FALSE(system.Open("Software\\Microsoft\\Internet Explorer", KEY_READ));
    EXPECT_EQ(system.GetErrorCode(), ERROR_FILE_NOT_FOUND);
}

TEST(Registry, ReopeningKeepsTheRootTheCallerChose)
{
    CRegistry reg;
    reg.m_hKeyRoot = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(reg.Open(""));
    // Under the user's root this Create would succeed, so the refusal shows that the chosen root
    // was kept.
    EXPECT_FALSE(reg.Create("Software\\Written")) << "a second open must not fall back to the user's root";
    EXPECT_EQ(reg.GetErrorCode(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(reg.GetRootKeyName(), "HKEY_LOCAL_MACHINE");
}

TEST(Registry, EnumerationListsKeysAndValuesWithTexts)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Create("Software\\Enum\\Zeta"));
    ASSERT_TRUE(reg.Create("Software\\Enum\\alpha"));
    // Opened last on purpose: the values below go into Enum itself and the two keys made before
    // are its sub-keys.
    ASSERT_TRUE(reg.Create("Software\\Enum"));
    ASSERT_TRUE(reg.SetStringValue("Name", "Radio"));
    ASSERT_TRUE(reg.SetDoubleWordValue("Count", 3));
    ASSERT_TRUE(reg.SetBinaryValue("Huge", QByteArray(5000, 'h')));
    ASSERT_TRUE(reg.SetStringValue("After", "still listed"));

    QStringList keys;
    EXPECT_TRUE(reg.GetKeyNames(keys));
    // Sorted without regard to case; by character code the capital Z would come before the small
    // a.
    EXPECT_EQ(keys, QStringList({"alpha", "Zeta"}));

    QStringList names;
    QStringList texts;
    EXPECT_TRUE(reg.GetValueNamesAndTexts(names, texts));
    EXPECT_EQ(names, QStringList({"Name", "Count", "Huge", "After"}));
    // Values that are not strings get an empty text, so both lists keep the same length and index.
    // The large block must not end the listing, which is why a value follows it.
    EXPECT_EQ(texts, QStringList({"Radio", "", "", "still listed"}));
}
