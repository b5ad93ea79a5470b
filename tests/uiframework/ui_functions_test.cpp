#include "uiframework/pp_message_box.h"
#include "uiframework/ui_functions.h"

#include <gtest/gtest.h>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>

#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "tests/support/temp_home.h"
#include "tests/uiframework/ui_test_helpers.h"

TEST(WaitWithMessageLoop, TimeoutZeroDispatchesTheQueueAndAnswersTimedOut)
{
    int handled = 0;
    win::CFunctionTarget target([&](const win::Message&) -> win::LRESULT { return ++handled; });
    win::PostMessage(target.GetSafeHwnd(), win::WM_APP, 0, 0);
    EXPECT_EQ(WaitWithMessageLoop({[] { return false; }}, 0), WaitResult::TimedOut);
    EXPECT_EQ(handled, 1);
}

TEST(WaitWithMessageLoop, AnswersWhichConditionHeldWhileMessagesFlow)
{
    bool done = false;
    QTimer::singleShot(50, [&] { done = true; });
    int index = -1;
    EXPECT_EQ(WaitWithMessageLoop({[] { return false; }, [&] { return done; }}, 5000, &index),
              WaitResult::Signalled);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(WaitWithMessageLoop({[] { return false; }}, 30), WaitResult::TimedOut);
}

TEST(WaitWithMessageLoop, QuitDuringAWaitEndsItAndStillEndsTheOuterLoop)
{
    QEventLoop outer;
    WaitResult result = WaitResult::Signalled;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(30, [] { QCoreApplication::exit(0); });
        result = WaitWithMessageLoop({[] { return false; }}, 5000);
    });
    QTimer guard;
    guard.setSingleShot(true);
    bool outerEndedByQuit = true;
    QObject::connect(&guard, &QTimer::timeout, [&] { outerEndedByQuit = false; outer.exit(1); });
    guard.start(4000);
    outer.exec();
    EXPECT_EQ(result, WaitResult::Quit);
    EXPECT_TRUE(outerEndedByQuit);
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
    EXPECT_EQ(LoadSkinBitmap("Blue", "back.png").toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(LoadSkinBitmap("Blue", "none.png").isNull());
    EXPECT_FALSE(LoadSkinIcon("Blue", "logo.png", 16, 16).isNull());

    const QPixmap thumb = LoadSkinThumbnail("Blue", "logo.png", 20, 10);
    EXPECT_EQ(thumb.size(), QSize(10, 10)); // aspect kept
    EXPECT_TRUE(LoadSkinThumbnail("Blue", "nothing.png", 20, 10).isNull());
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
    EXPECT_EQ(BuildSystemErrorText("Saving failed", ENOENT), QString::fromLocal8Bit(strerror(ENOENT)) + "\nSaving failed");
    EXPECT_TRUE(BuildSystemErrorText(QString(), EACCES).endsWith("\n"));
    EXPECT_EQ(GetWindowsPlatform(), kPlatformNt);
    EXPECT_TRUE(LoadQhtm().IsLoaded());
    EXPECT_EQ(&LoadQhtm(), &LoadQhtm());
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
