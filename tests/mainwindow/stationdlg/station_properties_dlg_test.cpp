// The station properties and new-station dialogs on their own: what OK stores or refuses (with the message and the
// box that gets the focus), that a refused save leaves no logo file, the genre tree made from a genre file and the
// countries the country dialog offers.
#include <algorithm>
#include <functional>
#include <utility>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/stationdlg/country_dlg.h"
#include "mainwindow/stationdlg/genre_combo_box.h"
#include "mainwindow/stationdlg/import_stations_dlg.h"
#include "mainwindow/stationdlg/show_metadata_dlg.h"
#include "mainwindow/stationdlg/station_new_dlg.h"
#include "mainwindow/stationdlg/station_properties_dlg.h"
#include "mainwindow/stations/new_station_logo_url_dlg.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "media/service_hosts.h"
#include "stations/country_codes_file.h"
#include "stations/genre_file.h"
#include "stations/tv_station.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/local_service_hosts.h"
#include "tests/support/prompt_log.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/browser/image_display.h"
#include "uiframework/lists/ui_od_combo_box.h"
#include "uiframework/widget_ids.h"

namespace {

using Dlg = CStationPropertiesDlg;

// Looks the key up in whichever language is loaded at that moment. Expected messages therefore
// match the dialogs' own, as long as it is called after SetUp() has loaded the language file.
QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// Fixture that swaps three pieces of program-wide state: the loaded language, the user prompts and
// the settings pointer of the stream services. SetUp() installs its own and keeps the old prompts
// and pointer, and TearDown() puts them back, so a new swap here needs its counterpart there.
class StationDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        // English with one country named in a second language.
        QFile english(GetProgramLanguagesDir() + QStringLiteral("/english.lng"));
        ASSERT_TRUE(english.open(QIODevice::ReadOnly));
        QByteArray text = english.readAll();
        // Puts the country right after the section's opening line. From then on Germany is shown
        // as "Deutschland", which the country cases below rely on. The match includes the line
        // break, so the heading must stand alone on a line ending in "\n".
        text.replace("L_START_COUNTRIES\n", "L_START_COUNTRIES\nGermany|Deutschland\n");
        m_language = QDir::home().filePath("second.lng");
        QFile second(m_language);
        ASSERT_TRUE(second.open(QIODevice::WriteOnly));
        second.write(text);
        // Closed before the load, because Load() gets the path and would miss bytes still buffered
        // in this object.
        second.close();
        ASSERT_GT(GetLangManager().Load(m_language, false), 0);
        m_previous = SetUserPrompts(m_prompts);
        // Logos go to the logos folder of the settings the dialogs use, as in the program.
        CMainDlg::Settings().EnsureFolders();
        // Stores the new pointer and returns the old one in a single step; TearDown() needs the
        // old one.
        m_previousSettings = std::exchange(streams::GetStreamServices().settings, &CMainDlg::Settings());
    }
    void TearDown() override
    {
        streams::GetStreamServices().settings = m_previousSettings;
        SetUserPrompts(m_previous);
        // Loading the shipped file again drops the added country, so later tests see plain
        // English.
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    }

    // A stored station with a value in each field that a case expects to be reset or dropped: 128
    // and MP3 for the address case, "E=" and "F=1" in the plugin text for the recording and
    // favourite cases.
    static CStation Listed()
    {
        CStation station;
        station.m_id = QStringLiteral("KVTEST01");
        station.m_name = QStringLiteral("Jazz One");
        station.m_url = QStringLiteral("http://127.0.0.1:9/jazz");
        station.m_bitrate = 128;
        station.m_streamType = CStation::TypeMP3;
        station.m_dspPlugin = QStringLiteral("E=lame|F=1|");
        return station;
    }

    // The cast gives null when the control is of another class, so T has to match the widget
    // behind the id, such as QLineEdit for kNameId or QCheckBox for kNativeId. Being static, it
    // can be called from the cases' lambdas, which capture nothing.
    template <typename T>
    static T* Box(Dlg& dialog, int id)
    {
        return qobject_cast<T*>(dialog.Control(id));
    }

    QString m_language;
    // Held here as well as by the prompt system, so a test can read and clear the recorded texts
    // while dialogs add to them.
    std::shared_ptr<kvtest::CPromptLog> m_prompts = std::make_shared<kvtest::CPromptLog>();
    std::shared_ptr<IUserPrompts> m_previous;
    CAppSettings* m_previousSettings = nullptr;
};

} // namespace

// Runs one edit per case on a fresh dialog, calls accept() and then follows one of two paths: a
// refusal, judged by message, focus and untouched station, or an acceptance, judged by the case's
// own check.
TEST_F(StationDialogs, OkStoresTheFieldsOrNamesTheRefusedOneAndFocusesIt)
{
    // The message decides which other members count. With a message, focus is compared and check
    // stays empty; with nullptr, check is called and so must hold a function, while focus is
    // ignored.
    struct Case
    {
        const char* name;
        bool newStation;
        std::function<void(Dlg&)> edit;
        const char* message; // nullptr: accepted
        int focus;
        std::function<void(const CStation&)> check;
    };
    const Case cases[] = {
        {"empty name", false, [](Dlg& d) { Box<QLineEdit>(d, Dlg::kNameId)->clear(); }, "L_MESS_STATION_CANNOT_EMPTY",
         Dlg::kNameId, nullptr},
        {"empty address", false, [](Dlg& d) { Box<QLineEdit>(d, Dlg::kAddressId)->setText("  "); },
         "L_MESS_STATION_URL_CANNOT_EMPTY", Dlg::kAddressId, nullptr},
        {"a new address resets type and bitrate", false,
         [](Dlg& d) { Box<QLineEdit>(d, Dlg::kAddressId)->setText("http://127.0.0.1:9/other"); }, nullptr, 0,
         [](const CStation& s) {
             EXPECT_EQ(s.GetFirstURL(), QStringLiteral("http://127.0.0.1:9/other"));
             // The station started with 128 and TypeMP3, which described the old address; both
             // must go back to unknown when the address changes.
             EXPECT_EQ(s.m_bitrate, 0);
             EXPECT_EQ(s.GetStreamType(), CStation::TypeNone);
         }},
        {"bitrate abc", true, [](Dlg& d) { Box<QLineEdit>(d, Dlg::kBitrateId)->setText("abc"); },
         "L_MESS_BITRATE_NUMERIC", Dlg::kBitrateId, nullptr},
        {"bitrate 192 on a new station", true, [](Dlg& d) { Box<QLineEdit>(d, Dlg::kBitrateId)->setText("192"); },
         nullptr, 0, [](const CStation& s) { EXPECT_EQ(s.m_bitrate, 192); }},
        {"split delay 1000", false, [](Dlg& d) { Box<QLineEdit>(d, Dlg::kDelayId)->setText("1000"); },
         "L_MESS_SPLIT_DELAY_MAXIMUM", Dlg::kDelayId, nullptr},
        {"genre from the list's sub-genre", false,
         [](Dlg& d) { static_cast<CTreeComboBox*>(d.Control(Dlg::kGenreId))->SetWindowText("- Rock"); }, nullptr, 0,
         [](const CStation& s) { EXPECT_EQ(s.m_genre, QStringLiteral("Rock")); }},
        {"native recording drops the encoder", false,
         [](Dlg& d) { Box<QCheckBox>(d, Dlg::kNativeId)->setChecked(true); }, nullptr, 0,
         [](const CStation& s) {
             // The plugin text began as "E=lame|F=1|"; the search is for the key "E=", so an
             // encoder entry with any value would fail here.
             EXPECT_FALSE(s.m_dspPlugin.contains("E=")) << s.m_dspPlugin.toStdString();
             EXPECT_EQ(s.m_scrobble, 1);
         }},
        {"a favourite unticked as stored online", false,
         [](Dlg& d) { Box<QCheckBox>(d, Dlg::kFavoritesId)->setChecked(false); }, nullptr, 0,
         [](const CStation& s) { EXPECT_FALSE(s.m_dspPlugin.contains("F=1")) << s.m_dspPlugin.toStdString(); }},
        {"a country in the second language", false,
         [](Dlg& d) { Box<QComboBox>(d, Dlg::kCountryId)->setEditText("Deutschland"); }, nullptr, 0,
         [](const CStation& s) { EXPECT_EQ(s.m_country, QStringLiteral("Germany")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by the cases. Without this, the second refused case would find two
        // texts where one is expected.
        m_prompts->m_texts.clear();
        // The new-station dialog derives from the properties dialog, so one pointer type serves
        // both kinds. The dialog is destroyed at the end of the round, before the next case opens
        // its own.
        std::unique_ptr<Dlg> dialog(c.newStation ? new CStationNewDlg : new Dlg);
        dialog->m_station = Listed();
        // An existing station starts as a favourite, agreeing with "F=1" in its plugin text.
        // Starting from 0, unticking the box would be no change and the favourite case would show
        // nothing.
        dialog->m_station.m_favorite = c.newStation ? 0 : 1;
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        c.edit(*dialog);
        dialog->accept();
        if (c.message) {
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
            // Compares the whole list, so a second message from a later check would fail too.
            EXPECT_EQ(m_prompts->m_texts, QStringList(Text(c.message)));
            // focusWidget() names the child that has the focus or would get it once the window is
            // active, so the check does not depend on the window manager activating the dialog.
            ASSERT_NE(dialog->focusWidget(), nullptr);
            EXPECT_EQ(dialog->focusWidget(), dialog->Control(c.focus));
            // Tells most in the empty-name case: the box is blank, yet the station must still be
            // called "Jazz One".
            EXPECT_EQ(dialog->m_station.m_name, Listed().m_name) << "nothing applied";
        } else {
            EXPECT_EQ(dialog->result(), QDialog::Accepted) << m_prompts->m_texts.join('\n').toStdString();
            EXPECT_TRUE(m_prompts->m_texts.isEmpty());
            c.check(dialog->m_station);
        }
    }
}

// Sends one dialog through a refusal and then an acceptance, so the logo picked before the refusal
// must still be waiting at the second OK.
TEST_F(StationDialogs, ARefusedSaveLeavesNoLogoFileAndAnAcceptedOneCopiesItUnderTheID)
{
    const QString picture = QDir::home().filePath("pasted.png");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    const QString folder = CStation::LogosFolder();
    // Reads the folder anew at each call, so every use shows the state after the step before it.
    const auto logos = [&] { return QDir(folder).entryList(QDir::Files); };
    // The later comparison expects exactly one file, so the folder has to be empty at the start.
    ASSERT_TRUE(logos().isEmpty());

    CStationNewDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Only notes the picture for later; the copy into the logos folder must wait until accept()
    // has passed its checks.
    dialog.SetPendingLogo(picture, true);
    qobject_cast<QLineEdit*>(dialog.Control(Dlg::kAddressId))->setText("http://127.0.0.1:9/new");
    dialog.accept();
    // The address is already filled in, so the missing name is the one thing left to refuse.
    EXPECT_EQ(m_prompts->m_texts, QStringList(Text("L_MESS_STATION_CANNOT_EMPTY")));
    EXPECT_TRUE(logos().isEmpty()) << logos().join(' ').toStdString();
    EXPECT_TRUE(dialog.m_station.GetID().isEmpty()) << "no ID before the checks passed";

    // The logo is not set again. That the file appears after this OK shows that the refusal kept
    // it pending.
    qobject_cast<QLineEdit*>(dialog.Control(Dlg::kNameId))->setText("New One");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.m_station.GetID().isEmpty());
    EXPECT_EQ(logos(), QStringList(dialog.m_station.GetID() + ".png"));
    EXPECT_EQ(dialog.m_station.m_logo, dialog.m_station.GetID() + ".png") << "a name in the logos folder";
    // The station stores the bare file name and FindLogoFile() puts the folder in front. The
    // folder text ends with its separator, as the plain joining here requires.
    EXPECT_EQ(dialog.m_station.FindLogoFile(), folder + dialog.m_station.GetID() + ".png");
}

TEST_F(StationDialogs, TheGenreTreeTakesGenresAndSubGenresFromTheFile)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        QStringList expected; // "Genre" or "Genre/Sub"
    };
    // The dash and the character after it are cut from a sub-genre line, whatever that character
    // is: "- Classic", "--Hard" and "-xPunk" give Classic, Hard and Punk. Blank lines and a lone
    // "-" give no node. The nodes come out sorted, so Jazz stands before Rock although the file
    // has Rock first.
    const Case cases[] = {
        {"an empty file", "", {}},
        {"lines to nodes",
         "Rock\n- Classic\n--Hard\n-xPunk\n\nJazz\n- Swing\n",
         {"Jazz", "Jazz/Swing", "Rock", "Rock/Classic", "Rock/Hard", "Rock/Punk"}},
        // A sub-genre line before any genre stands at the top.
        {"a dash line first", "- Lonely\nBlues\n-", {"Blues", "Lonely"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir::home().filePath("genres.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        file.close();
        // Declared before the combo box that receives its address, so it is destroyed after it.
        CGenreFile genres;
        // An empty file must load successfully too: it is a valid list with no genres.
        ASSERT_TRUE(genres.Load(path));
        CGenreComboBox combo(nullptr, &genres);
        combo.ShowDropDown();
        CDropDownTreeCtrl* tree = combo.GetDropDownTree();
        ASSERT_NE(tree, nullptr);
        QStringList shown;
        // Walks two levels, the top items and their children. An empty tree has no root item, so
        // the loop is skipped and the list stays empty, as the first case expects.
        for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item)) {
            shown << tree->GetItemText(item);
            for (HTREEITEM sub = tree->GetChildItem(item); sub; sub = tree->GetNextSiblingItem(sub))
                shown << tree->GetItemText(item) + "/" + tree->GetItemText(sub);
        }
        EXPECT_EQ(shown, c.expected);
        combo.hidePopup();
    }
}

TEST_F(StationDialogs, TheCountryDialogOffersOnlyMissingCountriesAndRefusesADuplicate)
{
    const QString path = QDir::home().filePath("countries.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The third column is the name the caller's box is compared with. Three countries less the one
    // already held leaves the two offers expected below.
    file.write("276|de|Germany|Europe\n250|fr|France|Europe\n380|it|Italy|Europe\n");
    file.close();
    COUNTRIES::CCountryCodesFile countries;
    ASSERT_TRUE(countries.Load(path));
    QComboBox caller;
    // In lower case on purpose: France must be left out of the offers although the file writes it
    // with a capital.
    caller.addItems({"france"});

    CCountryDlg dialog(&caller, nullptr, &countries);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QStringList offered;
    for (int i = 0; i < dialog.GetCountryBox()->count(); ++i)
        offered << dialog.GetCountryBox()->itemText(i);
    EXPECT_EQ(offered, QStringList({"Deutschland", "Italy"})) << "display names, France already held";

    // Typed by hand, since the list no longer offers it. It matches the caller's "france" only
    // when case is ignored.
    dialog.GetCountryBox()->setEditText("FRANCE");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "a duplicate keeps the dialog open";
    EXPECT_TRUE(dialog.m_result.isEmpty());
    dialog.GetCountryBox()->setEditText(QString());
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "so does an empty name";
    dialog.GetCountryBox()->setCurrentIndex(0);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // This dialog returns the display name, whereas the properties dialog stores "Germany" for the
    // same typed text. Do not carry one rule over to the other.
    EXPECT_EQ(dialog.m_result, QStringLiteral("Deutschland")) << "the name the caller's box shows";
}

TEST(StationMetadataPage, EncodesEveryHtmlCharacterOfAStreamText)
{
    // Spaces become "&nbsp;", so " & " turns into "&nbsp;&amp;&nbsp;". Replacing the ampersand
    // later would also damage the entities just written: "<" would end as "&amp;lt;".
    const std::pair<const char*, const char*> cases[] = {
        {"<script>x()</script> & Co", "&lt;script&gt;x()&lt;/script&gt;&nbsp;&amp;&nbsp;Co"},
        // The ampersand goes first, so an entity already in the text is shown, not decoded.
        {"&amp; \"q\" 'a'", "&amp;amp;&nbsp;&quot;q&quot;&nbsp;&apos;a&apos;"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        // HtmlEncode() changes the string it is given, so it works on a copy.
        QString encoded = QString::fromUtf8(text);
        CShowMetadataDlg::HtmlEncode(encoded);
        EXPECT_EQ(encoded, QString::fromUtf8(expected)) << text;
    }
}

// The logo preview reads the address now in the box on the HTTP client's thread, keeps only pictures, and writes
// them under a safe name into the run's download folder, never the logos folder; a replaced preview and one that
// Cancel turns down are removed. OK hands back the previewed file.
TEST_F(StationDialogs, TheLogoPreviewFetchesTheCurrentAddressAndKeepsOnlyPictures)
{
    // Builds a one-colour PNG in memory. The format keeps colours exactly, so a single pixel is
    // enough to tell which picture was fetched.
    const auto png = [](Qt::GlobalColor colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The format is named because a buffer has no file extension to take it from.
        image.save(&buffer, "PNG");
        return bytes;
    };
    kvtest::CLocalHttpServer server;
    server.Route("/red.png", kvtest::CHttpReply::Text(png(Qt::red), "image/png"));
    server.Route("/blue.png", kvtest::CHttpReply::Text(png(Qt::blue), "image/png"));
    // The address ends in ".png" but the body is HTML, so a refusal cannot rest on the extension.
    server.Route("/page.png", kvtest::CHttpReply::Text("<html>not a picture</html>"));
    server.Route("/x.png", kvtest::CHttpReply::Text(png(Qt::green), "image/png"));
    const QString folder = CStation::LogosFolder();
    // Taken before any preview, so the comparison at the end holds whatever the folder contained.
    const QStringList logos = QDir(folder).entryList(QDir::Files);

    CNewStationLogoURLDlg dialog;
    // The slash would be a folder separator in a file name; the name check below expects it to be
    // dropped.
    dialog.m_station.m_name = QStringLiteral("Logo/Radio");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Types the address, clicks and runs events until the fetch has ended; the result says whether
    // it did. The enabled check comes before the events run, right after the click, when a blocked
    // dialog would show.
    const auto preview = [&](const QString& address) {
        m_prompts->m_texts.clear();
        dialog.GetLocationBox()->setText(address);
        dialog.GetPlayButton()->click();
        EXPECT_TRUE(dialog.isEnabled()) << "the dialog stays live";
        return kvtest::RunEventsUntil([&] { return !dialog.IsFetching(); });
    };
    const auto shownColour = [&] { return QImage(dialog.GetPreviewedFile()).pixelColor(0, 0); };

    ASSERT_TRUE(preview(server.Url("/red.png")));
    EXPECT_EQ(shownColour(), QColor(Qt::red));
    // Kept because the next preview replaces the path held by the dialog, and the old file must
    // then be gone.
    const QString red = dialog.GetPreviewedFile();
    EXPECT_FALSE(red.startsWith(folder));
    ASSERT_TRUE(preview(server.Url("/blue.png")));
    EXPECT_EQ(shownColour(), QColor(Qt::blue)) << "the second address shows the second picture";
    EXPECT_FALSE(QFileInfo::exists(red)) << "the replaced preview is gone";

    ASSERT_TRUE(preview(server.Url("/page.png")));
    EXPECT_EQ(m_prompts->m_texts, QStringList(Text("L_MESS_INVALID_IMAGE_FILE")));

    // The dot segments lead to the "/x.png" route. The file name is the station's name without its
    // slash plus the last path part, "LogoRadio" and "x.png"; neither the folders nor the query
    // get in.
    ASSERT_TRUE(preview(server.Url("/a/../../x.png?y=1")));
    const QString file = dialog.GetPreviewedFile();
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("LogoRadiox.png"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_pictureText, file) << "the previewed copy, not the address";
    EXPECT_TRUE(QFileInfo::exists(file)) << "for the caller to copy";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), logos) << "nothing in the logos folder before it is taken";

    CNewStationLogoURLDlg cancelled;
    cancelled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cancelled));
    cancelled.GetLocationBox()->setText(server.Url("/red.png"));
    cancelled.GetPlayButton()->click();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !cancelled.IsFetching(); }));
    // Read before the dialog is turned down, so the path is still at hand to check the removal.
    const QString turnedDown = cancelled.GetPreviewedFile();
    ASSERT_TRUE(QFileInfo::exists(turnedDown));
    cancelled.reject();
    EXPECT_FALSE(QFileInfo::exists(turnedDown));
}

// Check Online compares with the directory's copy: exactly the labels of the differing fields turn red.
TEST_F(StationDialogs, CheckOnlineTurnsExactlyTheDifferingLabelsRed)
{
    // Differs from the reply below in two fields: the name, Jazz One against Jazz Two, and the
    // genre, Jazz against Swing. Address, country and the bitrate of 128 agree.
    CStation station = Listed();
    station.m_genre = QStringLiteral("Jazz");
    station.m_country = QStringLiteral("Germany");
    kvtest::CLocalHttpServer server;
    // A handler that captures the station by reference, so the station is declared before the
    // server and outlives it. Its reply repeats the station's own ID and address, and the "#" line
    // names the columns.
    server.Route("/stations.aspx", [&](const kvtest::CHttpRequestRecord&) {
        return kvtest::CHttpReply::Text("#ID|Name|URL|Genre|Country|Bitrate\n" + station.GetID().toLatin1() +
                                            "|Jazz Two|" + station.GetURL().toLatin1() + "|Swing|Germany|128\n",
                                        "text/plain");
    });
    Dlg dialog;
    // Has to come before the click, so that the request goes to the local server.
    kvtest::PointServiceHostsAt(server);
    dialog.m_station = station;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(qobject_cast<QAbstractButton*>(dialog.Control(Dlg::kCheckOnlineId)), Qt::LeftButton);
    EXPECT_EQ(m_prompts->m_texts.size(), 1);
    QList<int> marked;
    // Labels are collected in the order of this list, genre before name, and the expected list
    // follows that order.
    for (const int label : {Dlg::kAddressLabelId, Dlg::kWebSiteLabelId, Dlg::kGenreLabelId, Dlg::kNameLabelId,
                            Dlg::kCountryLabelId, Dlg::kStateLabelId, Dlg::kNetworkLabelId, Dlg::kCommentLabelId})
        if (dialog.IsLabelMarked(label))
            marked << label;
    EXPECT_EQ(marked, QList<int>({Dlg::kGenreLabelId, Dlg::kNameLabelId}));
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.Control(Dlg::kNameId))->text(), QStringLiteral("Jazz Two"))
        << "the directory's values are shown";
    dialog.grab().save(kvtest::PicturePath(QStringLiteral("station_properties_check_online.png")));
}

// The picker's UTF-8 box, offered once the list is filled when there is a list file, reads the file again into the
// caller's list; a re-read that fails says why and changes neither the caller's list nor the rows. Without a file
// the box is not offered.
TEST_F(StationDialogs, ThePickerReReadsItsFileAsUtf8AndLeavesTheListWhenThatFails)
{
    const QString path = QDir::home().filePath("picked.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The accented letter takes two bytes in UTF-8, so reading the file in a single-byte encoding
    // would give another name than the one expected.
    file.write(
        QStringLiteral("#ID|Name|URL\nU1|Caf\u00e9 Radio|http://127.0.0.1:9/u1\nU2|Zweite|http://127.0.0.1:9/u2\n")
            .toUtf8());
    file.close();
    CBaseStations<CStation> stations(true);
    // This station is not in the file, so its disappearance shows that the list was replaced and
    // not added to.
    auto* old = new CStation;
    old->m_name = QStringLiteral("Old");
    stations.Add(old);

    CImportStationsDlg picker;
    picker.m_stations = &stations;
    picker.m_filePath = path;
    picker.m_checkDuplicates = false;
    picker.show();
    // The rows are filled in while events run, so both the end of the filling and the count are
    // awaited. The one row comes from the caller's list; the file has not been read yet.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !picker.IsFilling() && picker.GetList()->GetItemCount() == 1; }));
    // Sorted, so the comparison does not depend on the order within the list.
    const auto names = [](const CBaseStations<CStation>& list) {
        QStringList found;
        for (const CStation* station : list)
            found << station->m_name;
        found.sort();
        return found;
    };
    const auto utf8 = [&] { return qobject_cast<QCheckBox*>(GetDlgItem(&picker, CImportStationsDlg::kUtf8Id)); };
    ASSERT_TRUE(utf8()->isVisible()) << "offered after the fill";
    utf8()->click();
    EXPECT_TRUE(utf8()->isVisible()) << "and after the refill";
    EXPECT_EQ(names(stations), QStringList({QStringLiteral("Caf\u00e9 Radio"), "Zweite"}));
    EXPECT_EQ(picker.GetList()->GetItemCount(), 2);
    EXPECT_TRUE(m_prompts->m_texts.isEmpty()) << m_prompts->m_texts.join('\n').toStdString();

    ASSERT_TRUE(QFile::remove(path));
    // This click unticks the box, which also reads the file again; with the file gone, that read
    // must fail and leave both stations from the earlier one.
    utf8()->click();
    ASSERT_EQ(m_prompts->m_texts.size(), 1);
    EXPECT_FALSE(m_prompts->m_texts.first().isEmpty()) << "the reader's own text";
    EXPECT_EQ(names(stations), QStringList({QStringLiteral("Caf\u00e9 Radio"), "Zweite"}));
    EXPECT_EQ(picker.GetList()->GetItemCount(), 2);
    picker.reject();

    CImportStationsDlg withoutFile;
    withoutFile.m_stations = &stations;
    withoutFile.m_checkDuplicates = false;
    withoutFile.show();
    // Two rows, because the caller's list still holds the stations read from the file by the first
    // picker.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return withoutFile.GetList()->GetItemCount() == 2; }));
    EXPECT_FALSE(GetDlgItem(&withoutFile, CImportStationsDlg::kUtf8Id)->isVisible());
    withoutFile.reject();
}

TEST_F(StationDialogs, ThePickerLeavesTVStationsOfTheTVDirectorySiteUnticked)
{
    ASSERT_TRUE(media::SetServiceSetting(media::kTVDirectoryHost, QStringLiteral("https://tv.directory.example")));
    struct Case
    {
        const char* name;
        bool tv;
        const char* url;
        bool ticked;
    };
    // A row is left unticked when two things hold together: the station is of the TV class and its
    // host equals the site's. Scheme and letter case do not count, so the first two match the
    // setting. The look-alike merely begins with the site's name, and the radio station has the
    // right host but the wrong class.
    const Case cases[] = {
        {"TV on the site", true, "http://TV.Directory.example/watch?id=1", false},
        {"TV over https there", true, "https://tv.directory.example/live", false},
        {"TV elsewhere", true, "http://127.0.0.1:9/tv", true},
        {"TV on a look-alike host", true, "http://tv.directory.example.evil/tv", true},
        {"radio on the site", false, "http://tv.directory.example/radio", true},
    };
    CBaseStations<CStation> stations(true);
    for (const Case& c : cases) {
        // The object's class marks it as TV or radio, so the right one has to be created here.
        CStation* station = c.tv ? new CTVStation : new CStation;
        station->m_name = QString::fromLatin1(c.name);
        station->m_url = QString::fromLatin1(c.url);
        stations.Add(station);
    }
    CImportStationsDlg picker;
    picker.m_stations = &stations;
    picker.m_checkDuplicates = false;
    picker.show();
    const int count = int(std::size(cases));
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return !picker.IsFilling() && picker.GetList()->GetItemCount() == count; }));
    for (int row = 0; row < count; ++row) {
        const CStation* station = picker.GetList()->GetStationAt(row);
        ASSERT_NE(station, nullptr);
        // Rows are matched by name, not position, because the picker may order them differently.
        // The names are unique and every station came from this table, so the search finds its
        // case.
        const auto c = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const Case& one) { return station->m_name == QLatin1String(one.name); });
        EXPECT_EQ(picker.GetList()->GetItemCheck(row), c->ticked) << c->name;
    }
    picker.reject();
}
