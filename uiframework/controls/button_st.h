// The program's owner-drawn push button: a normal, a hover and a pressed face, an in and an out image (icons or
// bitmaps with a transparent colour) beside a word-wrapped caption, an optional check-box behaviour, an attached
// popup menu whose chosen command goes to an owner window as WM_COMMAND, a web address opened on click (http and
// https only), its own tooltip, a background drawn by the desktop's style, and a generated relief background.
//
// Only flat buttons track the hover. A double click counts as two clicks. A right-button release is sent on to the
// parent window (when that is a message target) as WM_RBUTTONUP with the point in the button's coordinates.
// Setters answer the result codes below; `repaint` schedules a repaint afterwards. UI thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QtGui/QBitmap>
#include <QtGui/QPixmap>
#include <QtWidgets/QPushButton>

#include "platform/components/ce_xdib.h"
#include "platform/win/win_types.h"
#include "uiframework/controls/tool_tip_state.h"

class CThemeHelperST;
class QMenu;

namespace btn {
inline constexpr int BTNST_OK = 0;
inline constexpr int BTNST_INVALIDRESOURCE = 1;
inline constexpr int BTNST_FAILEDMASK = 2;
inline constexpr int BTNST_INVALIDINDEX = 3;
inline constexpr int BTNST_BADPARAM = 5;
inline constexpr int BTNST_INVALIDPRESSEDSTYLE = 6;

// Colour slots.
inline constexpr int BTNST_COLOR_BK_IN = 0;
inline constexpr int BTNST_COLOR_FG_IN = 1;
inline constexpr int BTNST_COLOR_BK_OUT = 2;
inline constexpr int BTNST_COLOR_FG_OUT = 3;
inline constexpr int BTNST_COLOR_BK_FOCUS = 4;
inline constexpr int BTNST_COLOR_FG_FOCUS = 5;
inline constexpr int BTNST_MAX_COLORS = 6;

inline constexpr int BTNST_PRESSED_LEFTRIGHT = 0;
inline constexpr int BTNST_PRESSED_TOPBOTTOM = 1;

inline constexpr int kEffectNone = -1;
inline constexpr int kEffectRelief = 6;

inline constexpr win::UINT WM_RBUTTONUP = 0x0205;
inline constexpr int kImageMargin = 3;
// The out image id that asks for a grey copy of the in icon.
inline constexpr int kGrayOutIconId = -2;
// The pointing hand of the hover cursor (SetHandCursor).
inline constexpr int kHandCursorId = 11226;
} // namespace btn

class CButtonST : public QPushButton
{
    Q_OBJECT
public:
    // The process's pseudo-random numbers (0..32767) grain the relief; tests give their own.
    using RandomSource = std::function<int()>;

    explicit CButtonST(QWidget* parent = nullptr);
    ~CButtonST() override;

    // Icons: an empty out icon means none; SetIconsGrayOut makes the out image a grey copy of the in icon.
    int SetIcons(const QIcon& in, const QIcon& out = {}, QSize size = QSize(16, 16));
    int SetIconsGrayOut(const QIcon& in, QSize size = QSize(16, 16));
    // Icon resources of the program (uiframework/resource_icons.h) at 16 x 16, or at their own size. An out id of
    // 0 means none, kGrayOutIconId a grey copy of the in icon. 1 when an icon asked for has no picture.
    int SetIconIds(int inId, int outId);
    int SetIconIdsNatural(int inId, int outId);
    // Icon files; a size of 0 x 0 takes the icon's own.
    int SetIconFiles(const QString& inPath, const QString& outPath, int cx, int cy);
    // Bitmaps whose pixels of the transparent colour do not show; a null out bitmap means none.
    int SetBitmaps(const QPixmap& in, const QColor& transparentIn, const QPixmap& out = {},
                   const QColor& transparentOut = {});
    // Bitmap resources; id 0 means none. 1 (and no images) when an id asked for has no picture.
    int SetBitmapIds(int inId, const QColor& transparentIn, int outId, const QColor& transparentOut);
    void FreeImages();

    void SetFlatLook(bool flat, bool repaint = true);
    bool IsFlatLook() const { return m_flat; }
    void SetThemeDrawing(bool on, bool repaint = true);
    int SetPressedOffsetStyle(int style, bool repaint = true);
    QPoint GetPressedOffset() const { return m_pressedOffset; }
    // A check box is a checkable button; only a check box keeps a check state.
    void SetCheckBox(bool on);
    bool IsCheckBox() const { return m_checkBox; }
    void SetCheckState(int checked, bool repaint = true);
    int GetCheckState() const { return m_checkState; }
    void SetDefaultButton(bool on);

    int SetColor(int slot, const QColor& color, bool repaint = true);
    QColor GetColor(int slot) const;
    void ResetColors(bool repaint = true);
    int ShiftColor(int slot, int shade, bool repaint = true);

    int SetHoverCursor(const QCursor& cursor, bool repaint = true);
    // A cursor resource (kHandCursorId: the pointing hand); id 0 leaves none. 1 (and none) when it has no picture.
    int SetHoverCursor(int cursorId, bool repaint = true);
    bool HasHoverCursor() const { return m_hasHoverCursor; }
    void SetHandCursor(bool repaint = true);
    // The menu's commands carry their ids (uiframework/widget_ids.h); the chosen one is posted to `owner`.
    // The button takes the menu; null removes it.
    int AttachMenu(std::unique_ptr<QMenu> menu, win::HWND owner, bool repaint = true);
    QMenu* GetMenu() const { return m_menu.get(); }
    void SetLinkUrl(const QString& url);
    QString GetLinkUrl() const { return m_url; }
    void SetBalloonTooltips() { m_tip.m_balloon = true; }
    void SetBackgroundEffect(int kind) { m_backgroundEffect = kind; }
    void SetThemeHelper(CThemeHelperST* helper) { m_theme = helper; }
    void SetRandomSource(RandomSource source) { m_random = std::move(source); }
    void SetTooltipText(const QString& text, bool activate = true) { m_tip.SetText(text, activate); }
    QString GetTooltipText() const { return m_tip.m_text; }
    bool IsTooltipActive() const { return m_tip.m_active; }

    void CancelHover();
    bool IsHovered() const { return m_hover; }
    // Builds the generated backgrounds for the button's current size (when an effect is chosen).
    virtual void InitButton();
    virtual void BuildBackgroundEffect(int kind, int noise, int hoverBlend);
    const CCeXDib& GetNormalImage() const { return m_normalImage; }
    const CCeXDib& GetHoverImage() const { return m_hoverImage; }

    // Where the image and the caption go: the image's rectangle, the caption's adjusted in place.
    QRect PlaceImage(bool hasCaption, const QRect& item, QRect& caption, bool pressed, int width, int height) const;

    // A grey copy of the picture: every pixel that is not black becomes its grey level, black stays black, and
    // transparency is kept.
    static QImage CreateGrayIcon(const QImage& icon);

protected:
    virtual void OnHoverEnd() { CancelHover(); }
    virtual void OnMouseMoveNotify(QMouseEvent*) { }
    virtual void PaintBackground(QPainter& painter, QRect& rect);
    virtual void PaintBorder(QPainter& painter, const QRect& rect);
    virtual bool PaintThemeBackground(QPainter& painter, const QRect& rect);
    virtual void PaintIcon(QPainter& painter, bool hasCaption, const QRect& item, QRect& caption);
    virtual void PaintBitmap(QPainter& painter, bool hasCaption, const QRect& item, QRect& caption);
    virtual void PaintCaption(QPainter& painter, const QString& caption, QRect rect);

    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct CImage
    {
        QPixmap picture; // icons and bitmaps alike; a bitmap's transparent colour is in its mask
        bool isBitmap = false;
    };

    void OnClicked();
    void AfterClick();
    void Invalidate(bool repaint);
    const CImage* ShownImage() const;
    bool HasImages() const { return !m_images[0].picture.isNull(); }
    static QColor DefaultColor(int slot);

    QPoint m_pressedOffset{1, 1};
    bool m_themeDrawing = false;
    bool m_flat = false;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_focused = false;
    bool m_disabled = false;
    bool m_defaultButton = false;
    bool m_checkBox = false;
    std::array<QColor, btn::BTNST_MAX_COLORS> m_colors;
    win::HWND m_menuOwner = nullptr;
    bool m_menuShown = false;
    int m_backgroundEffect = btn::kEffectNone;
    std::unique_ptr<QMenu> m_menu;
    CCeXDib m_normalImage;
    CCeXDib m_hoverImage;
    CToolTipState m_tip;
    int m_checkState = 0;
    CThemeHelperST* m_theme = nullptr;
    QString m_url;
    std::array<CImage, 2> m_images; // the in image, then the out image
    QCursor m_hoverCursor;
    bool m_hasHoverCursor = false;
    RandomSource m_random;
};
