// What the browser host's tests share: an owner window that records (and may answer) what a browser view tells
// it, views made inside it, and waits that give the browser process generous time.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/ui_html_view.h"
#include "uiframework/ui_functions.h"

namespace kvtest {

// Waits for the browser process: it starts, loads and answers on its own time.
constexpr int kBrowserWaitMs = 30000;

struct COwnerMessage
{
    win::UINT message = 0;
    QString text;           // the text a message carries in wParam (empty for none)
    win::WPARAM number = 0; // wParam of the other messages
};

// A window that hears what views send to their owners.
class CRecordingOwner : public QWidget, public win::CMessageTarget
{
public:
    explicit CRecordingOwner(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }
    ~CRecordingOwner() override { DestroyTarget(); }

    std::vector<COwnerMessage> m_messages;
    std::function<win::LRESULT(const COwnerMessage&)> m_answer;

    QStringList Texts(win::UINT message) const
    {
        QStringList texts;
        for (const COwnerMessage& m : m_messages)
            if (m.message == message)
                texts << m.text;
        return texts;
    }
    int Count(win::UINT message) const { return int(Texts(message).size()); }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        COwnerMessage m{msg.message, {}, msg.wParam};
        switch (msg.message) {
        case browser::WM_UIHTML_BEFORENAVIGATE:
        case browser::WM_UIHTML_DOCUMENTCOMPLETE:
        case browser::WM_UIHTML_TITLE:
        case browser::WM_UIHTML_STATUSTEXT:
        case browser::WM_UIHTML_NAVIGATE:
        case browser::WM_UIHTML_FILEDOWNLOAD:
            if (msg.wParam)
                m.text = *reinterpret_cast<const QString*>(msg.wParam);
            break;
        default: break;
        }
        m_messages.push_back(m);
        return m_answer ? m_answer(m) : 0;
    }
};

class CBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_owner = std::make_unique<CRecordingOwner>();
        m_owner->resize(480, 360);
        m_owner->show();
    }

    void TearDown() override
    {
        SetMainWindowHwnd(nullptr);
        m_views.clear();
        m_owner.reset();
    }

    // A view of type V, created in the owner and filling it.
    template <typename V = CUIHtmlView>
    V* MakeView(const std::function<void(V&)>& settings = {})
    {
        auto view = std::make_unique<V>();
        if (settings)
            settings(*view);
        EXPECT_TRUE(view->Create(m_owner.get(), m_owner->rect(), 1000));
        V* made = view.get();
        m_views.push_back(std::move(view));
        return made;
    }

    void DestroyView(CUIHtmlView* view)
    {
        std::erase_if(m_views, [view](const auto& owned) { return owned.get() == view; });
    }

    static bool WaitFor(const std::function<bool()>& done) { return RunEventsUntil(done, kBrowserWaitMs); }

    std::unique_ptr<CRecordingOwner> m_owner;
    std::vector<std::unique_ptr<CUIHtmlView>> m_views;
};

} // namespace kvtest
