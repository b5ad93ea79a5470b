// Tool bars a user shapes: labels and icon sizes per option, skins, fonts, the state kept in the profile (and what
// a damaged state does), drop-down buttons, tips, and the customise dialog.
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/bars/bar_constants.h"
#include "uiframework/bars/customize_dialog.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/lists/list_font_blob.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kPlay = 2001;
constexpr int kStop = 2002;
constexpr int kRecord = 2003;
// Its picture is the fourth tile of each strip, so the button can be added later without loading
// anything.
constexpr int kHidden = 2004; // in the table, not shown after loading
const QString kSection = "ToolbarTestState";

// A strip of `count` square tiles, each filled with its own colour, on a magenta (transparent) ground.
QString WriteStrip(const QString& path, int side, int count)
{
    // With side 16, tile i is a 12 pixel square starting at x = 16 * i + 2, so a 2 pixel magenta
    // border surrounds each one. Hues are 60 degrees apart, which keeps up to six tiles distinct.
    QImage strip(side * count, side, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    QPainter painter(&strip);
    for (int i = 0; i < count; ++i)
        painter.fillRect(i * side + 2, 2, side - 4, side - 4, QColor::fromHsv(i * 60, 255, 255));
    // The painter has to finish before the image is written to disk.
    painter.end();
    strip.save(path);
    return path;
}

// Right-hand labels for every command but Stop, as the program's main tool bar does for some buttons.
class CTestBar : public CToolBarEx
{
public:
    using CToolBarEx::CToolBarEx;
    // Stop is the odd one out so that the tests can tell a per-button label decision from a
    // bar-wide one.
    bool HasRightText(int commandId) const override { return commandId != kStop; }
};

class ToolBarEx : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each resource string holds the tip, a newline, then the label.
        SetStringResource(kPlay, "Play the station\nPlay");
        SetStringResource(kStop, "Stop playing\nStop");
        SetStringResource(kRecord, "Record the stream\nRecord");
        SetStringResource(kHidden, "Hidden command\nHidden");
        ASSERT_TRUE(m_dir.isValid());
        m_small = WriteStrip(m_dir.filePath("small.png"), 16, 4);
        m_large = WriteStrip(m_dir.filePath("large.png"), 32, 4);
        // Stands in for the frame that owns the bar. A zero lParam is recorded as a null string
        // and means that the state should be saved; otherwise lParam points to a skin name, which
        // is copied here while the call is still running.
        m_owner = std::make_unique<kvtest::CTargetWidget>([this](const win::Message& msg) -> win::LRESULT {
            if (msg.message == bars::UM_BAR_STATE_CHANGED)
                m_stateMessages.push_back(msg.lParam == 0 ? QString() : *reinterpret_cast<QString*>(msg.lParam));
            return 0;
        });
        m_bar = MakeBar();
    }

    // Builds a bar as it is straight after loading: labels below, small icons, Hidden in the table
    // but not on the bar. Tests call it again to get a second bar that has seen none of the first
    // one's changes. The owner widget is the parent and deletes each bar.
    CTestBar* MakeBar()
    {
        auto* bar = new CTestBar(m_owner.get());
        bar->SetImageSizes({16, 16}, {32, 32});
        std::vector<CToolButtonRecord> records;
        int image = 0;
        for (int id : {kPlay, 0, kStop, kRecord, kHidden}) {
            CToolButtonRecord record;
            record.commandId = id;
            // A separator has command 0 and no picture, so it does not use up a tile: Play gets 0,
            // Stop 1, Record 2 and Hidden 3, matching the four tiles of the strips.
            record.image = id ? image++ : -1;
            record.initiallyVisible = id != kHidden;
            records.push_back(record);
        }
        bar->SetButtons(records, bars::kTextBelow);
        bar->SetBitmaps(m_small, {}, {}, m_large, {}, {}, bars::kSmallIcons);
        return bar;
    }

    // A helper that returns a value cannot use ASSERT, so a missing button is reported here and
    // answered with a style that no test expects.
    Qt::ToolButtonStyle StyleOf(CToolBarEx* bar, int commandId)
    {
        auto* button = qobject_cast<QToolButton*>(bar->GetButtonWidget(commandId));
        EXPECT_NE(button, nullptr) << commandId;
        return button ? button->toolButtonStyle() : Qt::ToolButtonFollowStyle;
    }

    QTemporaryDir m_dir;
    QString m_small;
    QString m_large;
    // Declared before m_owner and so destroyed after it: a message sent while the owner and its
    // bars are being torn down still finds the vector.
    std::vector<QString> m_stateMessages;
    std::unique_ptr<kvtest::CTargetWidget> m_owner;
    // Not owned here; it is a child of m_owner.
    CTestBar* m_bar = nullptr;
};

} // namespace

TEST_F(ToolBarEx, TextOptionsPlaceLabelsPerButton)
{
    struct Case
    {
        int option;
        Qt::ToolButtonStyle play;
        Qt::ToolButtonStyle stop; // has no right-hand label
    };
    // With labels on the right, Stop falls back to its icon alone because HasRightText refuses it.
    // Labels below do not ask that question, so there Stop keeps its text.
    const Case cases[] = {
        {bars::kTextBelow, Qt::ToolButtonTextUnderIcon, Qt::ToolButtonTextUnderIcon},
        {bars::kTextRight, Qt::ToolButtonTextBesideIcon, Qt::ToolButtonIconOnly},
        {bars::kNoText, Qt::ToolButtonIconOnly, Qt::ToolButtonIconOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        m_bar->SetTextOptions(c.option);
        EXPECT_EQ(StyleOf(m_bar, kPlay), c.play);
        EXPECT_EQ(StyleOf(m_bar, kStop), c.stop);
        // A label counts as hidden exactly when the button shows only its icon.
        EXPECT_EQ(m_bar->IsButtonTextHidden(kStop), c.stop == Qt::ToolButtonIconOnly);
    }
    // Labels are the texts after the newline, tips those before it.
    QAction* play = m_bar->FindCommandAction(kPlay);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->text(), "Play");
    EXPECT_EQ(play->toolTip(), "Play the station");
    // Separators are listed as 0, and Hidden is missing because it was not initially visible.
    EXPECT_EQ(m_bar->GetShownIds(), (std::vector<int>{kPlay, 0, kStop, kRecord}));
}

TEST_F(ToolBarEx, MenuCommandsToggleTheOptions)
{
    struct Step
    {
        int command;
        int textOption;
    };
    // "No Text" from labels below gives none, again gives below; "Show Text Right" toggles with below.
    const Step steps[] = {{bars::ID_TB_NO_TEXT, bars::kNoText},       {bars::ID_TB_NO_TEXT, bars::kTextBelow},
                          {bars::ID_TB_TEXT_RIGHT, bars::kTextRight}, {bars::ID_TB_NO_TEXT, bars::kNoText},
                          {bars::ID_TB_TEXT_BELOW, bars::kTextBelow}, {bars::ID_TB_TEXT_BELOW, bars::kNoText},
                          {bars::ID_TB_TEXT_RIGHT, bars::kTextRight}, {bars::ID_TB_TEXT_RIGHT, bars::kTextBelow}};
    // The steps build on one another and must stay in order. From labels below, the bar goes to
    // none, below, right, none, below, none, right and back to below; each result is the starting
    // point of the next command.
    for (const Step& step : steps) {
        EXPECT_TRUE(m_bar->OnCommand(step.command));
        EXPECT_EQ(m_bar->GetTextOptions(), step.textOption) << step.command;
    }
    EXPECT_TRUE(m_bar->OnCommand(bars::ID_TB_LARGE_ICONS));
    EXPECT_EQ(m_bar->iconSize(), QSize(32, 32));
    // The size on the bar alone would not prove that the large strip is in use, so the picture
    // behind the button is checked too.
    EXPECT_EQ(m_bar->FindCommandAction(kRecord)->icon().availableSizes().value(0), QSize(32, 32));
    EXPECT_TRUE(m_bar->OnCommand(bars::ID_TB_SMALL_ICONS));
    EXPECT_EQ(m_bar->iconSize(), QSize(16, 16));
    // A button's own command is not one of the bar's options, so the bar reports it as not
    // handled.
    EXPECT_FALSE(m_bar->OnCommand(kPlay));
}

TEST_F(ToolBarEx, ContextMenuOffersTheOtherIconSizeOnly)
{
    // Collects the command IDs of the menu's top level. Entries with ID 0 carry no command and are
    // left out.
    auto items = [](CToolBarEx* bar) {
        QMenu menu;
        bar->AppendContextMenu(&menu);
        std::vector<int> ids;
        for (QAction* action : menu.actions())
            if (const int id = int(GetActionCommandId(action)))
                ids.push_back(id);
        return ids;
    };
    auto has = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    std::vector<int> ids = items(m_bar);
    EXPECT_TRUE(has(ids, bars::ID_TB_LARGE_ICONS));
    EXPECT_FALSE(has(ids, bars::ID_TB_SMALL_ICONS));
    m_bar->SetIconOptions(bars::kLargeIcons);
    ids = items(m_bar);
    EXPECT_TRUE(has(ids, bars::ID_TB_SMALL_ICONS));
    EXPECT_FALSE(has(ids, bars::ID_TB_LARGE_ICONS));

    // Without SetBitmaps the bar has neither size selected, so there is no other size to offer,
    // while customising stays available.
    CToolBarEx plain; // no icon option chosen
    ids = items(&plain);
    EXPECT_FALSE(has(ids, bars::ID_TB_SMALL_ICONS) || has(ids, bars::ID_TB_LARGE_ICONS));
    EXPECT_TRUE(has(ids, bars::ID_TB_CUSTOMIZE));
}

TEST_F(ToolBarEx, StateComesBackInANewBar)
{
    m_bar->SetTextOptions(bars::kTextRight);
    m_bar->SetIconOptions(bars::kLargeIcons);
    QFont font("DejaVu Sans");
    font.setPixelSize(17);
    m_bar->ApplyFont(font);
    // A count of one also shows that the two option setters above sent nothing of their own.
    ASSERT_EQ(m_stateMessages.size(), 1u); // the owner is asked to save after a font change
    EXPECT_TRUE(m_stateMessages[0].isNull());
    // Play, separator, Stop, Record becomes Stop, separator, Play: the swap exchanges the first
    // and third entries and Record is then dropped. Order and removal are thus both covered by one
    // saved state.
    std::vector<CToolButtonRecord> shown = m_bar->GetShownButtons();
    std::swap(shown[0], shown[2]);
    shown.pop_back();
    m_bar->SetShownButtons(shown);
    m_bar->SaveState(kSection);

    // The stored layout is two little-endian 32-bit integers, text option then icon option,
    // followed by 4 bytes per shown button with its command ID. Three entries, the separator
    // included, give 8 + 12 = 20 bytes. Profiles already saved depend on this layout.
    const QByteArray state = CUIProfile::GetProfileBinary(kSection, "ToolbarStateInfo");
    ASSERT_EQ(state.size(), 8 + 3 * 4);
    EXPECT_EQ(qFromLittleEndian<qint32>(state.constData()), bars::kTextRight);
    EXPECT_EQ(qFromLittleEndian<qint32>(state.constData() + 4), bars::kLargeIcons);
    EXPECT_EQ(qFromLittleEndian<qint32>(state.constData() + 8), kStop);
    // The font is kept apart from the button state, as a blob of fixed size.
    EXPECT_EQ(CUIProfile::GetProfileBinary(kSection, "Font").size(), lists::kLogFontBytes);

    // A fresh bar starts with labels below, small icons and four entries, so each match below must
    // come from the profile.
    CTestBar* again = MakeBar();
    EXPECT_TRUE(again->RestoreState(kSection));
    EXPECT_EQ(again->GetShownIds(), (std::vector<int>{kStop, 0, kPlay}));
    EXPECT_EQ(again->GetTextOptions(), bars::kTextRight);
    EXPECT_EQ(again->iconSize(), QSize(32, 32));
    // The per-button rule is applied again on restoring: labels are on the right, yet Stop has
    // none.
    EXPECT_EQ(StyleOf(again, kStop), Qt::ToolButtonIconOnly);
    // Must hold before the font is dereferenced below.
    ASSERT_TRUE(again->GetBarFont());
    EXPECT_EQ(again->GetBarFont()->family(), font.family());
    EXPECT_EQ(again->font().pixelSize(), 17);
    m_owner->show();
    again->adjustSize();
    again->grab().save(kvtest::PicturePath("tool_bar_large_icons_labels_right.png"));
}

TEST_F(ToolBarEx, DamagedStateLeavesTheBarAsLoaded)
{
    // Builds only the 8 option bytes, text first; cases append button records to it as they need.
    auto header = [](qint32 text, qint32 icon) {
        QByteArray bytes(8, '\0');
        qToLittleEndian<qint32>(text, bytes.data());
        qToLittleEndian<qint32>(icon, bytes.data() + 4);
        return bytes;
    };
    struct Case
    {
        const char* quirk;
        QByteArray state;
    };
    // Each state breaks one rule. Five bytes cannot hold the two options; 8 + 3 bytes leave a
    // partial record; 7 and 9 are no known options. The last state is 8 bytes long, a length
    // accepted further down, so only the icon value can be the reason for refusing it.
    const Case cases[] = {
        {"shorter than the two options", QByteArray(5, '\1')},
        {"not a whole number of records", header(1, 1) + QByteArray(3, '\0')},
        {"text option out of range", header(7, 0) + QByteArray(4, '\0')},
        {"icon option out of range", header(0, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quirk);
        CUIProfile::WriteProfileBinary(kSection, "ToolbarStateInfo", c.state);
        // A new bar for each case, so that nothing a previous case applied can hide a partial
        // restore.
        CTestBar* bar = MakeBar();
        EXPECT_FALSE(bar->RestoreState(kSection));
        // A refused state must be dropped whole: neither its buttons nor a valid half of its
        // options may reach the bar.
        EXPECT_EQ(bar->GetShownIds(), (std::vector<int>{kPlay, 0, kStop, kRecord}));
        EXPECT_EQ(bar->GetTextOptions(), bars::kTextBelow);
        EXPECT_EQ(bar->iconSize(), QSize(16, 16));
    }
    // The options alone apply and keep the buttons as loaded.
    CUIProfile::WriteProfileBinary(kSection, "ToolbarStateInfo", header(bars::kNoText, bars::kLargeIcons));
    CTestBar* bar = MakeBar();
    EXPECT_TRUE(bar->RestoreState(kSection));
    // No records after the options means that no button list was stored, not that the bar should
    // be empty.
    EXPECT_EQ(bar->GetShownIds(), (std::vector<int>{kPlay, 0, kStop, kRecord}));
    EXPECT_EQ(StyleOf(bar, kPlay), Qt::ToolButtonIconOnly);
    EXPECT_EQ(bar->iconSize(), QSize(32, 32));
}

TEST_F(ToolBarEx, SkinPicturesAndAMissingSkin)
{
    // Blue has only the small strip and Red is an empty folder, so Red can be chosen by name but
    // has no pictures to give.
    const QString skins = m_dir.filePath("skins");
    QDir().mkpath(skins + "/Blue");
    QDir().mkpath(skins + "/Red");
    WriteStrip(skins + "/Blue/small.png", 16, 4);
    SetSkinFolders(skins + "/", skins + "/");

    CToolBarEx bar(m_owner.get());
    bar.SetButtonIds({kPlay, kStop});
    bar.SetBitmaps("small.png", {}, {}, "large.png", {}, {}, bars::kSmallIcons, "Blue");
    // The folder names are the skin names, and their order here fixes the menu commands:
    // ID_TB_FIRST_SKIN + 0 is Blue, + 1 is Red.
    EXPECT_EQ(bar.GetSkinNames(), (QStringList{"Blue", "Red"}));
    EXPECT_FALSE(bar.GetImage(1).isNull());
    // The skin menu checks the current skin; choosing another tells the owner its name.
    ASSERT_TRUE(bar.OnCommand(bars::ID_TB_FIRST_SKIN + 1));
    EXPECT_EQ(bar.GetSkin(), "Red");
    ASSERT_FALSE(m_stateMessages.empty());
    EXPECT_EQ(m_stateMessages.back(), "Red");
    EXPECT_FALSE(bar.GetImage(1).isNull()); // Red has no strip: the pictures shown before stay
    bar.SaveState(kSection);
    // The chosen name is stored even though Red supplied no pictures.
    EXPECT_EQ(CUIProfile::GetProfileString(kSection, "Skin"), "Red");

    // A stored skin whose folder is gone is forgotten and the bar keeps its own pictures.
    CUIProfile::WriteProfileString(kSection, "Skin", "Gone");
    CToolBarEx other(m_owner.get());
    other.SetButtonIds({kPlay, kStop});
    other.SetBitmaps(m_small, {}, {}, m_large, {}, {}, bars::kSmallIcons);
    other.RestoreState(kSection);
    // The name is cleared rather than kept.
    EXPECT_TRUE(other.GetSkin().isEmpty());
    EXPECT_FALSE(other.GetImage(0).isNull());
}

TEST_F(ToolBarEx, LoadingTakesAtMostAHundredButtons)
{
    // 120 distinct IDs, more than the table takes; the surplus is dropped from the end.
    std::vector<int> ids;
    for (int i = 0; i < 120; ++i)
        ids.push_back(3000 + i);
    CToolBarEx bar;
    bar.SetButtonIds(ids);
    EXPECT_EQ(bar.GetButtonTable().size(), size_t(bars::kMaxButtons));
    // Pictures are numbered from 0 in loading order, so the last entry kept has the index
    // kMaxButtons - 1.
    EXPECT_EQ(bar.GetButtonTable().back().image, bars::kMaxButtons - 1);
}

TEST_F(ToolBarEx, DropDownButtonsAndButtonTexts)
{
    // The resource has a single top-level popup; its items, not the popup itself, become the
    // button's menu, so entry 0 there is Stop.
    RegisterMenuResource(4100, {CMenuResourceItem(0, "Popup", "", {CMenuResourceItem(kStop, "Stop", "")})});
    // Being in the button table is not enough: the command needs a button that is currently shown.
    EXPECT_FALSE(m_bar->SetButtonDropDown(kHidden, 4100, true)); // no button on the bar
    ASSERT_TRUE(m_bar->SetButtonDropDown(kPlay, 4100, true));
    ASSERT_TRUE(m_bar->SetButtonDropDown(kPlay, 4100, false)); // replaces the entry
    EXPECT_EQ(m_bar->GetDropDownMenuId(kPlay), 4100);
    // 0 means that the button has no drop-down.
    EXPECT_EQ(m_bar->GetDropDownMenuId(kStop), 0);
    auto* button = qobject_cast<QToolButton*>(m_bar->GetButtonWidget(kPlay));
    ASSERT_NE(button, nullptr);
    // This mode belongs to the second call, with false as its last argument, and so shows that the
    // first entry was replaced.
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    ASSERT_NE(button->menu(), nullptr);
    // Stop has no drop-down, so there is nothing to give an owner to.
    EXPECT_FALSE(m_bar->SetDropDownOwner(kStop, m_owner.get()));

    // A rebuilt bar keeps the drop-down; its command reaches whoever listens.
    m_bar->Refresh();
    // Refresh loads the buttons again, so the widget is looked up anew; the pointer from before
    // may no longer be valid.
    button = qobject_cast<QToolButton*>(m_bar->GetButtonWidget(kPlay));
    ASSERT_NE(button->menu(), nullptr);
    int chosen = 0;
    QObject::connect(m_bar, &CFlatToolBar::DropDownCommand, [&chosen](int id) { chosen = id; });
    button->menu()->actions().value(0)->trigger();
    // Play's menu was used, but the command sent is that of the chosen menu item.
    EXPECT_EQ(chosen, kStop);

    // Texts by index grow as they are set instead of refusing a new index.
    m_bar->SetButtonTextAt(3, "Third");
    EXPECT_EQ(m_bar->GetButtonTextAt(3), "Third");
    // Index 1 was skipped when 3 was set and 9 was never reached; both read as empty text.
    EXPECT_TRUE(m_bar->GetButtonTextAt(1).isEmpty());
    EXPECT_TRUE(m_bar->GetButtonTextAt(9).isEmpty());
}

TEST_F(ToolBarEx, CustomizeAddsRemovesAndResets)
{
    // Set before the dialog opens, so that Reset below can show whether it returns to the loaded
    // options or to those the dialog found.
    m_bar->SetIconOptions(bars::kLargeIcons);
    CCustomizeDialog dialog(m_bar);
    QListWidget* available = dialog.GetAvailableList();
    QListWidget* current = dialog.GetCurrentList();
    ASSERT_EQ(available->count(), 2); // "Separator", then the button not shown
    EXPECT_EQ(available->item(0)->text(), "Separator");
    EXPECT_EQ(available->item(1)->text(), "Hidden");
    EXPECT_EQ(current->count(), 4);
    // A row is the icon height plus 6 pixels: 38 with large icons, and 22 once Reset brings back
    // the small ones.
    EXPECT_EQ(current->item(0)->sizeHint().height(), 32 + 6);
    EXPECT_EQ(GetDlgItem(&dialog, CCustomizeDialog::kCurrentListId), current);

    // Takes row 1 of the available list, Hidden, and inserts it at position 0 of the bar. A
    // command can be on the bar once, so it leaves the available list.
    EXPECT_TRUE(dialog.AddButton(1, 0));
    EXPECT_EQ(m_bar->GetShownIds(), (std::vector<int>{kHidden, kPlay, 0, kStop, kRecord}));
    EXPECT_EQ(available->count(), 1);
    // Without a position the entry goes to the end, giving Hidden, Play, separator, Stop, Record,
    // separator.
    EXPECT_TRUE(dialog.AddButton(0)); // a separator stays available
    EXPECT_EQ(available->count(), 1);
    // Removes Play at position 1, leaving Hidden, separator, Stop, Record, separator. The move
    // then exchanges the first two entries, which gives the order checked next.
    EXPECT_TRUE(dialog.RemoveButton(1));
    EXPECT_TRUE(dialog.MoveButton(0, 1));
    EXPECT_EQ(m_bar->GetShownIds(), (std::vector<int>{0, kHidden, kStop, kRecord, 0}));
    EXPECT_EQ(available->item(1)->text(), "Play");
    // Position 12 is past the end; the call is refused.
    EXPECT_FALSE(dialog.RemoveButton(12));

    m_bar->SetTextOptions(bars::kNoText);
    dialog.Reset();
    // Reset restores buttons, labels and icon size as loaded, undoing even the large icons chosen
    // before the dialog was opened.
    EXPECT_EQ(m_bar->GetShownIds(), (std::vector<int>{kPlay, 0, kStop, kRecord}));
    EXPECT_EQ(m_bar->GetTextOptions(), bars::kTextBelow);
    EXPECT_EQ(m_bar->iconSize(), QSize(16, 16));
    EXPECT_EQ(current->item(0)->sizeHint().height(), 16 + 6);

    dialog.show();
    dialog.grab().save(kvtest::PicturePath("customize_dialog.png"));
    // Edits reach the bar at once, but the owner hears nothing until the dialog is closed, so one
    // session leads to one save.
    EXPECT_TRUE(m_stateMessages.empty());
    dialog.accept();
    ASSERT_EQ(m_stateMessages.size(), 1u); // the owner saves the bar state when the dialog closes
    EXPECT_TRUE(m_stateMessages[0].isNull());
}

TEST(ToolBarExPictures, GrayPaletteHasFourLevelsAndKeepsTheKeepColour)
{
    QImage image(4, 1, QImage::Format_Indexed8);
    // Luminance (25 B + 153 G + 77 R) / 255 of each entry decides its grey.
    const QList<QRgb> colours = {qRgb(255, 0, 255), qRgb(0, 0, 200), qRgb(0, 150, 0), qRgb(255, 255, 255),
                                 qRgb(120, 120, 120), qRgb(210, 210, 210)};
    // By the formula, 200 of blue gives 25 * 200 / 255 = 19 and 150 of green gives 153 * 150 / 255
    // = 90. Magenta would come to 25 + 77 = 102, between two values that turn mid-grey, so it
    // survives only because it is the keep colour.
    image.setColorTable(colours);
    ASSERT_TRUE(CToolBarEx::MakeGrayPalette(image, qRgb(255, 0, 255)));
    const QList<QRgb> grey = image.colorTable();
    EXPECT_EQ(grey[0], qRgb(255, 0, 255)); // the keep colour
    EXPECT_EQ(grey[1], qRgb(0, 0, 0));     // L 19
    EXPECT_EQ(grey[2], qRgb(128, 128, 128)); // L 90
    EXPECT_EQ(grey[3], qRgb(255, 255, 255)); // L 255
    EXPECT_EQ(grey[4], qRgb(128, 128, 128)); // L 120
    EXPECT_EQ(grey[5], qRgb(192, 192, 192)); // L 210
    // A 32-bit image has no colour table to change, so the call refuses it.
    QImage deep(4, 1, QImage::Format_RGB32);
    EXPECT_FALSE(CToolBarEx::MakeGrayPalette(deep, 0));

    // A failed load must leave both the image list and the caller's index untouched; 7 is an
    // arbitrary start value that would show any change.
    std::vector<QIcon> images(2);
    int index = 7;
    EXPECT_FALSE(CToolBarEx::AddResourceIcon(images, &index, 999999, 16, 16));
    EXPECT_FALSE(CToolBarEx::AddSkinIcon("NoSuchSkin", "none.ico", images, &index, 16, 16));
    EXPECT_EQ(index, 7);
    EXPECT_EQ(images.size(), 2u);
}

TEST(ToolBarExControls, AControlTakesItsPlaceBeforeAButtonOrInTheCommandsPlace)
{
    CToolBarEx bar;
    bar.SetButtonIds({2001, 2002, 2003});
    auto* edit = new QLineEdit;
    // The arguments are the widget, its width, the command to insert before, and the control's own
    // command. No button has 2101, so the control is inserted and nothing is replaced.
    QAction* action = bar.InsertControlButton(edit, 120, 2002, 2101);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(bar.widgetForAction(action), edit);
    EXPECT_EQ(edit->width(), 120);
    EXPECT_EQ(bar.actions().indexOf(action), 1); // before 2002
    auto* other = new QLineEdit;
    // 2003 is already on the bar, so its button gives way to the control. The order is now 2001,
    // edit, 2002, other: four actions, not five.
    QAction* replaced = bar.InsertControlButton(other, 80, 0, 2003); // the command's own place
    EXPECT_EQ(bar.actions().indexOf(replaced), 3);
    EXPECT_EQ(bar.actions().size(), 4);
    QAction* last = bar.InsertControlButton(new QLineEdit, 50, 4711, 2102); // no such button: at the end
    EXPECT_EQ(bar.actions().indexOf(last), 4);

    // Loading the buttons again (new text or icon options, customising) keeps every control in its place.
    bar.Refresh();
    // Five actions mean that button 2003 did not return beside the control that replaced it.
    ASSERT_EQ(bar.actions().size(), 5);
    EXPECT_EQ(bar.widgetForAction(bar.actions()[1]), edit);
    EXPECT_EQ(bar.widgetForAction(bar.actions()[3]), other);
    // The same QAction pointer is found again, so callers may keep the returned action across a
    // refresh.
    EXPECT_EQ(bar.actions().indexOf(last), 4);
}

TEST(ToolBarExControls, AMadeOrPositionedControlTakesItsCommandsPlaceAndNoPlaceHidesIt)
{
    CToolBarEx bar;
    bar.SetButtonIds({2001, 2002});
    // Arguments after the width and command go to the widget's constructor, hence the text.
    // Command 2001 has a button, which the new control replaces, so the count stays at two.
    auto* made = bar.InsertControl<QLineEdit>(90, 2001, QStringLiteral("typed"));
    EXPECT_EQ(made->text(), "typed");
    EXPECT_EQ(bar.widgetForAction(bar.actions().value(0)), made);
    EXPECT_EQ(bar.actions().size(), 2);

    // Declared after bar and so destroyed before it. A widget on the stack must leave its parent
    // first, or the bar would delete it as a child.
    QLineEdit placed;
    EXPECT_TRUE(bar.PositionControl(&placed, QRect(0, 0, 70, 20), 2002));
    // The width comes from the rectangle; the place comes from the command.
    EXPECT_EQ(placed.width(), 70);
    EXPECT_EQ(bar.widgetForAction(bar.actions().value(1)), &placed);
    QLineEdit homeless;
    // Shown first, so that the check for being hidden has something to detect.
    homeless.show();
    EXPECT_FALSE(bar.PositionControl(&homeless, QRect(0, 0, 70, 20), 4711));
    EXPECT_FALSE(homeless.isVisible());
    EXPECT_EQ(bar.actions().size(), 2);
}
