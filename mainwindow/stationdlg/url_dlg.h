// "Discover": the stream links of a web page. The page is fetched on the HTTP client's own thread while the window
// stays live; the box shows the downloading text, then the links (one a line, each listed once), the nothing-found
// text, or the failure's own text. One window at a time: the top panel's discover button reuses it.
#pragma once

#include <memory>

#include "platform/win/message_target.h"
#include "uiframework/ui_modeless_dialog.h"

class CINet;
class QPlainTextEdit;

class CURLDlg : public CUIModelessDialog, public win::CMessageTarget
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 340;
    static constexpr int kLinksId = 1431;

    CURLDlg(CUIModelessDialog** ownerPointer, QWidget* parent = nullptr);
    ~CURLDlg() override;

    // Fetches the page and shows its links; a fetch under way is given up for the new one.
    void Discover(const QString& address);
    QString GetText() const;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    QPlainTextEdit* m_links = nullptr;
    std::unique_ptr<CINet> m_fetch;
    win::LPARAM m_tag = 0;
};
