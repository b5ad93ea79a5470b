/*
 * Drives the message box mostly without waiting for real time: a test builds a box from a
 * parameter struct, calls OnTimerTick or OnCommand by hand and reads back button texts, enabled
 * states and Result. The modal paths, ShowPPMessageBoxIndirect and ShowTimedMessage, block until
 * the box ends, so there a kvtest::OnModal hook does the looking. Default captions and the main
 * window handle outlive a single box, so the tests that set them also put them back.
 */
#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/pp_message_box.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"

namespace {

// Caption and text are fixed so that a test varies only the style; every other field keeps its
// default until the test sets it on the returned copy.
PPMessageBoxParams Params(win::UINT style)
{
    PPMessageBoxParams p;
    p.style = style;
    p.caption = "Caption";
    p.messageText = "Text";
    return p;
}

} // namespace

TEST(PPMessageBox, CaptionFollowsTheIconBits)
{
    const std::pair<win::UINT, const char*> cases[] = {
        {MB_ICONWARNING, "Warning"}, {MB_ICONQUESTION, "Question"},
        {MB_ICONERROR, "Error"},     {MB_ICONINFORMATION, "Message"},
        {MB_OK, "Message"},
    };
    for (const auto& [style, caption] : cases)
        EXPECT_EQ(GetMessageBoxDefaultCaption(CPPMessageBoxTemplate::CaptionTypeOfStyle(style)), caption) << style;
    // Type 2 is the warning caption. The override outlives the call, so the test ends with the
    // built-in text in place again.
    SetMessageBoxDefaultCaption(2, "Warnung");
    EXPECT_EQ(GetMessageBoxDefaultCaption(2), "Warnung");
    SetMessageBoxDefaultCaption(2, QString());
    EXPECT_EQ(GetMessageBoxDefaultCaption(2), "Warnung"); // a null text changes nothing
    SetMessageBoxDefaultCaption(2, "");
    EXPECT_EQ(GetMessageBoxDefaultCaption(2), "Warning");
}

TEST(PPMessageBox, TimedQuestionCountsDownOnItsDefaultButtonAndPressesIt)
{
    PPMessageBoxParams p = Params(MB_YESNOCANCEL | MB_ICONQUESTION);
    p.autoCloseSeconds = 5;
    // The full count is on the button as soon as the box is built: 5 here, and the first tick
    // brings it to 4.
    CPPMessageBoxTemplate box(p);
    QPushButton* yes = box.Button(IDYES);
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->text(), "Yes = 5");
    EXPECT_TRUE(yes->isEnabled());
    for (int left = 4; left >= 1; --left) {
        box.OnTimerTick();
        EXPECT_EQ(yes->text(), QString("Yes = %1").arg(left));
    }
    // The fifth tick reaches zero: the suffix goes and the default button is pressed, so Result is
    // IDYES although nobody clicked.
    box.OnTimerTick();
    EXPECT_EQ(yes->text(), "Yes");
    EXPECT_EQ(box.Result(), IDYES);
}

TEST(PPMessageBox, DisableAllKeepsButtonsOffAndCountsInTheTitle)
{
    // With disableAll the count moves from the default button to the title, so OK keeps its plain
    // text. Help is the exception and can be used during the wait.
    PPMessageBoxParams p = Params(MB_OKCANCEL | MB_HELP);
    p.disableSeconds = 3;
    p.disableAll = true;
    CPPMessageBoxTemplate box(p);
    EXPECT_FALSE(box.Button(IDOK)->isEnabled());
    EXPECT_FALSE(box.Button(IDCANCEL)->isEnabled());
    EXPECT_TRUE(box.Button(IDHELP)->isEnabled());
    EXPECT_EQ(box.Button(IDOK)->text(), "OK");
    EXPECT_FALSE(box.IsCloseEnabled());
    EXPECT_EQ(box.windowTitle(), "Caption (3 seconds remaining)");
    box.OnTimerTick();
    EXPECT_EQ(box.windowTitle(), "Caption (2 seconds remaining)");
    box.OnTimerTick();
    EXPECT_EQ(box.windowTitle(), "Caption (1 seconds remaining)");
    // The third tick uses up the 3 seconds. Without autoCloseSeconds, reaching zero only gives
    // back the buttons, the close control and the plain title.
    box.OnTimerTick();
    EXPECT_EQ(box.windowTitle(), "Caption");
    EXPECT_TRUE(box.Button(IDOK)->isEnabled());
    EXPECT_TRUE(box.Button(IDCANCEL)->isEnabled());
    EXPECT_TRUE(box.IsCloseEnabled());
    EXPECT_EQ(box.Result(), IDCANCEL); // still open: nothing pressed
    EXPECT_TRUE(box.Button(IDOK)->isDefault());
}

TEST(PPMessageBox, AutoCloseWithDisableSecondsEnablesAndPressesNothing)
{
    // With both times set, the count runs from autoCloseSeconds, 2 and not 5, and its end enables
    // the buttons instead of pressing the default one.
    PPMessageBoxParams p = Params(MB_YESNO);
    p.autoCloseSeconds = 2;
    p.disableSeconds = 5;
    CPPMessageBoxTemplate box(p);
    box.show();
    EXPECT_EQ(box.RemainingSeconds(), 2);
    EXPECT_FALSE(box.Button(IDYES)->isEnabled());
    EXPECT_EQ(box.Button(IDYES)->text(), "Yes = 2");
    box.OnTimerTick();
    box.OnTimerTick();
    EXPECT_TRUE(box.Button(IDYES)->isEnabled());
    EXPECT_EQ(box.Button(IDYES)->text(), "Yes");
    // Result holds IDCANCEL until something is pressed. MB_YESNO has no Cancel button, so here the
    // value can only mean that no answer was given.
    EXPECT_EQ(box.Result(), IDCANCEL);
    EXPECT_TRUE(box.isVisible()); // still waiting for the person
}

TEST(PPMessageBox, EscapeCancelsOnlyBoxesThatMayBeCancelled)
{
    CPPMessageBoxTemplate ok(Params(MB_OK));
    ok.show();
    QTest::keyClick(&ok, Qt::Key_Escape);
    EXPECT_EQ(ok.Result(), IDCANCEL);
    EXPECT_FALSE(ok.isVisible());

    // Without a Cancel choice, Escape and a direct IDCANCEL command are both refused. OnCommand
    // returns false for the refused command and true for the one that answers the box.
    CPPMessageBoxTemplate yesNo(Params(MB_YESNO));
    yesNo.show();
    QTest::keyClick(&yesNo, Qt::Key_Escape);
    EXPECT_TRUE(yesNo.isVisible());
    EXPECT_FALSE(yesNo.IsCloseEnabled());
    EXPECT_FALSE(yesNo.OnCommand(IDCANCEL));
    EXPECT_TRUE(yesNo.OnCommand(IDNO));
    EXPECT_EQ(yesNo.Result(), IDNO);
}

TEST(PPMessageBox, ButtonTextsComeFromTheMainWindowThenBuiltIn)
{
    // Plays the main window. lParam carries the address of a QString for the handler to fill,
    // which needs sender and handler in one process. It returns 1 for IDNO too without writing a
    // text, so a reply of 1 alone does not mean that a text was given.
    kvtest::CTargetWidget main([](const win::Message& m) -> win::LRESULT {
        if (m.message == ui::UM_GET_MSGBOX_BUTTON_TEXT && m.wParam == IDYES)
            *reinterpret_cast<QString*>(m.lParam) = "Ja";
        return 1;
    });
    // The handle is needed only while the box is built, because the button texts are fetched then.
    // It is cleared right after, so that no later box asks a widget that is gone.
    SetMainWindowHwnd(main.GetSafeHwnd());
    PPMessageBoxParams p = Params(MB_YESNOCANCEL | MB_CHECKBOX);
    p.buttonTextMap[IDCANCEL] = "Stop";
    CPPMessageBoxTemplate box(p);
    SetMainWindowHwnd(nullptr);
    EXPECT_EQ(box.Button(IDYES)->text(), "Ja");
    EXPECT_EQ(box.Button(IDNO)->text(), "No");
    EXPECT_EQ(box.Button(IDCANCEL)->text(), "Stop");
    EXPECT_EQ(box.ButtonIds(), (std::vector<int>{IDYES, IDNO, IDCANCEL}));
}

TEST(PPMessageBox, CustomButtonsTakeTheFirstFourNonEmptyLines)
{
    PPMessageBoxParams p = Params(MB_YESNO);
    // Mixed line ends and an empty line: A, B, C and D get the ids 23 to 26 in order, and E, the
    // fifth, is dropped. They replace the Yes and No of the style.
    p.customButtons = "A\r\nB\n\nC\r\nD\nE";
    CPPMessageBoxTemplate box(p);
    EXPECT_EQ(box.ButtonIds(), (std::vector<int>{23, 24, 25, 26}));
    EXPECT_EQ(box.Button(23)->text(), "A");
    EXPECT_EQ(box.Button(26)->text(), "D");
    EXPECT_FALSE(box.IsCancellable());
}

TEST(PPMessageBox, DefaultIndexBeyondTheButtonsFallsToTheFirst)
{
    // MB_DEFBUTTON4 asks for the fourth button of a box that has two, and the default becomes the
    // first, not the last one present.
    CPPMessageBoxTemplate box(Params(MB_OKCANCEL | MB_DEFBUTTON4));
    EXPECT_EQ(box.DefaultButtonId(), IDOK);
    CPPMessageBoxTemplate second(Params(MB_OKCANCEL | MB_DEFBUTTON2));
    EXPECT_EQ(second.DefaultButtonId(), IDCANCEL);
}

TEST(PPMessageBox, MoreButtonExpandsAndCollapses)
{
    PPMessageBoxParams p = Params(MB_OK);
    p.moreText = "Details";
    CPPMessageBoxTemplate box(p);
    EXPECT_EQ(box.Button(IDMORE)->text(), "More >>");
    // More only toggles the extra text, so OnCommand returns false as it does for any command here
    // that gives no answer.
    EXPECT_FALSE(box.OnCommand(IDMORE));
    EXPECT_TRUE(box.IsExpanded());
    EXPECT_EQ(box.Button(IDMORE)->text(), "<< More");
    box.OnCommand(IDMORE);
    EXPECT_FALSE(box.IsExpanded());
}

TEST(PPMessageBox, RememberedAnswerIsReturnedWithoutShowingTheBox)
{
    PPMessageBoxParams p = Params(MB_YESNO | MB_CHECKBOX);
    p.answerValueName = "AskAgain";
    // The number is appended to the name, so this answer is stored as AskAgain3 and one name can
    // serve several questions.
    p.answerValueNumber = 3;
    {
        CPPMessageBoxTemplate box(p);
        // The check box has to be ticked before the answer is given, or there would be nothing to
        // remember.
        box.CheckBox()->setChecked(true);
        box.OnCommand(IDNO);
        EXPECT_EQ(box.Result(), IDNO);
    }
    const QString key = CPPMessageBoxTemplate::AnswerKey(p);
    EXPECT_TRUE(key.endsWith("\\PPMessageBox"));
    EXPECT_EQ(CUIProfile::ReadUserDword(key, "AskAgain3"), std::optional<win::DWORD>(IDNO));

    // Should a box open after all, the hook records it and closes it, so the test fails instead of
    // hanging in the modal call.
    bool shown = false;
    kvtest::OnModal(
        [&](QWidget* w) {
            shown = true;
            w->close();
        },
        500);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ShowPPMessageBoxIndirect(p), IDNO);
    kvtest::RunEventsFor(100);
    EXPECT_FALSE(shown);

    // A box without the check box style ignores the stored answer.
    PPMessageBoxParams plain = p;
    plain.style = MB_YESNO;
    // The box closes itself after one second with its default, IDYES, which cannot be mistaken for
    // the stored IDNO.
    plain.autoCloseSeconds = 1;
    EXPECT_EQ(ShowPPMessageBoxIndirect(plain), IDYES);
}

TEST(PPMessageBox, TimedMessageAnswersByItselfAndShowsItsTextAsPlainText)
{
    QString html;
    QString yesText;
    // Runs while ShowTimedMessage is in its modal loop, so the values are copied into locals that
    // outlive the box. A failed ASSERT leaves only this lambda, not the test.
    kvtest::OnModal([&](QWidget* w) {
        auto* box = qobject_cast<CPPMessageBoxTemplate*>(w);
        ASSERT_NE(box, nullptr);
        html = box->MessageHtml();
        yesText = box->Button(IDYES)->text();
        w->grab().save(kvtest::PicturePath("timed_message_box.png"));
    });
    // The angle brackets must come out escaped, so that the markup around X is shown as typed,
    // while the line feed becomes a line break.
    const int answer = ShowTimedMessage(2, "Station <b>X</b> timed out.\nReconnect?", 0);
    EXPECT_EQ(answer, IDYES);
    EXPECT_EQ(yesText, "Yes = 2");
    EXPECT_TRUE(html.contains("&lt;b&gt;X&lt;/b&gt;"));
    EXPECT_TRUE(html.contains("<br>"));
}

TEST(PPMessageBox, OnlyWebLinksAreOpened)
{
    // The scheme is compared in any case and must be http or https, and a host is required as
    // well: the last entry has the right scheme but no host.
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org/", true},  {"HTTPS://example.org/a?b", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false}, {"/usr/bin/xterm", false},         {"ftp://example.org/", false},
        {"http:///nohost", false},
    };
    for (const auto& [link, open] : cases)
        EXPECT_EQ(CPPMessageBoxTemplate::IsOpenableLink(link), open) << link;
}
