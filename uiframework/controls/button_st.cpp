/*
 * Paints and runs a push button with its own pictures, colours and relief or theme background,
 * whose click toggles a check state, opens a menu or opens a web address. Setters store what to
 * draw, and many take a repaint flag so that several changes need one redraw. The mouse, focus and
 * change handlers keep the hover flag. paintEvent first copies the button's state into members,
 * then paints background, border, picture and caption in that order, the earlier steps cutting
 * down the area left for the later ones.
 */
#include "uiframework/controls/button_st.h"

#include <algorithm>
#include <cstdlib>

#include <QtCore/QTimer>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include "core/system/shell_open.h"
#include "platform/win/message_target.h"
#include "uiframework/resource_icons.h"
#include "uiframework/theme_helper_st.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_visual_settings.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kMaxUrlLength = 260;
// Half the width of the grain: BuildBackgroundEffect moves a pixel's palette index by -8 to 8 and
// keeps the cushion's own value 8 away from both ends of the palette to leave room for it.
constexpr int kReliefNoise = 8;
constexpr int kReliefHoverBlend = 10;
constexpr int kThemePushButton = 1;

// Read from the application's palette, not the button's, and from the active group, so the colours
// stay the same when the window loses activation.
QColor SystemColor(QPalette::ColorRole role)
{
    return QApplication::palette().color(QPalette::Active, role);
}

// C's integer division for the relief: it truncates toward zero, as the cushion's formula expects.
int CushionCurve(int t)
{
    // Cubing makes the curve flat in the middle and steep toward the ends: 64 gives 262144 / 128 /
    // 128 = 16, while 128 gives 128.
    return (t * t * t / 128) / 128;
}

} // namespace

CButtonST::CButtonST(QWidget* parent)
    : QPushButton(parent)
    , m_random([] { return std::rand() % 32768; })
{
    m_theme = GetUIVisualSettings().m_themeHelper.get();
    ResetColors(false);
    // Without tracking, Qt sends mouse moves only while a button is held, and mouseMoveEvent could
    // not start the hover.
    setMouseTracking(true);
    // Connected before a user of the button can connect a slot, so the check state is already
    // toggled when directly connected slots run.
    connect(this, &QAbstractButton::clicked, this, &CButtonST::OnClicked);
}

CButtonST::~CButtonST() = default;

// Even slots are backgrounds and odd slots are texts; a new colour slot has to keep this pairing.
QColor CButtonST::DefaultColor(int slot)
{
    return (slot % 2 == 0) ? SystemColor(QPalette::Button) : SystemColor(QPalette::ButtonText);
}

void CButtonST::Invalidate(bool repaint)
{
    if (repaint)
        update();
}

// A null `in` clears the button and returns BTNST_OK. With an empty `size` the icon's first listed
// size is taken, or 16 x 16 when it lists none. `out` is asked for at the size `in` really came
// out at, so that one can replace the other in place; if it fails, both are dropped.
int CButtonST::SetIcons(const QIcon& in, const QIcon& out, QSize size)
{
    FreeImages();
    if (in.isNull()) {
        update();
        return btn::BTNST_OK;
    }
    const QPixmap inPicture = in.pixmap(size.isEmpty() ? in.availableSizes().value(0, QSize(16, 16)) : size);
    if (inPicture.isNull()) {
        update();
        return btn::BTNST_INVALIDRESOURCE;
    }
    m_images[0].picture = inPicture;
    if (!out.isNull()) {
        m_images[1].picture = out.pixmap(inPicture.size());
        if (m_images[1].picture.isNull()) {
            FreeImages();
            update();
            return btn::BTNST_INVALIDRESOURCE;
        }
    }
    update();
    return btn::BTNST_OK;
}

// The colour picture is the first and its grey copy the second, so ShownImage gives grey at rest
// and colour under the mouse. HasImages is asked too, because a null icon also returns BTNST_OK.
int CButtonST::SetIconsGrayOut(const QIcon& in, QSize size)
{
    const int result = SetIcons(in, {}, size);
    if (result == btn::BTNST_OK && HasImages())
        m_images[1].picture = QPixmap::fromImage(CreateGrayIcon(m_images[0].picture.toImage()));
    return result;
}

namespace {

// An icon that does not load clears the button, so no former picture stays. The grey-out id is
// tested before `outId` is used as a resource, since it asks for a copy made from `in`.
int LoadIconIds(CButtonST& button, int inId, int outId, QSize size)
{
    const QIcon in = LoadResourceIcon(inId);
    if (in.isNull()) {
        button.SetIcons({});
        return btn::BTNST_INVALIDRESOURCE;
    }
    if (size.isEmpty()) {
        // A picture drawn at several sizes (the program's icon, a theme's) shows at the large-icon size, as the
        // system's own loader gives an icon file of several sizes.
        const QList<QSize> sizes = in.availableSizes();
        size = sizes.size() == 1 ? sizes.first() : QSize(32, 32);
    }
    if (outId == btn::kGrayOutIconId)
        return button.SetIconsGrayOut(in, size);
    const QIcon out = outId == 0 ? QIcon() : LoadResourceIcon(outId);
    if (outId != 0 && out.isNull()) {
        button.SetIcons({});
        return btn::BTNST_INVALIDRESOURCE;
    }
    return button.SetIcons(in, out, size);
}

} // namespace

int CButtonST::SetIconIds(int inId, int outId)
{
    return LoadIconIds(*this, inId, outId, QSize(16, 16));
}

int CButtonST::SetIconIdsNatural(int inId, int outId)
{
    return LoadIconIds(*this, inId, outId, QSize());
}

int CButtonST::SetBitmapIds(int inId, const QColor& transparentIn, int outId, const QColor& transparentOut)
{
    const QPixmap in = inId == 0 ? QPixmap() : LoadResourceBitmap(inId);
    const QPixmap out = outId == 0 ? QPixmap() : LoadResourceBitmap(outId);
    // An id of 0 means no picture and is no error; an id that was asked for and did not load
    // clears both pictures.
    if ((inId != 0 && in.isNull()) || (outId != 0 && out.isNull())) {
        FreeImages();
        update();
        return btn::BTNST_INVALIDRESOURCE;
    }
    return SetBitmaps(in, transparentIn, out, transparentOut);
}

int CButtonST::SetIconFiles(const QString& inPath, const QString& outPath, int cx, int cy)
{
    const QIcon in(inPath);
    const QIcon out = outPath.isEmpty() ? QIcon() : QIcon(outPath);
    // A QIcon made from a path can be non-null although the file cannot be read, so the sizes it
    // offers are checked as well.
    if (in.isNull() || in.availableSizes().isEmpty() || (!outPath.isEmpty() && out.availableSizes().isEmpty())) {
        FreeImages();
        update();
        return btn::BTNST_INVALIDRESOURCE;
    }
    return SetIcons(in, out, (cx == 0 && cy == 0) ? QSize() : QSize(cx, cy));
}

int CButtonST::SetBitmaps(const QPixmap& in, const QColor& transparentIn, const QPixmap& out,
                          const QColor& transparentOut)
{
    FreeImages();
    // Pixels of the `transparent` colour are masked out; an invalid colour leaves the bitmap as it
    // is. isBitmap on the first picture leads paintEvent to PaintBitmap.
    const auto store = [](CImage& image, const QPixmap& bitmap, const QColor& transparent) {
        image.picture = bitmap;
        image.isBitmap = true;
        if (transparent.isValid())
            image.picture.setMask(bitmap.createMaskFromColor(transparent, Qt::MaskInColor));
    };
    if (!in.isNull())
        store(m_images[0], in, transparentIn);
    if (!out.isNull())
        store(m_images[1], out, transparentOut);
    update();
    return btn::BTNST_OK;
}

void CButtonST::FreeImages()
{
    m_images = {};
}

void CButtonST::SetFlatLook(bool flat, bool repaint)
{
    // Both are needed: m_flat steers the painting and hover handling here, setFlat informs Qt.
    m_flat = flat;
    setFlat(flat);
    Invalidate(repaint);
}

void CButtonST::SetThemeDrawing(bool on, bool repaint)
{
    m_themeDrawing = on;
    Invalidate(repaint);
}

int CButtonST::SetPressedOffsetStyle(int style, bool repaint)
{
    if (style == btn::BTNST_PRESSED_LEFTRIGHT)
        m_pressedOffset = QPoint(1, 1);
    else if (style == btn::BTNST_PRESSED_TOPBOTTOM)
        m_pressedOffset = QPoint(0, 2);
    else
        return btn::BTNST_INVALIDPRESSEDSTYLE;
    Invalidate(repaint);
    return btn::BTNST_OK;
}

void CButtonST::SetCheckBox(bool on)
{
    m_checkBox = on;
}

void CButtonST::SetCheckState(int checked, bool repaint)
{
    // Ignored unless SetCheckBox(true) came first; any value but 0 is stored as 1.
    if (!m_checkBox)
        return;
    m_checkState = checked != 0 ? 1 : 0;
    Invalidate(repaint);
}

void CButtonST::SetDefaultButton(bool on)
{
    m_defaultButton = on;
    setDefault(on);
}

int CButtonST::SetColor(int slot, const QColor& color, bool repaint)
{
    if (slot < 0 || slot >= btn::BTNST_MAX_COLORS)
        return btn::BTNST_INVALIDINDEX;
    m_colors[size_t(slot)] = color;
    Invalidate(repaint);
    return btn::BTNST_OK;
}

QColor CButtonST::GetColor(int slot) const
{
    return slot >= 0 && slot < btn::BTNST_MAX_COLORS ? m_colors[size_t(slot)] : QColor();
}

// Replaces whatever SetColor and ShiftColor stored.
void CButtonST::ResetColors(bool repaint)
{
    for (int slot = 0; slot < btn::BTNST_MAX_COLORS; ++slot)
        m_colors[size_t(slot)] = DefaultColor(slot);
    Invalidate(repaint);
}

int CButtonST::ShiftColor(int slot, int shade, bool repaint)
{
    if (slot < 0 || slot >= btn::BTNST_MAX_COLORS)
        return btn::BTNST_INVALIDINDEX;
    if (shade < -255 || shade > 255)
        return btn::BTNST_BADPARAM;
    QColor& color = m_colors[size_t(slot)];
    const int r = color.red(), g = color.green(), b = color.blue();
    // The same delta on every channel keeps the hue; it stops where the first channel would leave 0..255.
    const int delta = shade > 0 ? std::min({shade, 255 - r, 255 - g, 255 - b}) : std::max({shade, -r, -g, -b});
    // With (200, 100, 50) and a shade of 80, red has only 55 left, so the result is (255, 155,
    // 105). With -80, blue stops it at -50: (150, 50, 0).
    color = QColor(r + delta, g + delta, b + delta);
    Invalidate(repaint);
    return btn::BTNST_OK;
}

int CButtonST::SetHoverCursor(const QCursor& cursor, bool repaint)
{
    m_hoverCursor = cursor;
    m_hasHoverCursor = true;
    setCursor(cursor);
    Invalidate(repaint);
    return btn::BTNST_OK;
}

int CButtonST::SetHoverCursor(int cursorId, bool repaint)
{
    // The old cursor goes first, so an id of 0, or one that does not load, leaves the button
    // without a cursor of its own.
    m_hasHoverCursor = false;
    unsetCursor();
    if (cursorId == 0) {
        Invalidate(repaint);
        return btn::BTNST_OK;
    }
    if (cursorId == btn::kHandCursorId)
        return SetHoverCursor(QCursor(Qt::PointingHandCursor), repaint);
    const QPixmap picture(GetResourceCursorPath(cursorId));
    if (picture.isNull()) {
        Invalidate(repaint);
        return btn::BTNST_INVALIDRESOURCE;
    }
    return SetHoverCursor(QCursor(picture), repaint);
}

void CButtonST::SetHandCursor(bool repaint)
{
    SetHoverCursor(btn::kHandCursorId, repaint);
}

int CButtonST::AttachMenu(std::unique_ptr<QMenu> menu, win::HWND owner, bool repaint)
{
    // Takes over the menu and destroys the former one. The owner is then chosen by m_menu, because
    // `menu` is empty after the move.
    m_menu = std::move(menu);
    m_menuOwner = m_menu ? owner : nullptr;
    m_menuShown = false;
    Invalidate(repaint);
    return btn::BTNST_OK;
}

void CButtonST::SetLinkUrl(const QString& url)
{
    m_url = url.left(kMaxUrlLength);
}

void CButtonST::CancelHover()
{
    // mouseMoveEvent starts a hover only on flat buttons; the test also saves a repaint when
    // nothing changes.
    if (m_flat && m_hover) {
        m_hover = false;
        update();
    }
}

// Runs again at each resize, since the relief is built for the button's exact size. Overrides must
// therefore bear being called repeatedly.
void CButtonST::InitButton()
{
    if (m_backgroundEffect != btn::kEffectNone)
        BuildBackgroundEffect(m_backgroundEffect, kReliefNoise, kReliefHoverBlend);
}

// Builds the relief ahead of painting, as palette indexes into a ramp from shadow over face to
// highlight. `noise` must be above 0, as it is divided by.
void CButtonST::BuildBackgroundEffect(int kind, int noise, int hoverBlend)
{
    if (kind != btn::kEffectRelief)
        return;
    const int w = width(), h = height();
    if (!m_normalImage.Create(w, h, 8))
        return;
    const QColor shadow = SystemColor(QPalette::Dark);
    const QColor face = SystemColor(QPalette::Button);
    const QColor highlight = SystemColor(QPalette::Light);
    const auto mix = [](const QColor& a, int wa, const QColor& b, int wb) {
        return QColor((a.red() * wa + b.red() * wb) / 128, (a.green() * wa + b.green() * wb) / 128,
                      (a.blue() * wa + b.blue() * wb) / 128);
    };
    // Indexes 0 to 127 run from shadow to just short of face, 128 to 255 from just past face to
    // full highlight. The weights add up to 128, so index 64 is half shadow and half face.
    for (int i = 0; i < 128; ++i)
        m_normalImage.SetPaletteIndex(i, mix(shadow, 128 - i, face, i));
    for (int v = 1; v <= 128; ++v)
        m_normalImage.SetPaletteIndex(127 + v, mix(face, 128 - v, highlight, v));
    // With a noise of 8 this is 32767 / 16 = 2047, so m_random() / grain runs from 0 to 16 for
    // random numbers of 0 to 32767.
    const int grain = 32767 / (2 * noise);
    for (int y = 0; y < h; ++y) { // y counts from the bottom row
        for (int x = 0; x < w; ++x) {
            // tx is highest at the left edge and ty at the top, so the light falls from the upper
            // left. In the middle both are near 0 and v is near 128, about the plain face colour.
            const int tx = ((w - x) * 255) / w - 127;
            const int ty = (y * 255) / h - 127;
            int v = ((CushionCurve(tx) + CushionCurve(ty)) * (128 - noise)) / 128 + 128;
            // With a noise of 8 this keeps v within 8..247, and the grain of -8 to 8 then cannot
            // leave the palette's 0..255.
            v = std::clamp(v, noise, 255 - noise);
            const int index = v + m_random() / grain - noise;
            m_normalImage.SetPixelIndex(x, h - 1 - y, index);
        }
    }
    // Copied rather than built again, since new random numbers would change the grain when the
    // mouse enters.
    m_hoverImage.Copy(m_normalImage);
    m_hoverImage.BlendPalette(highlight, hoverBlend);
}

// Returns the picture's place and, with a caption, moves the caption's left edge past it. Without
// one the picture is centred: 16 pixels in a width of 100 start at 42. The pressed offset is the
// one PaintCaption uses, so picture and text move together; a check box's stay still.
QRect CButtonST::PlaceImage(bool hasCaption, const QRect& item, QRect& caption, bool pressed, int width,
                            int height) const
{
    QRect image = item;
    if (hasCaption) {
        image.setLeft(image.left() + btn::kImageMargin);
        caption.setLeft(caption.left() + width + btn::kImageMargin);
    } else {
        image.setLeft(image.left() + (image.width() - width) / 2);
    }
    image.setTop(image.top() + (image.height() - height) / 2);
    // Set after the centring, which needs the item's own width and height; moving the edges has
    // also changed the rectangle's size.
    image.setSize(QSize(width, height));
    if (pressed && !m_checkBox)
        image.translate(m_pressedOffset);
    return image;
}

QImage CButtonST::CreateGrayIcon(const QImage& icon)
{
    // This format keeps colours without alpha multiplied in, so a half-transparent pixel's grey
    // comes from its full colour.
    const QImage source = icon.convertToFormat(QImage::Format_ARGB32);
    // A cleared picture: nothing of a former one shows through where the icon is black.
    QImage gray(source.size(), QImage::Format_ARGB32);
    gray.fill(Qt::transparent);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            const int alpha = qAlpha(pixel);
            if (qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0) {
                gray.setPixel(x, y, qRgba(0, 0, 0, alpha));
                continue;
            }
            // Weighted brightness, truncated: pure red gives 0.299 * 255 = 76. Alpha is carried
            // over, so soft edges stay soft.
            const int g = int(0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel)) & 0xFF;
            gray.setPixel(x, y, qRgba(g, g, g, alpha));
        }
    }
    return gray;
}

const CButtonST::CImage* CButtonST::ShownImage() const
{
    // The second picture is for the resting state. Hover switches to the first one except on a
    // check box, where only pressed or checked counts. m_pressed has to be up to date, which
    // paintEvent sees to.
    const bool outShown = !m_images[1].picture.isNull() && !m_pressed && (m_checkBox || !m_hover);
    return outShown ? &m_images[1] : &m_images[0];
}

void CButtonST::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A checked check box and a button whose menu is open look pressed with no mouse button down.
    // Set before any painting, because the Paint methods read these members.
    m_pressed = m_checkBox ? (isDown() || m_checkState != 0) : (isDown() || m_menuShown);
    m_focused = hasFocus();
    m_disabled = !isEnabled();
    QRect item = rect();
    PaintBackground(painter, item);
    PaintBorder(painter, item);
    // Copied only now, as PaintBackground may have shrunk `item` by its frame. PaintBitmap and
    // PaintIcon narrow `caption` further to start the text beside the picture.
    QRect caption = item;
    if (HasImages()) {
        if (m_images[0].isBitmap)
            PaintBitmap(painter, !text().isEmpty(), item, caption);
        else
            PaintIcon(painter, !text().isEmpty(), item, caption);
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        PaintCaption(painter, text(), caption);
    }
    if (m_focused && !m_flat) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = item.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CButtonST::PaintBackground(QPainter& painter, QRect& rect)
{
    // The first background that applies wins: relief, then theme, then a plain fill. A theme that
    // cannot draw returns false and falls through to the fill.
    if (m_backgroundEffect != btn::kEffectNone && m_normalImage.IsValid()) {
        if (!m_hover)
            m_normalImage.Draw(painter, QPoint(0, 0));
        else
            m_hoverImage.Draw(painter, m_pressed ? QPoint(1, 1) : QPoint(0, 0));
        return;
    }
    if (m_themeDrawing && m_theme && PaintThemeBackground(painter, rect))
        return;
    // The frame marks a focused or default button. drawRect's outline reaches one pixel beyond the
    // size given, hence the -1. `rect` is the caller's, so shrinking it puts border and contents
    // inside the frame.
    if (!m_flat && (m_focused || m_defaultButton)) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    // Hover or press outranks focus; PaintCaption chooses its text slot in the same order, and the
    // two have to agree.
    const int slot = (m_hover || m_pressed) ? btn::BTNST_COLOR_BK_IN
                     : m_focused            ? btn::BTNST_COLOR_BK_FOCUS
                                            : btn::BTNST_COLOR_BK_OUT;
    painter.fillRect(rect, m_colors[size_t(slot)]);
}

bool CButtonST::PaintThemeBackground(QPainter& painter, const QRect& rect)
{
    if (!m_theme->IsThemingOn())
        return false;
    HTHEME theme = m_theme->OpenThemeHandle(this, QStringLiteral("BUTTON"));
    if (!theme)
        return false;
    // Tested by precedence: a disabled button looks disabled even when pressed, and the default
    // look appears only when no earlier state applies.
    const int state = m_disabled ? 4 : m_pressed ? 3 : m_hover ? 2 : m_defaultButton ? 5 : 1;
    const bool painted =
        m_theme->DrawThemedBackground(theme, this, &painter, kThemePushButton, state, rect) == 0;
    m_theme->CloseThemeHandle(theme);
    return painted;
}

void CButtonST::PaintBorder(QPainter& painter, const QRect& rect)
{
    if (m_themeDrawing && m_theme && m_backgroundEffect == btn::kEffectNone)
        return; // the theme draws its own border
    const QColor shadow = SystemColor(QPalette::Dark);
    const QColor highlight = SystemColor(QPalette::Light);
    // r and b lie one past the last column and row, since QRect's right() and bottom() are
    // inclusive: a width of 20 from 0 gives r = 20, and the right edge is drawn at 19.
    const int l = rect.left(), t = rect.top(), r = rect.right() + 1, b = rect.bottom() + 1;
    const auto edge = [&](const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(l, t, r - 1, t);
        painter.drawLine(l, t, l, b - 1);
        painter.setPen(bottomRight);
        painter.drawLine(l, b - 1, r - 1, b - 1);
        painter.drawLine(r - 1, t, r - 1, b - 1);
    };
    if (m_pressed) {
        if (m_flat)
            edge(shadow, highlight);
        else
            edge(shadow, shadow);
        return;
    }
    if (!m_flat) {
        // Two nested raised edges. The dark lines are drawn after the light ones and so take the
        // corner pixels they share.
        const QPoint highlightLine[] = {{l, b - 1}, {l, t}, {r, t}};
        const QPoint lightLine[] = {{l + 1, b - 1}, {l + 1, t + 1}, {r, t + 1}};
        const QPoint darkLine[] = {{l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}};
        const QPoint shadowLine[] = {{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t}};
        painter.setPen(highlight);
        painter.drawPolyline(highlightLine, 3);
        painter.setPen(SystemColor(QPalette::Midlight));
        painter.drawPolyline(lightLine, 3);
        painter.setPen(SystemColor(QPalette::Shadow));
        painter.drawPolyline(darkLine, 3);
        painter.setPen(shadow);
        painter.drawPolyline(shadowLine, 3);
        return;
    }
    // A flat button at rest has no border; under the mouse it looks raised, the reverse of its
    // pressed edge.
    if (m_hover)
        edge(highlight, shadow);
}

void CButtonST::PaintIcon(QPainter& painter, bool hasCaption, const QRect& item, QRect& caption)
{
    const CImage* image = ShownImage();
    const QRect place = PlaceImage(hasCaption, item, caption, m_pressed, image->picture.width(),
                                   image->picture.height());
    if (m_disabled) {
        QStyleOption option;
        option.initFrom(this);
        painter.drawPixmap(place.topLeft(),
                           style()->generatedIconPixmap(QIcon::Disabled, image->picture, &option));
        return;
    }
    painter.drawPixmap(place.topLeft(), image->picture);
}

void CButtonST::PaintBitmap(QPainter& painter, bool hasCaption, const QRect& item, QRect& caption)
{
    const CImage* image = ShownImage();
    const QRect place = PlaceImage(hasCaption, item, caption, m_pressed, image->picture.width(),
                                   image->picture.height());
    if (m_disabled) {
        // Embossed: the bitmap composed over white, then drawn in the disabled look.
        QPixmap composed(image->picture.size());
        // White fills the see-through parts before the style makes the disabled picture.
        composed.fill(Qt::white);
        {
            // The block ends this painter before `composed` is read below.
            QPainter over(&composed);
            over.drawPixmap(0, 0, image->picture);
        }
        QStyleOption option;
        option.initFrom(this);
        painter.drawPixmap(place.topLeft(), style()->generatedIconPixmap(QIcon::Disabled, composed, &option));
        return;
    }
    painter.drawPixmap(place.topLeft(), image->picture);
}

void CButtonST::PaintCaption(QPainter& painter, const QString& caption, QRect rect)
{
    if (m_pressed && !m_checkBox)
        rect.translate(m_pressedOffset);
    const int flags = Qt::TextWordWrap | Qt::AlignHCenter;
    // Measured from a height of 0, so the result has the height of the wrapped text. The flags
    // centre only sideways, so the rectangle is then moved: text 16 high in an area of 30 starts 7
    // below its top.
    QRect measured = painter.boundingRect(QRect(rect.topLeft(), QSize(rect.width(), 0)), flags, caption);
    measured.moveTo(rect.left() + (rect.width() - measured.width()) / 2,
                    rect.top() + (rect.height() - measured.height()) / 2);
    if (m_disabled) {
        // The light copy goes first, so that the dark text lies over it and looks engraved.
        painter.setPen(SystemColor(QPalette::Light));
        painter.drawText(measured.translated(1, 1), flags, caption);
        painter.setPen(SystemColor(QPalette::Dark));
        painter.drawText(measured, flags, caption);
        return;
    }
    const int slot = (m_hover || m_pressed) ? btn::BTNST_COLOR_FG_IN
                     : m_focused            ? btn::BTNST_COLOR_FG_FOCUS
                                            : btn::BTNST_COLOR_FG_OUT;
    painter.setPen(m_colors[size_t(slot)]);
    painter.drawText(measured, flags, caption);
}

bool CButtonST::event(QEvent* event)
{
    // An event the tip handles does not reach QPushButton.
    return m_tip.HandleEvent(this, event) || QPushButton::event(event);
}

void CButtonST::mouseMoveEvent(QMouseEvent* event)
{
    // Told of flat and other buttons' moves alike, before the return below; CAppButtonBase sets
    // its status text here.
    OnMouseMoveNotify(event);
    QPushButton::mouseMoveEvent(event);
    // A drag with the left button down starts no hover. While it is held, moves arrive from
    // outside the button too, so the position is tested below.
    if (!m_flat || ((event->buttons() & Qt::LeftButton) && !m_hover))
        return;
    if (rect().contains(event->position().toPoint())) {
        if (!m_hover) {
            m_hover = true;
            update();
        }
    } else {
        CancelHover();
    }
}

void CButtonST::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept(); // so that the release comes here too, for the parent
        return;
    }
    QPushButton::mousePressEvent(event);
}

void CButtonST::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (const win::HWND parentTarget = HwndOf(parentWidget())) {
            const QPoint at = event->position().toPoint();
            // x goes in the low 16 bits and y in the high ones, in this button's coordinates: (5,
            // 3) becomes 3 * 65536 + 5 = 196613. The mask keeps a negative x from spilling into y.
            win::SendMessage(parentTarget, btn::WM_RBUTTONUP, win::WPARAM(event->buttons()),
                             win::LPARAM((at.x() & 0xFFFF) | ((at.y() & 0xFFFF) << 16)));
        }
    }
    QPushButton::mouseReleaseEvent(event);
}

void CButtonST::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    // Goes through the overridable method, where CAppButtonBase makes its status text ready for
    // the next entry.
    OnHoverEnd();
}

void CButtonST::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    CancelHover();
    repaint();
}

void CButtonST::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        CancelHover();
    } else if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        // A focus still here moves to the next widget in the chain; only that one is tried, and if
        // it is disabled the parent gets the focus.
        if (hasFocus() && parentWidget()) {
            QWidget* next = nextInFocusChain();
            if (next && next != this && next->isEnabled())
                next->setFocus(Qt::TabFocusReason);
            else
                parentWidget()->setFocus(Qt::OtherFocusReason);
        }
        CancelHover();
    } else if (event->type() == QEvent::PaletteChange) {
        // The slots hold copies of palette colours, so they are read again; colours set by hand
        // are replaced as well.
        ResetColors(true);
    }
}

void CButtonST::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    InitButton();
}

void CButtonST::OnClicked()
{
    setFocus(Qt::MouseFocusReason);
    // A click has one use: a check box comes before a menu, and a menu before a link.
    if (m_checkBox) {
        m_checkState = m_checkState ? 0 : 1;
        update();
    } else if (m_menu) {
        // exec runs an event loop of its own until the menu closes, and the flag keeps the button
        // looking pressed in the paints meanwhile.
        m_menuShown = true;
        update();
        const QPoint below = mapToGlobal(rect().bottomLeft());
        QAction* chosen = m_menu->exec(below);
        m_menuShown = false;
        update();
        // A menu closed without a choice gives 0 and posts nothing. Posting instead of sending
        // lets this click finish before the owner handles the command.
        const win::UINT command = chosen ? GetActionCommandId(chosen) : 0;
        if (command != 0 && m_menuOwner)
            win::PostMessage(m_menuOwner, win::WM_COMMAND, command, 0);
    } else if (!m_url.isEmpty()) {
        // Only a web address is opened from a button: a local file or program named here never starts.
        if (ClassifyShellOpen(m_url).kind == EShellOpenKind::WebAddress)
            ShellOpenEx(m_url);
    }
    // Runs from the event loop once this click is done; with `this` as context, Qt drops the call
    // if the button is destroyed first.
    QTimer::singleShot(0, this, &CButtonST::AfterClick);
}

void CButtonST::AfterClick()
{
    repaint();
}
