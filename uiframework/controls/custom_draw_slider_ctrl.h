// Sliders that paint their own thumb and channel edge. A vertical bar's top end stands for its largest value: its
// stored position is mirrored (maximum - value) and GetLogicalPos/SetLogicalPos speak in the value the user sees.
//
// The volume slider shows "<label> <volume>%" in its tooltip, turns the wheel the other way round than a plain bar
// and jumps to 50 on a right click. That jump reaches the owner exactly like a drag (sliderMoved, then
// valueChanged), so whatever the owner does with a dragged volume also happens then; SetVolume from the owner
// itself notifies nobody.
#pragma once

#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtWidgets/QSlider>

// The lightness of `color` moved by `n` thousandths: towards white when positive, towards black when negative.
QColor ColorAdjustLuma(const QColor& color, int n);

class CCustomDrawSliderCtrl : public QSlider
{
    Q_OBJECT
public:
    enum EThumbShape { kThumbChamfered = 0, kThumbEllipse = 1, kThumbFlatBar = 2 };

    explicit CCustomDrawSliderCtrl(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    void SetColors(const QColor& channel, const QColor& thumb);
    void SetCustomDraw(bool on) { m_customDraw = on; }
    bool IsCustomDraw() const { return m_customDraw; }
    void SetThumbShape(int shape) { m_thumbShape = shape; }
    int GetThumbShape() const { return m_thumbShape; }

    int GetLogicalPos() const;
    void SetLogicalPos(int value);

    QColor GetPenShade() const { return m_penShade; }
    QColor GetLightShade() const { return m_lightShade; }
    QColor GetMidShade() const { return m_midShade; }
    QColor GetDarkShade() const { return m_darkShade; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_thumbColor;
    QColor m_channelColor;
    QColor m_penShade;
    QColor m_lightShade;
    QColor m_midShade;
    QColor m_darkShade;
    bool m_customDraw = true;
    int m_thumbShape = kThumbChamfered;
};

class CVolumeSliderCtrl : public CCustomDrawSliderCtrl
{
    Q_OBJECT
public:
    static constexpr int kResetVolume = 50;

    explicit CVolumeSliderCtrl(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    virtual QString GetTipText();
    virtual void SetVolume(int value);
    virtual int GetVolume() const { return value(); }

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_tipText;
};
