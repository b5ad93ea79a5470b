/*
 * Builds a tool bar from the button table and ties it to one browser view. Create stores the view
 * and has CreateBands make the actions, each tagged with its command id; that id is how GetButton
 * finds an action and UpdateButtons asks the view whether to enable it. A click travels through
 * SendCommand to the view's window, whereas a choice from a history menu goes straight to the
 * page. Options must be set before Create, because the bands are built just there.
 */
#include "uiframework/browser/web_browser_cool_bar.h"

#include <QtCore/QString>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/ui_html_view.h"
#include "uiframework/browser/ui_html_view_site.h"
#include "uiframework/resource_icons.h"
#include "uiframework/widget_ids.h"

using namespace browser;

namespace {

// Entries of a history button's menu.
constexpr int kHistoryItems = 10;

// Prompt (before the line feed) and tooltip (after it) of a command.
QString CommandText(int commandId, bool tooltip)
{
    // For a text "A\nB" the feed is at 1, so the prompt is "A" and the tooltip "B". A text without
    // a feed serves as both, and an unknown id gives an empty string.
    for (const CCommandText& entry : kCommandTexts) {
        if (entry.id == commandId) {
            const QString text = QString::fromUtf8(entry.text);
            const qsizetype feed = text.indexOf(u'\n');
            if (feed < 0)
                return text;
            return tooltip ? text.mid(feed + 1) : text.left(feed);
        }
    }
    return QString();
}

} // namespace

CWebBrowserCoolBar::CWebBrowserCoolBar(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
}

CWebBrowserCoolBar::~CWebBrowserCoolBar() = default;

bool CWebBrowserCoolBar::Create(CUIHtmlView* view, int id)
{
    // Set before CreateBands, which ends by reading the button states from this view.
    m_view = view;
    setParent(view);
    SetControlId(this, id);
    if (!CreateBands())
        return false;
    // Qt hides a widget when its parent changes, so the bar has to be shown again; if CreateBands
    // fails it stays hidden.
    show();
    return true;
}

bool CWebBrowserCoolBar::CreateBands()
{
    // Having no navigation band is not a failure: Create still succeeds and shows a bar without
    // buttons.
    if (!m_navigationBand)
        return true;
    setIconSize(QSize(kBarImageSize, kBarImageSize));
    setMinimumWidth(kBarBandMinWidth);
    setMinimumHeight(kBarBandHeight);
    resize(kBarBandWidth, kBarBandHeight);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const CBarButton& button : kBarButtons) {
        QAction* action = addAction(ButtonImage(button.image), CommandText(button.commandId, false));
        action->setToolTip(CommandText(button.commandId, true));
        action->setStatusTip(CommandText(button.commandId, false));
        SetActionCommandId(action, button.commandId);
        const int commandId = button.commandId;
        connect(action, &QAction::triggered, this, [this, commandId] { SendCommand(commandId); });
    }
    // The text-size button also offers the five sizes.
    if (auto* font = qobject_cast<QToolButton*>(widgetForAction(GetButton(ID_WEB_FONT)))) {
        auto* sizes = new QMenu(font);
        // Row i of the size texts belongs to command ID_WEB_FONT_SMALLEST + i, so the third row
        // sends ID_WEB_FONT_SMALLEST + 2. The texts and the ids must keep the same order.
        for (int i = 0; i < kTextSizeCount; ++i) {
            QAction* size = sizes->addAction(QString::fromLatin1(kTextSizeMenu[i]));
            SetActionCommandId(size, ID_WEB_FONT_SMALLEST + i);
            size->setCheckable(true);
            connect(size, &QAction::triggered, this, [this, i] { SendCommand(ID_WEB_FONT_SMALLEST + i); });
        }
        // A click toggles a checkable action by itself, so the marks are set again from the view
        // each time the menu opens.
        connect(sizes, &QMenu::aboutToShow, this, [this, sizes] {
            for (QAction* size : sizes->actions())
                size->setChecked(m_view && m_view->IsBrowserCommandChecked(GetActionCommandId(size)));
        });
        font->setMenu(sizes);
        // Only the arrow opens the menu; the button itself still sends ID_WEB_FONT.
        font->setPopupMode(QToolButton::MenuButtonPopup);
    }
    if (m_historyMenus) {
        for (int commandId : {ID_WEB_BACK, ID_WEB_FORWARD}) {
            auto* button = qobject_cast<QToolButton*>(widgetForAction(GetButton(commandId)));
            if (!button)
                continue;
            auto* history = new QMenu(button);
            // Filled on each opening, since the history changes as the user browses; clearing
            // first drops the previous entries.
            connect(history, &QMenu::aboutToShow, this, [this, history, commandId] {
                history->clear();
                if (!m_view || !m_view->GetSite())
                    return;
                const bool back = commandId == ID_WEB_BACK;
                const QList<browser::CHistoryEntry> entries = m_view->GetSite()->Page().History(back, kHistoryItems);
                for (int i = 0; i < entries.size(); ++i) {
                    const browser::CHistoryEntry& entry = entries.at(i);
                    QAction* item = history->addAction(entry.title.isEmpty() ? entry.url.toString() : entry.title);
                    // The index counts within the list History returned, so GoToHistory gets the
                    // same direction and limit: the third entry passes i = 2 with kHistoryItems.
                    connect(item, &QAction::triggered, this, [this, back, i] {
                        if (m_view && m_view->GetSite())
                            m_view->GetSite()->Page().GoToHistory(back, kHistoryItems, i);
                    });
                }
            });
            button->setMenu(history);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    if (m_view)
        UpdateButtons(*m_view);
    return true;
}

QAction* CWebBrowserCoolBar::GetButton(int commandId) const
{
    for (QAction* action : actions()) {
        if (int(GetActionCommandId(action)) == commandId)
            return action;
    }
    return nullptr;
}

void CWebBrowserCoolBar::UpdateButtons(const CUIHtmlView& view)
{
    for (QAction* action : actions()) {
        // An action whose command id is 0 is passed over and keeps its state.
        if (const int commandId = int(GetActionCommandId(action)))
            action->setEnabled(view.IsBrowserCommandEnabled(commandId));
    }
}

void CWebBrowserCoolBar::SendCommand(int commandId)
{
    if (m_view)
        win::SendMessage(m_view->GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(commandId), 0);
}

// Finds the row for the index and returns the first of its names the icon theme has. For index 9
// that is "text-html", then "text-x-generic"; an index without a row, such as 5, gives an empty
// icon.
QIcon CWebBrowserCoolBar::ButtonImage(int index)
{
    // The places of the program's button strip, each with the freedesktop name of what it shows.
    struct CStripPicture
    {
        int index;
        const char* themeName;
        const char* fallbackName;
    };
    static constexpr CStripPicture kStrip[] = {
        {0, "go-previous", nullptr},
        {1, "go-next", nullptr},
        {2, "process-stop", nullptr},
        {3, "view-refresh", nullptr},
        {4, "go-home", nullptr},
        {6, "user-bookmarks", nullptr},
        {7, "document-print", nullptr},
        {8, "zoom-in", nullptr},
        {9, "text-html", "text-x-generic"},
        {24, "document-save", nullptr},
        {35, "edit-find", nullptr},
        {36, "preferences-system", nullptr},
    };
    // Comes before the lookups because fromTheme searches the theme in force at the time of the
    // call.
    SetUpIconTheme();
    for (const CStripPicture& picture : kStrip) {
        if (picture.index != index)
            continue;
        for (const char* name : {picture.themeName, picture.fallbackName})
            if (const QIcon icon = name ? QIcon::fromTheme(QString::fromLatin1(name)) : QIcon(); !icon.isNull())
                return icon;
    }
    return QIcon();
}
