// The flat tool bar: buttons that open a drop-down menu (a split arrow or the whole button) from a menu resource,
// drawn by the process-wide menu manager and opened below the button's left edge; tips from the commands' string
// resources (the text before the first "\n"); and a text per button index. Drop-down commands go to the entry's
// owner (a frame runs them through its command router) and out through DropDownCommand. UI thread only.
#pragma once

#include <map>

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include "uiframework/bars/fix_mfc_tool_bar.h"

class QMenu;

class CFlatToolBar : public CFixMFCToolBar
{
    Q_OBJECT
public:
    explicit CFlatToolBar(QWidget* parent = nullptr);
    ~CFlatToolBar() override;

    // False when the bar has no button for the command; a second call for a command replaces its entry.
    bool SetButtonDropDown(int commandId, int menuId, bool splitArrow, QWidget* owner = nullptr);
    // Command 0 sets the owner of every entry; false when the command has no entry.
    bool SetDropDownOwner(int commandId, QWidget* owner);
    // The menu id of the command's drop-down (0x9B59); 0 when it has none.
    int GetDropDownMenuId(int commandId) const;
    // Opens the command's drop-down (0x9B5A) at the point, or below the button when the point is null.
    void TrackDropDown(int commandId, QPoint at = {});
    QMenu* GetDropDownMenu(int commandId) const;

    // Texts by button index; setting one past the end grows the list.
    QString GetButtonTextAt(int index) const;
    void SetButtonTextAt(int index, const QString& text);

    virtual QString GetTipText(int commandId) const;
    virtual QString GetInfoTipText(int commandId) const;
    QWidget* GetOwnerWnd() const;
    void SetOwnerWnd(QWidget* owner) { m_owner = owner; }

signals:
    void DropDownCommand(int commandId);

protected:
    virtual void OnButtonStyleChanged(int commandId, bool splitArrow);
    // Puts the drop-down menus back on the buttons after the bar's buttons were rebuilt.
    void ApplyDropDowns();

private:
    struct DropDown
    {
        int menuId = 0;
        bool splitArrow = true;
        QPointer<QWidget> owner;
        QMenu* menu = nullptr; // owned by the bar
    };

    QMenu* BuildMenu(int commandId, DropDown& entry);
    void RunDropDownCommand(int commandId, const DropDown& entry);

    std::map<int, DropDown> m_dropDowns;
    QStringList m_buttonTexts;
    QPointer<QWidget> m_owner;
};

// The text of a command's string resource before its first "\n" (the tip) or after it (the label).
QString CommandTipText(int commandId);
QString CommandLabelText(int commandId);

namespace bars {
struct CBarText;
// The bars' own texts: the language file's text of the key, else the built-in English one.
QString BarText(const CBarText& text);
} // namespace bars
