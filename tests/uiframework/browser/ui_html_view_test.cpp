/*
 * Drives live HTML views inside a recording owner window and checks what the owner is told, how
 * its answers steer a view and what the page holds afterwards. A typical test makes a view through
 * the fixture, loads a page, gives the owner an m_answer callback, triggers an action and compares
 * the recorded messages with page state read back through the view. The owner outlives the single
 * views, so loops that set m_answer drop it again before their next case. Browser work finishes on
 * the event loop, so results that do not come with a call's return are waited for.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "core/records/color_ref.h"
#include "core/system/file_paths.h"
#include "tests/support/local_http_server.h"
#include "tests/uiframework/browser/browser_fixture.h"
#include "uiframework/browser/html_ctrl.h"
#include "uiframework/browser/ui_html_view.h"
#include "uiframework/browser/ui_html_view_site.h"
#include "uiframework/ui_frame_wnd.h"
#include "uiframework/widget_ids.h"

using namespace browser;
using kvtest::CBrowserTest;
using kvtest::COwnerMessage;

namespace {

class HtmlView : public CBrowserTest
{
};

// The title and the "song" element are read back by the tests to tell this page from any other.
const QString kPage = QStringLiteral("<html><head><title>Now playing</title></head><body>"
                                     "<p id=song>Song</p></body></html>");

// An HTML control that keeps the commands of its "app:" links.
class CCommandCtrl : public CHtmlCtrl
{
public:
    QStringList m_commands;
    void OnAppCommand(const QString& command) override { m_commands << command; }
};

TEST_F(HtmlView, LoadsTextAsBlankDocumentAndTellsItsOwnerOnce)
{
    CUIHtmlView* view = MakeView();
    ASSERT_TRUE(view->LoadHtml(kPage));

    // Text loaded without a file name goes into about:blank, so that is the address the owner
    // hears. Comparing whole lists also fails on a second message or on one for another address.
    EXPECT_EQ(m_owner->Texts(WM_UIHTML_BEFORENAVIGATE), QStringList{"about:blank"});
    EXPECT_EQ(m_owner->Texts(WM_UIHTML_DOCUMENTCOMPLETE), QStringList{"about:blank"});
    ASSERT_GT(m_owner->Count(WM_UIHTML_READYSTATE), 0);
    // The search runs from the back to get the newest ready state, since earlier messages may
    // carry other states. The count asserted above guarantees a match, so the iterator can be
    // dereferenced.
    const auto lastState = std::find_if(m_owner->m_messages.rbegin(), m_owner->m_messages.rend(),
                                        [](const COwnerMessage& m) { return m.message == WM_UIHTML_READYSTATE; });
    EXPECT_EQ(lastState->number, win::WPARAM(kReadyStateComplete));
    EXPECT_FALSE(view->IsBusy());
    EXPECT_TRUE(view->HasCurrentDocument());
    EXPECT_EQ(view->GetDocumentTitle(), "Now playing");
    EXPECT_EQ(view->GetElementText("song"), "Song");
}

TEST_F(HtmlView, LoadsTextFromFileWrittenAsUtf8WithByteOrderMark)
{
    CUIHtmlView* view = MakeView();
    // Both special characters lie outside ASCII, and the dash outside Latin-1 too, so a wrong
    // encoding shows in the file's bytes as well as in the text read back.
    const QString page = QStringLiteral("<p id=band>Mot\u00F6rhead \u2013 Ace</p>");
    ASSERT_TRUE(view->LoadHtml(page, "kv_test_page.html"));

    QFile file(GetTempFilePath("kv_test_page.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF") + page.toUtf8());
    EXPECT_TRUE(view->GetLocationUrl().startsWith("file://"));
    EXPECT_TRUE(view->GetLastUrl().endsWith("kv_test_page.html"));
    EXPECT_EQ(view->GetElementText("band"), QStringLiteral("Mot\u00F6rhead \u2013 Ace"));
}

// Exactly 1 cancels; the owner's other answers let the page load.
TEST_F(HtmlView, OnlyAnAnswerOfOneVetoesANavigation)
{
    // 2 and -1 are non-zero but must not cancel, so a plain test for non-zero in the view would
    // fail here.
    for (const win::LRESULT answer : {win::LRESULT(1), win::LRESULT(2), win::LRESULT(-1), win::LRESULT(0)}) {
        SCOPED_TRACE(answer);
        CUIHtmlView* view = MakeView();
        ASSERT_TRUE(view->LoadHtml(kPage));
        // Only the second page gets the answer under test. Every other message gets 0, so the
        // navigation to about:blank is not disturbed.
        m_owner->m_answer = [answer](const COwnerMessage& m) {
            return m.message == WM_UIHTML_BEFORENAVIGATE && m.text.endsWith("kv_second.html") ? answer : 0;
        };
        const bool loaded = view->LoadHtml("<p id=other>Other</p>", "kv_second.html");
        m_owner->m_answer = nullptr;
        if (answer == 1) {
            EXPECT_FALSE(loaded);
            // Nothing of the navigation happened: the old page, its document and its address stay.
            EXPECT_EQ(view->GetLastUrl(), "about:blank");
            EXPECT_TRUE(view->HasCurrentDocument());
            EXPECT_EQ(view->GetElementText("song"), "Song");
        } else {
            EXPECT_TRUE(loaded);
            EXPECT_EQ(view->GetElementText("other"), "Other");
        }
        DestroyView(view);
    }
}

// The view's parent window is asked first and a non-zero answer is final; the main window decides otherwise.
TEST_F(HtmlView, ParentAnswersFirstThenTheMainWindow)
{
    // The first two fields are the answers given for kv_chain.html. The other two say whether the
    // page then loads and whether the main window hears of it at all.
    struct Case
    {
        win::LRESULT parent;
        win::LRESULT main;
        bool loads;
        bool mainAsked;
    };
    // With 0/1 the parent leaves it open and the main window cancels. With 2/1 the parent's 2 ends
    // the asking, and as it is not 1 the page loads although the main window would have refused.
    // With 1/0 the parent cancels and the main window is not asked.
    for (const Case c :
         {Case{0, 1, false, true}, Case{0, 0, true, true}, Case{2, 1, true, false}, Case{1, 0, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.parent << "/" << c.main);
        kvtest::CRecordingOwner mainWindow;
        mainWindow.m_answer = [&c](const COwnerMessage& m) {
            return m.message == WM_UIHTML_BEFORENAVIGATE && m.text.endsWith("kv_chain.html") ? c.main : 0;
        };
        SetMainWindowHwnd(mainWindow.GetSafeHwnd());
        CUIHtmlView* view = MakeView();
        m_owner->m_answer = [&c](const COwnerMessage& m) {
            return m.message == WM_UIHTML_BEFORENAVIGATE && m.text.endsWith("kv_chain.html") ? c.parent : 0;
        };
        EXPECT_EQ(view->LoadHtml("<p>chain</p>", "kv_chain.html"), c.loads);
        // The filter leaves out messages about other addresses. A case that expects the main
        // window to be asked needs exactly one message, so being asked twice fails as well.
        EXPECT_EQ(mainWindow.Texts(WM_UIHTML_BEFORENAVIGATE).filter("kv_chain.html").size() == 1, c.mainAsked);
        m_owner->m_answer = nullptr;
        // The main window lives for one pass of the loop, so its handle is withdrawn before it is
        // destroyed.
        SetMainWindowHwnd(nullptr);
        DestroyView(view);
    }
}

TEST_F(HtmlView, AppLinksBecomeCommandsWhateverTheOwnerAnswers)
{
    struct Case
    {
        const char* href;
        win::LRESULT ownerAnswer;
        const char* command; // null: not a command
    };
    // The scheme matches in any letter case, and the command is what follows it with its own case
    // kept. A bare "app:" still counts and gives one empty command, which differs from no command.
    // "wexla:app:Play" shows that only a leading "app:" matters. App:Record yields its command
    // even though the owner answers 1.
    const Case cases[] = {
        {"APP:PlayNow", 0, "PlayNow"},  {"app:", 0, ""},
        {"App:Record", 1, "Record"},    {"wexla:station?id=7", 1, nullptr},
        {"wexla:app:Play", 1, nullptr},
    };
    CCommandCtrl* ctrl = MakeView<CCommandCtrl>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        ASSERT_TRUE(ctrl->LoadHtml(QStringLiteral("<a id=link href='%1'>go</a><p id=mark>page</p>").arg(c.href)));
        // Loading the page has itself sent a before-navigate message, so both records are emptied
        // here. Otherwise the wait below would end at once and front() would return about:blank.
        ctrl->m_commands.clear();
        m_owner->m_messages.clear();
        m_owner->m_answer = [&c](const COwnerMessage& m) {
            return m.message == WM_UIHTML_BEFORENAVIGATE && m.text != "about:blank" ? c.ownerAnswer : 0;
        };
        ASSERT_TRUE(ctrl->ExecScript("document.getElementById('link').click()"));
        // The click only starts the navigation, and the owner hears of it once the event loop has
        // run.
        ASSERT_TRUE(WaitFor([&] { return m_owner->Count(WM_UIHTML_BEFORENAVIGATE) > 0; }));
        m_owner->m_answer = nullptr;
        // The owner heard the link first.
        EXPECT_TRUE(m_owner->Texts(WM_UIHTML_BEFORENAVIGATE)
                        .front()
                        .startsWith(QString::fromLatin1(c.href).left(4), Qt::CaseInsensitive));
        if (c.command)
            EXPECT_EQ(ctrl->m_commands, QStringList{c.command});
        else
            EXPECT_TRUE(ctrl->m_commands.isEmpty());
        // Either way the page stays where it was.
        EXPECT_EQ(ctrl->GetElementText("mark"), "page");
    }
}

TEST_F(HtmlView, HtmlControlTakesThePlaceholdersSlotAndId)
{
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* placeholder = new QLabel("placeholder");
    SetControlId(placeholder, 1021);
    layout->addWidget(placeholder);
    dialog.resize(300, 200);
    dialog.show();

    // Declared after the dialog, the control is destroyed first and takes itself out of the
    // dialog's children. In the other order the dialog would delete an object that lives on the
    // stack.
    CHtmlCtrl ctrl;
    // No child has the id 4242, so this call fails. It must leave the control fit for the second
    // attempt, which names the real placeholder.
    EXPECT_FALSE(ctrl.CreateFromStatic(4242, &dialog));
    ASSERT_TRUE(ctrl.CreateFromStatic(1021, &dialog));
    EXPECT_EQ(GetDlgItem(&dialog, 1021), &ctrl);
    // The placeholder is gone rather than hidden, and index 0 below shows that the control took
    // over its place in the layout.
    EXPECT_TRUE(dialog.findChildren<QLabel*>().isEmpty());
    EXPECT_EQ(layout->indexOf(&ctrl), 0);
    EXPECT_EQ(ctrl.GetBrowserBar(), nullptr);
}

// Generated pages written into the blank document get the body style; a page of its own keeps its look.
TEST_F(HtmlView, BodyStyleGoesOnlyToGeneratedPages)
{
    // Joins three computed values with bars: font family, background colour and overflow. A body
    // with no style applied has the transparent background rgba(0, 0, 0, 0) and the overflow
    // "visible".
    const QString readStyle = "var s = getComputedStyle(document.body); s.fontFamily + '|' + s.backgroundColor + "
                              "'|' + s.overflow";
    struct Case
    {
        const char* name;
        int scrollMode;
        bool withFont;
        const char* fileName;
        const char* expected;
    };
    // The colour given with the font arrives as the page's background. Scroll mode 0 turns into
    // "hidden" without a font, while mode 1 gives "auto" only together with a font. The third row
    // asks for both font and mode 0, yet a page loaded under a file name shows neither.
    const Case cases[] = {
        {"font on a generated page", 1, true, nullptr, "Courier|rgb(255, 0, 0)|auto"},
        {"no scroll on a generated page", 0, false, nullptr, "|rgba(0, 0, 0, 0)|hidden"},
        {"page of its own", 0, true, "kv_own_style.html", "|rgba(0, 0, 0, 0)|visible"},
        {"nothing to apply", 1, false, nullptr, "|rgba(0, 0, 0, 0)|visible"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUIHtmlView* view = MakeView<CUIHtmlView>([&c](CUIHtmlView& v) {
            v.SetScrollMode(c.scrollMode);
            if (c.withFont) {
                v.SetBodyFont("Courier", 13, MakeColorRef(255, 0, 0));
                v.SetBodyFont("Courier", 13, kAutomaticColor); // keeps the red
            }
        });
        // The inline font gives an untouched body a known family. It is cut out of the result
        // below, so an expected text that starts with a bar means the font was left alone.
        ASSERT_TRUE(view->LoadHtml("<body style='font-family: sans-serif'>text</body>", c.fileName ? c.fileName : ""));
        QVariant style;
        ASSERT_TRUE(view->ExecScript(readStyle, {}, &style));
        QString text = style.toString();
        text.replace("sans-serif", "");
        EXPECT_EQ(text, c.expected);
        DestroyView(view);
    }
}

// A view inside a frame window: progress goes to the owners and is posted to the frame; 100 % and any value out of
// range report the title instead; no maximum reports nothing.
TEST_F(HtmlView, ProgressGoesToOwnersAndToTheFrame)
{
    class CFrame : public CUIFrameWnd
    {
    public:
        std::vector<win::WPARAM> m_posted;

    protected:
        win::LRESULT WindowProc(const win::Message& msg) override
        {
            // Noted and then passed on, so the frame's own handling still runs.
            if (msg.message == WM_UIHTML_PROGRESS)
                m_posted.push_back(msg.wParam);
            return CUIFrameWnd::WindowProc(msg);
        }
    };
    CFrame frame;
    auto* owner = new kvtest::CRecordingOwner;
    frame.setCentralWidget(owner);
    frame.show();
    auto view = std::make_unique<CUIHtmlView>();
    ASSERT_TRUE(view->Create(owner, QRect(0, 0, 200, 100), 7));
    ASSERT_TRUE(view->LoadHtml("<title>T</title>"));

    struct Case
    {
        int progress;
        int maximum;
        int progressMessages; // to the owner, and posted to the frame
        int titleMessages;
    };
    // The page is complete, so each call brings one title message. 50 of 100 adds a progress
    // message for the owner and one for the frame. 100 of 100 and 150 of 100 add a second title in
    // place of the progress. 5 of 0 has no maximum and adds nothing.
    for (const Case c : {Case{50, 100, 1, 1}, Case{100, 100, 0, 2}, Case{150, 100, 0, 2}, Case{5, 0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.progress << "/" << c.maximum);
        owner->m_messages.clear();
        frame.m_posted.clear();
        view->OnProgressChange(c.progress, c.maximum);
        // The frame's copy is posted, not sent, so it arrives only after the event loop has run.
        kvtest::RunEventsFor(50);
        EXPECT_EQ(owner->Count(WM_UIHTML_PROGRESS), c.progressMessages);
        EXPECT_EQ(frame.m_posted.size(), size_t(c.progressMessages));
        if (c.progressMessages) {
            EXPECT_EQ(frame.m_posted.front(), win::WPARAM(c.progress));
        }
        // The page is complete, so every progress event also reports the title.
        EXPECT_EQ(owner->Count(WM_UIHTML_TITLE), c.titleMessages);
    }
    // The view goes while the owner and the frame it reports to still exist.
    view.reset();
}

TEST_F(HtmlView, ScriptErrorsAreShownOnlyWhenAsked)
{
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show);
        CUIHtmlView* view = MakeView<CUIHtmlView>([show](CUIHtmlView& v) { v.SetShowScriptErrors(show); });
        // An uncaught error ends only its own script element, so the second one still sets the
        // title. That title proves the page went on after the error.
        ASSERT_TRUE(view->LoadHtml("<script>noSuchFunction();</script><script>document.title = 'ran';</script>"));
        // The page's other scripts ran either way.
        EXPECT_EQ(view->GetDocumentTitle(), "ran");
        if (show) {
            EXPECT_TRUE(WaitFor([view] { return view->findChild<QMessageBox*>("ScriptErrorBox"); }));
        } else {
            ASSERT_TRUE(view->ExecScript("true")); // the error report, if any, is on its way by now
            // A box that must not appear cannot be waited for, so a fixed time passes before the
            // check.
            kvtest::RunEventsFor(300);
            EXPECT_EQ(view->findChild<QMessageBox*>("ScriptErrorBox"), nullptr);
        }
        DestroyView(view);
    }
}

TEST_F(HtmlView, HostTellsPagesNothingOfTheProgram)
{
    CUIHtmlView* view = MakeView();
    ASSERT_TRUE(view->LoadHtml("<p>panel</p>"));
    QVariant external;
    // The strict comparison tells null from undefined, so the property has to exist and be empty.
    ASSERT_TRUE(view->ExecScript("window.external === null", {}, &external));
    EXPECT_TRUE(external.toBool());
    win::DWORD flags = 0;
    // Starts at 1, so the 0 expected below must have been written by GetHostInfo.
    win::DWORD doubleClick = 1;
    view->GetSite()->GetHostInfo(flags, doubleClick);
    EXPECT_EQ(flags, 0x54080u);
    EXPECT_EQ(doubleClick, 0u);
}

// Without a menu id the browser's own menu shows; with one, the view's menu, whose commands reach the target.
TEST_F(HtmlView, ContextMenuIsTheViewsWhenItHasOne)
{
    class CMenuView : public CUIHtmlView
    {
    protected:
        // Builds the menu in code for id 500 and refuses any other id. The command id set on the
        // action is the number the target later receives with WM_COMMAND.
        bool LoadMenuResource(win::UINT menuId, QMenu& popup) override
        {
            if (menuId != 500)
                return false;
            QAction* play = popup.addAction("Play");
            SetActionCommandId(play, 777);
            return true;
        }
    };
    kvtest::CRecordingOwner target;
    for (const win::UINT menuId : {0u, 500u}) {
        SCOPED_TRACE(menuId);
        CMenuView* view = MakeView<CMenuView>();
        if (menuId)
            view->SetContextMenu(menuId, target.GetSafeHwnd());
        ASSERT_TRUE(view->LoadHtml("<p>menu</p>"));
        // Qt WebEngine takes mouse input in an inner widget that serves as the view's focus proxy.
        // A click sent to the outer widget would not reach the page.
        QWidget* surface = view->GetBrowserWindow()->focusProxy();
        ASSERT_NE(surface, nullptr);
        QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(20, 20));
        ASSERT_TRUE(WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A single "Play" entry marks the view's own menu, as the browser's menu has other
        // entries.
        const bool own = menu->actions().size() == 1 && menu->actions().front()->text() == "Play";
        EXPECT_EQ(own, menuId != 0);
        if (own) {
            menu->actions().front()->trigger();
            ASSERT_FALSE(target.m_messages.empty());
            EXPECT_EQ(target.m_messages.back().message, win::WM_COMMAND);
            EXPECT_EQ(target.m_messages.back().number, 777u);
        }
        // An open popup would still be the active one in the next pass and be taken for the new
        // menu.
        menu->close();
        DestroyView(view);
    }
}

// A file the page links to is the owner's to refuse; otherwise it lands in the user's download folder.
TEST_F(HtmlView, DownloadsAreTheOwnersToCancel)
{
    kvtest::CLocalHttpServer server;
    kvtest::CHttpReply file = kvtest::CHttpReply::Text("recorded bytes", "application/octet-stream");
    // The attachment header makes the browser download the reply instead of showing it.
    file.headers.append(qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"show.bin\"")));
    server.Route("/show.bin", file);
    const QString saved = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + "/show.bin";
    for (const win::LRESULT answer : {win::LRESULT(1), win::LRESULT(0)}) {
        SCOPED_TRACE(answer);
        // A file left by an earlier run or pass would satisfy the size check or break the check
        // for absence.
        QFile::remove(saved);
        CUIHtmlView* view = MakeView();
        ASSERT_TRUE(view->LoadHtml("<p>downloads</p>"));
        m_owner->m_messages.clear();
        m_owner->m_answer = [answer](const COwnerMessage& m) {
            return m.message == WM_UIHTML_FILEDOWNLOAD ? answer : 0;
        };
        view->Navigate2(server.Url("/show.bin"));
        ASSERT_TRUE(WaitFor([&] { return m_owner->Count(WM_UIHTML_FILEDOWNLOAD) == 1; }));
        EXPECT_EQ(m_owner->Texts(WM_UIHTML_FILEDOWNLOAD).front(), server.Url("/show.bin"));
        // A navigation that turns into a download must not leave the view in a loading state.
        EXPECT_EQ(view->GetReadyState(), kReadyStateComplete);
        if (answer == 0) {
            // "recorded bytes" is 14 bytes long. Waiting for the size instead of for the file's
            // existence avoids passing on one that is only partly written.
            ASSERT_TRUE(WaitFor([&] { return QFile(saved).size() == 14; }));
        } else {
            kvtest::RunEventsFor(500);
            EXPECT_FALSE(QFile::exists(saved));
        }
        m_owner->m_answer = nullptr;
        DestroyView(view);
    }
}

TEST_F(HtmlView, NewWindowOpensInTheViewTheOwnerGives)
{
    CUIHtmlView* opener = MakeView();
    CUIHtmlView* target = MakeView();
    // The new-window message carries the address of a view pointer in its number, and the owner
    // answers by storing a view there. Returning 0 throughout keeps navigations in both views from
    // being cancelled.
    m_owner->m_answer = [target](const COwnerMessage& m) {
        if (m.message == WM_UIHTML_NEWWINDOW)
            *reinterpret_cast<CUIHtmlView**>(m.number) = target;
        return win::LRESULT(0);
    };
    ASSERT_TRUE(target->LoadHtml("<p>empty</p>"));
    // Written to the temporary folder where named pages are put, so the relative name in
    // window.open resolves against the opener's address.
    QFile page(GetTempFilePath("kv_popup.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<p id=popup>popped</p>");
    page.close();
    ASSERT_TRUE(opener->LoadHtml("<p>opener</p>", "kv_opener.html"));
    // The trailing "true" makes the script end in a plain value instead of a window object.
    ASSERT_TRUE(opener->ExecScript("window.open('kv_popup.html'); true"));
    // The target already holds a document from its first page, so the address has to match as well
    // before the text is read.
    ASSERT_TRUE(WaitFor(
        [target] { return target->GetLocationUrl().endsWith("kv_popup.html") && target->HasCurrentDocument(); }));
    EXPECT_EQ(target->GetElementText("popup"), "popped");
}

} // namespace
