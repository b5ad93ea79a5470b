// The base of the program's own dialogs and panels: texts from the language file applied when the dialog opens
// and again whenever the language changes (message UM_LANGUAGE_CHANGED), a tip window at the cursor, and popup
// menus translated before they show.
//
// The language change reaches a dialog as a message: it applies its texts, then sends the message on to each of
// its direct child widgets that is a message target (a window of the program); plain widgets are skipped, and
// grandchildren hear of it only through a child that passes it on itself, as every CBaseDlg does. A key missing
// from the language file leaves the control's text as it was made.
//
// A dialog is initialised once: by its first show, or earlier when the derived class calls OnInitDialog itself
// (derived dialogs call the base's OnInitDialog first in their own). UI thread only.
#pragma once

#include <memory>

#include "platform/win/message_target.h"
#include "uiframework/resizable_dialog.h"

class CPopupText;
class QDialogButtonBox;
class QMenu;

class CBaseDlg : public CResizableDialog, public win::CMessageTarget
{
    Q_OBJECT
public:
    // The control id of the Cancel button, whose text every dialog takes from the key "IDCANCEL".
    static constexpr int kCancelId = 2;
    static constexpr int kOkId = 1;

    explicit CBaseDlg(int templateId, QWidget* parent = nullptr);
    ~CBaseDlg() override;

    int GetTemplateId() const { return m_templateId; }

    bool OnInitDialog() override;
    bool IsDialogInitialised() const { return m_dialogInitialised; }

    // The dialog's own texts; the base has none.
    virtual void ApplyLanguage() { }
    virtual void ApplyCommonLanguage();
    // The text in the tip window next to the cursor, hidden after `ms`.
    virtual void ShowTipAtCursor(const QString& text, int ms);
    CPopupText& GetTip() { return *m_tip; }

    // The OK and Cancel buttons (control ids kOkId and kCancelId) in a row of their own, answered by the dialog's
    // accept and reject; the caller places the row in its layout.
    QDialogButtonBox* AddOkCancelButtons();

    // Translates the menu (and its submenus) and shows it at `globalPos`; answers the chosen command's action.
    QAction* TrackPopupMenu(QMenu* menu, const QPoint& globalPos);
    // What happens to a popup menu before it shows.
    virtual void OnInitMenuPopup(QMenu* menu);

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void showEvent(QShowEvent* event) override;

    // The texts again, then the message on to the direct children that are message targets.
    void OnLanguageChanged();

private:
    int m_templateId;
    bool m_dialogInitialised = false;
    bool m_fittedToTexts = false;
    std::unique_ptr<CPopupText> m_tip;
};
