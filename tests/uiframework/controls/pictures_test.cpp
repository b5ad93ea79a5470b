// Pictures from files and streams, the kind of a picture file, bitmaps at a chosen size, buffered drawing and the
// source window.
#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

#include "uiframework/controls/buffer_dc.h"
#include "uiframework/controls/dlg_source.h"
#include "uiframework/controls/en_bitmap.h"
#include "uiframework/controls/picture_ole.h"
#include "uiframework/controls/splasher_wnd.h"

namespace {

// Qt writes no GIF: a 1 x 1 one by hand.
const QByteArray kOnePixelGif = QByteArray::fromHex("474946383961010001008000" "00ffffff00000021f90401000000"
                                                    "002c00000000010001000002024401003b");

// Twice as wide as it is high, so a width and height that got swapped show in the size checks.
QImage Sample()
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    return image;
}

} // namespace

// The expected types follow from the text after the last dot of the file name: "cover.bmp.png"
// counts as png and so gives kTypeOther, and "/pics.gif/readme" has no dot in its last part.
TEST(PictureFileType, FinalExtensionCaseBlind)
{
    const struct {
        const char* path;
        int type;
    } cases[] = {
        {"/music/cover.bmp", CEnBitmap::kTypeBmp},
        {"/music/COVER.BMP", CEnBitmap::kTypeBmp},
        {"logo.ico", CEnBitmap::kTypeIco},
        {"a.jpg", CEnBitmap::kTypeJpeg},
        {"a.Jpeg", CEnBitmap::kTypeJpeg},
        {"anim.gif", CEnBitmap::kTypeGif},
        {"shot.png", CEnBitmap::kTypeOther},
        {"/music/cover", CEnBitmap::kTypeOther},
        {".BMP", CEnBitmap::kTypeOther},                     // a leading dot is no extension
        {"/x.bmp.d/cover.jpg", CEnBitmap::kTypeJpeg},        // a folder's dot says nothing
        {"/pics.gif/readme", CEnBitmap::kTypeOther},
        {"cover.bmp.png", CEnBitmap::kTypeOther},
    };
    // The trace puts the path into a failure message, since the loop has one check for all rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CEnBitmap::GetPictureFileType(QString::fromUtf8(c.path)), c.type);
    }
}

// Writes its own samples first, then loads each one, then shows that a failed load leaves no
// picture behind.
TEST(PictureOle, LoadsEveryFormatAndFailsOnACorruptFile)
{
    QTemporaryDir dir;
    // The format name serves both as the file's extension and as the format given to save, so the
    // two cannot disagree. A format that cannot be written stops the test here, not later as a
    // load failure.
    for (const char* format : {"png", "jpg", "bmp", "ico"}) {
        const QString path = dir.filePath(QStringLiteral("sample.") + format);
        ASSERT_TRUE(Sample().save(path, format)) << format;
    }
    QFile gif(dir.filePath("sample.gif"));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write(kOnePixelGif);
    gif.close();

    // A new CPictureOle each round: a picture kept from the round before cannot pass for a
    // successful load.
    for (const char* name : {"sample.png", "sample.jpg", "sample.bmp", "sample.ico", "sample.gif"}) {
        SCOPED_TRACE(name);
        CPictureOle picture;
        EXPECT_TRUE(picture.LoadFromPath(dir.filePath(name)));
        EXPECT_TRUE(picture.HasPicture());
        EXPECT_FALSE(CEnBitmap::LoadPictureFileNatural(dir.filePath(name), Qt::white).isNull());
    }

    QFile corrupt(dir.filePath("corrupt.png"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // Eight bytes of genuine PNG signature, then 40 bytes that form no valid chunk: the file
    // announces itself as PNG but cannot be decoded.
    corrupt.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'));
    corrupt.close();
    // A good picture goes in first, so that the failed load has something to drop.
    CPictureOle picture;
    ASSERT_TRUE(picture.LoadFromPath(dir.filePath("sample.png")));
    EXPECT_FALSE(picture.LoadFromPath(dir.filePath("corrupt.png")));
    EXPECT_FALSE(picture.HasPicture()); // the earlier picture is gone too
    EXPECT_TRUE(picture.GetErrorText().startsWith(QLatin1String("Image Failed to Load: ")));
    // With no picture held, Render must report false even though the painter has a working image
    // to draw on.
    QImage target(4, 4, QImage::Format_RGB32);
    QPainter painter(&target);
    EXPECT_FALSE(picture.Render(painter, {}));
    EXPECT_FALSE(picture.LoadFromPath(dir.filePath("missing.png")));
}

// Width and height go in and come back: zeros are replaced by the picture's 20 and 10, other
// values set the size of the bitmap.
TEST(EnBitmap, SizesZeroMeanThePicturesOwnAndImagesAreNotScaled)
{
    int width = 0, height = 0;
    const QPixmap natural = CEnBitmap::PictureToBitmap(Sample(), width, height, Qt::white);
    EXPECT_EQ(QSize(width, height), QSize(20, 10));
    EXPECT_EQ(natural.size(), QSize(20, 10));

    width = 40;
    height = 20;
    // The point (35, 15) lies outside the 20 x 10 original, so it has the sample's colour only if
    // the picture was stretched to 40 x 20.
    const QImage scaled = CEnBitmap::PictureToBitmap(Sample(), width, height, Qt::white).toImage();
    EXPECT_EQ(scaled.pixelColor(35, 15), QColor(200, 30, 40));
    // Same size asked for, but the image keeps its 20 x 10 pixels: (5, 5) falls on it, while (35,
    // 15) falls on the white background.
    const QImage placed = CEnBitmap::ImageToBitmap(Sample(), width, height, Qt::white).toImage();
    EXPECT_EQ(placed.pixelColor(5, 5), QColor(200, 30, 40));
    EXPECT_EQ(placed.pixelColor(35, 15), QColor(Qt::white));

    // Through memory as PNG, which loses nothing; the buffer has to be open for writing before
    // save can use it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Sample().save(&buffer, "PNG");
    EXPECT_EQ(CEnBitmap::PictureFromMemory(png).size(), QSize(20, 10));
    EXPECT_TRUE(CEnBitmap::PictureFromMemory("no picture").isNull());
}

// The nested blocks set the order of the endings: pen and font selectors first, then the buffer,
// then the painter of the target. Each check stands right after the ending it is about.
TEST(BufferDC, DrawsIntoTheTargetWhenItEndsAndSelectorsRestore)
{
    QImage target(30, 30, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter painter(&target);
        const QPen before = painter.pen();
        {
            // Covers x and y from 10 to 19, so (15, 15) lies inside and (5, 5) outside.
            CBufferDC buffer(painter, QRect(10, 10, 10, 10));
            {
                CScopedPen pen(buffer.Painter(), Qt::green);
                CScopedBoldFont bold(buffer.Painter(), true);
                EXPECT_TRUE(buffer.Painter().font().bold());
                buffer.Painter().fillRect(QRect(0, 0, 30, 30), Qt::yellow); // clipped to the buffer's rectangle
            }
            // The buffer is still alive here, so the plain font comes from the selector's end and
            // not from a new painter.
            EXPECT_FALSE(buffer.Painter().font().bold());
            EXPECT_EQ(target.pixelColor(15, 15), QColor(Qt::black)); // nothing shows before the end
        }
        // The green pen was selected into the buffer's painter; the one it was made from keeps its
        // own pen.
        EXPECT_EQ(painter.pen(), before);
    }
    EXPECT_EQ(target.pixelColor(15, 15), QColor(Qt::yellow));
    EXPECT_EQ(target.pixelColor(5, 5), QColor(Qt::black));
}

// The text is set before show, and the edit control is expected to hold it from then on. The o
// with two dots checks that text beyond ASCII arrives whole.
TEST(DlgSource, ShowsTheTextReadOnlyWithTheCaretAtTheStart)
{
    CDlgSource dlg;
    dlg.m_text = QStringLiteral("<html>\n<body>K\u00f6ln</body>\n</html>");
    dlg.show();
    QPlainTextEdit* edit = dlg.GetTextControl();
    EXPECT_EQ(edit->toPlainText(), dlg.m_text);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->textCursor().position(), 0);
    // Compares the growth and not fixed sizes, so margins and fonts do not matter: 100 wider and
    // 50 higher for the window must be the same for the edit control. The events are run first to
    // let the resize reach it.
    const QSize before = edit->size();
    dlg.resize(dlg.width() + 100, dlg.height() + 50);
    QApplication::processEvents();
    EXPECT_EQ(edit->size(), before + QSize(100, 50));
}

// SetBitmapFile comes before InitInstance, which returns false both without a file and with one
// that cannot be read.
TEST(Splasher, ShowsAConfiguredPictureUntilTheMainWindowShows)
{
    CSplasherThread none;
    EXPECT_FALSE(none.InitInstance()); // nothing configured: no splash

    QTemporaryDir dir;
    const QString path = dir.filePath("splash.bmp");
    ASSERT_TRUE(Sample().save(path, "BMP"));
    CSplasherThread unreadable;
    unreadable.SetBitmapFile(dir.filePath("missing.bmp"));
    EXPECT_FALSE(unreadable.InitInstance());

    CSplasherThread splash;
    splash.SetBitmapFile(path);
    // Stops the test on failure, as the lines below use the window without a null check.
    ASSERT_TRUE(splash.InitInstance());
    CSplasherWnd* window = splash.GetWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pixmap().size(), QSize(20, 10));
    window->close();
    EXPECT_TRUE(window->isVisible()) << "a close request is ignored";
    QTest::mouseClick(window, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible()) << "a click does not close it";
    // Neither a close request nor a click has ended the splash; Finish, called with the main
    // window already shown, does.
    QWidget main;
    main.show();
    splash.Finish(&main);
    EXPECT_FALSE(window->isVisible());
}
