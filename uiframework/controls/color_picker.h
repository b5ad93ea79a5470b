// A button that shows a colour sample with a drop-down arrow and opens the colour popup. It keeps the colour it
// edits (the background colour by default, or the text colour) and passes each step of the popup on to its parent
// window (a message target) as WM_COLORPICK_* with the colour in wParam and its control id in lParam.
// kAutomaticColor means no explicit colour: the sample shows the button face and a black caption.
#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>

#include "core/records/color_ref.h"
#include "platform/win/win_types.h"

class CColorPopup;

class CColorPicker : public QPushButton
{
    Q_OBJECT
public:
    enum EEdited { kEditText = 1, kEditBackground = 2 };

    explicit CColorPicker(QWidget* parent = nullptr);
    ~CColorPicker() override;

    COLORREF GetColour() const { return m_edited == kEditText ? m_textColor : m_backColor; }
    void SetColour(COLORREF color);
    void SetBackColour(COLORREF color);
    void SetTextColour(COLORREF color);
    COLORREF GetBackColour() const { return m_backColor; }
    COLORREF GetTextColour() const { return m_textColor; }
    void SetEdited(EEdited edited) { m_edited = edited; }
    void SetTrackSelection(bool track) { m_trackSelection = track; }
    void SetDefaultText(const QString& text) { m_defaultText = text; }
    void SetCustomText(const QString& text) { m_customText = text; }

    bool IsPopupOpen() const { return m_popupOpen; }
    CColorPopup* GetPopup() const { return m_popup; }
    void OpenPopup();
    // What the popup reports (WM_COLORPICK_CHANGING, _CHOSEN, _CANCELLED).
    void OnPopupMessage(win::UINT message, COLORREF color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SendToParent(win::UINT message, COLORREF color);

    bool m_popupOpen = false;
    bool m_trackSelection = false;
    COLORREF m_backColor;
    COLORREF m_textColor;
    EEdited m_edited = kEditBackground;
    QString m_defaultText = QStringLiteral("Automatic");
    QString m_customText = QStringLiteral("More Colors...");
    QPointer<CColorPopup> m_popup;
};
