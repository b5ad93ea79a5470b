/*
 * Draws slider channels and thumbs itself, in shades worked out from one channel colour, and
 * builds a volume bar on top of that. SetColors stores the shades once and paintEvent reads them
 * back, while the geometry still comes from the style, so the drawn thumb lies where QSlider
 * expects the mouse. The volume bar adds its own tooltip, wheel and right-click handling and
 * passes the rest to the base class.
 */
#include "uiframework/controls/custom_draw_slider_ctrl.h"

#include <algorithm>

#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QStyleOptionSlider>
#include <QtWidgets/QToolTip>

#include "core/lang/lang_manager.h"

namespace {

constexpr char kVolumeLabelKey[] = "IDC_LABEL_VOLUME_APP";

// The pressed or hovered thumb is a checkerboard of the thumb colour and the light shade.
QBrush DitherBrush(const QColor& background, const QColor& foreground)
{
    // One 8 by 8 tile; paintEvent shifts the brush by offsets modulo 8 to match this size.
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            pattern.setPixelColor(x, y, ((x + y) % 2 == 0) ? foreground : background);
    }
    return QBrush(pattern);
}

} // namespace

// Works on HSL lightness in integers: 100 with n = 500 becomes 100 + 155 * 500 / 1000 = 177, and
// with n = -333 it becomes 67. Black stays black for a negative n, since the step is a share of
// the present lightness. The clamp covers n beyond 1000 either way.
QColor ColorAdjustLuma(const QColor& color, int n)
{
    int h = 0, s = 0, l = 0, a = 0;
    color.getHsl(&h, &s, &l, &a);
    if (n > 0)
        l += (255 - l) * n / 1000;
    else
        l += l * n / 1000;
    return QColor::fromHsl(h, s, std::clamp(l, 0, 255), a);
}

CCustomDrawSliderCtrl::CCustomDrawSliderCtrl(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    // A vertical track bar counts from the top; the mirrored positions below rely on that.
    setInvertedAppearance(orientation == Qt::Vertical);
    SetColors(QColor(0, 0, 0), QColor(47, 79, 79));
}

void CCustomDrawSliderCtrl::SetColors(const QColor& channel, const QColor& thumb)
{
    m_channelColor = channel;
    m_thumbColor = thumb;
    m_penShade = ColorAdjustLuma(channel, -333);
    m_lightShade = ColorAdjustLuma(channel, 500);
    m_midShade = ColorAdjustLuma(channel, -210);
    m_darkShade = ColorAdjustLuma(channel, -500);
}

// On a vertical bar from 0 to 100 a stored 30 reads as 70. The mirror stays inside the range when
// the minimum is 0.
int CCustomDrawSliderCtrl::GetLogicalPos() const
{
    return orientation() == Qt::Vertical ? maximum() - value() : value();
}

// The same subtraction undoes itself, so GetLogicalPos returns what was set here, within the
// range. setValue emits valueChanged when the stored value changes.
void CCustomDrawSliderCtrl::SetLogicalPos(int value)
{
    setValue(orientation() == Qt::Vertical ? maximum() - value : value);
    update();
}

void CCustomDrawSliderCtrl::paintEvent(QPaintEvent* event)
{
    if (!m_customDraw) {
        QSlider::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect thumb = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    QPainter painter(this);
    // The channel: a sunken edge, mid shade at the top left, light shade at the bottom right.
    const QRect channel = groove.adjusted(1, 1, -1, -1);
    painter.setPen(m_midShade);
    painter.drawLine(channel.topLeft(), channel.topRight());
    painter.drawLine(channel.topLeft(), channel.bottomLeft());
    painter.setPen(m_lightShade);
    painter.drawLine(channel.bottomLeft(), channel.bottomRight());
    painter.drawLine(channel.topRight(), channel.bottomRight());

    painter.save();
    painter.setPen(QPen(m_penShade, 1));
    const bool active = isSliderDown() || underMouse() || hasFocus();
    QBrush brush = active ? DitherBrush(m_thumbColor, m_lightShade) : QBrush(m_thumbColor);
    // Ties the checkerboard to the thumb: with thumb.right() at 29 the pattern shifts by 5.
    // Without this the thumb would slide over a pattern fixed to the widget and its dots would
    // flicker during a drag.
    if (active)
        brush.setTransform(QTransform::fromTranslate(thumb.right() % 8, thumb.top() % 8));
    painter.setBrush(brush);
    // QRect's right() and bottom() name the last pixel inside, so r and b are one past it; the
    // polygon below goes back to r - 1 and b - 1.
    const int l = thumb.left(), t = thumb.top(), r = thumb.right() + 1, b = thumb.bottom() + 1;
    if (m_thumbShape == kThumbEllipse) {
        painter.drawEllipse(thumb);
    } else if (m_thumbShape == kThumbFlatBar) {
        // Half the thumb's height, centred: a height of 20 gives a bar of 10 that starts 5 below
        // the top.
        const int h = (b - t) / 2;
        painter.fillRect(QRect(l, t + h / 2, r - l, h), brush);
    } else {
        // A rectangle with each corner cut by two pixels; drawPolygon closes the outline from the
        // last point to the first.
        const QPoint corners[] = {{l + 2, t}, {l, t + 2}, {l, b - 3}, {l + 2, b - 1},
                                  {r - 3, b - 1}, {r - 1, b - 3}, {r - 1, t + 2}, {r - 3, t}};
        painter.drawPolygon(corners, 8);
    }
    painter.restore();
}

CVolumeSliderCtrl::CVolumeSliderCtrl(Qt::Orientation orientation, QWidget* parent)
    : CCustomDrawSliderCtrl(orientation, parent)
{
    // The value is used directly as a percentage; QSlider's default maximum of 99 would keep 100
    // out of reach.
    setRange(0, 100);
}

QString CVolumeSliderCtrl::GetTipText()
{
    m_tipText = QStringLiteral("%1 %2%").arg(GetLangManager().GetString(QString::fromLatin1(kVolumeLabelKey)))
                    .arg(GetVolume());
    return m_tipText;
}

void CVolumeSliderCtrl::SetVolume(int value)
{
    const QSignalBlocker quiet(this);
    setValue(value);
    update();
}

bool CVolumeSliderCtrl::event(QEvent* event)
{
    // Answered here so that the text is built from the volume at that moment; returning true keeps
    // the widget's fixed tooltip from being handled as well.
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), GetTipText(), this);
        return true;
    }
    return CCustomDrawSliderCtrl::event(event);
}

void CVolumeSliderCtrl::wheelEvent(QWheelEvent* event)
{
    // Both deltas are negated, so an angle step of 120 reaches the base class as -120. The base
    // sees only this copy, so its accepted state has to be carried back to the real event, which
    // Qt uses to decide whether the parent gets the wheel too.
    QWheelEvent reversed(event->position(), event->globalPosition(), -event->pixelDelta(), -event->angleDelta(),
                         event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source());
    CCustomDrawSliderCtrl::wheelEvent(&reversed);
    event->setAccepted(reversed.isAccepted());
}

void CVolumeSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        CCustomDrawSliderCtrl::mousePressEvent(event);
        return;
    }
    event->accept();
    // The owner follows a drag; the reset must move the sound as it moves the thumb.
    setSliderPosition(kResetVolume);
    // With tracking on, setSliderPosition has already committed the value; with tracking off it
    // moved only the thumb, and this commits it.
    if (value() != kResetVolume)
        setValue(kResetVolume);
    // Emitted by hand because QSlider sends it only while the thumb is held down. It comes after
    // the value has changed and also when the volume was already 50.
    emit sliderMoved(kResetVolume);
}
