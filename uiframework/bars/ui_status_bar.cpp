/*
 * Keeps a list of status panes, each with its own text, icons, tip, cursor and menu, and shows the
 * visible ones as labels in the bar. Adding a pane only records it; a rebuild then makes the
 * labels and the list of shown panes, so a hidden pane has state but no label. Mouse events of the
 * labels arrive through the event filter, which turns the label into its place among the shown
 * panes and passes that to the click, hover or menu handling. Clicks and menu choices go as
 * WM_COMMAND to the nearest parent window that has a handle.
 */
#include "uiframework/bars/ui_status_bar.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include "uiframework/bars/bar_constants.h"
#include "uiframework/menus/cool_menu_manager.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/resource_icons.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kIconSide = 16;

// A pane's label: its icons at the left, in the width kept free for them, then its text.
class CPaneLabel : public QLabel
{
public:
    explicit CPaneLabel(QWidget* parent)
        : QLabel(parent)
    {
        // Without this QLabel would guess the format, and a text that looks like HTML would be
        // rendered as markup.
        setTextFormat(Qt::PlainText);
        // Lets moves arrive with no button held; the hover handling in the bar's event filter
        // lives on them.
        setMouseTracking(true);
    }

    void SetIcons(std::vector<QIcon> icons)
    {
        m_icons = std::move(icons);
        // The left margin grows with the number of icons, so the text drawn by QLabel starts after
        // them and paintEvent can fill the free strip.
        setContentsMargins(bars::kPaneIconWidth * int(m_icons.size()), 0, 0, 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        QPainter painter(this);
        // Centres the icons vertically: in a label 22 high, top is (22 - 16) / 2 = 3.
        const int top = (height() - kIconSide) / 2;
        for (size_t i = 0; i < m_icons.size(); ++i)
            m_icons[i].paint(&painter, QRect(int(i) * bars::kPaneIconWidth + 2, top, kIconSide, kIconSide));
    }

private:
    std::vector<QIcon> m_icons;
};

} // namespace

CUIStatusBar::CUIStatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

CUIStatusBar::~CUIStatusBar()
{
    // Done here, while m_handler and the other members still exist; a base class destructor would
    // run after they are gone.
    DestroyTarget();
}

win::LRESULT CUIStatusBar::WindowProc(const win::Message& msg)
{
    return m_handler ? m_handler(msg) : 0;
}

CStatusBarPane* CUIStatusBar::AddPane(int id, bool visible)
{
    // The panes are held by pointer, so their addresses stay the same when the vector grows;
    // m_indicators, m_labels and m_hovered keep raw pointers to them.
    m_panes.push_back(std::make_unique<CStatusBarPane>(id, visible));
    return m_panes.back().get();
}

// Drops all labels and makes new ones for the visible panes, in the order they were added. Needed
// after panes are added or their visibility changes. Icons, tips and cursors survive because they
// live in the panes; of the texts only that of the first shown pane is carried over.
void CUIStatusBar::RebuildPanes(bool save)
{
    // Read before the lists are cleared, and from the pane instead of its label, which may be
    // showing another pane's tip.
    const QString firstText = m_indicators.empty() ? QString() : m_indicators.front()->m_text;
    for (auto& [pane, label] : m_labels) {
        removeWidget(label);
        // Deleted from the event loop, since a rebuild may be started by an event of one of these
        // labels.
        label->deleteLater();
    }
    m_labels.clear();
    m_indicators.clear();
    m_hovered = nullptr;
    for (const auto& pane : m_panes) {
        if (!pane->m_visible)
            continue;
        auto* label = new CPaneLabel(this);
        label->installEventFilter(this);
        if (pane->m_handCursor)
            label->setCursor(Qt::PointingHandCursor);
        // Still empty means this is the first visible pane: it stretches over the free space and
        // takes the kept text. The later ones are permanent widgets at the right and start empty.
        if (m_indicators.empty()) {
            addWidget(label, 1);
            pane->m_text = firstText;
            label->setText(firstText);
        } else {
            addPermanentWidget(label);
            pane->m_text.clear();
        }
        m_indicators.push_back(pane.get());
        // Must come before RefreshIcons, which looks the label up in this map and does nothing
        // without it.
        m_labels[pane.get()] = label;
        RefreshIcons(*pane);
        label->show();
    }
    if (save)
        SaveState();
}

// The value name is built from the pane's position in m_panes, not its id, so a change in the
// order of adding gives stored values to other panes. Hidden panes are written too, as 0.
void CUIStatusBar::SaveState() const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        CUIProfile::WriteProfileInt(QString::fromLatin1(bars::kStatusBarSection),
                                    QString::fromLatin1(bars::kPaneValuePrefix) + QString::number(i),
                                    m_panes[i]->m_visible ? 1 : 0);
}

// Id 0 stands for the first shown pane, or the first added one while none is shown. Other ids also
// find hidden panes, and of two panes with the same id the one added first wins.
CStatusBarPane* CUIStatusBar::FindPane(int id) const
{
    if (id == 0)
        return m_indicators.empty() ? (m_panes.empty() ? nullptr : m_panes.front().get()) : m_indicators.front();
    for (const auto& pane : m_panes)
        if (pane->m_id == id)
            return pane.get();
    return nullptr;
}

CStatusBarPane* CUIStatusBar::PaneAtIndex(int index) const
{
    return index < 0 || size_t(index) >= m_indicators.size() ? nullptr : m_indicators[size_t(index)];
}

int CUIStatusBar::IndexOf(const CStatusBarPane* pane) const
{
    auto it = std::find(m_indicators.begin(), m_indicators.end(), pane);
    return it == m_indicators.end() ? -1 : int(it - m_indicators.begin());
}

// The point is in the bar's coordinates, as label geometry is relative to the parent; -1 when no
// pane is hit.
int CUIStatusBar::PaneFromPoint(QPoint point) const
{
    for (size_t i = 0; i < m_indicators.size(); ++i) {
        QLabel* label = m_labels.at(m_indicators[i]);
        if (label->geometry().contains(point))
            return int(i);
    }
    return -1;
}

QLabel* CUIStatusBar::GetPaneLabel(int id) const
{
    CStatusBarPane* pane = FindPane(id);
    auto it = pane ? m_labels.find(pane) : m_labels.end();
    return it == m_labels.end() ? nullptr : it->second;
}

bool CUIStatusBar::SetPaneTip(int id, const QString& text)
{
    CStatusBarPane* pane = FindPane(id);
    if (!pane)
        return false;
    pane->m_tip = text;
    return true;
}

// True only when the text changed. A hidden pane has no label, so its text is neither stored nor
// shown. The label is compared as well as the pane because a tip may have replaced the first
// pane's text on screen; then the same text has to be set again.
bool CUIStatusBar::UpdatePaneText(int id, const QString& text, bool repaintNow, bool fitWidth)
{
    CStatusBarPane* pane = FindPane(id);
    auto found = pane ? m_labels.find(pane) : m_labels.end();
    if (found == m_labels.end())
        return false;
    QLabel* label = found->second;
    // Each pane remembers its own last text: one remembered text for the whole bar would swallow a text that
    // another pane was just given.
    if (pane->m_text == text && label->text() == text)
        return false;
    pane->m_text = text;
    label->setText(text);
    // The first pane, index 0, keeps its stretch; a fixed width would end that.
    if (fitWidth && IndexOf(pane) > 0)
        FitPane(*pane, label);
    if (repaintNow)
        label->update();
    return true;
}

QString CUIStatusBar::GetPaneText(int id) const
{
    CStatusBarPane* pane = FindPane(id);
    return pane && IndexOf(pane) >= 0 ? pane->m_text : QString();
}

void CUIStatusBar::FitPane(CStatusBarPane& pane, QLabel* label)
{
    const int width =
        label->fontMetrics().horizontalAdvance(pane.m_text) + bars::kPaneIconWidth * int(pane.m_icons.size());
    // The left margin is not added: it is the icon space, already counted above from the pane's
    // icons.
    label->setFixedWidth(width + label->contentsMargins().right() + 2 * label->margin());
}

void CUIStatusBar::RefreshIcons(CStatusBarPane& pane)
{
    auto it = m_labels.find(&pane);
    if (it == m_labels.end())
        return;
    std::vector<QIcon> icons;
    // Indexes outside the image list are skipped, and the icons after them close up.
    for (int image : pane.m_icons)
        if (image >= 0 && size_t(image) < m_images.size())
            icons.push_back(m_images[size_t(image)]);
    // The cast holds because m_labels is filled only in RebuildPanes, with CPaneLabel objects.
    static_cast<CPaneLabel*>(it->second)->SetIcons(std::move(icons));
}

// Each resource is loaded once and then answered from the map. A failed load gives -1 and is not
// remembered, so the next call tries again.
int CUIStatusBar::LoadPaneIcon(int iconResourceId)
{
    auto it = m_iconIndexes.find(iconResourceId);
    if (it != m_iconIndexes.end())
        return it->second;
    const QIcon icon = LoadResourceIcon(iconResourceId);
    if (icon.isNull())
        return -1;
    m_images.push_back(icon);
    const int index = int(m_images.size()) - 1;
    m_iconIndexes[iconResourceId] = index;
    return index;
}

bool CUIStatusBar::AddPaneIcon(int id, int iconResourceId, bool redraw)
{
    const int image = LoadPaneIcon(iconResourceId);
    if (image < 0 || !FindPane(id))
        return false;
    SetPaneIcon(id, image, redraw);
    return true;
}

void CUIStatusBar::SetPaneIcon(int id, int image, bool redraw)
{
    CStatusBarPane* pane = FindPane(id);
    if (!pane)
        return;
    // Works on a copy so that the result can be compared with the present icons. Adding 5 to icons
    // {3} gives {3, 5}, but {5} in the first pane; adding 3 again leaves {3} and ends early.
    std::vector<int> icons = pane->m_icons;
    // The first pane shows one icon at a time.
    if (IndexOf(pane) == 0 || (m_indicators.empty() && pane == FindPane(0)))
        icons.clear();
    if (std::find(icons.begin(), icons.end(), image) == icons.end())
        icons.push_back(image);
    // The same icons again change nothing on screen: nothing is drawn (the bar is asked often, mostly for no change).
    if (icons == pane->m_icons)
        return;
    pane->m_icons = std::move(icons);
    RefreshIcons(*pane);
    if (redraw)
        RedrawPane(IndexOf(pane));
}

void CUIStatusBar::RemovePaneIcon(int id, int iconResourceId, bool redraw)
{
    CStatusBarPane* pane = FindPane(id);
    auto it = m_iconIndexes.find(iconResourceId);
    // Only the pane's use of the icon goes. The picture stays in m_images, since removing it would
    // shift the indexes that other panes hold.
    if (!pane || it == m_iconIndexes.end() || std::erase(pane->m_icons, it->second) == 0)
        return;
    RefreshIcons(*pane);
    if (redraw)
        RedrawPane(IndexOf(pane));
}

void CUIStatusBar::ClearPaneIcons(int id)
{
    if (CStatusBarPane* pane = FindPane(id); pane && !pane->m_icons.empty()) {
        pane->m_icons.clear();
        RefreshIcons(*pane);
        RedrawPane(IndexOf(pane));
    }
}

CStatusBarPane* CUIStatusBar::SetPaneHandCursor(int id, bool on)
{
    CStatusBarPane* pane = FindPane(id);
    if (!pane)
        return nullptr;
    // Stored in the pane as well, so that RebuildPanes can give the cursor to the next label.
    pane->m_handCursor = on;
    if (QLabel* label = GetPaneLabel(id))
        on ? label->setCursor(Qt::PointingHandCursor) : label->unsetCursor();
    return pane;
}

void CUIStatusBar::SetPaneMenu(int id, int menuResourceId)
{
    if (CStatusBarPane* pane = FindPane(id))
        pane->m_menuId = menuResourceId;
}

// A hidden pane comes here as -1 from IndexOf, for which PaneAtIndex gives null, and nothing is
// drawn.
void CUIStatusBar::RedrawPane(int index)
{
    // Drawn with the next paint of the window, with whatever else changed meanwhile: an immediate repaint would
    // flush the whole window on its own (through the web view's compositor where one shows).
    if (CStatusBarPane* pane = PaneAtIndex(index))
        m_labels.at(pane)->update();
}

void CUIStatusBar::ShowTip(const QString& text)
{
    const QPoint at = QCursor::pos() + QPoint(bars::kStatusTipOffset, -bars::kStatusTipOffset);
    // Made at the first tip and reused, so a new tip replaces the one on screen.
    if (!m_tip)
        m_tip = std::make_unique<CNotifyTip>();
    m_tip->SetAnchorPoint(at);
    m_tip->ShowTipAt(at.x(), at.y(), this, text, bars::kStatusTipMs);
    emit TipShown(text);
}

void CUIStatusBar::OnPaneClick(int index, win::UINT mouseMessage)
{
    CStatusBarPane* pane = PaneAtIndex(index);
    if (!pane)
        return;
    // The pane id goes in the low word and the mouse message in the high word: id 5 with message
    // 0x0201 gives 0x02010005. The signal below carries the whole id, and is emitted even when no
    // parent window takes the command.
    const win::WPARAM command = win::WPARAM(pane->m_id & 0xFFFF) | (win::WPARAM(mouseMessage) << 16);
    for (QWidget* window = parentWidget(); window; window = window->parentWidget()) {
        if (auto* target = dynamic_cast<win::CMessageTarget*>(window); target && target->GetSafeHwnd()) {
            win::SendMessage(target->GetSafeHwnd(), win::WM_COMMAND, command, 0);
            break;
        }
    }
    emit PaneCommand(pane->m_id, int(mouseMessage));
}

void CUIStatusBar::OnPaneHover(int index)
{
    CStatusBarPane* pane = PaneAtIndex(index);
    // Enter and every mouse move lead here, so a tip is shown only when the pointer comes to a
    // different pane.
    if (!pane || pane == m_hovered)
        return;
    m_hovered = pane;
    if (pane->m_tip.isEmpty()) {
        if (m_tip)
            m_tip->HideTip();
    } else if (m_tipsInFirstPane) {
        // Only the label changes. The pane's m_text keeps the real text, which is how
        // UpdatePaneText notices that the label differs.
        if (QLabel* first = GetPaneLabel(0))
            first->setText(pane->m_tip);
    } else {
        ShowTip(pane->m_tip);
    }
}

void CUIStatusBar::OnPaneContextMenu(int index, QPoint globalPos)
{
    CStatusBarPane* pane = PaneAtIndex(index);
    if (!pane || pane->m_menuId == 0)
        return;
    // The loaded menu has no parent: each early return must delete it, and after that the
    // aboutToHide handler does.
    auto* bar = new QMenu;
    if (!LoadMenuResource(pane->m_menuId, *bar)) {
        delete bar;
        return;
    }
    QMenu* popup = GetSubMenu(*bar, 0);
    if (!popup) {
        delete bar;
        return;
    }
    // The popup is drawn with the selection gradient, and the user's own choice comes back when it closes.
    CCoolMenuManager& manager = GetCoolMenuManager();
    // Read before it is switched on below, and captured by the closing handler to be put back.
    const bool gradient = manager.IsSelectionGradient();
    manager.ConvertPopupMenu(popup);
    manager.SetSelectionGradient(true);
    connect(popup, &QMenu::triggered, this, [this](QAction* action) {
        const int command = int(GetActionCommandId(action));
        // A command of 0 ends the loop at once, so an action without a command sends nothing.
        for (QWidget* window = parentWidget(); window && command; window = window->parentWidget()) {
            if (auto* target = dynamic_cast<win::CMessageTarget*>(window); target && target->GetSafeHwnd()) {
                win::SendMessage(target->GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(command), 0);
                break;
            }
        }
    });
    connect(popup, &QMenu::aboutToHide, this, [this, bar, popup, gradient] {
        GetCoolMenuManager().RestorePopupMenu(popup);
        GetCoolMenuManager().SetSelectionGradient(gradient);
        m_openMenu = nullptr;
        // Not deleted directly: this runs inside a signal of the popup, and Qt hides a menu before
        // it reports the chosen action, so the popup must live a little longer.
        bar->deleteLater();
    });
    m_openMenu = popup;
    // Returns at once while the menu is open, which is why the clean-up hangs on aboutToHide
    // instead of following here.
    popup->popup(globalPos);
}

bool CUIStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label)
        return QStatusBar::eventFilter(watched, event);
    int index = -1;
    for (size_t i = 0; i < m_indicators.size(); ++i)
        if (m_labels.at(m_indicators[i]) == label)
            index = int(i);
    // Labels dropped by a rebuild can still send events until they are deleted; they are in no
    // list and end here.
    if (index < 0)
        return QStatusBar::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OnPaneClick(index, bars::WM_LBUTTONDOWN);
        break;
    // Qt sends a press for the first click, so a double click reaches OnPaneClick twice, first as
    // a button down and then as a double click.
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OnPaneClick(index, bars::WM_LBUTTONDBLCLK);
        break;
    case QEvent::Enter:
    case QEvent::MouseMove: OnPaneHover(index); break;
    case QEvent::ContextMenu:
        OnPaneContextMenu(index, static_cast<QContextMenuEvent*>(event)->globalPos());
        // Taken here even when the pane has no menu, so the event does not go on to the parent;
        // the other events continue to the label.
        return true;
    default: break;
    }
    return QStatusBar::eventFilter(watched, event);
}
