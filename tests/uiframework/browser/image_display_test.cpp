/*
 * Checks the picture control with files in the home folder, simulated mouse input and a local HTTP
 * server. The pictures are made in memory in one plain colour, so the middle pixel of a grab tells
 * which of them is shown. A local file is loaded by the time LoadPicture returns; a web picture
 * comes later through the event loop, so that test runs events until the control's state changes.
 */
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/uiframework/browser/browser_fixture.h"
#include "uiframework/browser/image_display.h"
#include "uiframework/widget_ids.h"

namespace {

QByteArray Picture(QColor color, const char* format, QSize size = {20, 10})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The file is closed when this returns, so the bytes are written out before a control reads them.
// The return type is void because ASSERT_TRUE leaves the function with a plain return.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QColor Shown(CImageDisplay& control)
{
    return control.grab().toImage().pixelColor(control.width() / 2, control.height() / 2);
}

// The limits leave room for JPEG, which loses detail and does not give back the exact red or blue
// that went in.
bool IsRed(QColor c)
{
    return c.red() > 200 && c.blue() < 60;
}
bool IsBlue(QColor c)
{
    return c.blue() > 200 && c.red() < 60;
}

// A picture is read once by its path; forcing reads it again. A PNG is read on every call: its path is not kept.
TEST(ImageDisplay, SamePathIsReadOnceUnlessForcedButPngAlways)
{
    struct Case
    {
        const char* format;
        bool rereadWithoutForce;
    };
    // The format name also makes the file ending: "JPG" is saved as logo.jpg.
    for (const Case c : {Case{"JPG", false}, Case{"PNG", true}}) {
        SCOPED_TRACE(c.format);
        const QString path = QDir::homePath() + "/logo." + QString(c.format).toLower();
        WriteFile(path, Picture(Qt::red, c.format));
        CImageDisplay control;
        control.resize(40, 20);
        ASSERT_TRUE(control.LoadPicture(path));
        EXPECT_TRUE(IsRed(Shown(control)));

        // Same path, other contents: blue now means that the file was read again, red that the
        // control kept what it had. The JPG stays red here and the PNG turns blue.
        WriteFile(path, Picture(Qt::blue, c.format));
        ASSERT_TRUE(control.LoadPicture(path));
        EXPECT_EQ(IsBlue(Shown(control)), c.rereadWithoutForce);
        // The third argument forces the reading, after which both formats show blue.
        ASSERT_TRUE(control.LoadPicture(path, kAutomaticColor, true));
        EXPECT_TRUE(IsBlue(Shown(control)));
    }
}

TEST(ImageDisplay, EmptyPathClearsAndABrokenFileLeavesTheControlAsItWas)
{
    const QString good = QDir::homePath() + "/cover.bmp";
    const QString broken = QDir::homePath() + "/broken.jpg";
    WriteFile(good, Picture(Qt::red, "BMP", {30, 12}));
    WriteFile(broken, "this is no picture");
    CImageDisplay control;
    control.resize(50, 50);
    // Green is in neither picture, so seeing it after the clearing proves that the background was
    // painted.
    control.SetBackgroundColor(Qt::green);

    // The last argument lets the control take the size of its picture. A failed load must not
    // apply it: the control stays at 50 by 50, while the good file below makes it 30 by 12.
    EXPECT_FALSE(control.LoadPicture(broken, kAutomaticColor, false, true));
    EXPECT_FALSE(control.HasPicture());
    EXPECT_NE(control.GetLastResult(), 0);
    EXPECT_EQ(control.size(), QSize(50, 50));

    ASSERT_TRUE(control.LoadPicture(good, kAutomaticColor, false, true));
    EXPECT_EQ(control.size(), QSize(30, 12));
    // Clearing counts as a success, so an empty path gives true although no picture is left.
    EXPECT_TRUE(control.LoadPicture(""));
    EXPECT_FALSE(control.HasPicture());
    EXPECT_EQ(Shown(control), QColor(Qt::green));

    // The last ending decides, in upper or lower case: "a.gif.png" is a PNG and gives 4, and
    // "a.PNG.exe" gives 0 for no known type.
    EXPECT_EQ(CImageDisplay::GetImageType("/x/a.gif.png"), 4);
    EXPECT_EQ(CImageDisplay::GetImageType("/x/a.PNG.exe"), 0);
    EXPECT_EQ(CImageDisplay::GetImageType("/x/photo.JPEG"), 2);
}

TEST(ImageDisplay, ClicksReachTheParentWithTheControlId)
{
    kvtest::CRecordingOwner dialog;
    dialog.resize(100, 100);
    // Owned by the dialog as its child, which deletes it.
    auto* control = new CImageDisplay(&dialog);
    SetControlId(control, 1234);
    control->setGeometry(10, 10, 40, 40);
    dialog.show();

    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 7));
    QTest::mouseDClick(control, Qt::LeftButton, {}, QPoint(5, 7));
    // Sent as an event of its own, since a click simulated by QTest brings no context menu event
    // with it.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(3, 4), control->mapToGlobal(QPoint(3, 4)));
    QApplication::sendEvent(control, &menu);

    std::vector<win::UINT> messages;
    for (const kvtest::COwnerMessage& m : dialog.m_messages) {
        messages.push_back(m.message);
        EXPECT_EQ(m.number, 1234u);
    }
    EXPECT_EQ(messages.front(), UM_PICTURE_CLICK);
    // Searched for at any place, because a simulated double click also contains ordinary presses
    // and releases that can add click messages around it.
    EXPECT_NE(std::find(messages.begin(), messages.end(), UM_PICTURE_DBLCLK), messages.end());
    EXPECT_EQ(messages.back(), UM_PICTURE_CONTEXTMENU);
}

// A picture from the web arrives later; the call does not wait for it, and a failed fetch leaves the control empty.
TEST(ImageDisplay, WebPictureArrivesWithoutBlocking)
{
    kvtest::CLocalHttpServer server;
    kvtest::CHttpReply logo = kvtest::CHttpReply::Text(Picture(Qt::red, "PNG", {24, 16}), "image/png");
    // The delay keeps the answer back, so HasPicture right after the call is certain to be asked
    // before the picture can arrive.
    logo.delayMs = 300;
    server.Route("/logo.png", logo);
    CImageDisplay control;
    control.resize(10, 10);

    // True means here that the fetch was started; its outcome shows later in HasPicture and
    // GetLastResult.
    ASSERT_TRUE(control.LoadPicture(server.Url("/logo.png"), kAutomaticColor, false, true));
    EXPECT_FALSE(control.HasPicture());
    ASSERT_TRUE(kvtest::RunEventsUntil([&control] { return control.HasPicture(); }, 20000));
    EXPECT_EQ(control.size(), QSize(24, 16));
    EXPECT_EQ(control.GetLastResult(), 0);

    ASSERT_TRUE(control.LoadPicture(server.Url("/missing.png")));
    // The result was 0 after the first picture, so a value other than 0 marks the end of the
    // second fetch.
    ASSERT_TRUE(kvtest::RunEventsUntil([&control] { return control.GetLastResult() != 0; }, 20000));
    EXPECT_FALSE(control.HasPicture());
    // The failed fetch removes the picture but leaves the size the first one gave.
    EXPECT_EQ(control.size(), QSize(24, 16));
}

} // namespace
