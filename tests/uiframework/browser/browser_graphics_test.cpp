// The browser's shared graphics context is made with the first page, not with the application object: until then a
// stand-in holds its place (so the browser makes none at start), and the first view replaces it and still draws
// its page.
#include <cstdio>
#include <cstdlib>

#include <QtGui/QImage>
#include <QtGui/QOpenGLContext>
#include <QtWebEngineWidgets/QWebEngineView>

#include "tests/uiframework/browser/browser_fixture.h"

namespace kvtest {
namespace {

// Says what failed on the child's error output and ends it with code 1.
[[noreturn]] void FailChild(const char* what)
{
    std::fprintf(stderr, "child: %s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
}

class BrowserGraphics : public CBrowserTest
{
protected:
    // Runs in a process of its own (the other tests of this program make views first): there, no view exists yet.
    void FirstPageMakesTheContext();
};

void BrowserGraphics::FirstPageMakesTheContext()
{
    QOpenGLContext* standIn = QOpenGLContext::globalShareContext();
    if (!standIn)
        FailChild("no shared context is set at start, so the browser makes its own with the application");
    if (standIn->isValid())
        FailChild("the shared context was made at start");
    CUIHtmlView* view = MakeView();
    if (QOpenGLContext::globalShareContext() == standIn || !QOpenGLContext::globalShareContext())
        FailChild("the first view did not replace the stand-in");
    if (!view->LoadHtml(QStringLiteral("<html><body style='background:#ff0000;margin:0'></body></html>")))
        FailChild("the page did not load");
    const bool drawn = WaitFor([view] {
        const QImage image = view->GetBrowserWindow()->grab().toImage();
        return !image.isNull() && image.pixelColor(image.width() / 2, image.height() / 2) == QColor(255, 0, 0);
    });
    if (!drawn)
        FailChild("the page was not drawn");
    std::_Exit(0);
}

TEST_F(BrowserGraphics, TheSharedContextIsMadeWithTheFirstPageAndThePageIsDrawn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FirstPageMakesTheContext(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace kvtest
