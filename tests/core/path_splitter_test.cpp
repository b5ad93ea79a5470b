/*
 * Checks the splitting of file paths and web addresses into drive, directory, title and extension.
 * One table runs through every getter; a second test reuses a single splitter for a null text and
 * for very long ones.
 */
#include <gtest/gtest.h>

#include "core/text/path_splitter.h"

namespace {

// A text to split and the four parts expected from it.
struct SplitCase
{
    const char* text;
    const char* drive;
    const char* directory;
    const char* title;
    const char* extension;
};

} // namespace

TEST(PathSplitter, SplitsFilePathsAndAddresses)
{
    // In a path the last dot starts the extension, so ".hidden" is all extension. In an http
    // address the directory ends after the first path segment and the rest is the title, with no
    // extension split off: "/a/b/c" gives "a/" and "b/c". Dot segments are resolved before that,
    // but not those after the "?".
    const SplitCase cases[] = {
        // Paths read from Windows-era files keep their backslashes.
        {"C:\\Music\\Rock\\song.mp3", "C:", "\\Music\\Rock\\", "song", ".mp3"},
        {"/home/u/Music/song.final.ogg", "", "/home/u/Music/", "song.final", ".ogg"},
        {"/home/u/README", "", "/home/u/", "README", ""},
        {"relative", "", "", "relative", ""},
        {"/home/u/.hidden", "", "/home/u/", "", ".hidden"},
        {"/mixed\\sep/x.WMA", "", "/mixed\\sep/", "x", ".WMA"},
        {"http://radio.example.com/a/b/c", "http:", "//radio.example.com/a/", "b/c", ""},
        {"HTTP://Radio.Example.com/a/b%20c/d", "HTTP:", "//Radio.Example.com/a/", "b c/d", ""},
        {"http://h/a/../../b/c?x=/../y", "http:", "//h/b/", "c?x=/../y", ""},
        {"https://h/x/./y/../z.mp3", "https:", "//h/x/", "z.mp3", ""},
        {"HTPP://h/x/y", "HTPP:", "//h/x/", "y", ""},
        {"http://h/stream", "http:", "//h/", "", ""},
        {"http://h", "http:", "/", "/h", ""}, // no path: the rule for the first segment takes "//h" apart
        {"mms://host/a/b.asf", "", "mms://host/a/", "b", ".asf"},
    };
    for (const SplitCase& c : cases) {
        CPathSplitter splitter(QString::fromUtf8(c.text));
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitter.GetDrive(), c.drive);
        EXPECT_EQ(splitter.GetDirectory(), c.directory);
        EXPECT_EQ(splitter.GetFileTitle(), c.title);
        EXPECT_EQ(splitter.GetExtension(), c.extension);
        EXPECT_EQ(splitter.GetFolder(), QString(c.drive) + c.directory);
        // The source stays as given, even where the parts had "%20" decoded or ".." resolved.
        EXPECT_EQ(splitter.GetSource(), QString::fromUtf8(c.text));
    }
}

TEST(PathSplitter, NullTextChangesNothingAndLongTextsSplitWhole)
{
    CPathSplitter splitter("/a/b.c");
    // A null text leaves the parts of "/a/b.c" in place instead of clearing them.
    splitter.Split(QString());
    EXPECT_EQ(splitter.GetFileTitle(), "b");

    const QString folder = "/" + QString(3000, u'd') + "/";
    splitter.Split(folder + "name.mp3");
    EXPECT_EQ(splitter.GetDirectory(), folder);
    EXPECT_EQ(splitter.GetFileTitle(), "name");
    // The 3000 characters are the first segment and go to the directory, which leaves "file" as
    // the title.
    splitter.Split("http://h/" + QString(3000, u's') + "/file");
    EXPECT_EQ(splitter.GetFileTitle(), "file");
}
