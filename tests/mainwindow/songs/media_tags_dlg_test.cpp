// The tag editor on a real MP3 made by lame, with the local HTTP server as the album catalogue and lyrics site:
// OK hands the edits back for a write TagLib reads, Cancel leaves the song and its picture alone, and searches run
// on the worker while the dialog keeps running, then browse their results round about.
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "mainwindow/songs/media_tags_dlg.h"
#include "media/media_tags.h"
#include "media/service_hosts.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_mp3.h"
#include "uiframework/browser/image_display.h"
#include "uiframework/widget_ids.h"

namespace {

// These tests drive the tag editor through its widgets and handlers, then look at the song object,
// the dialog's working copy and the file itself. The dialog edits a copy of the song, which
// reaches the caller's song on OK; CMediaTags then writes the file, and TagLib reopens it for
// checking. For the searches, the catalogue and lyrics settings point at one local server, and
// each step waits until IsSearching is false before labels and fields are read. Pictures are small
// single-colour PNGs, so different songs and albums get different bytes.
QByteArray PngBytes(Qt::GlobalColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Gives null when the id belongs to no line edit, and the callers use the result unchecked.
QLineEdit* Edit(QWidget& dialog, int id)
{
    return qobject_cast<QLineEdit*>(GetDlgItem(&dialog, id));
}

// The cast is not checked, so the id must belong to a label that already exists in the dialog.
QString Label(QWidget& dialog, int id)
{
    return qobject_cast<QLabel*>(GetDlgItem(&dialog, id))->text();
}

// The album choice page answered by the test: the person picks `m_pick`.
class CTestTagsDlg : public CMediaTagsDlg
{
public:
    using CMediaTagsDlg::CMediaTagsDlg;
    // A zero-based index into the albums found; -1 stands until a test sets one.
    int m_pick = -1;

protected:
    // Answering at once keeps ChooseAlbum from waiting in a modal page that nobody would close.
    int AskAlbumChoice(const std::vector<AlbumInfo>&, int) override { return m_pick; }
    // Returns without opening a file chooser, which would hold up the test.
    QString AskImageFile() override { return {}; }
};

TEST(TagEditorFileName, ArtistBeforeTheDashesAndTitleUpToTheNextDot)
{
    // The first dash ends the artist, even inside a name: "Jay-Z - Song" splits into "Jay" and "Z
    // - Song", the later dash staying in the title. Further dashes, tabs and spaces right after it
    // are skipped, so "Abba --\t Waterloo.live" gives "Waterloo". Without a dash the whole trimmed
    // text is the artist.
    const struct
    {
        const char* fileTitle;
        const char* artist;
        const char* title;
    } cases[] = {
        {"Abba - Waterloo", "Abba", "Waterloo"},
        {"Abba --\t Waterloo.live", "Abba", "Waterloo"},
        {"Jay-Z - Song", "Jay", "Z - Song"},
        {"No dash here ", "No dash here", ""},
        {"Artist-", "Artist", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileTitle);
        QString artist;
        QString title;
        CMediaTagsDlg::SplitFileTitle(QString::fromUtf8(c.fileTitle), artist, title);
        EXPECT_EQ(artist, QString::fromUtf8(c.artist));
        EXPECT_EQ(title, QString::fromUtf8(c.title));
    }
}

class TagEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
        // The name has the artist, dash, title form that OnTagsFromFileName splits.
        m_path = kvtest::CurrentHome() + QStringLiteral("/Abba - Waterloo.mp3");
        QString error;
        ASSERT_TRUE(kvtest::MakeTestMp3(m_path, 1, false, &error)) << error.toStdString();
        m_song.SetFilePath(m_path);
        m_song.SetArtist(QStringLiteral("Abba"));
        m_song.SetTitle(QStringLiteral("Waterloo"));
        m_song.SetLyrics(QStringLiteral("Old lyrics"));
        m_song.SetEmbeddedPicture(PngBytes(Qt::red));
        m_song.MakeSongID();
    }

    QString m_path;
    CSong m_song;
};

TEST_F(TagEditor, OkHandsTheEditsBackForAWriteAndCancelLeavesTheSongAsItWas)
{
    // Kept from before the dialog, so that the picture can be compared byte for byte after Cancel.
    const QByteArray picture = m_song.GetEmbeddedPicture();
    {
        CTestTagsDlg dialog(m_song);
        dialog.show();
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(Edit(dialog, CMediaTagsDlg::kArtistId)->text(), QStringLiteral("Abba"));
        EXPECT_EQ(Edit(dialog, CMediaTagsDlg::kFilePathId)->text(), m_path);
        EXPECT_TRUE(qobject_cast<CImageDisplay*>(GetDlgItem(&dialog, CMediaTagsDlg::kPictureId))->HasPicture());
        // Typing in a field and taking the tags from the file name are two separate ways of
        // editing the copy, and Cancel has to drop both.
        Edit(dialog, CMediaTagsDlg::kArtistId)->setText(QStringLiteral("Changed"));
        dialog.OnTagsFromFileName();
        qobject_cast<QPushButton*>(GetDlgItem(&dialog, CBaseDlg::kCancelId))->click();
    }
    EXPECT_EQ(m_song.GetArtist(), QStringLiteral("Abba"));
    EXPECT_EQ(m_song.GetLyrics(), QStringLiteral("Old lyrics"));
    EXPECT_EQ(m_song.GetEmbeddedPicture(), picture) << "the copy shared the picture, never took it";
    EXPECT_TRUE(m_song.GetCoverArt().isEmpty());

    const QString cover = kvtest::CurrentHome() + QStringLiteral("/cover.png");
    QFile file(cover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PngBytes(Qt::blue));
    // Closing flushes the PNG to disk, so that whoever opens the path next finds a complete
    // picture.
    file.close();
    // The song now has an embedded picture and a cover file as well, and the cover path must
    // survive OK unchanged.
    m_song.SetCoverArt(cover);
    {
        CTestTagsDlg dialog(m_song);
        dialog.show();
        ASSERT_TRUE(dialog.OnInitDialog());
        // Cyrillic letters do not fit in Latin-1, so they come back intact only if the tags are
        // written in a Unicode encoding.
        Edit(dialog, CMediaTagsDlg::kArtistId)->setText(QStringLiteral("Кино"));
        Edit(dialog, CMediaTagsDlg::kAlbumId)->setText(QStringLiteral("Альбом"));
        Edit(dialog, CMediaTagsDlg::kTitleId)->setText(QStringLiteral("Группа крови"));
        Edit(dialog, CMediaTagsDlg::kCommentId)->setText(QStringLiteral("A comment"));
        qobject_cast<QPushButton*>(GetDlgItem(&dialog, CBaseDlg::kOkId))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The lyrics were not edited, so passing through the dialog's copy must not lose them.
    EXPECT_EQ(m_song.GetLyrics(), QStringLiteral("Old lyrics"));
    EXPECT_EQ(m_song.GetCoverArt(), cover);
    CMediaTags tags;
    ASSERT_TRUE(tags.WriteTags(m_song)) << m_song.GetErrorText().toStdString();

    TagLib::MPEG::File mp3(QFile::encodeName(m_path).constData());
    ASSERT_TRUE(mp3.isValid());
    // The tag belongs to the file object and goes away with it, so it is not deleted here.
    TagLib::ID3v2::Tag* tag = mp3.ID3v2Tag();
    ASSERT_TRUE(tag);
    EXPECT_EQ(QString::fromStdWString(tag->artist().toWString()), QStringLiteral("Кино"));
    EXPECT_EQ(QString::fromStdWString(tag->album().toWString()), QStringLiteral("Альбом"));
    EXPECT_EQ(QString::fromStdWString(tag->title().toWString()), QStringLiteral("Группа крови"));
    EXPECT_EQ(QString::fromStdWString(tag->comment().toWString()), QStringLiteral("A comment"));
    // APIC is the ID3v2 frame that carries an attached picture.
    EXPECT_FALSE(tag->frameList("APIC").isEmpty());

    // Lyrics read from a file show their markup as text, but for line breaks.
    m_song.SetLyrics(QStringLiteral("Line <img src=x onerror=alert(1)><br>Next"));
    ASSERT_TRUE(tags.WriteTags(m_song)) << m_song.GetErrorText().toStdString();
    CTestTagsDlg dialog(m_song);
    dialog.show();
    ASSERT_TRUE(dialog.OnInitDialog());
    // Plain text is what the browser displays: an escaped tag appears in it letter by letter,
    // whereas a tag taken as markup would vanish from it.
    const QString shown = qobject_cast<QTextBrowser*>(GetDlgItem(&dialog, CMediaTagsDlg::kLyricsId))->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Line <img src=x onerror=alert(1)>"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("<br>")));
}

TEST_F(TagEditor, SearchesRunWhileTheDialogRunsAndBrowseTheResultsRoundAbout)
{
    kvtest::CLocalHttpServer server;
    // Every catalogue site is redirected, not just one, so a search asks the local server
    // whichever site it picks. This has to be done before the first search.
    for (const media::CServiceSetting& site : media::kCatalogueSites)
        ASSERT_TRUE(media::SetServiceSetting(site, server.Url(QString())));
    ASSERT_TRUE(media::SetServiceSetting(media::kLyricsHost, server.Url(QString())));
    QString xml = QStringLiteral("<ItemSearchResponse><Items>");
    const char* albums[] = {"Gold", "Arrival", "Waterloo"};
    const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue};
    // The order of the items in the page is the order of the results: Gold is 1 of 3, Arrival 2
    // and Waterloo 3. Each has its own picture address on the same server.
    for (int i = 0; i < 3; ++i) {
        const QString image = QStringLiteral("/img/%1.png").arg(i);
        server.Route(image.toUtf8(), kvtest::CHttpReply::Text(PngBytes(colours[i]), "image/png"));
        xml += QStringLiteral("<Item><DetailPageURL>http://x/</DetailPageURL><MediumImage><URL>%1</URL></MediumImage>"
                              "<ItemAttributes><Artist>Abba</Artist><Title>%2</Title></ItemAttributes></Item>")
                   .arg(server.Url(image), QString::fromLatin1(albums[i]));
    }
    xml += QStringLiteral("</Items></ItemSearchResponse>");
    kvtest::CHttpReply slow = kvtest::CHttpReply::Text(xml.toUtf8(), "text/xml");
    // Only the catalogue answer is held back; pictures and lyrics come at once.
    slow.delayMs = 1500;
    server.Route("/onca/xml", slow);
    server.Route("/plugin/", kvtest::CHttpReply::Text("<div id=\"lyrics\">First line<br>Second line</div>"));

    CTestTagsDlg dialog(m_song);
    dialog.show();
    ASSERT_TRUE(dialog.OnInitDialog());
    // The search fills in the album, and this text shows that it leaves a field it has no result
    // for as it was typed.
    Edit(dialog, CMediaTagsDlg::kCommentId)->setText(QStringLiteral("typed before the search"));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    // Runs events until the worker is done, for at most 20 seconds. Each search or browse step
    // below needs it before its results are read.
    const auto wait = [&] { return kvtest::RunEventsUntil([&] { return !dialog.IsSearching(); }, 20000); };

    dialog.OnSearchBoth();
    // Read before any events are run, so this also shows that OnSearchBoth returned without
    // waiting for the catalogue.
    EXPECT_TRUE(dialog.IsSearching());
    EXPECT_EQ(dialog.GetStatusText(), QStringLiteral("Searching for album covers..."));
    ASSERT_TRUE(wait());
    // The 1500 ms delay leaves room for about 75 ticks of the 20 ms timer; more than five is
    // enough to tell a running loop from a blocked one.
    EXPECT_GT(ticks, 5) << "the user-interface thread ran while the catalogue was slow";
    EXPECT_EQ(dialog.GetStatusText(), QStringLiteral("Finished"));
    EXPECT_EQ(Label(dialog, CMediaTagsDlg::kResultLabelId), QStringLiteral("1 of 3"));
    EXPECT_EQ(Edit(dialog, CMediaTagsDlg::kAlbumId)->text(), QStringLiteral("Gold"));
    EXPECT_EQ(Edit(dialog, CMediaTagsDlg::kCommentId)->text(), QStringLiteral("typed before the search"));
    // The cover is kept as the path of a file on disk. It is looked up in the copy because OK has
    // not been clicked and m_song does not have it yet.
    EXPECT_TRUE(QFileInfo::exists(dialog.GetCopy().GetCoverArt()));
    EXPECT_TRUE(dialog.GetCopy().GetLyrics().contains(QStringLiteral("Second line")));
    const auto* lyrics = qobject_cast<QTextBrowser*>(GetDlgItem(&dialog, CMediaTagsDlg::kLyricsId));
    EXPECT_TRUE(lyrics->toPlainText().contains(QStringLiteral("Second line")));

    // The steps build on each other, so their order matters: from 1 of 3, back wraps to 3 of 3,
    // forward wraps to 1 of 3, and forward again gives 2 of 3.
    const struct
    {
        void (CMediaTagsDlg::*step)();
        const char* label;
        const char* album;
    } steps[] = {
        {&CMediaTagsDlg::OnPrevImage, "3 of 3", "Waterloo"},
        {&CMediaTagsDlg::OnNextImage, "1 of 3", "Gold"},
        {&CMediaTagsDlg::OnNextImage, "2 of 3", "Arrival"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.label);
        (dialog.*s.step)();
        ASSERT_TRUE(wait());
        EXPECT_EQ(Label(dialog, CMediaTagsDlg::kResultLabelId), QString::fromLatin1(s.label));
        EXPECT_EQ(Edit(dialog, CMediaTagsDlg::kAlbumId)->text(), QString::fromLatin1(s.album));
    }
    // Index 0 is the result shown as "1 of 3". The steps above ended on 2 of 3, so the label has
    // to change for this check to pass.
    dialog.m_pick = 0;
    dialog.ChooseAlbum();
    ASSERT_TRUE(wait());
    EXPECT_EQ(Label(dialog, CMediaTagsDlg::kResultLabelId), QStringLiteral("1 of 3"));

    // A page without lyrics leaves the lyrics as they were.
    server.Route("/plugin/", kvtest::CHttpReply::Text("<html>nothing</html>"));
    dialog.OnSearchLyrics();
    ASSERT_TRUE(wait());
    EXPECT_TRUE(dialog.GetCopy().GetLyrics().contains(QStringLiteral("Second line")));

    // No result: the picture goes, the result label stays, the status is the worker's error text.
    server.Route("/onca/xml", kvtest::CHttpReply::Text("<ItemSearchResponse><Items/></ItemSearchResponse>"));
    dialog.OnSearchAlbumCover();
    ASSERT_TRUE(wait());
    EXPECT_FALSE(qobject_cast<CImageDisplay*>(GetDlgItem(&dialog, CMediaTagsDlg::kPictureId))->HasPicture());
    EXPECT_EQ(Label(dialog, CMediaTagsDlg::kResultLabelId), QStringLiteral("1 of 3"));
    EXPECT_EQ(dialog.GetStatusText(), dialog.GetWorker().GetErrorText());
}

} // namespace
