/*
 * Exercises anchored layout and remembered placement with small dialogs. The order of calls
 * matters: controls get their places in the constructor, OnInitDialog fixes the starting size,
 * anchors follow, and placement saving comes last. A dialog stores its rectangle in the user
 * profile under its class name when it is accepted, and the next dialog of that class takes it up,
 * so the profile is the state these tests share.
 */
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSizeGrip>

#include <gtest/gtest.h>

#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/resizable_dialog.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_profile.h"

namespace {

// A dialog as the program's dialogs are made: controls at fixed places, anchored after initialisation.
class CAlbumsDlg : public CResizableDialog
{
    Q_OBJECT
public:
    QListWidget* m_list;
    QPushButton* m_close;
    QLabel* m_title;
    QLabel* m_fixed;

    // The margins are measured against this size of 300 by 200. Close, for example, ends at 290,
    // 190, which is 10 from the right and bottom edges.
    CAlbumsDlg()
    {
        resize(300, 200);
        m_title = new QLabel("Albums", this);
        m_title->setGeometry(10, 10, 100, 20);
        m_list = new QListWidget(this);
        m_list->setGeometry(10, 40, 280, 110);
        m_close = new QPushButton("Close", this);
        m_close->setGeometry(210, 165, 80, 25);
        m_fixed = new QLabel("Fixed", this);
        m_fixed->setGeometry(140, 10, 40, 20);
    }
    // Anchors need the starting size from OnInitDialog. Placement saving comes after them, so that
    // the controls already follow when a stored rectangle changes the size.
    void Init(bool saving)
    {
        OnInitDialog();
        AnchorControl(m_title, ANCHOR_TOP_LEFT);
        AnchorControl(m_list, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
        AnchorControl(m_close, ANCHOR_BOTTOM_RIGHT);
        AnchorControl(m_fixed, ANCHOR_TOP_CENTER);
        if (saving)
            EnablePlacementSaving();
    }
};

// Dialogs declared without Q_OBJECT, as many of the program's dialogs are.
class CSourceDlg : public CResizableDialog
{
public:
    CSourceDlg() { resize(200, 150); }
};
class CBrowserDlg : public CResizableDialog
{
public:
    CBrowserDlg() { resize(200, 150); }
};
// Has no meta object of its own, so Qt's className() would report CAlbumsDlg. Its place must still
// be kept apart from that of its base class.
class CAlbumsPickDlg : public CAlbumsDlg
{
};

} // namespace

TEST(ResizableDialog, ControlsFollowTheirAnchors)
{
    CAlbumsDlg dlg;
    dlg.Init(false);
    dlg.show();
    // The dialog grows by 101 and 60: the list becomes 280 + 101 = 381 wide and 110 + 60 = 170
    // high, and Close moves to 210 + 101 = 311 and 165 + 60 = 225. The odd width brings out the
    // rounding of the centre anchor.
    dlg.resize(401, 260);
    EXPECT_EQ(dlg.m_title->geometry(), QRect(10, 10, 100, 20));  // never moves
    EXPECT_EQ(dlg.m_list->geometry(), QRect(10, 40, 381, 170));  // keeps all four distances
    EXPECT_EQ(dlg.m_close->geometry(), QRect(311, 225, 80, 25)); // moves with the corner
    // 50 % of 300 is 150 (margin -10); 50 % of 401 truncates to 200.
    EXPECT_EQ(dlg.m_fixed->geometry(), QRect(190, 10, 40, 20));
    dlg.grab().save(kvtest::PicturePath("resizable_dialog_grown.png"));
}

TEST(ResizableDialog, AnchorArithmeticTruncatesTowardZero)
{
    // 50 % of 333 is 166.5, and the half is dropped.
    EXPECT_EQ(CResizableDialog::AnchorPosition(50, 333), 166);
    EXPECT_EQ(CResizableDialog::AnchorPosition(100, 333), 333);
    EXPECT_EQ(CResizableDialog::AnchorPosition(0, 333), 0);
}

TEST(ResizableDialog, GripOnlyWithAnchorsAndNeverSmallerThanAtInitialisation)
{
    // Initialised but without a single anchor: no grip is even created.
    CAlbumsDlg plain;
    plain.OnInitDialog();
    EXPECT_FALSE(plain.IsGripVisible());
    EXPECT_EQ(plain.findChild<QSizeGrip*>(), nullptr);

    CAlbumsDlg dlg;
    dlg.Init(false);
    dlg.show();
    EXPECT_TRUE(dlg.IsGripVisible());
    auto* grip = dlg.findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->isVisible());
    EXPECT_EQ(grip->geometry().bottomRight(), dlg.rect().bottomRight());
    // The size at initialisation is the lower limit, so this request ends at 300 by 200.
    dlg.resize(100, 80);
    EXPECT_EQ(dlg.size(), QSize(300, 200));
    dlg.resize(350, 230);
    EXPECT_EQ(grip->geometry().bottomRight(), dlg.rect().bottomRight());
}

TEST(ResizableDialog, RememberedPlaceAndSizeAcrossRuns)
{
    {
        CAlbumsDlg dlg;
        dlg.Init(true);
        dlg.show();
        // Stored as left, top, right and bottom, not as a size: 150 + 420 = 570 and 120 + 310 =
        // 430.
        dlg.setGeometry(150, 120, 420, 310);
        dlg.accept();
    }
    EXPECT_EQ(CUIProfile::GetProfileString(ui::kResizableDialogsSection, "CAlbumsDlg"), "150,120,570,430,1,0");
    CAlbumsDlg again;
    again.Init(true);
    again.show();
    // From 300 by 200 this is a growth of 120 and 110, which takes Close from 210, 165 to 330,
    // 275.
    EXPECT_EQ(again.geometry(), QRect(150, 120, 420, 310));
    EXPECT_EQ(again.m_close->geometry(), QRect(330, 275, 80, 25)); // the controls followed
}

TEST(ResizableDialog, StoredPlacementOpensNormalAndBadTextsAreIgnored)
{
    const std::pair<const char*, bool> cases[] = {
        {"40,50,440,350,3,2", true}, // stored maximised: opens normal at the rectangle
        {"40,50,440,350,1", false},  // five numbers
        {"40,50,440,x,1,0", false},
        {"-9000,-9000,-8600,-8700,1,0", false}, // on no screen
        {"", false},
    };
    // The text is written anew in each round, so no case sees what an earlier one left. A rejected
    // text leaves the dialog at a geometry other than 40, 50, 400 by 300.
    for (const auto& [text, taken] : cases) {
        CUIProfile::WriteProfileString(ui::kResizableDialogsSection, "CAlbumsDlg", text);
        CAlbumsDlg dlg;
        dlg.Init(true);
        EXPECT_EQ(dlg.geometry() == QRect(40, 50, 400, 300), taken) << text;
        EXPECT_FALSE(dlg.isMaximized()) << text;
    }
}

TEST(ResizableDialog, EachDialogClassKeepsItsOwnPlaceAlsoWithoutItsOwnMetaObject)
{
    const auto saveAt = [](CResizableDialog& dlg, const QRect& place) {
        dlg.OnInitDialog();
        dlg.EnablePlacementSaving();
        dlg.show();
        dlg.setGeometry(place);
        dlg.accept();
    };
    // Holds factories instead of dialogs, because each class is built twice: once to save its
    // place and once to find it again.
    const std::pair<std::function<std::unique_ptr<CResizableDialog>()>, QRect> dialogs[] = {
        {[] { return std::make_unique<CSourceDlg>(); }, QRect(50, 60, 300, 200)},
        {[] { return std::make_unique<CBrowserDlg>(); }, QRect(70, 90, 340, 220)},
        {[] { return std::make_unique<CAlbumsPickDlg>(); }, QRect(110, 100, 360, 240)},
        {[] { return std::make_unique<CAlbumsDlg>(); }, QRect(130, 120, 380, 260)},
    };
    // All four are saved before the first check, so two classes sharing one key would show up as
    // an overwritten rectangle.
    for (const auto& [make, place] : dialogs)
        saveAt(*make(), place);
    const QString section = ui::kResizableDialogsSection;
    EXPECT_EQ(CUIProfile::GetProfileString(section, "CSourceDlg"), "50,60,350,260,1,0");
    EXPECT_EQ(CUIProfile::GetProfileString(section, "CBrowserDlg"), "70,90,410,310,1,0");
    EXPECT_EQ(CUIProfile::GetProfileString(section, "CAlbumsPickDlg"), "110,100,470,340,1,0");
    EXPECT_EQ(CUIProfile::GetProfileString(section, "CAlbumsDlg"), "130,120,510,380,1,0"); // as it always was
    // An entry under the base class name would mean that the real class of a dialog had been lost.
    EXPECT_TRUE(CUIProfile::GetProfileString(section, "CResizableDialog").isEmpty());
    for (const auto& [make, place] : dialogs) {
        auto dlg = make();
        dlg->OnInitDialog();
        dlg->EnablePlacementSaving();
        EXPECT_EQ(dlg->geometry(), place) << dlg->RuntimeClassName().toStdString();
    }
}

#include "resizable_dialog_test.moc"
