/*
 * Keeps one drop-down entry per command id and connects it to whatever button the bar has for that
 * command. A menu is loaded from its resource when first needed, then cached in the entry and
 * owned by the bar. Since the entries outlive the button widgets, ApplyDropDowns has to run again
 * after the buttons are rebuilt. A chosen item goes to the owning frame, if there is one, and then
 * out as a signal.
 */
#include "uiframework/bars/flat_tool_bar.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include "core/lang/lang_manager.h"
#include "uiframework/bars/bar_constants.h"
#include "uiframework/menus/cool_menu_manager.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_frame_wnd.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

QString CommandTipText(int commandId)
{
    const QString text = LoadStringResource(win::UINT(commandId));
    // For "Open a file\nOpen" the tip is "Open a file" and the label "Open"; without a newline the
    // whole text is the tip and the label is empty.
    return text.section(QLatin1Char('\n'), 0, 0);
}

QString CommandLabelText(int commandId)
{
    const QString text = LoadStringResource(win::UINT(commandId));
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    return newline < 0 ? QString() : text.mid(newline + 1);
}

QString bars::BarText(const CBarText& text)
{
    const QString key = QString::fromLatin1(text.key);
    const CLangManager& lang = GetLangManager();
    return lang.HasString(key) ? lang.GetString(key) : QString::fromLatin1(text.text);
}

CFlatToolBar::CFlatToolBar(QWidget* parent)
    : CFixMFCToolBar(parent)
{
    m_keepDropDownWidth = true;
}

CFlatToolBar::~CFlatToolBar() = default;

bool CFlatToolBar::SetButtonDropDown(int commandId, int menuId, bool splitArrow, QWidget* owner)
{
    if (!FindCommandAction(commandId))
        return false;
    DropDown& entry = m_dropDowns[commandId];
    entry.menuId = menuId;
    entry.splitArrow = splitArrow;
    entry.owner = owner;
    // The cached menu may come from the previous menu id; clearing the pointer makes BuildMenu
    // load afresh.
    delete entry.menu;
    entry.menu = nullptr;
    ApplyDropDowns();
    OnButtonStyleChanged(commandId, splitArrow);
    return true;
}

bool CFlatToolBar::SetDropDownOwner(int commandId, QWidget* owner)
{
    if (commandId == 0) {
        for (auto& [id, entry] : m_dropDowns)
            entry.owner = owner;
        return true;
    }
    auto it = m_dropDowns.find(commandId);
    if (it == m_dropDowns.end())
        return false;
    it->second.owner = owner;
    return true;
}

int CFlatToolBar::GetDropDownMenuId(int commandId) const
{
    auto it = m_dropDowns.find(commandId);
    return it == m_dropDowns.end() ? 0 : it->second.menuId;
}

QMenu* CFlatToolBar::GetDropDownMenu(int commandId) const
{
    auto it = m_dropDowns.find(commandId);
    return it == m_dropDowns.end() ? nullptr : it->second.menu;
}

// Returns the cached menu or loads it. A failed load is not remembered, so the next call tries
// again.
QMenu* CFlatToolBar::BuildMenu(int commandId, DropDown& entry)
{
    if (entry.menu || entry.menuId == 0)
        return entry.menu;
    QMenu bar;
    if (!LoadMenuResource(entry.menuId, bar))
        return nullptr;
    QMenu* popup = GetSubMenu(bar, 0);
    if (!popup)
        return nullptr;
    // The popup must outlive the local `bar`, so the tool bar becomes its parent. Passing the
    // window flags keeps it a popup window, as the one-argument setParent() would clear its window
    // type.
    popup->setParent(this, popup->windowFlags());
    GetCoolMenuManager().ConvertPopupMenu(popup);
    // Captures the id and looks the entry up on each choice, so an owner changed later takes
    // effect without rebuilding the menu.
    connect(popup, &QMenu::triggered, this, [this, commandId](QAction* action) {
        auto it = m_dropDowns.find(commandId);
        if (const int chosen = int(GetActionCommandId(action)); chosen != 0 && it != m_dropDowns.end())
            RunDropDownCommand(chosen, it->second);
    });
    entry.menu = popup;
    return popup;
}

void CFlatToolBar::RunDropDownCommand(int commandId, const DropDown& entry)
{
    // The owner is a guarded pointer: once that widget is destroyed, the bar's own owner takes
    // over.
    QWidget* owner = entry.owner ? entry.owner.data() : GetOwnerWnd();
    if (auto* frame = qobject_cast<CUIFrameWnd*>(owner))
        frame->OnCmdMsg(commandId);
    emit DropDownCommand(commandId);
}

void CFlatToolBar::ApplyDropDowns()
{
    for (auto& [commandId, entry] : m_dropDowns) {
        auto* button = qobject_cast<QToolButton*>(GetButtonWidget(commandId));
        if (!button)
            continue;
        // A menu that cannot be loaded gives null here, which leaves the button without a menu.
        button->setMenu(BuildMenu(commandId, entry));
        button->setPopupMode(entry.splitArrow ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    }
}

void CFlatToolBar::TrackDropDown(int commandId, QPoint at)
{
    auto it = m_dropDowns.find(commandId);
    if (it == m_dropDowns.end())
        return;
    QMenu* menu = BuildMenu(commandId, it->second);
    if (!menu)
        return;
    // isNull() is true for (0, 0), so that screen point also means "below the button", or below
    // the bar when the command has no widget.
    if (at.isNull()) {
        QWidget* button = GetButtonWidget(commandId);
        at = button ? button->mapToGlobal(QPoint(0, button->height())) : mapToGlobal(QPoint(0, height()));
    }
    menu->popup(at);
}

QString CFlatToolBar::GetButtonTextAt(int index) const
{
    return m_buttonTexts.value(index);
}

void CFlatToolBar::SetButtonTextAt(int index, const QString& text)
{
    if (index < 0)
        return;
    // Setting index 3 in a list of one text appends three empty ones, making index 3 valid.
    while (m_buttonTexts.size() <= index)
        m_buttonTexts.append(QString());
    m_buttonTexts[index] = text;
}

QString CFlatToolBar::GetTipText(int commandId) const
{
    return CommandTipText(commandId);
}

QString CFlatToolBar::GetInfoTipText(int commandId) const
{
    return CommandTipText(commandId);
}

QWidget* CFlatToolBar::GetOwnerWnd() const
{
    return m_owner ? m_owner.data() : parentWidget();
}

// An empty hook for derived bars; SetButtonDropDown calls it after the menus have been put on the
// buttons.
void CFlatToolBar::OnButtonStyleChanged(int, bool)
{
}
