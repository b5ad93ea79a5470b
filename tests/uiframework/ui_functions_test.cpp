/*
 * Checks free functions of the UI layer by what a caller sees: how a wait with a running message
 * loop ends, which skin file a lookup falls back to, how error texts are built, and what message
 * boxes show and answer. A call that opens a box returns only once the box is closed, so those
 * tests first arm kvtest::OnModal, whose timer fires inside the box's own loop. The skin folder
 * and the wheel-hook flag outlive a call, so the tests that change them set them back.
 */
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

#include "core/system/error_message.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "tests/support/temp_home.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/pp_message_box.h"
#include "uiframework/ui_functions.h"

TEST(WaitWithMessageLoop, TimeoutZeroDispatchesTheQueueAndAnswersTimedOut)
{
    int handled = 0;
    win::CFunctionTarget target([&](const win::Message&) -> win::LRESULT { return ++handled; });
    win::PostMessage(target.GetSafeHwnd(), win::WM_APP, 0, 0);
    // A timeout of 0 still gives the queue a pass: the message posted above is handled inside this
    // call, although no condition holds.
    EXPECT_EQ(WaitWithMessageLoop({[] { return false; }}, 0), WaitResult::TimedOut);
    EXPECT_EQ(handled, 1);
}

TEST(WaitWithMessageLoop, AnswersWhichConditionHeldWhileMessagesFlow)
{
    bool done = false;
    QTimer::singleShot(50, [&] { done = true; });
    // No valid index, so the 1 found below must have been written by the wait. The first condition
    // never holds; the second turns true after 50 ms, once the wait has let the timer fire.
    int index = -1;
    EXPECT_EQ(WaitWithMessageLoop({[] { return false; }, [&] { return done; }}, 5000, &index), WaitResult::Signalled);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(WaitWithMessageLoop({[] { return false; }}, 30), WaitResult::TimedOut);
}

TEST(WaitWithMessageLoop, QuitDuringAWaitEndsItAndStillEndsTheMainLoop)
{
    WaitResult result = WaitResult::Signalled;
    QTimer::singleShot(0, [&] {
        // The outer timer puts the wait inside the main loop started below. This inner one must be
        // armed before the wait, which blocks the lambda until it ends. At 30 ms the exit ends
        // both loops: the wait answers Quit and exec() still gets code 3.
        QTimer::singleShot(30, [] { QCoreApplication::exit(3); });
        result = WaitWithMessageLoop({[] { return false; }}, 5000);
    });
    QTimer guard; // ends the main loop with another code should the quit not reach it
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(4000);
    // The main loop of the program: it clears the quit as it returns, so the application is left as it was found.
    EXPECT_EQ(QCoreApplication::exec(), 3);
    EXPECT_EQ(result, WaitResult::Quit);

    // Later loops run again.
    bool ran = false;
    QTimer::singleShot(10, [&] { ran = true; });
    EXPECT_EQ(WaitWithMessageLoop({[&] { return ran; }}, 4000), WaitResult::Signalled);
}

TEST(Skins, FilesMissingFromASkinComeFromTheDefaultSkin)
{
    const QString root = kvtest::CurrentHome() + "/Skins";
    QDir().mkpath(root + "/Default");
    QDir().mkpath(root + "/Blue");
    QDir().mkpath(root + "/.hidden");
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(root + "/Default/back.png");
    QImage blue(40, 40, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    blue.save(root + "/Blue/logo.png");

    SetSkinFolder(root);
    EXPECT_EQ(GetSkinFolder("Blue"), root + "/Blue/");
    EXPECT_EQ(ListSkins(), (QStringList{"Blue", "Default"}));
    EXPECT_TRUE(SkinExists("Blue"));
    EXPECT_FALSE(SkinExists("Green"));
    // Blue holds only logo.png, so a red pixel can only come from Default's back.png.
    EXPECT_EQ(LoadSkinBitmap("Blue", "back.png").toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(LoadSkinBitmap("Blue", "none.png").isNull());
    EXPECT_FALSE(LoadSkinIcon("Blue", "logo.png", 16, 16).isNull());

    // The 40 x 40 logo must fit into 20 x 10: the tighter factor is 10 / 40 = 0.25, which gives 10
    // x 10.
    const QPixmap thumb = LoadSkinThumbnail("Blue", "logo.png", 20, 10);
    EXPECT_EQ(thumb.size(), QSize(10, 10)); // aspect kept
    EXPECT_TRUE(LoadSkinThumbnail("Blue", "nothing.png", 20, 10).isNull());
    // The skin folder is shared state; without this, later tests would go on looking in this
    // test's folder.
    SetSkinFolder(QString());
}

TEST(Skins, ThumbnailsAreCachedByPath)
{
    const QString root = kvtest::CurrentHome() + "/Skins2";
    QDir().mkpath(root + "/Default");
    QImage green(30, 30, QImage::Format_RGB32);
    green.fill(Qt::green);
    green.save(root + "/default/pic.png");
    SetSkinFolder(root);
    const QPixmap first = LoadSkinThumbnail("Any", "pic.png", 15, 15);
    const QPixmap second = LoadSkinThumbnail("Any", "pic.png", 30, 30);
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    SetSkinFolder(QString());
}

TEST(UIFunctions, SystemErrorTextAndFixedProbes)
{
    EXPECT_EQ(BuildSystemErrorText("Saving failed", ENOENT),
              QString::fromLocal8Bit(strerror(ENOENT)) + "\nSaving failed");
    EXPECT_TRUE(BuildSystemErrorText(QString(), EACCES).endsWith("\n"));
    EXPECT_EQ(GetWindowsPlatform(), kPlatformNt);
}

TEST(UIFunctions, FailedResultsReadAsTheSystemErrorTheyStandFor)
{
    // Pairs each failure code with the first line it must give. A code of the form 0x8007xxxx
    // wraps a system error in its low 16 bits: 0x80070005 carries 5, access denied, and so reads
    // as EACCES. 0x80041234 is not of that form, so its own hex value is shown.
    const std::pair<HRESULT, QString> cases[] = {
        {static_cast<HRESULT>(0x80070002u), GetSystemErrorText(ENOENT)}, // a wrapped "file not found"
        {E_INVALIDARG, GetSystemErrorText(EINVAL)},                      // generic codes that are wrapped errors
        {static_cast<HRESULT>(0x80070005u), GetSystemErrorText(EACCES)},
        {static_cast<HRESULT>(0x80004001u), GetSystemErrorText(ENOSYS)}, // not implemented
        {E_FAIL, "Unspecified error"},
        {static_cast<HRESULT>(0x80041234u), "Unspecified error (0x80041234)"}, // no system error behind it
    };
    for (const auto& [result, system] : cases)
        EXPECT_EQ(BuildResultErrorText("Listing the folder failed", result), system + "\nListing the folder failed")
            << std::hex << result;
}

TEST(UIFunctions, CheckSucceededShowsOnlyFailures)
{
    QString shown;
    int boxes = 0;
    const auto answerBoxes = [&] {
        kvtest::OnModal(
            [&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                ASSERT_NE(box, nullptr);
                ++boxes;
                shown = box->text();
                EXPECT_EQ(box->icon(), QMessageBox::Critical);
                box->accept();
            },
            300);
    };
    answerBoxes();
    EXPECT_TRUE(CheckSucceeded(S_OK, "unused"));
    EXPECT_TRUE(CheckSucceeded(S_FALSE, "unused")); // "false" is still a success
    // Has to outlast the watcher's 300 ms (15 polls of 20 ms). Otherwise it would still be polling
    // when the next one is armed, and a leftover watcher could act on a later box through
    // references to locals that are gone.
    kvtest::RunEventsFor(400);
    EXPECT_EQ(boxes, 0);

    answerBoxes();
    EXPECT_FALSE(CheckSucceeded(static_cast<HRESULT>(0x80070005u), "Cannot open the folder"));
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(shown, GetSystemErrorText(EACCES) + "\nCannot open the folder");
}

TEST(UIFunctions, StringResourceErrorShowsTheTextUnderTheCallersLastError)
{
    SetStringResource(51890, "Failed to create local settings key.");
    EXPECT_EQ(LoadStringResource(51890), "Failed to create local settings key.");
    EXPECT_TRUE(LoadStringResource(51891).isEmpty());
    QStringList shown;
    // Only the first id has a text. A watcher handles a single window, so each pass arms its own.
    for (const win::UINT id : {51890u, 51891u}) {
        kvtest::OnModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            shown << box->text();
            box->accept();
        });
        // Set directly before the call, because arming the watcher may itself change errno.
        errno = EACCES;
        ShowStringResourceError(id);
    }
    EXPECT_EQ(shown,
              (QStringList{GetSystemErrorText(EACCES) + "\nFailed to create local settings key.",
                           GetSystemErrorText(EACCES) + "\n"})); // a missing text: the error alone
}

TEST(UIFunctions, WheelTargetsAreLeftToTheHookWhileItIsInstalled)
{
    QWidget window;
    window.setGeometry(100, 100, 200, 120);
    auto* focused = new QLineEdit(&window);
    focused->setGeometry(0, 0, 200, 30);
    auto* list = new QListWidget(&window);
    list->setGeometry(0, 40, 200, 80);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    focused->setFocus();
    // Point (20, 20) of the list is (20, 60) in the window, below the line edit, which ends at y =
    // 30. The widget under the cursor thus differs from the focused one, and the two answers
    // cannot be confused.
    QCursor::setPos(list->mapToGlobal(QPoint(20, 20)));

    QWidget* focus = nullptr;
    QWidget* under = nullptr;
    QWidget* desktop = &window;
    EXPECT_FALSE(GetMouseWheelTargets(&focus, &under, &desktop));
    EXPECT_EQ(focus, focused);
    ASSERT_NE(under, nullptr);
    EXPECT_TRUE(under == list || list->isAncestorOf(under)); // its viewport
    EXPECT_EQ(desktop, nullptr);

    SetMouseWheelHookInstalled(true);
    focus = under = nullptr;
    EXPECT_TRUE(GetMouseWheelTargets(&focus, &under, &desktop));
    EXPECT_EQ(focus, nullptr); // nothing filled
    EXPECT_EQ(under, nullptr);
    // The flag outlasts the test. No ASSERT stands between setting and clearing it, so a failed
    // check cannot skip this line.
    SetMouseWheelHookInstalled(false);
}

TEST(UIFunctions, FormattedMessageShowsTheFormattedTextAndAnswersThePressedButton)
{
    QString shown;
    kvtest::OnModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ShowFormattedMessage(MB_YESNO, "Delete %d stations of %s?", 3, "Jazz"), IDNO);
    EXPECT_EQ(shown, "Delete 3 stations of Jazz?");
}
