// The address box: the program's own typed addresses, Enter and picks as a person makes them and what the owners
// receive, the folder path list around the current folder, and the history it leaves behind.
#include <functional>

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "platform/shell/shell_folder.h"
#include "tests/support/event_loop.h"
#include "tests/support/temp_home.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/shell/ie_shell_combo_box.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"

namespace {

// Drives CIEShellComboBox through key presses and window messages and checks what comes back.
// Folder and address messages go into the box; its notices reach a target widget, which keeps them
// in m_received until a test clears it. Typed addresses and history live in profile sections that
// outlast a box, so the fixture empties them around each test.
const QString kTyped = QString::fromLatin1(CIEShellComboBox::kTypedSection);

// One notice as the owner got it, copied out of the message so that a test can look at it later.
// For UM_SHELL_NOTIFY, wParam is 1 while typed addresses are shown and 0 while folders are.
struct CReceived
{
    win::UINT message;
    win::WPARAM wParam;
    CShellAddressNotice notice;
};

QStringList Items(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

// SetUp makes the target widget but does not register it with the box: a test that wants
// m_received filled calls AddOwnerWindow itself.
class IEShellComboBox : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both sections must be empty before InitControl runs, since it fills the list from the
        // stored history and leftovers would change the rows.
        CUIProfile::DeleteProfileSection(kTyped);
        CUIProfile::DeleteProfileSection(QStringLiteral("History"));
        // Only these two messages are unpacked: std::any_cast throws when the data holds another
        // type, and the widget receives other messages too.
        m_owner = std::make_unique<kvtest::CTargetWidget>([this](const win::Message& msg) -> win::LRESULT {
            if (msg.message == ui::UM_SHELL_NOTIFY || msg.message == ui::UM_SHELL_FOLDER_PICKED)
                m_received.push_back({msg.message, msg.wParam, std::any_cast<CShellAddressNotice>(msg.data)});
            return 0;
        });
        m_owner->resize(520, 320);
        m_box = new CIEShellComboBox(m_owner.get());
        m_box->setGeometry(10, 10, 500, 28);
        m_box->InitControl();
        m_owner->show();
    }
    void TearDown() override
    {
        // The widget goes first and takes its child box with it. A box writes its list to the
        // history as it ends, so clearing the sections earlier would leave that list for the next
        // test.
        m_owner.reset();
        CUIProfile::DeleteProfileSection(kTyped);
        CUIProfile::DeleteProfileSection(QStringLiteral("History"));
    }

    // Opens the list and chooses the row with the keyboard, as a person does.
    void Pick(int row)
    {
        m_box->showPopup();
        QAbstractItemView* list = m_box->view();
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
        // check of m_received.
        ASSERT_TRUE(kvtest::RunEventsUntil([list] { return list->isVisible(); }, 2000));
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
        // Lets the choice reach the owner before the caller looks.
        kvtest::RunEventsFor(20);
    }

    // Types into the edit part and presses Enter; waits until `heard` (else until an owner heard of it).
    void Type(const QString& text, std::function<bool()> heard = {})
    {
        // keyClicks inserts at the cursor, so text left from before would be mixed with the new
        // address.
        m_box->lineEdit()->clear();
        m_box->lineEdit()->setFocus();
        QTest::keyClicks(m_box->lineEdit(), text);
        QTest::keyClick(m_box->lineEdit(), Qt::Key_Return);
        // A timeout is not reported here but shows in the caller's checks. The default condition
        // holds at once if m_received still has an older notice, so clear it before calling Type
        // again.
        kvtest::RunEventsUntil(
            heard ? heard : [this] { return !m_received.empty(); }, 2000);
    }

    std::unique_ptr<kvtest::CTargetWidget> m_owner;
    CIEShellComboBox* m_box = nullptr;
    std::vector<CReceived> m_received;
};

} // namespace

TEST_F(IEShellComboBox, TypedAddressesAreTheProgramsOwnAndEndAtAGapOrAnOverlongValue)
{
    // The 20 characters of the prefix come on top of the full limit, so the value is 20 over it.
    const QString overlong = "http://long.example/" + QString(CIEShellComboBox::kMaxTypedAddress, u'x');
    struct Case
    {
        const char* name;
        QStringList values; // url1, url2, ... (an empty one is a gap)
        QStringList shown;
    };
    // Reading starts at url1 and stops at the first value that is empty or too long. In the two
    // middle cases url3 is stored and valid, yet it must not be shown.
    const Case cases[] = {
        {"all read", {"http://a.example/", "http://b.example/"}, {"http://a.example/", "http://b.example/"}},
        {"a gap ends the list", {"http://a.example/", "", "http://c.example/"}, {"http://a.example/"}},
        {"an overlong value ends the list",
         {"http://a.example/", overlong, "http://c.example/"},
         {"http://a.example/"}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the last case, which writes nothing, would still find the addresses of the
        // case before.
        CUIProfile::DeleteProfileSection(kTyped);
        for (int i = 0; i < c.values.size(); ++i)
            CUIProfile::WriteProfileString(kTyped, QStringLiteral("url%1").arg(i + 1), c.values.at(i));
        CIEShellComboBox box;
        box.InitControl();
        // InitControl may just have listed the history left by the previous case's box. This call
        // has to replace those rows, which the empty last case depends on.
        box.ShowInternetAddresses();
        EXPECT_TRUE(box.IsShowingTypedAddresses());
        EXPECT_EQ(Items(box), c.shown);
        EXPECT_EQ(box.currentIndex(), -1);
        EXPECT_TRUE(box.currentText().isEmpty());
    }
}

TEST_F(IEShellComboBox, EnterAndPicksGoToTheOwnersAndTypedAddressesAreKept)
{
    CUIProfile::WriteProfileString(kTyped, QStringLiteral("url1"), QStringLiteral("http://radio.example/"));
    CUIProfile::WriteProfileString(kTyped, QStringLiteral("url2"), QStringLiteral("http://jazz.example/"));
    m_box->ShowInternetAddresses();
    m_box->AddOwnerWindow(m_owner->GetSafeHwnd());

    Type(QStringLiteral("http://new.example/"));
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].message, ui::UM_SHELL_NOTIFY);
    EXPECT_EQ(m_received[0].wParam, 1u) << "typed addresses shown";
    EXPECT_EQ(m_received[0].notice.address, QStringLiteral("http://new.example/"));
    EXPECT_EQ(m_box->count(), 2) << "Enter adds nothing to the list";
    // The new address takes url1 and the others move down one: radio from url1 to url2, jazz from
    // url2 to url3.
    EXPECT_EQ(CUIProfile::GetProfileString(kTyped, QStringLiteral("url1")), QStringLiteral("http://new.example/"));
    EXPECT_EQ(CUIProfile::GetProfileString(kTyped, QStringLiteral("url2")), QStringLiteral("http://radio.example/"));
    EXPECT_EQ(CUIProfile::GetProfileString(kTyped, QStringLiteral("url3")), QStringLiteral("http://jazz.example/"));

    m_received.clear();
    Type(QString());
    ASSERT_EQ(m_received.size(), 1u) << "an empty Enter still tells the owners";
    EXPECT_TRUE(m_received[0].notice.address.isEmpty());
    // Had the empty text been recorded in front, the three stored addresses would have moved down
    // again and jazz would now be in url4.
    EXPECT_TRUE(CUIProfile::GetProfileString(kTyped, QStringLiteral("url4")).isEmpty()) << "nothing recorded";

    // The owner tells the box the address it shows.
    EXPECT_EQ(
        win::SendMessage(m_box->GetSafeHwnd(), ui::UM_SHELL_ADDRESS_TEXT, 0, 0, QStringLiteral("http://now.example/")),
        1);
    EXPECT_EQ(m_box->currentText(), QStringLiteral("http://now.example/"));
    EXPECT_EQ(win::SendMessage(m_box->GetSafeHwnd(), ui::UM_SHELL_ADDRESS_TEXT, 0, 0), 0) << "no text";

    m_received.clear();
    // The rows are still those filled at the start, radio then jazz, so row 1 is jazz although
    // url2 now holds radio.
    Pick(1);
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].message, ui::UM_SHELL_NOTIFY) << "a typed address picked is an address";
    EXPECT_EQ(m_received[0].wParam, 1u);
    EXPECT_EQ(m_received[0].notice.address, QStringLiteral("http://jazz.example/"));
    m_owner->grab().save(kvtest::PicturePath(QStringLiteral("ie_shell_combo_box_addresses.png")));
}

TEST_F(IEShellComboBox, WithoutOwnersOrAfterANullOwnerTheMainWindowIsTold)
{
    int mainWindowHeard = 0;
    kvtest::CTargetWidget mainWindow([&mainWindowHeard](const win::Message& msg) -> win::LRESULT {
        mainWindowHeard += msg.message == ui::UM_SHELL_NOTIFY;
        return 0;
    });
    // The main window's handle is global while mainWindow ends with this test, so the old handle
    // is kept and put back at the end.
    const win::HWND previous = GetMainWindowHwnd();
    SetMainWindowHwnd(mainWindow.GetSafeHwnd());
    m_box->ShowInternetAddresses();
    // No owner is registered, so m_received stays empty and the default condition would run into
    // its timeout.
    Type(QStringLiteral("http://a.example/"), [&] { return mainWindowHeard > 0; });
    EXPECT_EQ(mainWindowHeard, 1);
    EXPECT_TRUE(m_received.empty());

    m_box->AddOwnerWindow(m_owner->GetSafeHwnd());
    Type(QStringLiteral("http://b.example/"));
    EXPECT_EQ(mainWindowHeard, 1) << "an owner takes the main window's place";
    EXPECT_EQ(m_received.size(), 1u);

    // A null owner stands for the main window and joins the owner already there instead of
    // replacing it: the next Enter is heard by both.
    m_box->AddOwnerWindow(nullptr);
    m_received.clear();
    // Waits for both receivers, so the test does not depend on which is told first.
    Type(QStringLiteral("http://c.example/"), [&] { return mainWindowHeard > 1 && !m_received.empty(); });
    EXPECT_EQ(mainWindowHeard, 2);
    EXPECT_EQ(m_received.size(), 1u);
    SetMainWindowHwnd(previous);
}

TEST_F(IEShellComboBox, TheFolderListLeadsFromTheDesktopToTheCurrentFolderAndAPickSendsTheFolder)
{
    const QString home = kvtest::CurrentHome();
    // The cleaned path has no doubled or trailing slashes, so it can be compared with the box's
    // text and split into the rows expected below.
    const QString folder = QDir::cleanPath(home + "/Music/Rock");
    ASSERT_TRUE(QDir().mkpath(folder));
    m_box->AddOwnerWindow(m_owner->GetSafeHwnd());
    const CItemIdList list = shell::IDListFromPath(folder);
    ASSERT_FALSE(list.IsNull());
    EXPECT_EQ(win::SendMessage(m_box->GetSafeHwnd(), ui::UM_SHELL_FOLDER_CHANGED, 0, 0, list), 1);
    EXPECT_EQ(m_box->currentText(), folder) << "a folder shows its path";
    EXPECT_EQ(win::SendMessage(m_box->GetSafeHwnd(), ui::UM_SHELL_FOLDER_CHANGED, 0, 0), 0) << "no list: ignored";

    m_box->showPopup();
    ASSERT_TRUE(kvtest::RunEventsUntil([this] { return m_box->view()->isVisible(); }, 2000));
    m_box->view()->window()->grab().save(kvtest::PicturePath(QStringLiteral("ie_shell_combo_box_folders.png")));
    m_box->hidePopup();
    EXPECT_FALSE(m_box->IsShowingTypedAddresses());
    // The desktop first; Computer's volumes right after it, "/" followed by the chain down to the folder.
    ASSERT_GT(m_box->count(), 3);
    // This role holds a row's depth in the tree: 0 for the desktop, and for the current folder the
    // number of items in its ID list.
    EXPECT_EQ(m_box->itemData(0, Qt::UserRole + 1).toInt(), 0);
    const int rock = m_box->currentIndex();
    ASSERT_GE(rock, 0) << "the current folder is selected";
    EXPECT_EQ(m_box->GetSelectedFolder(), list);
    const int depth = CShellPidl::GetItemCount(list);
    EXPECT_EQ(m_box->itemData(rock, Qt::UserRole + 1).toInt(), depth);
    const QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    for (int k = 0; k < parts.size(); ++k) {
        // Counts back from the current folder's row. With four parts, k = 0 is three rows above it
        // and three levels less deep, and k = 3 is the row itself.
        const int row = rock - (parts.size() - 1 - k);
        EXPECT_EQ(m_box->itemText(row), parts.at(k));
        EXPECT_EQ(m_box->itemData(row, Qt::UserRole + 1).toInt(), depth - (parts.size() - 1 - k));
    }
    // One row above the first path part, where "/" stands.
    const int root = rock - parts.size();
    EXPECT_EQ(m_box->itemData(root, Qt::UserRole + 1).toInt(), 2) << "the volume under Computer";

    m_received.clear();
    // The row above the current folder is its parent, Music. The notice must carry it both as a
    // path and as an ID list.
    Pick(rock - 1);
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].message, ui::UM_SHELL_FOLDER_PICKED);
    EXPECT_EQ(m_received[0].notice.address, QDir::cleanPath(home + "/Music"));
    EXPECT_EQ(m_received[0].notice.folder, shell::IDListFromPath(home + "/Music"));

    // Enter while folders are shown is an address typed, not a typed-address pick.
    m_received.clear();
    Type(QStringLiteral("/tmp"));
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].message, ui::UM_SHELL_NOTIFY);
    EXPECT_EQ(m_received[0].wParam, 0u);
}

TEST_F(IEShellComboBox, AVirtualFolderShowsItsNameButAPickSendsItsParsingName)
{
    m_box->AddOwnerWindow(m_owner->GetSafeHwnd());
    const CItemIdList computer = CShellPidl::GetSpecialFolderLocation(shell::CSIDL_DRIVES);
    QString parsing;
    QString normal;
    CShellPidl pidl;
    pidl.GetDisplayName(computer, parsing, nullptr, shell::SHGDN_FORPARSING);
    pidl.GetDisplayName(computer, normal, nullptr, shell::SHGDN_NORMAL);
    // Makes sure the parsing name is the "::" form and not a readable one, so the last check can
    // tell which of the two names was sent.
    ASSERT_TRUE(parsing.startsWith(QStringLiteral("::")));
    win::SendMessage(m_box->GetSafeHwnd(), ui::UM_SHELL_FOLDER_CHANGED, 0, 0, computer);
    EXPECT_EQ(m_box->currentText(), normal);

    m_box->showPopup();
    m_box->hidePopup();
    // Read after the list has been opened and closed once, so the index belongs to the filled
    // folder list.
    const int row = m_box->currentIndex();
    ASSERT_GE(row, 0);
    m_received.clear();
    // This row is already the current one, so the pick changes no index; the owner must be told
    // all the same.
    Pick(row);
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].message, ui::UM_SHELL_FOLDER_PICKED);
    EXPECT_EQ(m_received[0].notice.address, parsing);
}

TEST_F(IEShellComboBox, TheListLeftAtTheEndIsTheNextStartsHistory)
{
    CUIProfile::WriteProfileString(kTyped, QStringLiteral("url1"), QStringLiteral("http://radio.example/"));
    {
        // The inner block ends this box before the profile is read, because the history is written
        // when the box goes.
        CIEShellComboBox box;
        box.InitControl();
        box.ShowInternetAddresses();
    }
    EXPECT_EQ(CUIProfile::GetProfileString(QStringLiteral("History"), QStringLiteral("MRUHistory1")),
              QStringLiteral("http://radio.example/"));
    // ShowInternetAddresses is not called here, so the row can only come from what InitControl
    // loads.
    CIEShellComboBox again;
    again.InitControl();
    EXPECT_EQ(Items(again), QStringList{QStringLiteral("http://radio.example/")});
    EXPECT_EQ(again.currentIndex(), -1) << "no last text is selected";
}
