// The look dialog on its own two layouts: empty part colours filled from the body, "Transparent:", Default,
// Apply All, and the picture box that only some parts have and whose typed text is kept.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "htmlpanels/html_configure_dlg.h"
#include "uiframework/controls/color_picker.h"
#include "uiframework/controls/color_popup.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/file_edit_ctrl.h"
#include "uiframework/widget_ids.h"

namespace {

class HtmlConfigureDialog : public ::testing::Test
{
protected:
    // The layouts are filled before, as the frame fills them.
    void Open() { m_dialog.OnInitDialog(); }

    template <class T>
    T* Item(int id)
    {
        return static_cast<T*>(GetDlgItem(&m_dialog, id));
    }

    // Picks the entry with that item object in the combo box, as a click on it does.
    void Pick(int comboId, const void* object)
    {
        auto* box = Item<QComboBox>(comboId);
        for (int i = 0; i < box->count(); ++i)
            if (box->itemData(i).value<void*>() == object) {
                box->setCurrentIndex(i);
                emit box->activated(i);
                return;
            }
        ADD_FAILURE() << "no such entry";
    }
    void PickPart(CHtmlSettings& layout, const CHtmlColor& part)
    {
        Pick(CHtmlConfigureDlg::kLayoutsId, &layout);
        Pick(CHtmlConfigureDlg::kPartsId, &part);
    }
    // What the colour popup reports when a colour is clicked.
    void ChooseColour(int pickerId, COLORREF color)
    {
        Item<CColorPicker>(pickerId)->OnPopupMessage(ctl::WM_COLORPICK_CHOSEN, color);
    }
    QLineEdit* ImageEdit() { return Item<CFileEditCtrl>(CHtmlConfigureDlg::kImageId)->GetEdit(); }

    CHtmlConfigureDlg m_dialog;
};

constexpr COLORREF kRed = 0x0000FF;

} // namespace

TEST_F(HtmlConfigureDialog, APartWithoutColoursShowsTheBodysAndHoldsThem)
{
    CHtmlInfoPanelSettings& info = m_dialog.m_infoLayout;
    info.GetBody().m_bgColor = "#112233";
    info.GetBody().m_textColor = "#445566";
    info.m_labels.m_bgColor.clear();
    info.m_labels.m_textColor.clear();
    Open();
    PickPart(info, info.m_labels);
    EXPECT_EQ(info.m_labels.m_bgColor, "#112233");
    EXPECT_EQ(info.m_labels.m_textColor, "#445566");
    EXPECT_EQ(Item<CColorPicker>(CHtmlConfigureDlg::kBackgroundId)->GetColour(), CHtmlColor::ParseColor("#112233"));
    EXPECT_EQ(Item<CColorPicker>(CHtmlConfigureDlg::kTextId)->GetColour(), CHtmlColor::ParseColor("#445566"));

    // The body changes later; the labels keep what they were given.
    PickPart(info, info.GetBody());
    ChooseColour(CHtmlConfigureDlg::kBackgroundId, kRed);
    EXPECT_EQ(info.GetBody().m_bgColor, "#FF0000");
    EXPECT_EQ(info.m_labels.m_bgColor, "#112233");
    // A colour from a control that is no picker changes nothing.
    m_dialog.OnColourChosen(0, CHtmlConfigureDlg::kDefaultId);
    EXPECT_EQ(info.GetBody().m_bgColor, "#FF0000");
}

TEST_F(HtmlConfigureDialog, TransparentClearedTakesTheColourThePickerShows)
{
    CHtmlCurrentlyPlayingSettings& playing = m_dialog.m_playingLayout;
    playing.m_values.m_bgColor = "none";
    Open();
    PickPart(playing, playing.m_values);
    auto* transparent = Item<QCheckBox>(CHtmlConfigureDlg::kTransparentId);
    auto* background = Item<CColorPicker>(CHtmlConfigureDlg::kBackgroundId);
    EXPECT_TRUE(transparent->isChecked());
    EXPECT_FALSE(background->isEnabled());

    transparent->click();
    EXPECT_TRUE(background->isEnabled());
    EXPECT_EQ(playing.m_values.m_bgColor, "#000000"); // "none" reads as black

    ChooseColour(CHtmlConfigureDlg::kBackgroundId, kRed);
    transparent->click();
    EXPECT_EQ(playing.m_values.m_bgColor, "none");
    EXPECT_FALSE(background->isEnabled());
    transparent->click();
    EXPECT_EQ(playing.m_values.m_bgColor, "#FF0000");
}

TEST_F(HtmlConfigureDialog, DefaultAndApplyAllReachEveryPartOfTheChosenLayoutOnly)
{
    CHtmlInfoPanelSettings& info = m_dialog.m_infoLayout;
    std::vector<CHtmlColor*> parts;
    info.GetParts(parts);
    for (CHtmlColor* part : parts) {
        part->m_bgColor = "#010203";
        part->m_textColor = "#040506";
        part->m_bgImage = "/pictures/old.png";
        part->m_bgImageFixed = false;
    }
    Open();
    PickPart(info, info.m_lyrics);
    Item<QPushButton>(CHtmlConfigureDlg::kDefaultId)->click();
    const CHtmlInfoPanelSettings defaults;
    std::vector<CHtmlColor*> expected;
    defaults.GetParts(expected);
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i]->GetElementName().toStdString());
        EXPECT_EQ(parts[i]->m_bgColor, expected[i]->m_bgColor);
        EXPECT_EQ(parts[i]->m_textColor, expected[i]->m_textColor);
        EXPECT_FALSE(parts[i]->m_bgImageFixed);
        EXPECT_EQ(parts[i]->m_bgImage.isEmpty(), parts[i]->HasImage());
    }
    EXPECT_TRUE(ImageEdit()->text().isEmpty());

    // Apply All of the text colour on the now-playing layout: its body and values, nothing of the other layout.
    CHtmlCurrentlyPlayingSettings& playing = m_dialog.m_playingLayout;
    PickPart(playing, playing.GetBody());
    ChooseColour(CHtmlConfigureDlg::kTextId, kRed);
    Item<QPushButton>(CHtmlConfigureDlg::kApplyTextId)->click();
    EXPECT_EQ(playing.GetBody().m_textColor, "#FF0000");
    EXPECT_EQ(playing.m_values.m_textColor, "#FF0000");
    EXPECT_EQ(info.GetBody().m_textColor, expected[0]->m_textColor);
    EXPECT_EQ(playing.GetBody().m_bgColor, CHtmlCurrentlyPlayingSettings().GetBody().m_bgColor);
}

TEST_F(HtmlConfigureDialog, OnlyPartsWithAPictureOfferTheBoxAndATypedPathIsKept)
{
    Open();
    m_dialog.show();
    CHtmlInfoPanelSettings& info = m_dialog.m_infoLayout;
    CHtmlCurrentlyPlayingSettings& playing = m_dialog.m_playingLayout;
    const struct
    {
        CHtmlSettings* layout;
        CHtmlColor* part;
        bool box;
    } cases[] = {
        {&info, &info.GetBody(), true}, {&info, &info.m_values, false},       {&info, &info.m_labels, false},
        {&info, &info.m_lyrics, true},  {&playing, &playing.GetBody(), true}, {&playing, &playing.m_values, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part->GetElementName().toStdString());
        PickPart(*c.layout, *c.part);
        EXPECT_EQ(Item<CFileEditCtrl>(CHtmlConfigureDlg::kImageId)->isVisible(), c.box);
        EXPECT_EQ(Item<QWidget>(CHtmlConfigureDlg::kImageLabelId)->isVisible(), c.box);
    }

    // Typed for the body, kept when another part is chosen; typed for the lyrics, kept by OK itself.
    PickPart(info, info.GetBody());
    QTest::keyClicks(ImageEdit(), "/pictures/body.png");
    PickPart(info, info.m_values);
    EXPECT_EQ(info.GetBody().m_bgImage, "/pictures/body.png");
    PickPart(info, info.m_lyrics);
    ImageEdit()->clear();
    QTest::keyClicks(ImageEdit(), "/pictures/lyrics.png");
    m_dialog.OnOK();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(info.m_lyrics.m_bgImage, "/pictures/lyrics.png");
    EXPECT_EQ(info.GetBody().m_bgImage, "/pictures/body.png");
}
