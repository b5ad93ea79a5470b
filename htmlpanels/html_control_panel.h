// A small HTML pane whose links play, stop, skip and record: a link whose address holds "cmd_" followed by one of
// the words "play", "stop", "next", "prev" or "record" becomes that command of the main window. Every "cmd_"
// navigation is cancelled, known word or not; the words are compared exactly (case counts).
//
// No window of the program creates one: it stands ready for a page that wants transport links.
#pragma once

#include "uiframework/browser/ui_html_view.h"

class CHtmlControlPanel : public CUIHtmlView
{
    Q_OBJECT
public:
    explicit CHtmlControlPanel(QWidget* parent = nullptr);

    // The command id of a "cmd_" word, 0 for a word that names none.
    static win::UINT CommandOfWord(const QString& word);

    void OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel) override;
};
