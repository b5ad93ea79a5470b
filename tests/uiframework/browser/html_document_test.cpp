/*
 * Checks what a view can read and change in its current document: elements, form fields, scripts,
 * frames and a document parsed from text. The tests load a page first, then call the view and
 * often compare the result with what a script reads through Read, so that a setter is not judged
 * by its own getter alone. The walk tests use a view subclass whose hooks record the elements they
 * are shown.
 */
#include <gtest/gtest.h>

#include "tests/support/local_http_server.h"
#include "tests/uiframework/browser/browser_fixture.h"
#include "uiframework/browser/html_text.h"
#include "uiframework/browser/ui_html_view.h"
#include "uiframework/browser/ui_html_view_site.h"

using kvtest::CBrowserTest;

namespace {

class HtmlDocument : public CBrowserTest
{
};

// Elements of every kind the setters address, three fields sharing one name, and a form.
const QString kPanel = QStringLiteral(R"(<html><head><title>Panel</title></head><body>
<p id=station>Station</p>
<img id=logo src='a.png' alt='logo'>
<input id=button type=image src='b.png' alt='button'>
<a id=site href='http://127.0.0.1:9/'>site</a>
<span name=slot>one</span><span name=slot>two</span><span name=slot>three</span>
<form>
<input type=text id=artist name=artist value='Queen'>
<input type=checkbox id=record value='rec-yes'>
<input type=radio name=quality value='low' checked><input type=radio name=quality value='High'>
<select id=genre><option value=r>Rock</option><option value=j selected>Jazz</option></select>
</form></body></html>)");

// What a script reads in the top document, as text.
QString Read(CUIHtmlView& view, const QString& expression)
{
    QVariant value;
    // The value is that of the last statement, so callers may pass several. A failed script is
    // reported here but does not stop the test.
    EXPECT_TRUE(view.ExecScriptInDocument(view.GetCurrentDocument(), expression, {}, &value))
        << expression.toStdString();
    return value.toString();
}

TEST_F(HtmlDocument, ElementSettersChangeTheirKindOfElementOnly)
{
    CUIHtmlView* view = MakeView();
    ASSERT_TRUE(view->LoadHtml(kPanel));

    struct Case
    {
        const char* name;
        std::function<bool(CUIHtmlView&)> set;
        bool accepted;
        const char* read;
        const char* expected;
    };
    // The cases share one page and run in order. A height of 0 leaves that attribute unset, so the
    // image case ends in null. String() turns a missing attribute into the text null, which shows
    // that a refused setter added nothing. In the last case 1 is an index from 0 among the
    // elements named slot, so the middle one changes.
    const Case cases[] = {
        {"text", [](CUIHtmlView& v) { return v.SetElementText("station", "Radio One"); }, true,
         "document.getElementById('station').innerHTML", "Radio One"},
        {"html", [](CUIHtmlView& v) { return v.SetElementHtml("station", "<b>Bold</b>"); }, true,
         "document.querySelector('#station b').textContent", "Bold"},
        {"title", [](CUIHtmlView& v) { return v.SetElementTitle("station", "tip"); }, true,
         "document.getElementById('station').title", "tip"},
        {"image", [](CUIHtmlView& v) { return v.SetImage("logo", "c.png", 32, 0); }, true,
         "var i = document.getElementById('logo'); i.getAttribute('src') + ' ' + i.getAttribute('width') + ' ' + "
         "i.getAttribute('height')",
         "c.png 32 null"},
        {"image source", [](CUIHtmlView& v) { return v.SetImageSource("logo", "d.png"); }, true,
         "document.getElementById('logo').getAttribute('src')", "d.png"},
        {"image alt", [](CUIHtmlView& v) { return v.SetImageAlt("logo", "Logo!"); }, true,
         "document.getElementById('logo').alt", "Logo!"},
        {"input source", [](CUIHtmlView& v) { return v.SetInputSource("button", "e.png"); }, true,
         "document.getElementById('button').getAttribute('src')", "e.png"},
        {"input alt", [](CUIHtmlView& v) { return v.SetInputAlt("button", "Press"); }, true,
         "document.getElementById('button').alt", "Press"},
        {"link", [](CUIHtmlView& v) { return v.SetLinkHref("site", "http://127.0.0.1:9/new"); }, true,
         "document.getElementById('site').href", "http://127.0.0.1:9/new"},
        {"image source of a paragraph", [](CUIHtmlView& v) { return v.SetImageSource("station", "x.png"); }, false,
         "String(document.getElementById('station').getAttribute('src'))", "null"},
        {"link of an image", [](CUIHtmlView& v) { return v.SetLinkHref("logo", "http://127.0.0.1:9/x"); }, false,
         "String(document.getElementById('logo').getAttribute('href'))", "null"},
        {"second of a name", [](CUIHtmlView& v) { return v.SetElementText("slot", "TWO", 1, true); }, true,
         "Array.from(document.getElementsByName('slot')).map(e => e.textContent).join()", "one,TWO,three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.set(*view), c.accepted);
        EXPECT_EQ(Read(*view, c.read), c.expected);
    }
}

// A missing id finds nothing: no other element (the first of the page, for a name that is no number) is changed.
// A wholly numeric name still addresses an element by its position.
TEST_F(HtmlDocument, MissingElementIsNeverAnotherOne)
{
    CUIHtmlView* view = MakeView();
    ASSERT_TRUE(view->LoadHtml(kPanel));
    const QString before = Read(*view, "document.documentElement.outerHTML");

    EXPECT_FALSE(view->SetElementText("nosuchid", "gone"));
    EXPECT_FALSE(view->SetElementHtml("nosuchid", "<p>gone</p>"));
    EXPECT_EQ(view->GetElementText("nosuchid"), "");
    // Three elements bear this name, with indexes 0 to 2; 3 is the first one past the end.
    EXPECT_FALSE(view->SetElementText("slot", "x", 3, true));
    EXPECT_EQ(Read(*view, "document.documentElement.outerHTML"), before);

    // Counted from 0 through all elements in document order: 0 is the html element and 1 the head,
    // so the head gets the title. This changes the page and so comes after the comparison.
    EXPECT_TRUE(view->SetElementTitle("1", "by position"));
    EXPECT_EQ(Read(*view, "document.getElementsByTagName('*')[1].title"), "by position");
}

TEST_F(HtmlDocument, OutsideTextStaysText)
{
    CUIHtmlView* view = MakeView();
    ASSERT_TRUE(view->LoadHtml(kPanel));
    // Holds what means something to HTML or to a script string: a tag with a handler, both kinds
    // of quotes, an ampersand, and a final backslash that would swallow a closing quote.
    const QString title = QStringLiteral("<img src=x onerror=\"document.title='owned'\"> AC/DC & 'Friends' \\");
    ASSERT_TRUE(view->SetElementText("station", title));
    EXPECT_EQ(view->GetElementText("station"), title);
    EXPECT_EQ(Read(*view, "document.querySelectorAll('#station img').length"), "0");
    // A name made to break out of a script is only a name.
    EXPECT_FALSE(view->SetElementText("x'); document.title = ('owned", "y"));
    ASSERT_TRUE(view->SetElementHtml("station", "<i>" + EscapeHtml(title) + "</i>"));
    EXPECT_EQ(view->GetElementText("station"), title);
    // Both the handler in the text and the odd name would have changed this title had they run.
    EXPECT_EQ(Read(*view, "document.title"), "Panel");

    // The ampersand must be replaced first or in the same pass, or the ampersands of the other
    // replacements would be escaped again.
    EXPECT_EQ(EscapeHtml("<a href=\"x\">R&B's</a>"), "&lt;a href=&quot;x&quot;&gt;R&amp;B&#39;s&lt;/a&gt;");
}

TEST_F(HtmlDocument, FormFieldsAreReadAndSetByType)
{
    CUIHtmlView* view = MakeView();
    ASSERT_TRUE(view->LoadHtml(kPanel));

    // The second argument must match the type of the field: this text field gives nothing as a
    // textarea and refuses to be set as a password, as the last lines show.
    EXPECT_EQ(view->GetFormField("artist", "text"), "Queen");
    EXPECT_TRUE(view->SetFormField("artist", "text", "Abba"));
    EXPECT_EQ(view->GetInputText("artist"), "Abba");
    // Without the id the text input is found by name.
    EXPECT_TRUE(view->SetInputText("artist", "Blur", 0, true));
    EXPECT_EQ(Read(*view, "document.getElementById('artist').value"), "Blur");

    // A select answers with the text of its chosen option, Jazz, not its value, j.
    EXPECT_EQ(view->GetFormField("genre", "select-one"), "Jazz");
    EXPECT_TRUE(view->SetFormField("genre", "select-one", "rock"));
    EXPECT_EQ(view->GetFormField("genre", "select-one"), "Rock");
    EXPECT_TRUE(view->AddSelectOption("genre", "Blues", "b", true));
    QString text;
    QString value;
    ASSERT_TRUE(view->GetSelectedOption("genre", text, value));
    EXPECT_EQ(text + "/" + value, "Blues/b");
    EXPECT_FALSE(view->SelectOption("genre", "Polka", QString()));

    // A check box is checked by "true" exactly; reading it gives its value attribute, not its state.
    struct Case
    {
        const char* value;
        bool checked;
    };
    // Starting with true makes the second case clear a checked box. Another word is no error: the
    // setter answers true and the box ends unchecked.
    for (const Case c : {Case{"true", true}, Case{"TRUE", false}, Case{"1", false}}) {
        SCOPED_TRACE(c.value);
        EXPECT_TRUE(view->SetFormField("record", "checkbox", c.value));
        QString attribute;
        EXPECT_EQ(view->GetCheckState("record", attribute), c.checked);
        EXPECT_EQ(attribute, "rec-yes");
        EXPECT_EQ(view->GetFormField("record", "checkbox"), "rec-yes");
    }
    EXPECT_TRUE(view->CheckRadioByValue("quality", true, "high"));
    EXPECT_EQ(Read(*view, "document.querySelector('input[name=quality]:checked').value"), "High");
    EXPECT_FALSE(view->CheckRadioByValue("quality", true, "medium"));

    EXPECT_FALSE(view->SetFormField("artist", "password", "x"));
    EXPECT_EQ(view->GetFormField("artist", "textarea"), "");
}

TEST_F(HtmlDocument, ScriptsAnswerTheirValueAndReportTheirFailure)
{
    CUIHtmlView* view = MakeView();
    ASSERT_TRUE(view->LoadHtml("<script>function Twice(n) { return 2 * n; }</script><p id=p>x</p>"));

    QVariant result;
    EXPECT_TRUE(view->ExecScript("Twice(21)", "JavaScript", &result));
    EXPECT_EQ(result.toInt(), 42);
    EXPECT_FALSE(view->ExecScript("throw new Error('broken')"));
    EXPECT_FALSE(view->ExecScript("NoSuchFunction()"));
    EXPECT_FALSE(view->ExecScript("Twice(1)", "VBScript"));

    bool called = false;
    QVariant later;
    // The callback writes to locals, so the test has to wait for it before they go. The flag takes
    // the script's own success, so a failed script does not end the wait.
    view->ExecScriptAsync("Twice(5)", [&](bool ok, const QVariant& value) {
        called = ok;
        later = value;
    });
    ASSERT_TRUE(WaitFor([&] { return called; }));
    EXPECT_EQ(later.toInt(), 10);

    // While a page loads there is nothing to run a script in.
    kvtest::CLocalHttpServer server;
    kvtest::CHttpReply slow = kvtest::CHttpReply::Text("<p>slow page</p>");
    slow.delayMs = 1500;
    server.Route("/slow.html", slow);
    view->Navigate2(server.Url("/slow.html"));
    // Loading has to be seen to start: the old page is not busy either, so the later wait could
    // otherwise be met before the navigation begins.
    ASSERT_TRUE(WaitFor([view] { return view->IsBusy(); }));
    EXPECT_FALSE(view->ExecScript("Twice(1)"));
    ASSERT_TRUE(WaitFor([view] { return !view->IsBusy() && view->HasCurrentDocument(); }));
    EXPECT_TRUE(view->ExecScript("1"));
}

// A panel that records what a walk shows it and can stop at an element.
class CWalkingView : public CUIHtmlView
{
public:
    // One entry per element shown: the tag name, then # and the id, then a space and the address,
    // with an empty id or address left out, as in P#one.
    QStringList m_seen;
    // Id at which the walk ends; empty lets it run through.
    QString m_stopAt;
    QString m_renameLinks;

    bool OnObjectElement(const CHtmlElement& e) override { return Seen(e); }
    bool OnImageElement(const CHtmlElement& e) override { return Seen(e); }
    bool OnAnchorElement(const CHtmlElement& e) override
    {
        if (!m_renameLinks.isEmpty())
            SetTextOfElement(e, m_renameLinks);
        return Seen(e);
    }
    bool OnOtherElement(const CHtmlElement& e) override { return Seen(e); }

private:
    bool Seen(const CHtmlElement& e)
    {
        m_seen << e.tagName + (e.id.isEmpty() ? QString() : "#" + e.id) + (e.url.isEmpty() ? QString() : " " + e.url);
        // False ends the walk. An element without an id is let through first, or an empty m_stopAt
        // would equal its empty id and stop there.
        return e.id.isEmpty() || e.id != m_stopAt;
    }
};

// Frame f1 holds a frame of its own and f2 an image, which makes four documents on three levels.
// The nested srcdoc texts alternate double and single quotes, and the innermost paragraph does
// without.
const QString kFramedPage = QStringLiteral(
    "<body><p id=top>top</p><a id=link href='http://127.0.0.1:9/a'>a</a>"
    "<iframe id=f1 srcdoc=\"<p id=inner>inner</p><iframe srcdoc='<p id=deeper>deeper</p>'></iframe>\"></iframe>"
    "<iframe id=f2 srcdoc='<img id=pic src=\"http://127.0.0.1:9/p.png\">'></iframe></body>");

TEST_F(HtmlDocument, WalksCallTheHookOfEachKindAndStopWhereTold)
{
    auto* view = MakeView<CWalkingView>();
    ASSERT_TRUE(view->LoadHtml("<p id=one>1</p><object id=obj data='http://127.0.0.1:9/s.swf'></object>"
                               "<img id=img src='http://127.0.0.1:9/i.png'><a id=a href='http://127.0.0.1:9/'>"
                               "x</a><p id=last>2</p>"));
    ASSERT_TRUE(view->EnumParsedTags("img"));
    EXPECT_EQ(view->m_seen, QStringList{"IMG#img http://127.0.0.1:9/i.png"});

    view->m_seen.clear();
    view->m_stopAt = "a";
    view->m_renameLinks = "renamed";
    ASSERT_TRUE(view->EnumParsedElements());
    ASSERT_GE(view->m_seen.size(), 4);
    // The parser adds elements around the given ones, so just the last four are compared. The
    // paragraph after the link is missing, which shows that the walk stopped there;
    // EnumParsedElements still answers true.
    EXPECT_EQ(view->m_seen.mid(view->m_seen.size() - 4),
              (QStringList{"P#one", "OBJECT#obj http://127.0.0.1:9/s.swf", "IMG#img http://127.0.0.1:9/i.png",
                           "A#a http://127.0.0.1:9/"}));
    EXPECT_EQ(view->GetElementText("a"), "renamed");
}

// Frames: look-ups search one level below the page, walks, scripts and the page source go all the way down.
TEST_F(HtmlDocument, FramesAreSearchedOneLevelAndWalkedToTheBottom)
{
    auto* view = MakeView<CWalkingView>();
    ASSERT_TRUE(view->LoadHtml(kFramedPage));
    const CHtmlDocumentRef top = view->GetCurrentDocument();
    // Frames load on their own time, so the test waits until the deepest one and the second one
    // both have their element. Frame takes an index from 0.
    ASSERT_TRUE(WaitFor([view, &top] {
        QVariant ready;
        return view->ExecScriptInDocument(top.Frame(0).Frame(0), "document.getElementById('deeper') !== null", {},
                                          &ready) &&
            ready.toBool() &&
            view->ExecScriptInDocument(top.Frame(1), "document.getElementById('pic') !== null", {}, &ready) &&
            ready.toBool();
    }));

    EXPECT_TRUE(view->SetElementText("inner", "found"));
    EXPECT_EQ(view->GetElementText("inner"), "found");
    EXPECT_FALSE(view->SetElementText("deeper", "too deep"));

    ASSERT_TRUE(view->EnumParsedTags("p"));
    EXPECT_EQ(view->m_seen, (QStringList{"P#top", "P#inner", "P#deeper"}));
    view->m_seen.clear();
    ASSERT_TRUE(view->EnumParsedTags("img"));
    EXPECT_EQ(view->m_seen, QStringList{"IMG#pic http://127.0.0.1:9/p.png"});

    // A script runs in every document; the answer is the last one's (the second frame's).
    QVariant last;
    // Each document counts in its own window, so a count of 1 in all four means the script ran
    // once in each. The image is in the second frame alone, so true has to be its answer.
    ASSERT_TRUE(view->ExecScript("window.visits = (window.visits || 0) + 1; document.getElementById('pic') !== null",
                                 {}, &last));
    EXPECT_TRUE(last.toBool());
    for (const CHtmlDocumentRef& document : {top, top.Frame(0), top.Frame(0).Frame(0), top.Frame(1)}) {
        QVariant visits;
        ASSERT_TRUE(view->ExecScriptInDocument(document, "window.visits", {}, &visits));
        EXPECT_EQ(visits.toInt(), 1);
    }

    const QString source = view->GetPageSource();
    // The page was written without quotes around its ids. The quoted form comes from serialising
    // the documents, so the search does not match the text inside a srcdoc attribute.
    const qsizetype first = source.indexOf("id=\"top\"");
    const qsizetype inner = source.indexOf("id=\"inner\"");
    const qsizetype deeper = source.indexOf("id=\"deeper\"");
    const qsizetype picture = source.indexOf("id=\"pic\"");
    EXPECT_TRUE(first >= 0 && first < inner && inner < deeper && deeper < picture) << source.toStdString();
}

TEST_F(HtmlDocument, DocumentParsedFromTextRunsNoScriptAndGoesWithTheNextPage)
{
    CUIHtmlView* view = MakeView();
    ASSERT_TRUE(view->LoadHtml("<title>Live</title><p id=live>live</p>"));
    // The script would rename both titles if it ran; the checks for Parsed and Live show that it
    // did not.
    ASSERT_EQ(view->WriteHtmlDocument("<title>Parsed</title><p id=parsed>parsed</p>"
                                      "<script>parent.document.title = 'ran'; document.title = 'ran';</script>",
                                      "http://127.0.0.1:9/list"),
              S_OK);
    EXPECT_EQ(view->GetLastUrl(), "http://127.0.0.1:9/list");
    EXPECT_EQ(view->GetDocumentTitle(), "Parsed");
    EXPECT_EQ(view->GetElementText("parsed"), "parsed");
    EXPECT_TRUE(view->SetElementText("parsed", "changed"));
    EXPECT_EQ(view->GetElementText("parsed"), "changed");
    // Look-ups now go to the parsed document, while the live page is still loaded and keeps its
    // title.
    EXPECT_EQ(view->GetElementText("live"), "");
    EXPECT_EQ(view->GetSite()->Page().Title(), "Live");
    // A document without a window runs no script.
    EXPECT_FALSE(view->ExecScript("1"));

    ASSERT_TRUE(view->LoadHtml("<title>Next</title><p id=next>next</p>"));
    EXPECT_EQ(view->GetDocumentTitle(), "Next");
    EXPECT_EQ(view->GetElementText("parsed"), "");
    EXPECT_EQ(view->GetElementText("next"), "next");
}

} // namespace
