// The owner-drawn button and the program's buttons on the offscreen platform: how faces look in each state, where
// image and caption go, colour shifts, clicks, the attached menu, the right button, and the status-bar text.
#include <functional>

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>

#include <gtest/gtest.h>

#include "core/system/status_text.h"
#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/controls/button_st.h"
#include "uiframework/controls/button_tt.h"
#include "uiframework/controls/tool_tip_state.h"
#include "uiframework/widget_ids.h"

namespace {

QColor Face()
{
    return QApplication::palette().color(QPalette::Button);
}

// Renders the widget into an image through QWidget::grab, which also works for a widget that was
// never shown. Several tests below rely on that and give a button a size without ever showing it.
QImage Grab(QWidget& widget)
{
    return widget.grab().toImage();
}

// Sends the move event straight to the widget, so the real pointer stays where it is and no Enter
// event comes first. A button under test has to begin its hover look from the move alone.
void MoveMouseOver(QWidget& widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// Ends what MoveMouseOver began. The pointer never really entered the widget, so the Leave event
// has to be sent by hand.
void LeaveWidget(QWidget& widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
}

// What the windowing system delivers for a double click: press, release, double click, release.
void DoubleClick(QWidget& widget)
{
    const QPointF at = QRectF(widget.rect()).center();
    const QPointF global = widget.mapToGlobal(at);
    // The second press arrives as MouseButtonDblClick, not as another MouseButtonPress. A button
    // that handled only the plain press would report one click for this sequence instead of two.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        // The event's button is the left one in all four events, while the set of held buttons is
        // already empty on a release, as Qt delivers it.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
}

// Pure red can be found by an exact pixel comparison, and it has a known grey value of 76 for the
// grey-out test.
QIcon RedIcon()
{
    QPixmap red(16, 16);
    red.fill(QColor(255, 0, 0));
    return QIcon(red);
}

} // namespace

TEST(ButtonST, ShiftColorKeepsTheHue)
{
    // A shift moves all three channels by the same amount and is cut short where the first channel
    // meets its limit. For (236, 233, 216) and +30, red has room for only 19, so every channel
    // gains 19 and the result is (255, 252, 235). Shades outside -255 to 255 are refused and leave
    // the colour as it was.
    const struct {
        QColor start;
        int slot;
        int shade;
        int result;
        QColor expected;
    } cases[] = {
        {QColor(236, 233, 216), 0, 30, btn::BTNST_OK, QColor(255, 252, 235)}, // stops where red reaches 255
        {QColor(236, 233, 216), 0, -30, btn::BTNST_OK, QColor(206, 203, 186)},
        {QColor(10, 20, 30), 2, -255, btn::BTNST_OK, QColor(0, 10, 20)},     // stops where red reaches 0
        {QColor(255, 255, 255), 1, 255, btn::BTNST_OK, QColor(255, 255, 255)},
        {QColor(236, 233, 216), 0, 300, btn::BTNST_BADPARAM, QColor(236, 233, 216)},
        {QColor(236, 233, 216), 0, -256, btn::BTNST_BADPARAM, QColor(236, 233, 216)},
        {QColor(236, 233, 216), 6, 30, btn::BTNST_INVALIDINDEX, QColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.shade);
        CButtonST button;
        // Slot 6 is past the last colour, so its start colour goes into slot 0 and only ShiftColor
        // and GetColor meet the bad index. GetColor then answers with an invalid QColor, the
        // default-constructed one in the table.
        button.SetColor(c.slot < btn::BTNST_MAX_COLORS ? c.slot : 0, c.start);
        EXPECT_EQ(button.ShiftColor(c.slot, c.shade), c.result);
        EXPECT_EQ(button.GetColor(c.slot), c.expected);
    }
}

// PlaceImage returns the image rectangle and moves the left edge of the caption rectangle it is
// given. With a caption, a 16 x 16 image in a 100 x 30 item starts at x = 3 and y = (30 - 16) / 2
// = 7, and the caption begins at 3 + 16 = 19. Without a caption it is centred at x = (100 - 16) /
// 2 = 42.
TEST(ButtonST, ImageStartsThreePixelsInAndTheCaptionAfterIt)
{
    CButtonST button;
    const QRect item(0, 0, 100, 30);
    QRect caption = item;
    EXPECT_EQ(button.PlaceImage(true, item, caption, false, 16, 16), QRect(3, 7, 16, 16));
    EXPECT_EQ(caption.left(), 19);
    // The call before moved the caption's left edge to 19. Starting again from the whole item lets
    // the next check show that an image without a caption leaves the rectangle alone.
    caption = item;
    EXPECT_EQ(button.PlaceImage(false, item, caption, false, 16, 16), QRect(42, 7, 16, 16));
    EXPECT_EQ(caption, item);
    EXPECT_EQ(button.PlaceImage(true, item, caption, true, 16, 16), QRect(4, 8, 16, 16)); // pressed offset
    // A check box keeps its image in place while pressed, so the same call that gave (4, 8) now
    // gives (3, 7).
    button.SetCheckBox(true);
    EXPECT_EQ(button.PlaceImage(true, item, caption, true, 16, 16), QRect(3, 7, 16, 16));
    // An unknown style is refused, and the offset of one pixel each way stays in force.
    EXPECT_EQ(button.SetPressedOffsetStyle(7), btn::BTNST_INVALIDPRESSEDSTYLE);
    EXPECT_EQ(button.GetPressedOffset(), QPoint(1, 1));
}

// One button goes through its states in turn, and each block depends on the state the one before
// left behind. The corner pixel (0, 0) tells the frames apart: light when raised, dark when
// pressed or checked, and the plain face colour when flat. The saved pictures are for looking at
// and are not compared with anything.
TEST(ButtonST, FacesOfEachState)
{
    QWidget dialog;
    dialog.resize(200, 60);
    CButtonST button(&dialog);
    button.setFocusPolicy(Qt::NoFocus); // a focused face has a black frame of its own
    button.setText(QStringLiteral("Record"));
    button.SetIcons(RedIcon());
    button.setGeometry(10, 10, 100, 30);
    dialog.show();
    // Palette colours may carry more than 8 bits a channel; pixels do not.
    const QRgb light = QApplication::palette().color(QPalette::Light).rgb();
    const QRgb dark = QApplication::palette().color(QPalette::Dark).rgb();

    EXPECT_EQ(Grab(button).pixel(0, 0), light) << "raised border";
    Grab(button).save(kvtest::PicturePath(QStringLiteral("button_normal.png")));
    EXPECT_EQ(Grab(button).pixelColor(5, 15), QColor(255, 0, 0)) << "the icon 3 px from the left";

    button.setDown(true);
    EXPECT_EQ(Grab(button).pixel(0, 0), dark) << "pressed frame";
    EXPECT_EQ(Grab(button).pixelColor(4, 8), QColor(255, 0, 0)) << "the icon moves by the pressed offset";
    Grab(button).save(kvtest::PicturePath(QStringLiteral("button_pressed.png")));
    button.setDown(false);

    button.SetFlatLook(true);
    EXPECT_EQ(Grab(button).pixel(0, 0), Face().rgb()) << "flat: no border until hovered";
    // The flat look draws its edge only while hovered, so the corner that just showed the face
    // colour must now be light.
    MoveMouseOver(button, QPoint(50, 15));
    EXPECT_TRUE(button.IsHovered());
    EXPECT_EQ(Grab(button).pixel(0, 0), light) << "hovered: raised edge";
    Grab(button).save(kvtest::PicturePath(QStringLiteral("button_hover.png")));
    LeaveWidget(button);
    EXPECT_FALSE(button.IsHovered());
    // The button is hovered again so that disabling it has a hover state to end. Without this move
    // the check below would pass on a button that was not hovered anyway.
    MoveMouseOver(button, QPoint(50, 15));
    button.setEnabled(false);
    EXPECT_FALSE(button.IsHovered()) << "disabling ends the hover look";
    Grab(button).save(kvtest::PicturePath(QStringLiteral("button_disabled.png")));
    // The button is enabled again, so that the checked face below is not a disabled one.
    button.setEnabled(true);

    button.SetCheckBox(true);
    button.SetCheckState(1);
    EXPECT_EQ(Grab(button).pixel(0, 0), dark) << "checked looks pressed";
    Grab(button).save(kvtest::PicturePath(QStringLiteral("button_checked.png")));

    // This button is only drawn into a picture, with no pixel checked. It is created after the
    // dialog was shown and therefore stays hidden, which does not hinder the grab.
    CButtonST themed(&dialog);
    themed.setGeometry(110, 10, 80, 30);
    themed.setText(QStringLiteral("Themed"));
    themed.SetThemeDrawing(true);
    Grab(themed).save(kvtest::PicturePath(QStringLiteral("button_themed.png")));
}

TEST(ButtonST, ReliefIsBrightTopLeftAndDarkBottomRight)
{
    CButtonST button;
    // A constant random value gives the same grain on every run, so the pixel comparisons below
    // cannot change by chance.
    button.SetRandomSource([] { return 16384; }); // the middle of the grain
    button.SetBackgroundEffect(btn::kEffectRelief);
    button.resize(80, 24);
    // The images are read after this call, so the random source, the effect and the size are all
    // set before it.
    button.InitButton();
    const CCeXDib& normal = button.GetNormalImage();
    ASSERT_TRUE(normal.IsValid());
    // Index 128 is the middle of the palette. The first pixel must lie above it and the last pixel
    // of the 80 x 24 image, at (79, 23), below it.
    EXPECT_GT(normal.GetPixelIndex(0, 0), 128);
    EXPECT_LT(normal.GetPixelIndex(79, 23), 128);
    const QColor face = normal.GetPaletteColor(128);
    const QColor hover = button.GetHoverImage().GetPaletteColor(128);
    // Both images are compared at the same palette entry, the middle one. Equal lightness is
    // accepted, so a hover face may match the normal one but not be darker.
    EXPECT_GE(hover.lightness(), face.lightness());
    Grab(button).save(kvtest::PicturePath(QStringLiteral("button_relief.png")));
}

// Grey is the usual weighted brightness with the fraction dropped: red gives 0.299 * 255 = 76.2,
// so 76, and green gives 0.587 * 255 = 149.7, so 149. The picture has both an opaque black pixel
// and a fully transparent one, because the first must stay black and the second must stay
// transparent.
TEST(ButtonST, GrayCopyStartsFromAClearedPicture)
{
    QImage icon(2, 2, QImage::Format_ARGB32);
    icon.setPixelColor(0, 0, QColor(255, 0, 0));
    icon.setPixelColor(1, 0, QColor(0, 0, 0));
    icon.setPixelColor(0, 1, QColor(0, 0, 0, 0));
    icon.setPixelColor(1, 1, QColor(0, 255, 0));
    const QImage gray = CButtonST::CreateGrayIcon(icon);
    EXPECT_EQ(gray.pixelColor(0, 0), QColor(76, 76, 76));
    EXPECT_EQ(gray.pixelColor(1, 0), QColor(0, 0, 0));
    EXPECT_EQ(gray.pixelColor(0, 1).alpha(), 0);
    EXPECT_EQ(gray.pixelColor(1, 1), QColor(149, 149, 149));

    CButtonST button;
    button.resize(60, 24);
    button.SetIconsGrayOut(RedIcon());
    // With no caption the 16 x 16 icon is centred in the 60 x 24 button and covers x 22 to 37 and
    // y 4 to 19, so (30, 12) lies inside it.
    EXPECT_EQ(Grab(button).pixelColor(30, 12), QColor(76, 76, 76)) << "grey while not hovered";
}

TEST(ButtonST, DoubleClickCountsAsTwoClicks)
{
    CButtonST owner;
    CButtonTT plain;
    // The casts give both pointers the common base type that the braced list needs. The class name
    // in the failure text tells which button miscounted.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(&owner), static_cast<QAbstractButton*>(&plain)}) {
        button->resize(60, 24);
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        DoubleClick(*button);
        EXPECT_EQ(clicks.count(), 2) << button->metaObject()->className();
    }
}

TEST(ButtonST, MenuCommandReachesTheOwnerAndRightButtonTheParent)
{
    // The message lists are declared before the targets that write to them, so they outlive the
    // targets and a late message still finds a live vector.
    std::vector<win::Message> ownerGot;
    win::CFunctionTarget owner([&](const win::Message& msg) {
        ownerGot.push_back(msg);
        return win::LRESULT(0);
    });
    std::vector<win::Message> parentGot;
    kvtest::CTargetWidget parent([&](const win::Message& msg) {
        parentGot.push_back(msg);
        return win::LRESULT(0);
    });
    parent.resize(200, 60);
    CButtonST button(&parent);
    button.setGeometry(10, 10, 80, 24);
    parent.show();
    auto menu = std::make_unique<QMenu>();
    SetActionCommandId(menu->addAction(QStringLiteral("Record")), 32801);
    button.AttachMenu(std::move(menu), owner.GetSafeHwnd());
    // The timer is set before the click, so that the keys arrive while the menu is open. Down
    // marks its single entry and Return chooses it. If no menu is open after 50 ms, no key is sent
    // and the wait below ends without a message.
    QTimer::singleShot(50, [] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    button.click();
    // Events are run until the command arrives, so it may come after click() has returned. The
    // assertion stops the test before front() is called on an empty vector.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !ownerGot.empty(); }));
    EXPECT_EQ(ownerGot.front().message, win::WM_COMMAND);
    EXPECT_EQ(ownerGot.front().wParam, 32801u);

    QTest::mouseClick(&button, Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
    ASSERT_EQ(parentGot.size(), 1u);
    EXPECT_EQ(parentGot.front().message, btn::WM_RBUTTONUP);
    // The position is packed with x in the low 16 bits and y above them, so (5, 6) becomes 5 + 6 *
    // 65536 = 393221.
    EXPECT_EQ(parentGot.front().lParam, win::LPARAM(5 | (6 << 16)));
}

TEST(AppButton, StatusTextOncePerEntry)
{
    QStringList texts;
    // The handler is shared by the whole program, so the previous one is kept and put back at the
    // end. Each recorded entry is the kind number followed by the text, such as "1Start
    // recording".
    const StatusTextHandler previous =
        SetMainStatusTextHandler([&](const QString& text, int kind) { texts.append(QString::number(kind) + text); });
    CAppButton withTip;
    withTip.resize(60, 24);
    withTip.SetTooltipText(QStringLiteral("Start recording"));
    CAppFlatButton withoutTip;
    withoutTip.resize(60, 24);
    EXPECT_TRUE(withTip.IsFlatLook());
    // Each pass moves twice inside the button with a tip but may report its text only once. The
    // Leave event arms it again, so two passes give two entries. The button without a tip adds
    // none.
    for (int pass = 0; pass < 2; ++pass) {
        MoveMouseOver(withTip, QPoint(10, 10));
        MoveMouseOver(withTip, QPoint(20, 10));
        MoveMouseOver(withoutTip, QPoint(20, 10));
        LeaveWidget(withTip);
        LeaveWidget(withoutTip);
    }
    // The handler refers to the local list, so it has to be removed before this function ends. The
    // checks above it do not stop the test on failure, so this line is still reached.
    SetMainStatusTextHandler(previous);
    EXPECT_EQ(texts, QStringList({"1Start recording", "1Start recording"}));
}

TEST(AppCheckBox, ClickActivatesItsTipAndStillReachesTheDialog)
{
    CAppCheckBox box;
    box.setText(QStringLiteral("Split"));
    box.resize(80, 24);
    box.SetTooltipText(QStringLiteral("Split the recording at each title"), false);
    QSignalSpy clicks(&box, &QAbstractButton::clicked);
    // One click has to do two things: activate the tip as a balloon, and still toggle the box and
    // emit clicked once.
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(8, 12));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(box.GetToolTip().m_active);
    EXPECT_TRUE(box.GetToolTip().m_balloon);
    EXPECT_TRUE(box.isChecked());
}

// Pictures by resource id: icons at 16 x 16 or their own size (128 is a 32 x 32 icon of the program), a grey or no
// out image, bitmaps and cursors; an id without a picture answers 1 and leaves no image behind.
TEST(ButtonST, ImagesAndCursorsByResourceId)
{
    CButtonST button;
    button.resize(120, 40);
    struct Case
    {
        // Each case holds a call, the result it must return, and whether the button's face must
        // then differ from the blank one.
        const char* name;
        std::function<int()> set;
        int result;
        bool hasImage;
    };
    const Case cases[] = {
        {"icon at 16 x 16, no out image", [&] { return button.SetIconIds(128, 0); }, btn::BTNST_OK, true},
        {"icon at its own size, grey out", [&] { return button.SetIconIdsNatural(128, btn::kGrayOutIconId); },
         btn::BTNST_OK, true},
        {"icon without a picture", [&] { return button.SetIconIds(999999, 0); }, btn::BTNST_INVALIDRESOURCE, false},
        {"out icon without a picture", [&] { return button.SetIconIds(128, 999999); }, btn::BTNST_INVALIDRESOURCE,
         false},
        {"no bitmaps", [&] { return button.SetBitmapIds(0, {}, 0, {}); }, btn::BTNST_OK, false},
        {"bitmap without a picture", [&] { return button.SetBitmapIds(999999, Qt::magenta, 0, {}); },
         btn::BTNST_INVALIDRESOURCE, false},
    };
    // The blank face is taken with no image set and serves as the reference for every case below.
    button.FreeImages();
    const QImage blank = Grab(button);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.SetIconIds(128, 0); // an image from before, which each call replaces
        EXPECT_EQ(c.set(), c.result);
        // An image counts as present when the face differs from the blank one. The button has an
        // icon before each call, so a case that expects no image also proves that the old icon was
        // dropped, even where only the out icon has no picture.
        EXPECT_EQ(Grab(button) != blank, c.hasImage);
    }
    button.SetIconIdsNatural(128, 0);
    QImage natural = Grab(button);
    button.SetIconIds(128, 0);
    // Both calls use the same id, so only the drawn size can make the faces differ.
    EXPECT_NE(Grab(button), natural) << "32 x 32 against 16 x 16";

    EXPECT_EQ(button.SetHoverCursor(btn::kHandCursorId), btn::BTNST_OK);
    EXPECT_TRUE(button.HasHoverCursor());
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    // A failed call also removes the hand cursor set before it, and the arrow returns.
    EXPECT_EQ(button.SetHoverCursor(999999), btn::BTNST_INVALIDRESOURCE);
    EXPECT_FALSE(button.HasHoverCursor());
    EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
    button.SetHandCursor();
    // Id 0 removes the cursor and counts as success, unlike an id without a picture.
    EXPECT_EQ(button.SetHoverCursor(0), btn::BTNST_OK);
    EXPECT_FALSE(button.HasHoverCursor());
}

// No tip line is wider than 400 pixels; words stay whole and the text's own line breaks stay.
TEST(ToolTipState, LinesWrapAtFourHundredPixels)
{
    // The widths are measured with the same font that is passed to WrapLines. Another font would
    // make the comparison with the limit meaningless.
    const QFont font = QToolTip::font();
    const QFontMetrics metrics(font);
    QString sentence;
    for (int i = 0; i < 40; ++i)
        sentence += QStringLiteral("station%1 ").arg(i);
    const QString text = QStringLiteral("Short\n") + sentence.trimmed();
    const QStringList lines = CToolTipState::WrapLines(text, font);
    // More than two lines means that the long sentence was split at least once, since "Short"
    // takes the first line.
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines.front(), QStringLiteral("Short"));
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_LE(metrics.horizontalAdvance(line), CToolTipState::kMaxTipWidth);
    }
    // Joining the wrapped lines with single spaces must give back the sentence exactly, which
    // fails if a word was cut or a blank was left at the end of a line.
    EXPECT_EQ(lines.mid(1).join(u' '), sentence.trimmed()) << "wrapped between words only";
    // Two line breaks in a row enclose an empty line, which must come out as an empty string and
    // not vanish.
    EXPECT_EQ(CToolTipState::WrapLines(QStringLiteral("one\n\ntwo"), font),
              (QStringList{QStringLiteral("one"), QString(), QStringLiteral("two")}));
}
