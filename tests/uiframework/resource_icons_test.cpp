// The program's pictures by id: every id of the table shows a picture with nothing but what the build's
// dependencies install (the offscreen platform names no icon theme, so this is the fallback's work); the desktop's
// theme wins where it has the name; an id the table lacks is named.
#include <set>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/resource_icons.h"

namespace {

// True when the picture has a pixel that is not fully transparent.
bool ShowsSomething(const QIcon& icon, int side)
{
    const QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

// A one-icon theme in the test's home: "media-playback-start" as a plain red square.
void MakeRedTheme()
{
    const QString theme = QDir::homePath() + "/.icons/RedTheme";
    ASSERT_TRUE(QDir().mkpath(theme + "/16x16/actions"));
    QFile index(theme + "/index.theme");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=RedTheme\nInherits=hicolor\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nContext=Actions\nType=Fixed\n");
    index.close();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(theme + "/16x16/actions/media-playback-start.png"));
}

} // namespace

TEST(ResourceIcons, EveryIdOfTheTableShowsAPictureWithOnlyTheInstalledFallbacks)
{
    std::set<int> ids;
    QImage sheet(20 * 16, 20 * 4, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int place = 0;
    for (const CResourcePicture& picture : GetResourcePictures()) {
        SCOPED_TRACE(picture.id);
        EXPECT_TRUE(ids.insert(picture.id).second) << "listed twice";
        const QIcon icon = LoadResourceIcon(picture.id);
        ASSERT_FALSE(icon.isNull());
        EXPECT_TRUE(ShowsSomething(icon, 16));
        EXPECT_TRUE(ShowsSomething(icon, 32));
        painter.drawPixmap(2 + (place % 16) * 20, 2 + (place / 16) * 20, icon.pixmap(16, 16));
        ++place;
    }
    painter.end();
    sheet.save(kvtest::PicturePath("resource_icons.png"));
    EXPECT_TRUE(GetResourceIconsWithoutPicture().empty());
}

TEST(ResourceIcons, TheProgramIconComesInEverySizeDesktopsAskFor)
{
    const QIcon icon = LoadResourceIcon(kProgramIconId);
    const QList<QSize> sizes = icon.availableSizes();
    for (const int side : kProgramIconSizes) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(sizes.contains(QSize(side, side)));
        EXPECT_EQ(icon.pixmap(side, side).size(), QSize(side, side));
    }
}

TEST(ResourceIcons, TheDesktopThemeWinsAndTheFallbackFillsWhatItLacks)
{
    ASSERT_NO_FATAL_FAILURE(MakeRedTheme());
    QIcon::setThemeName("RedTheme");
    // Play is the desktop's; stop, which the desktop's theme lacks, is the fallback theme's; an id without a
    // theme name is the program's own picture.
    const QImage play = LoadResourceIcon(300).pixmap(16, 16).toImage();
    EXPECT_EQ(play.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_TRUE(ShowsSomething(LoadResourceIcon(299), 16));
    EXPECT_NE(LoadResourceIcon(299).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_TRUE(ShowsSomething(LoadResourceIcon(272), 16));
    EXPECT_EQ(QIcon::themeName(), "RedTheme");
}

TEST(ResourceIcons, AnIdOutsideTheTableIsNullAndNamed)
{
    EXPECT_TRUE(LoadResourceIcon(4242).isNull());
    EXPECT_TRUE(LoadResourceIcon(0).isNull());
    LoadResourceIcon(4242);
    EXPECT_EQ(GetResourceIconsWithoutPicture(), std::vector<int>{4242});
}
