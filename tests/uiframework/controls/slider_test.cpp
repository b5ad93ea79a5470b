// The custom-drawn and volume sliders: mirrored vertical positions, the reversed wheel, the tooltip text and the
// right-click reset that the owner hears like a drag.
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "kv_source_paths.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/controls/custom_draw_slider_ctrl.h"

namespace {

// Turns the wheel one step over the middle of the slider. An angle of 120 is one notch of a common
// mouse wheel, and positive means away from the user. sendEvent delivers at once, so the new value
// can be read on return.
void TurnWheelForward(QSlider& slider)
{
    const QPointF centre = QRectF(slider.rect()).center();
    QWheelEvent wheel(centre, slider.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&slider, &wheel);
}

} // namespace

// In a range of 0 to 100 the logical position is 100 minus the value: value 0 reads as 100, and
// logical 30 is stored as 70.
TEST(CustomDrawSlider, VerticalBarMirrorsItsPositions)
{
    CCustomDrawSliderCtrl bar(Qt::Vertical);
    bar.setRange(0, 100);
    bar.setValue(0); // the thumb at the top
    EXPECT_EQ(bar.GetLogicalPos(), 100);
    bar.SetLogicalPos(30);
    EXPECT_EQ(bar.value(), 70);
    EXPECT_EQ(bar.GetLogicalPos(), 30);

    // A bar made without an orientation does not mirror: 30 stays 30.
    CCustomDrawSliderCtrl flat;
    flat.setRange(0, 100);
    flat.SetLogicalPos(30);
    EXPECT_EQ(flat.value(), 30);
}

TEST(CustomDrawSlider, ShadesOfAGreyChannel)
{
    CCustomDrawSliderCtrl bar;
    bar.SetColors(QColor(128, 128, 128), QColor(192, 192, 192));
    // From light to dark the order is light shade, the channel's own 128, mid, pen, dark.
    EXPECT_GT(bar.GetLightShade().lightness(), 128);
    EXPECT_LT(bar.GetMidShade().lightness(), 128);
    EXPECT_LT(bar.GetPenShade().lightness(), bar.GetMidShade().lightness());
    EXPECT_LT(bar.GetDarkShade().lightness(), bar.GetPenShade().lightness());
    // Draws each thumb shape and saves a picture to look at; nothing here compares the pixels.
    for (int shape : {0, 1, 2}) {
        bar.SetThumbShape(shape);
        bar.resize(120, 24);
        bar.grab().save(kvtest::PicturePath(QStringLiteral("slider_shape_%1.png").arg(shape)));
    }
}

// The plain slider is the yardstick, because the size of a wheel step depends on settings. If it
// goes from 50 to 53, the volume must go to 50 - 3 = 47.
TEST(VolumeSlider, WheelTurnsTheOtherWayThanAPlainBar)
{
    QSlider plain(Qt::Horizontal);
    plain.setRange(0, 100);
    plain.setValue(50);
    CVolumeSliderCtrl volume;
    volume.SetVolume(50);
    TurnWheelForward(plain);
    TurnWheelForward(volume);
    // Without this the comparison below would also hold if neither slider had moved.
    ASSERT_NE(plain.value(), 50);
    EXPECT_EQ(volume.value(), 50 - (plain.value() - 50));
}

TEST(VolumeSlider, TipTextIsTheLabelAndThePercent)
{
    // The label is looked up in the language texts, so they are loaded before the tip is asked
    // for.
    GetLangManager().Load(QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng"), false);
    CVolumeSliderCtrl volume;
    volume.SetVolume(40);
    EXPECT_EQ(volume.GetTipText(), GetLangManager().GetString(QStringLiteral("IDC_LABEL_VOLUME_APP")) + " 40%");
}

// Starts from 80 so that the reset to 50 is a real change; QSlider sends no valueChanged for a
// value it already has.
TEST(VolumeSlider, RightClickResetReachesTheOwnerLikeADrag)
{
    CVolumeSliderCtrl volume;
    volume.resize(120, 24);
    volume.show();
    QSignalSpy moved(&volume, &QSlider::sliderMoved);
    QSignalSpy changed(&volume, &QSlider::valueChanged);
    volume.SetVolume(80); // the owner's own setting is not echoed back to it
    EXPECT_EQ(changed.count(), 0);

    // The click lands near the left end, at 5 of 120, so a result of 50 comes from the reset and
    // not from the place clicked.
    QTest::mouseClick(&volume, Qt::RightButton, Qt::NoModifier, QPoint(5, 12));
    EXPECT_EQ(volume.GetVolume(), 50);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.front().front().toInt(), 50);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.front().front().toInt(), 50);
}
