// The navigation tree's commands, keys and drops against the real catalogue: favourite folders made, renamed and
// deleted, the history cleared only after a Yes, a random station asked for, stations dropped on a folder, and a
// web site opened only when its address is a web address; TV stations added, the web-site list and the database
// location edited, and the plug-in menu's states.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QMenu>

#include "core/settings/app_settings.h"
#include "core/text/printf_text.h"
#include "mainwindow/effects/plugin_host.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "stations/db_stations.h"
#include "stations/fav_folders_record_set.h"
#include "tests/mainwindow/navtree/nav_tree_test_support.h"
#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/dragdrop/qk_clipboard_data.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/widget_ids.h"

using namespace navtree;
using namespace navtest;

namespace {

// Reads the stored folder names through a record set of its own, so a test can compare the
// database with the labels the tree shows. The read is checked with EXPECT because gtest's ASSERT
// macros need a function that returns void.
QStringList FolderNames()
{
    CFavFoldersRecordSet set;
    QList<CFavFolder> folders;
    EXPECT_TRUE(set.GetFolders(folders, true));
    QStringList names;
    for (const CFavFolder& folder : folders)
        names << folder.m_name;
    return names;
}

// Receives what would go to xdg-open.
class COpenCatcher : public QObject
{
    Q_OBJECT
public:
    // Takes over four schemes for the whole process. Qt finds the slot by its name at run time, so
    // "Open" must stay a slot taking one QUrl. With file and javascript registered too, an address
    // wrongly let through lands in m_opened and fails the comparison.
    COpenCatcher()
    {
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // Gives the schemes back to the desktop when the test ends. The list must name the same
    // schemes as the constructor, or a handler would outlast the test that set it.
    ~COpenCatcher() override
    {
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> m_opened;

public slots:
    void Open(const QUrl& url) { m_opened << url; }
};

} // namespace

// The answers are used up in order across commands. The first command takes "Talk"; the second
// takes "Talk" again, is told the name exists, asks once more and takes "O'Brien's"; the third
// finds no answer left, which counts as cancelling.
TEST_F(NavTreeTest, NewFolderAsksAgainForANameInUseThenAddsIt)
{
    HTREEITEM favorites = Open(Node(kKindFavorites));
    // A quote in the name is a name like any other.
    m_tree->m_answers = {"Talk", "Talk", "O'Brien's"};
    Command(favorites, ID_FAVS_NEW_FOLDER);
    EXPECT_TRUE(m_tree->m_shown.isEmpty());
    Command(favorites, ID_FAVS_NEW_FOLDER);
    EXPECT_EQ(m_tree->m_shown, QStringList({GetLangManager().GetString(kKeyFolderExists)}));
    // The labels come in alphabetical order, not in the order of creation: "Talk" was made first
    // but stands second.
    EXPECT_EQ(Labels(favorites), QStringList({"O'Brien's", "Talk"}));
    EXPECT_EQ(FolderNames().size(), 2);

    // Cancelled: nothing changes.
    Command(favorites, ID_FAVS_NEW_FOLDER);
    EXPECT_EQ(Labels(favorites).size(), 2);
}

TEST_F(NavTreeTest, FolderIsRenamedAndDeletedOnlyThroughItsMenu)
{
    CFavFoldersRecordSet set;
    // The folder is stored before Favorites is opened, so that the opened node already lists it.
    ASSERT_TRUE(set.AddFolder("Morning"));
    HTREEITEM favorites = Open(Node(kKindFavorites));
    HTREEITEM folder = Child(favorites, "Morning");
    ASSERT_NE(folder, nullptr);

    m_tree->m_answers = {"Evening"};
    Command(folder, ID_FAVS_RENAME_FOLDER);
    // The same item is read after the renaming: its text changes in place, and the database must
    // agree with it.
    EXPECT_EQ(folder->text, "Evening");
    EXPECT_EQ(FolderNames(), QStringList({"Evening"}));

    // The Delete key leaves favourite folders alone.
    m_tree->SelectItem(folder);
    m_tree->setFocus();
    // The key message is handed straight to the tree's window procedure with the folder selected.
    // Not even a question may follow, so m_asked has to stay empty.
    m_tree->WindowProc(win::Message{m_tree->GetSafeHwnd(), lists::UM_KEY_DELETE, 0, 0, {}});
    EXPECT_TRUE(m_tree->m_asked.isEmpty());
    EXPECT_EQ(Labels(favorites), QStringList({"Evening"}));

    // The same delete command runs twice, first answered No and then Yes. Only the second may
    // remove the folder, and it must go from both the tree and the database.
    m_tree->m_answer = kAnswerNo;
    Command(folder, ID_DELETE_FAV_FOLDER);
    EXPECT_EQ(Labels(favorites), QStringList({"Evening"}));
    m_tree->m_answer = kAnswerYes;
    Command(folder, ID_DELETE_FAV_FOLDER);
    EXPECT_TRUE(Labels(favorites).isEmpty());
    EXPECT_TRUE(FolderNames().isEmpty());
}

TEST_F(NavTreeTest, ClearHistoryAsksFirst)
{
    CDBStations db;
    CBaseStations<CStation> list;
    ASSERT_TRUE(db.GetStationsByGenre(list, "Jazz", 1, 0));
    ASSERT_EQ(list.GetSize(), 1);
    // Marking one station as played gives the history its single entry; without it the later count
    // of zero would prove nothing.
    ASSERT_TRUE(db.SetLastPlayed(*list.GetAt(0)));
    // Each call queries through a new CDBStations, so the count comes from the database and not
    // from a list read earlier.
    auto played = [] {
        CDBStations query;
        CBaseStations<CStation> recent;
        EXPECT_TRUE(query.GetRecentlyPlayed(recent, 0));
        return recent.GetSize();
    };
    ASSERT_EQ(played(), 1);

    m_tree->m_answer = kAnswerNo;
    Command(Node(kKindHistory), ID_HISTORY_CLEAR);
    EXPECT_EQ(m_tree->m_asked.size(), 1);
    EXPECT_EQ(played(), 1);
    // After a No the parent is not asked to show anything; the request for the history view comes
    // only once the history has been cleared.
    EXPECT_TRUE(m_parent->Of(UM_SHOW_VIEW).empty());

    m_tree->m_answer = kAnswerYes;
    Command(Node(kKindHistory), ID_HISTORY_CLEAR);
    EXPECT_EQ(played(), 0);
    const auto views = m_parent->Of(UM_SHOW_VIEW);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].lParam, kKindHistory);
}

TEST_F(NavTreeTest, RandomStationCategoryFollowsTheNode)
{
    HTREEITEM genres = Open(Node(kKindGenres));
    struct Case
    {
        HTREEITEM item;
        int category;
        QString text;
    };
    // Genre and network nodes send their own category with their label as the text, and Favorites
    // has a category too. Presets has none of its own here and falls back to kRandomAll, still
    // sending its label.
    const Case cases[] = {
        {Child(genres, "Jazz"), kRandomGenre, "Jazz"},
        {Node(kKindFavorites), kRandomFavorites, "Favorites"},
        {Child(Open(Node(kKindNetworks)), "BBC"), kRandomNetwork, "BBC"},
        {Node(kKindPresets), kRandomAll, "Presets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Command(c.item, ID_PLAY_RANDOM);
        Pump();
        const auto asked = m_parent->Of(UM_RANDOM_STATION);
        // Exactly one request is expected per pass, so a message left from the previous case would
        // fail here. The assertion also guards the index below.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(int(asked[0].wParam), c.category);
        EXPECT_EQ(asked[0].text, c.text);
    }
}

TEST_F(NavTreeTest, DroppedStationsAreFiledInTheFolder)
{
    CFavFoldersRecordSet set;
    ASSERT_TRUE(set.AddFolder("Drive"));
    HTREEITEM favorites = Open(Node(kKindFavorites));
    HTREEITEM folder = Child(favorites, "Drive");
    ASSERT_NE(folder, nullptr);
    // A second receiver, separate from the tree's parent, so the filing messages can be counted on
    // their own.
    CParentWindow stationsList;
    m_tree->SetStationsList(stationsList.GetSafeHwnd());

    QMimeData data;
    CacheClipboardObject(&data, CCF_Text("{A1|Germany|One|http://a/|}{B2|France|Two|http://b/|}"),
                         dragdrop::CF_INDEX_TEXT);
    CDD_OleDropTargetInfo info(m_tree->GetSafeHwnd(), {}, &data);
    info.m_item = folder;
    EXPECT_TRUE(m_tree->OnDropData(info));
    auto filed = stationsList.Of(UM_ADD_FAVORITE);
    ASSERT_EQ(filed.size(), 2u) << "one message per record";
    EXPECT_EQ(filed[0].texts, QStringList({"Drive", "A1"}));
    EXPECT_EQ(filed[1].texts, QStringList({"Drive", "B2"}));

    // On Favorites itself: no folder.
    stationsList.m_received.clear();
    // The same drop data is used again with only the target changed. The received messages were
    // cleared first because they pile up, and four would be counted instead of two.
    info.m_item = favorites;
    EXPECT_TRUE(m_tree->OnDropData(info));
    filed = stationsList.Of(UM_ADD_FAVORITE);
    ASSERT_EQ(filed.size(), 2u);
    EXPECT_EQ(filed[0].wParam, kNoFolder);

    // Elsewhere, or without records, nothing is filed.
    stationsList.m_received.clear();
    // Two separate refusals: here good records meet a node that takes none, and further down the
    // right folder gets text without records. OnDropData must return false for both.
    info.m_item = Node(kKindGenres);
    EXPECT_FALSE(m_tree->OnDropData(info));
    QMimeData plain;
    CacheClipboardObject(&plain, CCF_Text("just text"), dragdrop::CF_INDEX_TEXT);
    CDD_OleDropTargetInfo other(m_tree->GetSafeHwnd(), {}, &plain);
    other.m_item = folder;
    EXPECT_FALSE(m_tree->OnDropData(other));
    EXPECT_TRUE(stationsList.m_received.empty());
}

TEST_F(NavTreeTest, WebSiteOpensOnlyAsAWebAddress)
{
    CAppSettings settings;
    m_tree->SetSettings(&settings);
    ASSERT_TRUE(settings.AddWebsite("Good", "https://radio.example/", false));
    ASSERT_TRUE(settings.AddWebsite("Local", "file:///etc/passwd", false));
    ASSERT_TRUE(settings.AddWebsite("Script", "javascript:alert(1)", false));
    HTREEITEM sites = Open(Node(kKindWebSites));
    // All three sites have to appear in the tree. The address is judged when a site is activated,
    // not when it is listed.
    for (const char* name : {"Good", "Local", "Script"})
        ASSERT_NE(Child(sites, name), nullptr) << name;
    // Must exist before the activations below, or the good address would go to the real desktop
    // browser.
    COpenCatcher catcher;
    for (const char* name : {"Good", "Local", "Script"})
        m_tree->OnItemActivate(Child(sites, name));
    // Comparing the whole list proves both halves at once: the https address was opened once, and
    // the file and javascript ones never reached the desktop services.
    EXPECT_EQ(catcher.m_opened, QList<QUrl>({QUrl("https://radio.example/")}));
    EXPECT_TRUE(IsWebSiteKind(m_tree->GetNodeKind(Child(sites, "Good"))));
}

TEST_F(NavTreeTest, FileDroppedOnWebSitesIsOfferedAsANewSite)
{
    CAppSettings settings;
    m_tree->SetSettings(&settings);
    HTREEITEM sites = Open(Node(kKindWebSites));
    QMimeData data;
    CCF_HDROP files;
    files.AddFile("/tmp/page.html");
    CacheClipboardObject(&data, files, dragdrop::CF_INDEX_HDROP);
    CDD_OleDropTargetInfo info(m_tree->GetSafeHwnd(), {}, &data);
    info.m_item = sites;
    // One answer for each question: the name first, then the address.
    m_tree->m_answers = {"My Page", "/tmp/page.html"};
    EXPECT_TRUE(m_tree->OnDropData(info));
    // Both questions start out with the dropped path, the name as well as the address, which is
    // why the same text is expected twice.
    EXPECT_EQ(m_tree->m_offered, QStringList({"/tmp/page.html", "/tmp/page.html"}));
    // The site is looked up from a freshly fetched node, so the check doesn't depend on the
    // earlier item surviving the change.
    HTREEITEM added = Child(Node(kKindWebSites), "My Page");
    ASSERT_NE(added, nullptr);

    // Its properties change name and address together.
    m_tree->m_answers = {"Renamed", "https://page.example/"};
    Command(added, ID_STATIONS_PROPERTIES);
    EXPECT_EQ(added->text, "Renamed");
    // GetNetworks is where the settings keep these web sites. Name and address must match in one
    // and the same entry, so a change of only one of them does not pass.
    bool stored = false;
    for (const auto& site : settings.GetNetworks())
        stored = stored || (site->m_name == "Renamed" && site->m_url == "https://page.example/");
    EXPECT_TRUE(stored);
}

#include "genre_tree_commands_test.moc"

TEST_F(NavTreeTest, NewTVStationIsStoredAndItsCountryListedOnce)
{
    HTREEITEM tv = Open(Node(kKindTV));
    // The number of countries already listed depends on the catalogue, so the test compares
    // against this count instead of a fixed one.
    const int before = Labels(tv).size();
    // The answers are taken in the order the questions come; the third, "Atlantis", is the country
    // the stations are looked up by below.
    m_tree->m_answers = {"Kanal Eins", "http://tv.example/1", "Atlantis", "News"};
    Command(tv, ID_TVSTATION_ADDNEW);
    m_tree->m_answers = {"Kanal Zwei", "http://tv.example/2", "Atlantis", "News"};
    Command(tv, ID_TVSTATION_ADDNEW);
    Command(tv, ID_TVSTATION_ADDNEW); // cancelled at the name

    CBaseStations<CStation> stored;
    ASSERT_TRUE(CDBStations().GetTVStationsByCountryExact(stored, true, "Atlantis"));
    ASSERT_EQ(stored.GetSize(), 2);
    // Two stations of one new country are stored but add a single node: the first creates
    // "Atlantis", the second finds it there.
    EXPECT_EQ(Labels(tv).count("Atlantis"), 1);
    EXPECT_EQ(Labels(tv).size(), before + 1);
    EXPECT_EQ(m_tree->GetNodeKind(Child(tv, "Atlantis")), kKindTVCountry);
}

TEST_F(NavTreeTest, EditedWebSiteListIsReadAgainAndShown)
{
    CAppSettings settings;
    m_tree->SetSettings(&settings);
    // Old has to be in the file before the dialog callback runs, because the callback loads the
    // list from there and adds New to it.
    ASSERT_TRUE(settings.AddWebsite("Old", "https://old.example/", true));
    HTREEITEM sites = Open(Node(kKindWebSites));
    ASSERT_EQ(Labels(sites), QStringList({"Old"}));

    // The list dialog saves what the person changed; the tree reads the file again.
    m_tree->m_editWebSites = [] {
        // A separate settings object makes the change, so the one the tree holds knows nothing of
        // New until it reads the file again.
        CAppSettings other;
        other.LoadWebsites();
        return other.AddWebsite("New", "https://new.example/", true);
    };
    Command(sites, ID_EDIT_WEBSITE);
    Pump();
    EXPECT_EQ(Labels(Node(kKindWebSites)), QStringList({"New", "Old"}));
    const auto views = m_parent->Of(UM_SHOW_VIEW);
    ASSERT_FALSE(views.empty());
    EXPECT_EQ(views.back().lParam, kKindWebSites);

    // With no callback the edit counts as cancelled, and then no view may be requested from the
    // parent.
    m_tree->m_editWebSites = nullptr; // cancelled
    Command(Node(kKindWebSites), ID_EDIT_WEBSITE);
    Pump();
    EXPECT_TRUE(m_parent->Of(UM_SHOW_VIEW).empty());
}

TEST_F(NavTreeTest, DatabaseLocationChangesOnlyToAUsableFolderAfterYesAndCountsFromTheNextStart)
{
    CAppSettings settings;
    settings.EnsureFolders();
    m_tree->SetSettings(&settings);
    const QString before = settings.GetDatabasePath();
    // The path asked for with an index is that of a database in use, unlike the configured folder
    // above. The two are compared separately at the end.
    const QString openedFile = settings.GetDatabasePath(0);
    const QString elsewhere = QDir::homePath() + "/OtherDatabase";
    // A folder below a plain file can never be made.
    QFile blocker(QDir::homePath() + "/plain.txt");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unusable = QDir::homePath() + "/plain.txt/db";
    const QString refused = FormatPrintfText(GetLangManager().GetString(kKeyFolderNotUsable), {unusable});
    const QString restart = GetLangManager().GetString(kKeyRestartRequired);
    struct Case
    {
        QString folder;
        int answer;
        bool changed;
        QStringList shown;
    };
    // The order matters: the accepted change comes last, because each case is compared with the
    // original path, which the first two must leave as it was. The unusable folder is refused even
    // though the answer is Yes, and a No shows no message.
    for (const Case& c : {Case{unusable, kAnswerYes, false, {refused}}, Case{elsewhere, kAnswerNo, false, {}},
                          Case{elsewhere, kAnswerYes, true, {restart}}}) {
        SCOPED_TRACE(c.folder.toStdString());
        m_tree->m_shown.clear();
        m_tree->m_answers = {c.folder};
        m_tree->m_answer = c.answer;
        Command(Node(kKindGenres), ID_STATIONS_PROPERTIES);
        EXPECT_EQ(settings.GetDatabasePath() != before, c.changed);
        EXPECT_EQ(m_tree->m_shown, c.shown);
    }
    // The first question offered the current folder as its starting text.
    EXPECT_EQ(m_tree->m_offered.first(), before);
    EXPECT_EQ(settings.GetDatabasePath(0), openedFile) << "the running program keeps the databases it opened";
    // Loading into new settings shows what was written to disk, apart from what the running object
    // remembers.
    CAppSettings next;
    next.Load();
    EXPECT_EQ(next.GetDatabasePath(), elsewhere) << "stored for the next start";
}

TEST_F(NavTreeTest, PluginMenuOffersStartOrStopByWhatRuns)
{
    CAppSettings settings;
    const QString folder = QDir::homePath() + "/Plugins";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The plug-in is copied in before the host is created on that folder and before the tree node
    // is opened, so that it is found and listed.
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/test_plugins/dsp_halve.so",
                            folder + "/dsp_halve.so"));
    effects::CPluginHost host(&settings, folder);
    m_tree->SetPluginHost(&host);
    HTREEITEM dsp = Child(Open(Node(kKindWinampPlugins)), QString::fromLatin1(kDspNodeText));
    ASSERT_NE(dsp, nullptr);
    HTREEITEM plugin = Child(Open(dsp), "dsp_halve");
    ASSERT_NE(plugin, nullptr);
    // Start, Stop, Configure: enabled?
    auto offered = [&] {
        QMenu menu;
        for (const int id : {ID_PLUGIN_OPEN, ID_PLUGIN_CLOSE, ID_PLUGIN_CONFIGURE})
            SetActionCommandId(menu.addAction(QString::number(id)), win::UINT(id));
        m_tree->InitMenuPopup(menu, plugin);
        // Start stays the default entry even while the plug-in runs and the entry is disabled.
        EXPECT_EQ(menu.defaultAction(), FindMenuCommand(menu, ID_PLUGIN_OPEN));
        std::vector<bool> enabled;
        for (QAction* action : menu.actions())
            enabled.push_back(action->isEnabled());
        return enabled;
    };
    EXPECT_EQ(offered(), std::vector<bool>({true, false, false}));
    Command(plugin, ID_PLUGIN_OPEN);
    ASSERT_NE(host.GetDspPlugin(), nullptr) << host.GetError().toStdString();
    // Running turns all three flags round: from true, false, false to false, true, true. Stopping
    // must bring back the first state exactly.
    EXPECT_EQ(offered(), std::vector<bool>({false, true, true}));
    Command(plugin, ID_PLUGIN_CLOSE);
    EXPECT_EQ(offered(), std::vector<bool>({true, false, false}));
    // The host is a local object and the tree belongs to the fixture, so the tree has to let go of
    // it before it is destroyed at the end of this test.
    m_tree->SetPluginHost(nullptr);
}
