// The picture pages of the navigation tree as a person meets them: Region shows the countries' flags, a click on a
// country lists its stations, on the United States its states; Network shows the networks, and a click lists a
// network's stations. Catalogue names stay text in the pages and come back unchanged from a click.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "core/settings/app_settings.h"
#include "core/system/program_temp_folder.h"
#include "htmlpanels/html_region_ctrl.h"
#include "kv_source_paths.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "platform/dao/dao_database.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kPageWaitMs = 30000;

bool Loaded(CUIHtmlView* view)
{
    return kvtest::RunEventsUntil([&] { return view->HasCurrentDocument() && !view->IsBusy(); }, kPageWaitMs);
}

void SelectFixedNode(CMainDlg* panel, int kind)
{
    CGenreTreeCtrl& tree = *panel->GetGenreTree();
    HTREEITEM node = tree.GetFixedNode(kind);
    ASSERT_TRUE(node) << kind;
    tree.SelectItem(node);
}

// Clicks the first link whose address is `href`; the page cancels it and the main panel gets the view request.
void ClickHref(CUIHtmlView* view, const QString& href)
{
    ASSERT_TRUE(Loaded(view)) << view->GetLocationUrl().toStdString();
    QVariant clicked;
    ASSERT_TRUE(view->ExecScript(QStringLiteral("(function(){var a=document.querySelector('a[href=\"%1\"]');"
                                                "if(!a)return false;a.click();return true;})()")
                                     .arg(href),
                                 QString(), &clicked));
    ASSERT_TRUE(clicked.toBool()) << href.toStdString();
}

// Row sizes of a page: per "<tr>" the number of cells holding a link and of those holding none.
QList<QPair<int, int>> Rows(const QString& page)
{
    QList<QPair<int, int>> rows;
    const QRegularExpression row(QStringLiteral("<tr>\\n(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = row.globalMatch(page); it.hasNext();) {
        const QString text = it.next().captured(1);
        const int cells = int(text.count(QStringLiteral("<td>")));
        if (cells > 0)
            rows.append({int(text.count(QStringLiteral("<a "))), cells});
    }
    return rows;
}

// The tree's Region node, as a person clicks it: the flags' page, loaded; null when it does not come.
CHtmlRegionCtrl* ShowRegionView(CMainDlg* panel)
{
    SelectFixedNode(panel, navtree::kKindRegions);
    if (!kvtest::RunEventsUntil([&] { return panel->GetRegionView() != nullptr; }))
        return nullptr;
    CHtmlRegionCtrl* view = panel->GetRegionView();
    return Loaded(view) ? view : nullptr;
}

} // namespace

TEST(RegionPagesProgram, TheRegionNodeShowsTheFlagsAndAClickListsTheCountryOrItsStates)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainDlg* panel = program.Panel();

    SelectFixedNode(panel, navtree::kKindRegions);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetRegionView() != nullptr; }));
    CHtmlRegionCtrl* view = panel->GetRegionView();
    EXPECT_EQ(panel->GetCurrentView(), view);
    ASSERT_TRUE(Loaded(view));
    const QString page = view->GetPageText();
    EXPECT_FALSE(page.contains(QStringLiteral(">Brazil<")));
    EXPECT_FALSE(page.contains(QStringLiteral("wexla:Brazil")));
    const auto rows = Rows(page);
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0].second, 8);
    EXPECT_EQ(rows[1], qMakePair(0, 8)); // the names below the pictures
    EXPECT_EQ(view->GetPagesBuilt(), 1);

    // The same view again is not built again.
    SelectFixedNode(panel, navtree::kKindNetworks);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetNetworksView() != nullptr; }));
    SelectFixedNode(panel, navtree::kKindRegions);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentView() == view; }));
    EXPECT_EQ(view->GetPagesBuilt(), 1);

    // A country with states opens their page; "National" lists the whole country.
    ClickHref(view, QStringLiteral("wexla:United%20States_states.html"));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            return view->GetLocationUrl().endsWith(QLatin1String("_states.html")) && view->HasCurrentDocument() &&
                !view->IsBusy();
        },
        kPageWaitMs));
    EXPECT_EQ(view->GetPickedName(), QStringLiteral("United States"));
    EXPECT_EQ(view->GetPagesBuilt(), 2);
    ClickHref(view, QStringLiteral("wexla:_National_"));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentView() == panel->GetStationsList(); }));
    EXPECT_EQ(view->GetPickedName(), QStringLiteral("_National_United States"));

    // Another country lists its stations (the tree's selection moves away and back, as a person clicks).
    SelectFixedNode(panel, navtree::kKindNetworks);
    SelectFixedNode(panel, navtree::kKindRegions);
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            return panel->GetCurrentView() == view &&
                view->GetLocationUrl().endsWith(QLatin1String("countries.html")) && view->HasCurrentDocument() &&
                !view->IsBusy();
        },
        kPageWaitMs))
        << "shown " << (panel->GetCurrentView() == view) << ", at " << view->GetLocationUrl().toStdString()
        << ", document " << view->HasCurrentDocument() << ", busy " << view->IsBusy();
    ClickHref(view, QStringLiteral("wexla:Germany"));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentView() == panel->GetStationsList(); }));
    EXPECT_EQ(view->GetPickedName(), QStringLiteral("Germany"));

    // A TV states page: a state comes back as "state|country" for the TV list.
    ASSERT_TRUE(view->ShowStates(2, QStringLiteral("United States"), false));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            return view->GetLocationUrl().endsWith(QLatin1String("_states.html")) && view->HasCurrentDocument() &&
                !view->IsBusy();
        },
        kPageWaitMs));
    const QRegularExpression state(QStringLiteral("href=\"(wexla:(?!_National_)[^\"]+)\""));
    const QRegularExpressionMatch first = state.match(view->GetPageText());
    ASSERT_TRUE(first.hasMatch());
    ClickHref(view, first.captured(1));
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return view->GetPickedName().endsWith(QStringLiteral("|United States")); }));
}

TEST(RegionPagesProgram, TheNetworkNodeShowsTheNetworksAndAClickListsOneAsItIsNamed)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    {
        dao::CDaoDatabase db;
        db.Open(program.App().m_settings.GetDatabasePath(0));
        db.Execute("UPDATE Stations SET Network='A&B <x>' WHERE Name='Loopback Radio'");
    }
    CMainDlg* panel = program.Panel();
    SelectFixedNode(panel, navtree::kKindNetworks);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetNetworksView() != nullptr; }));
    CHtmlNetworksCtrl* view = panel->GetNetworksView();
    EXPECT_EQ(panel->GetCurrentView(), view);
    EXPECT_TRUE(view->GetPageText().contains(QStringLiteral("<td>A&amp;B &lt;x&gt;</td>")));
    ClickHref(view, QStringLiteral("wexla:A%26B%20%3Cx%3E"));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentView() == panel->GetStationsList(); }));
    EXPECT_EQ(view->GetPickedName(), QStringLiteral("A&B <x>"));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetStationsList()->GetItemCount() == 1; }));
}

TEST(RegionPagesProgram, ALanguageChangeWritesTheFlagsPageAgainInTheNewLanguage)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CHtmlRegionCtrl* view = ShowRegionView(program.Panel());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GetPageText().contains(QStringLiteral("<td>Germany</td>")));
    const QString statesPage = QFileInfo(view->GetPagePath()).absolutePath() + QStringLiteral("/Canada_states.html");
    ASSERT_TRUE(regionpages::WritePage(statesPage, QStringLiteral("old")));

    // A second language in the person's folder, naming one country its own way; View > Language picks it.
    CAppSettings& settings = program.App().m_settings;
    const QString folder = settings.GetLanguagesFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile english(QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    QByteArray text = english.readAll();
    ASSERT_TRUE(QFile::copy(english.fileName(), folder + QStringLiteral("english.lng")));
    text.replace("L_START_COUNTRIES\n", "L_START_COUNTRIES\nGermany|Deutschland\n");
    QFile second(folder + QStringLiteral("deutsch.lng"));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly) && second.write(text) == text.size());
    second.close();
    QMenu languages;
    program.Frame()->BuildLanguageMenu(&languages, false);
    int command = 0;
    for (QAction* item : languages.actions())
        if (item->text() == QLatin1String("Deutsch"))
            command = int(GetActionCommandId(item));
    ASSERT_NE(command, 0);
    const int built = view->GetPagesBuilt();
    ASSERT_TRUE(program.Choose(command));

    // The old pages are gone and the page shown speaks the new language.
    EXPECT_FALSE(QFileInfo::exists(statesPage));
    EXPECT_GT(view->GetPagesBuilt(), built);
    EXPECT_TRUE(view->GetPageText().contains(QStringLiteral("<td>Deutschland</td>")));
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [&] {
            QVariant shown;
            return view->HasCurrentDocument() && !view->IsBusy() &&
                view->ExecScript(QStringLiteral("document.body.innerText.indexOf('Deutschland') >= 0"), QString(),
                                 &shown) &&
                shown.toBool();
        },
        kPageWaitMs));
}

// Two people with a HOME each share the machine's temporary folder, where the program's old fixed name is taken by
// a link to a third person's folder, and their runtime folders hold no place for it either: the program running in
// a separate process extracts its flags as it starts and this one writes its region page, each in a private
// folder of its own beside the other's; the link's folder is left as it was.
TEST(RegionPagesProgram, TwoPeoplesPagesAreWrittenSideBySideInTheSharedTemporaryFolder)
{
    const QString shared = QDir::home().filePath(QStringLiteral("shared"));
    const QString victim = QDir::home().filePath(QStringLiteral("victim"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QDir().mkpath(victim));
    {
        QFile page(victim + QStringLiteral("/countries.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("someone else's");
    }
    ASSERT_TRUE(QFile::link(victim, shared + QStringLiteral("/WexlaRadio")));
    ASSERT_TRUE(QFile::link(victim, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/WexlaRadio")));
    ::setenv("TMPDIR", QFile::encodeName(shared).constData(), 1);

    kvtest::CProgramProcess other;
    other.Environment().insert(QStringLiteral("TMPDIR"), shared);
    ASSERT_TRUE(QFile::link(
        victim, other.Environment().value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/WexlaRadio")));
    ASSERT_TRUE(other.Start());
    QString othersFolder;
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            for (const QString& name : QDir(shared).entryList({QStringLiteral("WexlaRadio-*")}, QDir::Dirs)) {
                if (!QDir(shared + u'/' + name).entryList({QStringLiteral("*.ico")}, QDir::Files).isEmpty())
                    othersFolder = shared + u'/' + name;
            }
            return !othersFolder.isEmpty();
        },
        60000))
        << other.Output().toStdString();

    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CHtmlRegionCtrl* view = ShowRegionView(program.Panel());
    ASSERT_TRUE(view);
    const QString page = QUrl(view->GetLocationUrl()).toLocalFile();
    const QString mine = QFileInfo(page).absolutePath();
    EXPECT_TRUE(mine.startsWith(shared + QStringLiteral("/WexlaRadio-"))) << page.toStdString();
    EXPECT_NE(mine, othersFolder);
    EXPECT_TRUE(IsPrivateFolder(mine));
    EXPECT_TRUE(IsPrivateFolder(othersFolder));
    EXPECT_TRUE(QFileInfo(page).isFile());
    EXPECT_FALSE(QDir(mine).entryList({QStringLiteral("*.ico")}, QDir::Files).isEmpty()) << "its own flags";
    EXPECT_TRUE(other.IsRunning());
    EXPECT_FALSE(QDir(othersFolder).entryList({QStringLiteral("*.ico")}, QDir::Files).isEmpty());
    EXPECT_EQ(QDir(victim).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("countries.html")});
    QFile kept(victim + QStringLiteral("/countries.html"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "someone else's");
}
