/*
 * Turns command links of a page into commands of the main window. OnBeforeNavigate2 looks for the
 * command marker, leaves other addresses to the base class, and looks the word up with
 * CommandOfWord; the frame does the actual work.
 */
#include "htmlpanels/html_control_panel.h"

#include "htmlpanels/html_links.h"
#include "htmlpanels/html_panel_constants.h"
#include "platform/win/message_target.h"
#include "uiframework/ui_functions.h"

namespace {

struct CCommandWord
{
    const char16_t* word;
    win::UINT command;
};

// The transport commands of the main window the pane's links name.
constexpr CCommandWord kCommandWords[] = {
    {u"play", 1063}, {u"stop", 1064}, {u"next", 32857}, {u"prev", 32858}, {u"record", 1053},
};

} // namespace

CHtmlControlPanel::CHtmlControlPanel(QWidget* parent)
    : CUIHtmlView(parent)
{
    // A bare page: none of the browser host's bar.
    ShowAddressBar(false);
}

win::UINT CHtmlControlPanel::CommandOfWord(const QString& word)
{
    for (const CCommandWord& entry : kCommandWords)
        if (word == QStringView(entry.word))
            return entry.command;
    return 0;
}

void CHtmlControlPanel::OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel)
{
    const QStringView marker(htmlpanels::kCommandMarker);
    if (!htmlpanels::HasLinkMarker(url, marker)) {
        CUIHtmlView::OnBeforeNavigate2(url, targetFrame, cancel);
        return;
    }
    // Set before the word is looked up, so an unknown word does not load a page either.
    cancel = true;
    const win::UINT command = CommandOfWord(htmlpanels::FindLinkArgument(url, marker, u'/'));
    if (command == 0)
        return;
    // Posted, not sent: the navigation callback returns before the frame runs the command. Without
    // a main window the link does nothing.
    if (const win::HWND frame = GetMainWindowHwnd())
        win::PostMessage(frame, win::WM_COMMAND, command, 0);
}
