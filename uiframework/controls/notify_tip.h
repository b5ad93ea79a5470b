// A small tip window in the system's tool-tip colours that shows one line of text near a point, for a time or until
// the person moves the mouse over its owner, clicks or types: the status bar's pane tips and the volume tip use it.
//
// The tip is as large as its text plus its margins (5 pixels each side, 10 more left and right with extra width),
// starts at its anchor point and is moved up and left, never past the screen's top-left, so that it stays on the
// screen. Showing it tells the owner 0x8064 and hiding a shown tip 0x8065 (sent, UI thread only); showing it again
// while it is shown hides it first, so the owner hears 0x8065 then 0x8064 and the timer starts anew.
#pragma once

#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

#include "platform/win/win_types.h"

class CNotifyTip : public QWidget
{
    Q_OBJECT
public:
    static constexpr win::UINT kMsgTipShown = 0x8064;
    static constexpr win::UINT kMsgTipHidden = 0x8065;
    static constexpr int kMargin = 5;
    static constexpr int kExtraWidth = 10;
    static constexpr int kIconRoom = 12;
    // CreateTipWindow's option: the tip lets the mouse through.
    static constexpr int kOptionTransparent = 2;

    CNotifyTip();
    ~CNotifyTip() override;

    // Makes the window at (x, y) (screen coordinates) with no size yet; the owner is told of showing and hiding.
    bool CreateTipWindow(int x, int y, QWidget* owner, int option = 0, int id = 0);
    // Places the text at (x, y) and shows it for `ms` (0: until hidden).
    void ShowTipAt(int x, int y, QWidget* owner, const QString& text, int ms);
    void ShowTip(int ms);
    void HideTip();
    // A mouse move the owner saw hides the tip.
    void RelayEvent(const QEvent* event);

    // Measures the text, then moves and sizes the window around the anchor point.
    void SetText(const QString& text);
    QString GetText() const { return m_text; }
    void SetAnchorPoint(const QPoint& point) { m_anchor = point; }
    void SetShown(bool shown) { m_shown = shown; }
    bool IsShown() const { return m_shown; }
    void SetIcon(const QIcon& icon) { m_icon = icon; }
    void SetExtraWidth(bool on) { m_extraWidth = on; }

    // The tip's rectangle for a text of `textSize` at `anchor` on a screen of `screen`.
    QRect PlaceTip(const QSize& textSize, const QPoint& anchor, const QRect& screen) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void TellOwner(win::UINT message);

    QColor m_border;
    QColor m_background;
    QColor m_textColour;
    QFont m_font;
    QPoint m_anchor;
    QString m_text;
    QIcon m_icon;
    bool m_shown = false;
    bool m_extraWidth = false;
    QWidget* m_owner = nullptr;
    QTimer m_hideTimer;
};
