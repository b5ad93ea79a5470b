// Tags of music files written and read back on real files made at test time: MP3 (lame), ADTS AAC and WMA
// (FFmpeg's encoders), Ogg Vorbis (oggenc). TagLib reads the results directly as a second opinion.
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <gtest/gtest.h>
#include <taglib/asffile.h>
#include <taglib/asftag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include "media/media_tags.h"
#include "media/song.h"
#include "media/windows_media_library.h"
#include "tests/support/decoded_sound.h"
#include "tests/support/local_http_server.h"
#include "tests/support/sound_file.h"
#include "tests/support/temp_home.h"

namespace {

// Cyrillic, Japanese and a character beyond 16 bits.
const QString kArtist = QStringLiteral("Кино 日本 \U0001F3B8");
const QString kTitle = QStringLiteral("Группа крови \U00020BB7");
const QString kAlbum = QStringLiteral("Альбом");
const QString kComment = QStringLiteral("Радио - 日曜日");

// Only joins the name to the current test home. A name with a subfolder, such as x.ogg/song.mp3,
// needs that folder made first, which MakeSound does.
QString Home(const QString& name)
{
    return kvtest::CurrentHome() + QLatin1Char('/') + name;
}

// Waits up to 60 seconds. A program that cannot start, runs out of time, crashes or returns a
// nonzero code gives false, so callers can assert on the result alone.
bool Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The exit status comes before the exit code because the code means nothing after a crash.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Makes one second of a 440 Hz stereo tone on first use and hands back the same file afterwards.
// The MP3 and Ogg files get their length from it, so the checks for a duration of 1 depend on the
// "synth 1" argument.
QString Wave()
{
    const QString path = Home(QStringLiteral("sine.wav"));
    if (!QFile::exists(path)) {
        EXPECT_TRUE(Run(QStringLiteral("sox"),
                        {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "1", "sine", "440", "vol", "0.5"}));
    }
    return path;
}

// A sound file of the kind; `path` names where it goes.
bool MakeSound(const QString& kind, const QString& path)
{
    // Lets a test ask for a file in a folder that does not exist yet; a folder already there is no
    // error.
    QDir().mkpath(QFileInfo(path).path());
    if (kind == QLatin1String("mp3"))
        return Run(QStringLiteral("lame"), {"--silent", "-b", "128", Wave(), path});
    if (kind == QLatin1String("ogg"))
        return Run(QStringLiteral("oggenc"), {"--quiet", "-o", path, Wave()});
    // The spec's defaults serve for "aac"; only "wma" names another encoder and container. A kind
    // not handled above would also get the defaults, so a new kind needs its own branch.
    kvtest::CSoundFileSpec spec;
    if (kind == QLatin1String("wma")) {
        spec.encoder = "wmav2";
        spec.format = "asf";
    }
    QString error;
    const bool made = kvtest::WriteSoundFile(path, spec, &error);
    EXPECT_TRUE(made) << error.toStdString();
    return made;
}

// Encodes a plain blue square in memory. Tests call it again to compare with the picture read
// back, so equal sizes must give equal bytes: keep the content free of anything random or
// time-based.
QByteArray Jpeg(int size = 16)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Rewrites the cover on each call. The QFile closes as the function returns, so the bytes are on
// disk before the caller uses the path.
QString JpegFile()
{
    const QString path = Home(QStringLiteral("cover.jpg"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Jpeg());
    return path;
}

// Passing true asks TagLib for UTF-8. Its default is Latin-1, which cannot hold the Cyrillic and
// Japanese test texts.
QString FromTag(const TagLib::String& text)
{
    return QString::fromUtf8(text.toCString(true));
}

// Fills the fields that the write tests compare, with the cover given as a local file path. It
// needs a current test home, since JpegFile writes there.
CSong TaggedSong(const QString& path)
{
    CSong song;
    song.SetFilePath(path);
    song.SetArtist(kArtist);
    song.SetTitle(kTitle);
    song.SetAlbum(kAlbum);
    song.SetComment(kComment);
    song.SetTrackNumber(7);
    // The markup is deliberate: the MP3 check expects the tags to be dropped with nothing in their
    // place, so "строка<br>second" becomes "строкаsecond", while the AAC check expects the text
    // unchanged.
    song.SetLyrics(QStringLiteral("Первая строка<br>second <b>line</b> \U0001F600"));
    song.SetCoverArt(JpegFile());
    return song;
}

struct CKindCase
{
    // Used three ways: as the file extension, as the selector in MakeSound and as the suffix of
    // the test's name, so it must stay a plain alphanumeric word.
    const char* kind;
    // Whether lyrics and a picture are expected to survive in this kind of file. It is false for
    // Ogg, where the test expects both to be missing after a write that supplied them.
    bool lyricsAndPicture;
};

class MediaTagsKinds : public ::testing::TestWithParam<CKindCase>
{
};

} // namespace

// Checks each kind from three sides: TagLib opens the written file, CMediaTags reads it into new
// songs, and a decoder confirms that the sound is still there.
TEST_P(MediaTagsKinds, WritesEveryFieldAndReadsItBackWhole)
{
    const QString kind = QString::fromLatin1(GetParam().kind);
    const QString path = Home(QStringLiteral("song.") + kind);
    ASSERT_TRUE(MakeSound(kind, path));

    CMediaTags tags;
    CSong song = TaggedSong(path);
    ASSERT_TRUE(tags.WriteTags(song)) << song.GetErrorText().toStdString();
    // A second write replaces lyrics and picture instead of adding to them.
    ASSERT_TRUE(tags.WriteTags(song)) << song.GetErrorText().toStdString();
    EXPECT_EQ(song.HasPicture(), GetParam().lyricsAndPicture);

    // A named variable keeps the encoded bytes alive while constData() points into them.
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("mp3") || kind == QLatin1String("aac")) {
        TagLib::MPEG::File file(name.constData());
        ASSERT_TRUE(file.hasID3v2Tag());
        // The tag belongs to the file object, so this reference is good only while `file` lives.
        const TagLib::ID3v2::Tag& tag = *file.ID3v2Tag();
        EXPECT_EQ(FromTag(tag.artist()), kArtist);
        EXPECT_EQ(FromTag(tag.title()), kTitle);
        EXPECT_EQ(FromTag(tag.album()), kAlbum);
        EXPECT_EQ(FromTag(tag.comment()), kComment);
        EXPECT_EQ(tag.track(), 7u);
        // The song has been written twice by now, so a writer that appended frames would give 2
        // here.
        EXPECT_EQ(tag.frameList("USLT").size(), 1u);
        EXPECT_EQ(tag.frameList("APIC").size(), 1u);
        EXPECT_FALSE(file.hasID3v1Tag());
        EXPECT_FALSE(file.hasAPETag());
        EXPECT_EQ(FromTag(tag.frameList("USLT").front()->toString()),
                  kind == QLatin1String("mp3") ? QStringLiteral("Первая строкаsecond line \U0001F600")
                                               : song.GetLyrics());
    } else if (kind == QLatin1String("ogg")) {
        TagLib::Ogg::Vorbis::File file(name.constData());
        ASSERT_TRUE(file.tag());
        EXPECT_EQ(FromTag(file.tag()->artist()), kArtist);
        EXPECT_EQ(FromTag(file.tag()->title()), kTitle);
        EXPECT_EQ(FromTag(file.tag()->album()), kAlbum);
        EXPECT_EQ(FromTag(file.tag()->comment()), kComment);
        EXPECT_EQ(file.tag()->track(), 7u);
    } else {
        TagLib::ASF::File file(name.constData());
        ASSERT_TRUE(file.tag());
        EXPECT_EQ(FromTag(file.tag()->artist()), kArtist);
        EXPECT_EQ(FromTag(file.tag()->title()), kTitle);
        EXPECT_EQ(FromTag(file.tag()->album()), kAlbum);
        EXPECT_EQ(FromTag(file.tag()->comment()), kComment);
        // As with the MP3 frames, one attribute after two writes shows replacement. ASF allows
        // several attributes of one name, so a repeat would be counted.
        EXPECT_EQ(file.tag()->attribute("WM/Picture").size(), 1u);
        EXPECT_EQ(file.tag()->attribute("WM/TrackNumber").size(), 1u);
    }

    // A new song holding only the path, so that no value left from writing can satisfy the checks
    // below.
    CSong read;
    read.SetFilePath(path);
    ASSERT_TRUE(tags.ReadTags(read)) << read.GetErrorText().toStdString();
    EXPECT_TRUE(read.AreTagsRead());
    EXPECT_EQ(read.GetArtist(), kArtist);
    EXPECT_EQ(read.GetTitle(), kTitle);
    EXPECT_EQ(read.GetAlbum(), kAlbum);
    EXPECT_EQ(read.GetComment(), kComment);
    EXPECT_EQ(read.HasPicture(), GetParam().lyricsAndPicture);
    // Compares two conditions: the lyrics must be empty for Ogg and present for the other kinds.
    // Their exact text is not compared here.
    EXPECT_EQ(read.GetLyrics().isEmpty(), !GetParam().lyricsAndPicture);
    if (kind != QLatin1String("aac")) { // TagLib finds no MPEG frames in ADTS: no length for it
        EXPECT_EQ(read.GetDuration(), 1);
    }

    // Another new song, because ReadPicture has to work without an earlier ReadTags. Its result
    // also tells whether a picture was found, so Ogg expects false.
    CSong pictured;
    pictured.SetFilePath(path);
    EXPECT_EQ(tags.ReadPicture(pictured), GetParam().lyricsAndPicture);
    if (GetParam().lyricsAndPicture) {
        EXPECT_EQ(pictured.GetEmbeddedPicture(), Jpeg());
    }

    // The tagged file still decodes to its second of sound.
    QString error;
    // The tolerance accepts 0.9 to 1.1 seconds, since lossy encoders pad the sound at its ends.
    EXPECT_NEAR(kvtest::Duration(kvtest::DecodeLeftChannel(path, &error)), 1.0, 0.1) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, MediaTagsKinds,
                         ::testing::Values(CKindCase{"mp3", true}, CKindCase{"aac", true}, CKindCase{"ogg", false},
                                           CKindCase{"wma", true}),
                         [](const auto& info) { return std::string(info.param.kind); });

// The table covers upper and mixed case, folders that carry a music extension, and double
// extensions: "/a/song.ogg.aac" is AAC, and "/a.mp3/s.flac" is kOther because the folder does not
// count.
TEST(MediaTags, KindIsTheFinalExtension)
{
    const std::pair<const char*, CMediaTags::EKind> cases[] = {
        {"/a/b.MP3", CMediaTags::EKind::kMp3},         {"/x.ogg/song.mp3", CMediaTags::EKind::kMp3},
        {"/a/song.ogg.aac", CMediaTags::EKind::kAac},  {"/a/s.Ogg", CMediaTags::EKind::kOgg},
        {"/a/s.wma", CMediaTags::EKind::kWma},         {"/a.mp3/s.flac", CMediaTags::EKind::kOther},
        {"/a/noextension", CMediaTags::EKind::kOther},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(CMediaTags::KindOfPath(QString::fromLatin1(path)), kind) << path;

    // An MP3 in a folder named like an Ogg file is written as MP3.
    const QString path = Home(QStringLiteral("x.ogg/song.mp3"));
    ASSERT_TRUE(MakeSound(QStringLiteral("mp3"), path));
    CMediaTags tags;
    CSong song = TaggedSong(path);
    ASSERT_TRUE(tags.WriteTags(song)) << song.GetErrorText().toStdString();
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    EXPECT_TRUE(file.hasID3v2Tag());
}

TEST(MediaTags, FilesWithoutTagsOrOfNoKnownKindAreRefused)
{
    CMediaTags tags;
    const QString bare = Home(QStringLiteral("bare.mp3"));
    ASSERT_TRUE(MakeSound(QStringLiteral("mp3"), bare));
    CSong song;
    song.SetFilePath(bare);
    EXPECT_FALSE(tags.ReadTags(song)); // has audio properties, but no ID3v2 tag
    EXPECT_FALSE(song.AreTagsRead());
    EXPECT_FALSE(tags.ReadPicture(song));

    // The first three have a known extension but contents of another sort, so refusal must come
    // from looking inside. The last begins with the FLAC marker, and its extension maps to kOther.
    const std::pair<const char*, QByteArray> broken[] = {
        {"text.mp3", "just text"}, {"text.ogg", "just text"}, {"text.wma", "just text"}, {"song.flac", "fLaC"}};
    for (const auto& [name, bytes] : broken) {
        const QString path = Home(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes, so WriteTags and the later comparison see the whole content.
        file.close();
        CSong target = TaggedSong(path);
        EXPECT_FALSE(tags.WriteTags(target)) << name;
        QFile check(path);
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll(), bytes) << name; // nothing written into it
    }
}

TEST(MediaTags, WebCoverIsEmbeddedOnlyWhenItIsABoundedPicture)
{
    kvtest::CLocalHttpServer server;
    server.Route("/cover.jpg", kvtest::CHttpReply::Text(Jpeg(), "image/jpeg"));
    // An HTML page under a .jpg name: the address alone must not make it a cover.
    server.Route("/page.jpg", kvtest::CHttpReply::Text("<html><body>Not here</body></html>"));
    // The body is 9 * 1024 * 1024 = 9437184 bytes, labelled as a JPEG.
    kvtest::CHttpReply huge = kvtest::CHttpReply::Text(QByteArray(9 * 1024 * 1024, 'x'), "image/jpeg");
    server.Route("/huge.jpg", huge);

    const QString path = Home(QStringLiteral("web.mp3"));
    ASSERT_TRUE(MakeSound(QStringLiteral("mp3"), path));
    CMediaTags tags;
    tags.SetCoverCacheFolder(Home(QStringLiteral("cache")));

    const struct
    {
        const char* route;
        bool embedded;
    } cases[] = {{"/page.jpg", false}, {"/huge.jpg", false}, {"/cover.jpg", true}};
    // All cases write to the same MP3. The good cover must stay last, because the check after the
    // loop reads back the picture left by the final write.
    for (const auto& c : cases) {
        CSong song;
        song.SetFilePath(path);
        song.SetArtist(kArtist);
        // The scheme is put in capitals so that a web address has to be recognised whatever its
        // case.
        song.SetCoverArt(
            server.Url(QString::fromLatin1(c.route)).replace(QStringLiteral("http:"), QStringLiteral("HTTP:")));
        // A refused cover does not fail the write. It shows instead in the error text, the emptied
        // cover field and HasPicture.
        ASSERT_TRUE(tags.WriteTags(song)) << c.route;
        EXPECT_EQ(song.HasPicture(), c.embedded) << c.route;
        EXPECT_EQ(song.GetErrorText().isEmpty(), c.embedded) << c.route;
        EXPECT_EQ(!song.GetCoverArt().isEmpty(), c.embedded) << c.route;
        if (c.embedded) {
            // On success the web address in the song is replaced by the path of the local copy in
            // the cache folder.
            EXPECT_TRUE(song.GetCoverArt().startsWith(Home(QStringLiteral("cache")))) << c.route;
        }
    }
    CSong read;
    read.SetFilePath(path);
    ASSERT_TRUE(tags.ReadPicture(read));
    EXPECT_EQ(read.GetEmbeddedPicture(), Jpeg());
}

TEST(WindowsMediaLibrary, ParsesBitrateAndDurationAndFormatsValues)
{
    // 128000 / 1000 gives 128. The number must start the text and be followed by something: a bare
    // "128000" or a leading space gives 0.
    const std::pair<const char*, int> bitrates[] = {
        {"128000 bps", 128}, {"128000, 0x0001f400", 128}, {"128000", 0}, {" 128000 bps", 0}, {"", 0}};
    for (const auto& [text, kbps] : bitrates)
        EXPECT_EQ(CWindowsMediaLibrary::ParseBitrate(QString::fromLatin1(text)), kbps) << text;
    // The value counts units of 100 nanoseconds, so 25000000 is 2.5 seconds, cut to 2. The digits
    // must stand before a comma; without one the result is 0.
    const std::pair<const char*, std::int64_t> durations[] = {
        {"25000000, 0x00000000017d7840", 2}, {"", 0}, {"25000000", 0}, {",25000000", 0}, {"0, 0x0", 0}};
    for (const auto& [text, seconds] : durations)
        EXPECT_EQ(CWindowsMediaLibrary::ParseDuration(QString::fromLatin1(text)), seconds) << text;

    // Numbers appear in decimal, then in hex padded to the type's width: 4 digits for a word, 8
    // for a dword, 16 for a qword.
    EXPECT_EQ(CWindowsMediaLibrary::ValueText(CWMAttribute::kDword, {}, {}, 7), QStringLiteral("7, 0x00000007"));
    // This value needs more than 32 bits; cut to 32 it would read as 2.
    EXPECT_EQ(CWindowsMediaLibrary::ValueText(CWMAttribute::kQword, {}, {}, 0x100000002ull),
              QStringLiteral("4294967298, 0x0000000100000002"));
    EXPECT_EQ(CWindowsMediaLibrary::ValueText(CWMAttribute::kWord, {}, {}, 10), QStringLiteral("10, 0x000a"));
    EXPECT_EQ(CWindowsMediaLibrary::ValueText(CWMAttribute::kBool, {}, {}, 0), QStringLiteral("False"));
    EXPECT_EQ(CWindowsMediaLibrary::ValueText(CWMAttribute::kBinary, QByteArray(5, 'x'), {}, 0),
              QStringLiteral("[5 bytes]"));
    // A leading byte order mark is dropped from the text.
    EXPECT_EQ(CWindowsMediaLibrary::ValueText(CWMAttribute::kString, {}, QStringLiteral("\uFEFFabc"), 0),
              QStringLiteral("abc"));
    EXPECT_EQ(CWindowsMediaLibrary::ValueText(CWMAttribute::kString, {}, {}, 0), QStringLiteral("***** NULL *****"));
    EXPECT_EQ(CWindowsMediaLibrary::ValueText(9, {}, {}, 0), QStringLiteral("Bad data type (9)"));
}

TEST(WindowsMediaLibrary, KeepsTypesOfExistingAttributesAndWritesOnlyWhatIsGiven)
{
    const QString path = Home(QStringLiteral("typed.wma"));
    ASSERT_TRUE(MakeSound(QStringLiteral("wma"), path));
    {
        // The inner block closes TagLib's file before the program opens the same path for writing.
        TagLib::ASF::File file(QFile::encodeName(path).constData());
        // An unsigned int makes a DWORD attribute. The write below must change its value from 3 to
        // 12 and keep that type.
        file.tag()->setAttribute("WM/TrackNumber", TagLib::ASF::Attribute(3u));
        // The length is given explicitly, and a byte vector makes the attribute binary, which sets
        // up the failing write at the end.
        file.tag()->setAttribute("WM/Genre", TagLib::ASF::Attribute(TagLib::ByteVector("\x01\x02", 2)));
        ASSERT_TRUE(file.save());
    }
    CMediaTags tags;
    CSong song;
    song.SetFilePath(path);
    song.SetArtist(kArtist);
    song.SetTrackNumber(12);
    ASSERT_TRUE(tags.WriteTags(song)) << song.GetErrorText().toStdString();
    {
        TagLib::ASF::File file(QFile::encodeName(path).constData());
        const TagLib::ASF::AttributeList track = file.tag()->attribute("WM/TrackNumber");
        ASSERT_EQ(track.size(), 1u);
        EXPECT_EQ(track.front().type(), TagLib::ASF::Attribute::DWordType);
        EXPECT_EQ(track.front().toUInt(), 12u);
        // The song carried neither lyrics nor a cover, so not even empty attributes may appear.
        EXPECT_FALSE(file.tag()->contains("WM/Lyrics"));
        EXPECT_FALSE(file.tag()->contains("WM/Picture"));
    }

    // A binary attribute cannot take a text: the write fails and leaves the file as it was.
    CWindowsMediaLibrary library;
    library.SetShowErrors(false);
    // Title is queued ahead of the attribute that fails. The empty title read back afterwards
    // shows that a failed batch saves none of its parts.
    library.AddPendingAttribute(QStringLiteral("Title"), QStringLiteral("changed"));
    library.AddPendingAttribute(QStringLiteral("WM/Genre"), QStringLiteral("Rock"));
    EXPECT_FALSE(library.WriteAttributes(path, 0));
    EXPECT_TRUE(library.GetErrorText().contains(QStringLiteral("WM/Genre")));
    CSong read;
    read.SetFilePath(path);
    ASSERT_TRUE(tags.ReadTags(read));
    EXPECT_TRUE(read.GetTitle().isEmpty());
    EXPECT_EQ(read.GetArtist(), kArtist);
    EXPECT_GE(read.GetBitrate(), 32);
    EXPECT_FALSE(read.HasPicture());
}
