// Item-ID lists of the shell stand-in: the arithmetic keeps the shell's null, empty and out-of-range answers, and
// the namespace chain (desktop > Computer > "/" > folders) parses, names, lists and binds real folders.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include "platform/shell/pidl.h"
#include "platform/shell/shell_pidl.h"

using namespace shell;

namespace {

// Each string becomes one item, so List({"a", "bb"}) is a two-item list. The tests use it mostly
// to spell the expected value of a comparison.
CItemIdList List(const QStringList& items)
{
    return CItemIdList::FromItems(items);
}

// An ASSERT leaves only the function it stands in and needs a void return. A failed open therefore
// marks the test as failed, but the caller carries on.
void WriteFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when it goes out of scope, which flushes the bytes, so the size is on
    // disk once the helper returns.
    file.write(QByteArray(bytes, 'x'));
}

// A folder with a sub-folder, files of both cases, a dot file and a symlink.
class ShellPidlFolder : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works on an invalid
    // temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The cleaned path is the base of every path the tests build, and GetPath() and the
        // parsing names are later compared with it as plain strings.
        m_root = QDir::cleanPath(m_dir.path());
        QDir(m_root).mkdir(QStringLiteral("Sub"));
        // 1025 is one byte more than 1 KB, so the Size column has to show whether it rounds up.
        WriteFile(m_root + QStringLiteral("/b.mp3"), 1025);
        // An empty file is the smallest possible, which lets the Size order prove that a folder
        // precedes even 0 bytes.
        WriteFile(m_root + QStringLiteral("/A.txt"), 0);
        WriteFile(m_root + QStringLiteral("/.hidden"), 3);
        // The link names its target by absolute path, so it resolves whatever the current folder
        // is.
        QFile::link(m_root + QStringLiteral("/b.mp3"), m_root + QStringLiteral("/link.mp3"));
    }

    // The names are joined in the order EnumObjects gives them, so one string comparison checks
    // both which items are listed and how they are sorted.
    QString Names(unsigned flags)
    {
        CShellFolderPtr folder = m_pidl.BindToFolderByPath(m_root);
        std::vector<CItemIdList> items;
        EXPECT_EQ(folder->EnumObjects(flags, items), S_OK);
        QStringList names;
        for (const CItemIdList& item : items)
            names.append(item.Last());
        return names.join(u',');
    }

    // Removes the folder and its contents when the fixture goes. Each test has its own fixture, so
    // files never carry over from one test to the next.
    QTemporaryDir m_dir;
    QString m_root;
    CShellPidl m_pidl;
};

} // namespace

TEST(ShellPidlLists, ArithmeticKeepsTheShellsEdgeAnswers)
{
    // Null means no list at all and has size 0. Empty is a real list holding just the 2-byte
    // terminator. The functions below answer differently for the two.
    const CItemIdList null;
    const CItemIdList empty = CItemIdList::Empty();
    const CItemIdList three = List({"a", "bb", "ccc"});

    EXPECT_EQ(CShellPidl::GetSize(null), 0);
    EXPECT_EQ(CShellPidl::GetSize(empty), 2);
    // "a" takes 2 + 1 bytes, "bb" 2 + 2 and "ccc" 2 + 3; with the 2 bytes of the terminator that
    // makes 14.
    EXPECT_EQ(CShellPidl::GetSize(three), 2 + 3 + 4 + 5); // a 16-bit count per item, its bytes, the terminator
    EXPECT_EQ(CShellPidl::GetItemCount(null), 0);
    EXPECT_EQ(CShellPidl::GetItemCount(empty), 0);

    // One row per edge case. The calls run while the array is being built, so the loop below only
    // compares finished results.
    struct Case
    {
        const char* what;
        CItemIdList got;
        CItemIdList want;
    };
    const Case cases[] = {
        {"n = 0 gives the first item", CShellPidl::CopyItemID(three, 0), List({"a"})},
        {"n is 1-based", CShellPidl::CopyItemID(three, 2), List({"bb"})},
        {"n beyond the end gives the last", CShellPidl::CopyItemID(three, 9), List({"ccc"})},
        {"negative n gives null", CShellPidl::CopyItemID(three, -1), null},
        {"an empty list gives null", CShellPidl::CopyItemID(empty, 1), null},
        {"last of empty is empty", CShellPidl::CopyLastItemID(empty), empty},
        {"last of null is null", CShellPidl::CopyLastItemID(null), null},
        {"last item", CShellPidl::CopyLastItemID(three), List({"ccc"})},
        {"first 5 of three is all three", CShellPidl::CopyFirstItemIDs(three, 5), three},
        {"first 0 is null", CShellPidl::CopyFirstItemIDs(three, 0), null},
        {"first of null is null", CShellPidl::CopyFirstItemIDs(null, 2), null},
        {"first 2", CShellPidl::CopyFirstItemIDs(three, 2), List({"a", "bb"})},
        {"concat with null first", CShellPidl::ConcatItemIDLists(null, three), three},
        {"concat with null second", CShellPidl::ConcatItemIDLists(three, null), null},
        {"concat", CShellPidl::ConcatItemIDLists(List({"x"}), List({"y"})), List({"x", "y"})},
        {"copy of null is null", CShellPidl::CopyItemIDList(null), null},
        {"next item", CShellPidl::GetNextItemID(three), List({"bb", "ccc"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
        // Nullness is checked apart from equality, so that a null list given for an empty one, or
        // the reverse, fails whatever == makes of the pair.
        EXPECT_EQ(c.got.IsNull(), c.want.IsNull());
    }

    EXPECT_TRUE(CShellPidl::IsEqualItemIDList(empty, CItemIdList::Empty()));
    // Two null lists do not count as equal although two empty ones do, so this function cannot
    // serve as a test for null.
    EXPECT_FALSE(CShellPidl::IsEqualItemIDList(null, null));
    // A list that is only the beginning of another is not equal to it.
    EXPECT_FALSE(CShellPidl::IsEqualItemIDList(three, List({"a", "bb"})));

    CPIDL owner(three);
    // Attach() answers 0 here and replaces the list already held, so Get() then gives the new one.
    EXPECT_EQ(owner.Attach(List({"z"})), 0);
    EXPECT_EQ(owner.Get(), List({"z"}));
}

TEST(ShellPidlLists, DesktopIsBorrowedAndVirtualFoldersChainUp)
{
    CShellPidl pidl;
    // Pointers are compared here: an empty and a null list both lead to the very desktop object
    // that GetDesktopFolder() returns, not to a second one.
    EXPECT_EQ(pidl.BindToFolder(CItemIdList::Empty()), pidl.GetDesktopFolder());
    EXPECT_EQ(pidl.BindToFolder(CItemIdList()), pidl.GetDesktopFolder());
    // A null folder pointer counts as the desktop.
    EXPECT_TRUE(pidl.IsDesktopFolder(nullptr));
    EXPECT_TRUE(pidl.IsDesktopFolder(pidl.GetDesktopFolder()));

    CItemIdList list;
    EXPECT_EQ(pidl.ParseDisplayName(QString(), list), E_FAIL);
    // The list was null before the call, and a failed parse leaves it so.
    EXPECT_TRUE(list.IsNull());
    EXPECT_EQ(pidl.ParseDisplayName(QStringLiteral("/no/such/folder/here"), list), E_FAIL);

    // "/" sits in Computer, Computer on the desktop.
    ASSERT_EQ(pidl.ParseDisplayName(QStringLiteral("/"), list), S_OK);
    // The desktop itself has no item in the list, so the root folder is two items long.
    EXPECT_EQ(list, List({"::computer", "/"}));
    // Count() is 2, so the first 2 - 1 = 1 items are kept, which leaves the parent,
    // {"::computer"}.
    EXPECT_TRUE(IsComputer(CShellPidl::CopyFirstItemIDs(list, list.Count() - 1)));
    EXPECT_EQ(pidl.GetComputerItemIDList(), List({"::computer"}));
    EXPECT_TRUE(pidl.GetNetworkItemIDList().IsNull()); // no network neighbourhood here

    QString name;
    ASSERT_EQ(pidl.GetDisplayName(pidl.GetComputerItemIDList(), name, nullptr, SHGDN_FORPARSING), S_OK);
    EXPECT_EQ(name, u"::computer");
    ASSERT_TRUE(pidl.GetFileDisplayName(CItemIdList::Empty(), name));
    EXPECT_EQ(name, u"Desktop");

    // The desktop lists Computer and home; Computer lists "/" first.
    std::vector<CItemIdList> items;
    ASSERT_EQ(pidl.GetDesktopFolder()->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items), S_OK);
    // Fatal, because the next checks index the first two items.
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0], List({"::computer"}));
    // Home is a single item whose text is the whole path, not one item per folder on the way.
    EXPECT_EQ(items[1], List({QDir::homePath()}));
    CShellFolderPtr computer = pidl.BindToFolder(pidl.GetComputerItemIDList());
    ASSERT_TRUE(computer);
    ASSERT_EQ(computer->EnumObjects(SHCONTF_FOLDERS, items), S_OK);
    // The vector still held the desktop's items, so finding "/" in front shows that EnumObjects
    // replaces the contents instead of appending.
    EXPECT_EQ(items.at(0), List({"/"}));
    // An enumerated item is relative to its folder. GetAbsolute() puts Computer's own list in
    // front of it, giving {"::computer", "/"}, from which the path can be told.
    EXPECT_EQ(CShellPidl::GetPathFromIDList(computer->GetAbsolute(items[0])), u"/");

    EXPECT_EQ(pidl.GetSpecialFolderLocation(CSIDL_INTERNET), List({"::internet"}));
    CShellFolderPtr internet = pidl.BindToFolder(pidl.GetSpecialFolderLocation(CSIDL_INTERNET));
    ASSERT_TRUE(internet);
    // The folder can be bound but has no contents: the call succeeds and clears the items left
    // from the listing before.
    EXPECT_EQ(internet->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items), S_OK);
    EXPECT_TRUE(items.empty());
    // A "::" item in the middle of a path names nothing.
    EXPECT_FALSE(pidl.BindToFolder(List({"::computer", "/", "::internet"})));
}

TEST_F(ShellPidlFolder, ListsByNameWithoutCaseFoldersFirstAndHidesDotFiles)
{
    EXPECT_EQ(Names(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS), u"Sub,A.txt,b.mp3,link.mp3");
    // The flag adds just the dot file. It comes after Sub because folders go first, and before
    // A.txt because a dot sorts below letters.
    EXPECT_EQ(Names(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN), u"Sub,.hidden,A.txt,b.mp3,link.mp3");
    EXPECT_EQ(Names(SHCONTF_NONFOLDERS), u"A.txt,b.mp3,link.mp3");
    EXPECT_EQ(Names(SHCONTF_FOLDERS), u"Sub");
}

// The one-look listing that the folder list reads on its worker answers what the folder answers item by item:
// the same items in the same order, the same attributes, the file's size; a stop ends it with false.
TEST_F(ShellPidlFolder, OneLookListingAgreesWithTheFolder)
{
    CShellFolderPtr folder = m_pidl.BindToFolderByPath(m_root);
    // The listing takes this as its stop flag: false lets it run to the end, and the true value
    // further down ends it.
    const std::atomic<bool> going(false);
    // The casts give all three entries the type unsigned; a braced list of mixed types would not
    // compile in a range for.
    for (const unsigned flags : {SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                                 unsigned(SHCONTF_NONFOLDERS), unsigned(SHCONTF_FOLDERS)}) {
        std::vector<CListedItem> listed;
        ASSERT_TRUE(ListFolderItems(m_root, flags, going, listed));
        std::vector<CItemIdList> items;
        ASSERT_EQ(folder->EnumObjects(flags, items), S_OK);
        // Fatal, because the loop indexes both vectors by the length of one.
        ASSERT_EQ(listed.size(), items.size()) << flags;
        for (std::size_t n = 0; n < items.size(); ++n) {
            // The variable carries the wanted bits in and the answer out, so it is set to all bits
            // again for each item.
            unsigned attributes = 0xFFFFFFFFu;
            ASSERT_EQ(folder->GetAttributesOf(items[n], attributes), S_OK);
            EXPECT_EQ(listed[n].name, items[n].Last());
            EXPECT_EQ(listed[n].attributes, attributes) << listed[n].name.toStdString();
        }
    }
    std::vector<CListedItem> listed;
    ASSERT_TRUE(ListFolderItems(m_root, SHCONTF_NONFOLDERS, going, listed));
    // Without folders the order is A.txt, b.mp3, link.mp3, so index 1 is the file of 1025 bytes.
    EXPECT_EQ(listed.at(1).name, u"b.mp3");
    EXPECT_EQ(listed.at(1).size, 1025);
    const std::atomic<bool> stopped(true);
    EXPECT_FALSE(ListFolderItems(m_root, SHCONTF_NONFOLDERS, stopped, listed));
    // A folder that cannot be read gives false as well, so the result alone does not tell a stop
    // from a failure.
    EXPECT_FALSE(ListFolderItems(m_root + QStringLiteral("/missing"), SHCONTF_NONFOLDERS, going, listed));
}

TEST_F(ShellPidlFolder, NamesAttributesAndDetailsOfRealFiles)
{
    CShellFolderPtr folder = m_pidl.BindToFolderByPath(m_root);
    ASSERT_TRUE(folder);
    EXPECT_FALSE(m_pidl.BindToFolderByPath(m_root + QStringLiteral("/b.mp3"))); // a file binds as no folder

    CItemIdList item;
    // With a folder given, the name is parsed relative to it and yields an item of that folder,
    // which is why the calls below pass folder and item together.
    ASSERT_EQ(m_pidl.ParseDisplayName(QStringLiteral("b.mp3"), item, folder), S_OK);
    QString text;
    ASSERT_TRUE(m_pidl.GetDisplayNameText(folder, item, SHGDN_FORPARSING, text));
    EXPECT_EQ(text, m_root + QStringLiteral("/b.mp3"));
    ASSERT_TRUE(m_pidl.GetDisplayNameText(folder, item, SHGDN_NORMAL, text));
    EXPECT_EQ(text, u"b.mp3");

    // Bits named in neither mask are left unchecked, so a row states only what matters for its
    // item.
    struct Case
    {
        const char* name;
        unsigned present;
        unsigned absent;
    };
    const Case cases[] = {
        {"Sub", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_CANRENAME, SFGAO_LINK | SFGAO_HIDDEN},
        {"b.mp3", SFGAO_FILESYSTEM | SFGAO_DROPEFFECTS, SFGAO_FOLDER | SFGAO_LINK},
        {"link.mp3", SFGAO_LINK, SFGAO_FOLDER},
        {".hidden", SFGAO_HIDDEN | SFGAO_GHOSTED, SFGAO_FOLDER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned attributes = m_pidl.GetAttributes(folder, List({c.name}), 0xFFFFFFFFu);
        EXPECT_EQ(attributes & c.present, c.present);
        EXPECT_EQ(attributes & c.absent, 0u);
    }
    // An item the folder cannot answer for offers every effect (the drop target decides later).
    EXPECT_EQ(m_pidl.GetDropEffects(folder, List({"gone.mp3"})), SFGAO_DROPEFFECTS);

    SHELLDETAILS details;
    // Without an item the call describes the column itself, its title and alignment; with one it
    // gives that item's text.
    ASSERT_EQ(folder->GetDetailsOf(nullptr, 1, details), S_OK);
    EXPECT_EQ(details.str, u"Size");
    EXPECT_EQ(details.fmt, LVCFMT_RIGHT);
    EXPECT_EQ(folder->GetDetailsOf(nullptr, 4, details), E_FAIL);
    const CItemIdList mp3 = List({"b.mp3"});
    ASSERT_EQ(folder->GetDetailsOf(&mp3, 1, details), S_OK);
    // 1025 / 1024 is just above 1, and the size is rounded up to whole KB.
    EXPECT_EQ(details.str, u"2 KB");
    ASSERT_EQ(folder->GetDetailsOf(&mp3, 2, details), S_OK);
    EXPECT_FALSE(details.str.isEmpty());
    EXPECT_NE(details.str, TypeName(QStringLiteral("x.txt"), false));

    // Name order is without case; Size puts the folder first whatever the sizes.
    EXPECT_LT(CompareCode(folder->CompareIDs(0, List({"A.txt"}), List({"b.mp3"}))), 0);
    // By size 1025 is greater than 0, so b.mp3 follows A.txt here, while by name it does as well;
    // only the next check sets folders apart from sizes.
    EXPECT_GT(CompareCode(folder->CompareIDs(1, List({"b.mp3"}), List({"A.txt"}))), 0);
    EXPECT_LT(CompareCode(folder->CompareIDs(1, List({"Sub"}), List({"A.txt"}))), 0);
    EXPECT_TRUE(m_pidl.IsSameItem(folder, List({"b.mp3"}), List({"b.mp3"})));
    EXPECT_FALSE(m_pidl.IsSameItem(folder, List({"b.mp3"}), CItemIdList()));
}

TEST_F(ShellPidlFolder, DataObjectsCarryFileItemsAndWebAddresses)
{
    QMimeData none;
    // The one item put in beforehand shows whether a failed call touches the vector.
    std::vector<CItemIdList> items{List({"untouched"})};
    CShellFolderPtr parent;
    EXPECT_FALSE(m_pidl.GetItemsFromDataObject(&none, items, parent));
    EXPECT_EQ(items.size(), 1u); // left as it was
    // With no items to ask, every effect is offered, as for an item the folder cannot answer for.
    EXPECT_EQ(m_pidl.GetCommonDropEffects(&none), SFGAO_DROPEFFECTS);

    QMimeData files;
    files.setUrls(
        {QUrl::fromLocalFile(m_root + QStringLiteral("/b.mp3")), QUrl::fromLocalFile(m_root + QStringLiteral("/Sub"))});
    // Both files share one folder, so that folder becomes the parent and each item is relative to
    // it. The old item is gone, as the size of 2 shows.
    ASSERT_TRUE(m_pidl.GetItemsFromDataObject(&files, items, parent));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], List({"b.mp3"}));
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->GetPath(), m_root);
    EXPECT_EQ(m_pidl.GetParentAndFirstItem(&files, parent), List({"b.mp3"}));

    // Items of different folders stay absolute below the desktop.
    files.setUrls({QUrl::fromLocalFile(m_root + QStringLiteral("/b.mp3")), QUrl::fromLocalFile(QStringLiteral("/"))});
    ASSERT_TRUE(m_pidl.GetItemsFromDataObject(&files, items, parent));
    EXPECT_TRUE(m_pidl.IsDesktopFolder(parent));
    // Below the desktop an item's list is already absolute, so its path can be read without
    // GetAbsolute().
    EXPECT_EQ(CShellPidl::GetPathFromIDList(items[0]), m_root + QStringLiteral("/b.mp3"));

    QString url;
    // Addresses of local files do not count as a web address.
    EXPECT_EQ(m_pidl.GetUrlFromDataObject(&files, url), E_FAIL);
    QMimeData web;
    // Plain text holding an address is enough; no URL entry is set on this object.
    web.setText(QStringLiteral("http://radio.example/stream"));
    ASSERT_EQ(m_pidl.GetUrlFromDataObject(&web, url), S_OK);
    EXPECT_EQ(url, u"http://radio.example/stream");
}
