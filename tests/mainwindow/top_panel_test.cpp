// The strip above the lists as a person uses it in the running program: an address typed with Enter (or Play)
// plays and stays in the history after a restart, the search fields fill the stations list with the chosen bit
// rate, Ctrl+T and the View menu hide and show the strip, which is as the person left it at the next start, and the
// record button's menu, its stop state and the Record menu's keys record.
#include <QtCore/QDate>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "audio/local_stream.h"
#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/navtree/search_combo_box.h"
#include "mainwindow/panel/station_list_view.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/top_panel_dlg.h"
#include "mainwindow/url_combo_box.h"
#include "media/song.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "stations/stations_record_set.h"
#include "stations/stations_record_set1.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "tests/support/test_mp3.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/controls/ox_static.h"
#include "uiframework/widget_ids.h"

namespace {

// Each test starts a complete program, works its top strip with keys, clicks and menu choices, and
// reads the result from the panel, the lists, the saved settings or the recorded files. The
// helpers below stand for the person's hands and eyes, and a query log can take the place of the
// panel's list to show what a search asked for. Menu choices are set up before the click that
// opens the menu, and slow results are awaited by running events until a condition holds. This
// limit only bounds those waits for playing and recording, which end as soon as their condition is
// met.
constexpr int kWaitMs = 60000;

// Expected captions come from the language manager by key, so the comparisons follow the loaded
// language texts and not wording fixed in the tests.
QString Text(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

CTopPanelDlg* TopPanel(const kvtest::CRunningProgram& program)
{
    return program.App().GetTopPanel();
}

// Every query the panel puts to its stations list, with what it searched for and the bit-rate limit; the list
// window is the panel's own.
class CQueryLog : public IStationListView
{
public:
    // The window is only borrowed: nothing here deletes it, so it has to outlive the log.
    explicit CQueryLog(QWidget* window)
        : m_window(window)
    {
    }
    // The panel still gets a real widget to show and place, while the queries themselves end in
    // the log and leave that widget's rows alone.
    QWidget* GetWindow() override { return m_window; }
    void ShowGenre(const QString& t, int b) override { Note("genre", t, b); }
    void ShowStationsByBitrate(int b) override { Note("bitrate", {}, b); }
    // This query carries no bit-rate limit, so 0 is noted in its place to keep the three-part form
    // of an entry.
    void ShowStationByID(const QString& t) override { Note("id", t, 0); }
    void ShowStationsByName(const QString& t, int b) override { Note("name", t, b); }
    void ShowStationsByURL(const QString& t, int b) override { Note("url", t, b); }
    void ShowNetwork(const QString& t, int b) override { Note("network", t, b); }
    void ShowRegion(const QString& t, int b) override { Note("region", t, b); }
    void ShowCountry(const QString& t, int b) override { Note("country", t, b); }
    void ShowCountryState(const QString& t, int b) override { Note("state", t, b); }
    void ShowStationsAddedSince(const QString& t, int b) override { Note("added", t, b); }
    void ShowStationsByComment(const QString& t, int b) override { Note("comment", t, b); }
    // The number searched for becomes text so that it fits the same entry form: 3 with a limit of
    // 128 is noted as "played 3 128".
    void ShowStationsByPlayed(int p, int b) override { Note("played", QString::number(p), b); }
    void ShowStationsByWebSite(const QString& t, int b) override { Note("website", t, b); }
    void ShowStationsByState() override { Note("offline", {}, 0); }
    void ShowStationsByFlags(int s, int b) override { Note("flags", QString::number(s), b); }
    // The calls from here on leave no entry, so a test that waits for m_queries to fill is not
    // woken by them.
    void ShowPresets(int) override { }
    void ShowRecordingDevices() override { }
    void ShowRecentlyPlayed() override { }
    void ShowMostPlayed(int) override { }
    void ShowFavoritesFolder(const QString&) override { }
    void ShowTVByCountry(const QString&) override { }
    void ShowTVByCountryAndGenre(const QString&) override { }
    void ShowTVByGenre(const QString&) override { }
    void ShowTVByCountryAndState(const QString&) override { }
    void SelectStationByName(const QString&) override { }
    void SetStationFilter(int) override { }

    // One entry per noted query, in the order of the calls: word, text and limit with a space
    // between. A query without a text keeps both spaces, as in "bitrate  128".
    QStringList m_queries;
    // The app's online flag as it stood during the latest noted query. Each query overwrites it,
    // so read it before causing the next one.
    bool m_onlineDuringQuery = false;

private:
    // The flag has to be sampled here, inside the call: the app clears it once the search is over,
    // so a test that looked afterwards would find it false for online searches as well.
    void Note(const char* query, const QString& text, int bitrate)
    {
        m_queries << QStringLiteral("%1 %2 %3").arg(QLatin1String(query), text).arg(bitrate);
        if (CKvStreamerApp* app = GetKvStreamerApp())
            m_onlineDuringQuery = app->m_onlineQuery;
    }
    QWidget* m_window;
};

// Keys go where a person's keys go: to the box that has the focus, which hands them to its edit field.
void TypeInto(QComboBox* box, const QString& text)
{
    // The field is emptied first because typed keys would otherwise join the text already there.
    // With an empty text no key is sent at all, which leaves the box empty for the tests of that
    // case.
    box->lineEdit()->clear();
    box->setFocus();
    QTest::keyClicks(box, text);
}

// Sends only the key, without setting the focus or the text, so callers use TypeInto on the same
// box first.
void PressEnter(QComboBox* box)
{
    QTest::keyClick(box, Qt::Key_Return);
}

void ChooseItem(QComboBox* box, int index)
{
    // Qt emits activated only when a person picks an entry, not when code sets the index. The
    // signal is therefore sent by hand after the index is in place, so its handlers see the new
    // choice.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The View menu's Top Panel item as the menu shows it when it opens: checked or not.
bool TopPanelItemChecked(CMainFrame* frame)
{
    // Stays null when no menu holds the command, and the function then answers false, the same as
    // for an unchecked item. The tests therefore also expect true at some point, which proves that
    // the item is there.
    QAction* item = nullptr;
    // A std::function and not a plain auto lambda, because the search calls itself by name for
    // each submenu.
    std::function<void(QMenu*)> find = [&](QMenu* menu) {
        // A menu may bring its items up to date only when it is about to open, so the signal comes
        // before the actions are read. Without it the check mark could be that of an earlier
        // state.
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->menu())
                find(action->menu());
            else if (int(GetActionCommandId(action)) == frame::ID_VIEW_TOP_PANEL)
                item = action;
        }
    };
    // The bar's own entries are only the way into the menus; the recursion covers everything below
    // them.
    for (QAction* action : frame->GetMenuBar()->actions())
        if (action->menu())
            find(action->menu());
    return item && item->isCheckable() && item->isChecked();
}

} // namespace

// Two runs of the program: the first plays the address by Enter and then by the Play button, the
// second finds it in the history.
TEST(TopPanelStrip, AnAddressTypedWithEnterPlaysAndIsKeptAfterARestart)
{
    // Declared outside the block because the second run looks up the address after the first
    // program is gone.
    QString url;
    {
        // The inner block ends this program before the next one starts, so the second can know the
        // address only from what the first one stored.
        kvtest::CRunningProgram program;
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.StartStation(2, 60));
        CTopPanelDlg* top = TopPanel(program);
        ASSERT_NE(top, nullptr);
        ASSERT_TRUE(top->isVisible());
        CURLComboBox* box = top->GetAddressBox();
        const int before = box->count();

        // An empty address does nothing: no stream, no history entry, no message.
        TypeInto(box, QString());
        PressEnter(box);
        // There is no event to wait for when nothing should happen, so a fixed time gives a wrong
        // reaction the chance to show before the checks.
        kvtest::RunEventsFor(300);
        EXPECT_EQ(program.Panel()->GetStreamCount(), 0);
        EXPECT_EQ(box->count(), before);
        EXPECT_TRUE(program.Prompts().m_texts.isEmpty()) << program.Prompts().m_texts.join('\n').toStdString();

        url = program.Station().m_url;
        TypeInto(box, url);
        PressEnter(box);
        ASSERT_TRUE(kvtest::RunEventsUntil(
            [&] {
                CStream* stream = program.Panel()->GetCurrentStream();
                return stream && stream->IsPlayingNow();
            },
            kWaitMs));
        EXPECT_EQ(program.Panel()->GetCurrentStream()->GetStation().GetFirstURL(), url);
        EXPECT_GE(box->FindString(url), 0);
        // The address takes the picture of an address of no special kind.
        EXPECT_EQ(box->GetItemImage(box->FindString(url)), box->ImageOf(QStringLiteral("http://h/s")));

        // With no station chosen in the list, Play plays the typed address too.
        program.Panel()->CloseAllStreams();
        // With a station selected, Play would take that station and not the address, so an empty
        // selection is a precondition of this half.
        ASSERT_EQ(program.Panel()->GetStationsList()->GetSelectedCount(), 0);
        TypeInto(box, url);
        ASSERT_TRUE(kvtest::CRunningProgram::Click(top->GetButton(CTopPanelDlg::kPlayId)));
        ASSERT_TRUE(kvtest::RunEventsUntil(
            [&] {
                CStream* stream = program.Panel()->GetCurrentStream();
                return stream && stream->IsPlayingNow() && stream->GetStation().GetFirstURL() == url;
            },
            kWaitMs))
            << program.Prompts().m_texts.join('\n').toStdString();
    }
    kvtest::CRunningProgram again;
    ASSERT_TRUE(again.Start());
    CURLComboBox* box = TopPanel(again)->GetAddressBox();
    // The history is loaded explicitly, up to the box's own limit, so the lookup does not depend
    // on when the box fills itself.
    box->LoadHistory(CURLComboBox::kHistoryCount);
    EXPECT_GE(box->FindString(url), 0) << "the history of the last run";
}

// Stores three made-up stations, then searches for them through each field in turn and compares
// the names in the list with those expected.
TEST(TopPanelStrip, EverySearchFieldFillsTheStationsListWithTheChosenBitrate)
{
    kvtest::CRunningProgram program;
    // With the online directory off the search button has no menu, so one click searches the local
    // catalogue directly.
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetUseOnlineDatabase(false); }));
    // Beside the shipped catalogue: the station every search finds, its twin above the bit rate chosen (the filter
    // is an upper limit), and one that matches nothing searched for but the date it was added.
    const QString country = GetLangManager().FindCountryKey(QStringLiteral("Japan"));
    ASSERT_FALSE(country.isEmpty());
    const struct
    {
        const char* name;
        int bitrate;
        const char* words; // genre, comment, network, web site and state are made of it
        QString country;
        int played;
    } rows[] = {
        {"Qzwx Lounge", 128, "qzwx", country, 3},
        {"Qzwx Loud", 192, "qzwx", country, 3},
        {"Qzwy Rock", 96, "qzwy", QString(), 1},
    };
    for (const auto& row : rows) {
        const QString words = QString::fromLatin1(row.words);
        CStation station;
        station.m_name = QString::fromLatin1(row.name);
        station.m_url = QStringLiteral("http://127.0.0.1:9/") + station.m_name.toLower().replace(u' ', u'_');
        station.m_bitrate = row.bitrate;
        station.m_genre = words + QStringLiteral(" blues");
        station.SetComment(words + QStringLiteral(" live set"));
        station.m_network = words + QStringLiteral("net");
        station.m_webSite = QStringLiteral("http://") + words + QStringLiteral(".example.org/");
        station.m_countryState = words + QStringLiteral("state");
        station.m_country = row.country;
        station.m_played = row.played;
        // The ID is made from the station, so this comes after the other fields are filled.
        station.m_id = MakeStationID(station);
        ASSERT_TRUE(CStationsRecordSet().AddStation(station, false, false)) << row.name;
    }
    CTopPanelDlg* top = TopPanel(program);
    CStationsListCtrl* list = program.Panel()->GetStationsList();
    // Which of the three stations the list shows.
    const auto shown = [&] {
        QStringList names;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            const QString name = list->GetStationAt(row)->m_name;
            // The shipped catalogue may have matches of its own, so only names with the invented
            // prefix count. That keeps the expected lists independent of its contents.
            if (name.startsWith(QLatin1String("Qzw")))
                names << name;
        }
        // Sorting takes the list's own row order out of the comparison. Expected names therefore
        // have to be written in sorted order, "Qzwx Loud" before "Qzwx Lounge".
        names.sort();
        return names;
    };
    EXPECT_EQ(top->GetButton(CTopPanelDlg::kSearchButtonId)->GetMenu(), nullptr);
    // The entry is found by the number it carries, not by its position. A missing entry would give
    // index -1 and an empty text, which the check below catches.
    ChooseItem(top->GetBitrateFilter(), top->GetBitrateFilter()->findData(128));
    ASSERT_EQ(top->GetBitrateFilter()->currentText(), QStringLiteral("128"));

    const QStringList lounge{QStringLiteral("Qzwx Lounge")};
    // The limit of 128 stays set for all cases, so a query that respects it finds only the Lounge
    // at 128 and drops the Loud at 192. For the played count, 3 matches both Qzwx rows and the
    // limit again leaves one, while the Rock was played once.
    const struct
    {
        const char* fieldKey;
        QString text;
        QStringList names;
    } cases[] = {
        {"SEARCH_IN_STATION_NAME", "Qzwx", lounge},
        {"SEARCH_IN_GENRE", "qzwx blues", lounge},
        {"COL_COMMENT", "qzwx live", lounge},
        {"SEARCH_IN_NETWORK", "qzwxnet", lounge},
        // A web site is searched without the bit-rate limit.
        {"SEARCH_IN_WEBSITE", "qzwx.example", {QStringLiteral("Qzwx Loud"), QStringLiteral("Qzwx Lounge")}},
        {"SEARCH_IN_COUNTRY_STATE", "qzwxstate", lounge},
        {"SEARCH_IN_COUNTRY", "Japan", lounge},
        {"SEARCH_IN_URL", "127.0.0.1:9/qzwx", lounge},
        {"SEARCH_IN_PLAYED", "3", lounge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fieldKey);
        // findText compares the whole caption, so a field whose language key or caption changed
        // stops the test here with its key in the trace.
        const int field = top->GetSearchField()->findText(Text(c.fieldKey));
        ASSERT_GE(field, 0);
        ChooseItem(top->GetSearchField(), field);
        EXPECT_TRUE(top->GetSearchText()->isVisible());
        TypeInto(top->GetSearchText(), c.text);
        ASSERT_TRUE(kvtest::CRunningProgram::Click(top->GetButton(CTopPanelDlg::kSearchButtonId)));
        EXPECT_EQ(program.Panel()->GetCurrentView(), list);
        // The list is read without a further wait, so the search has to have filled it by the time
        // Click returns.
        EXPECT_EQ(shown(), c.names) << program.Prompts().m_texts.join('\n').toStdString();
        EXPECT_GE(top->GetSearchText()->FindSearch(c.text), 0) << "the search history holds the text";
    }

    // The date added: the picker stands in the text box's place; the stations added since its day are found.
    ChooseItem(top->GetSearchField(), top->GetSearchField()->findText(Text("SEARCH_IN_DATE_ADDED")));
    ASSERT_NE(top->GetDatePicker(), nullptr);
    EXPECT_TRUE(top->GetDatePicker()->isVisible());
    EXPECT_FALSE(top->GetSearchText()->isVisible());
    // The three stations were stored during this run, so today's date covers them all and the
    // limit of 128 decides: the Lounge at 128 and the Rock at 96 stay, the Loud at 192 drops out.
    top->GetDatePicker()->setDate(QDate::currentDate());
    ASSERT_TRUE(kvtest::CRunningProgram::Click(top->GetButton(CTopPanelDlg::kSearchButtonId)));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Qzwx Lounge"), QStringLiteral("Qzwy Rock")}));
    // The picked day is the earliest one accepted, so tomorrow leaves out everything added today.
    top->GetDatePicker()->setDate(QDate::currentDate().addDays(1));
    ASSERT_TRUE(kvtest::CRunningProgram::Click(top->GetButton(CTopPanelDlg::kSearchButtonId)));
    EXPECT_EQ(shown(), QStringList());

    // Enter in the text, as a person presses it, searches too; an empty text searches nothing.
    ChooseItem(top->GetSearchField(), 0);
    EXPECT_TRUE(top->GetSearchText()->isVisible());
    EXPECT_FALSE(top->GetDatePicker()->isVisible());
    // The first entry sets no limit, so what the next search finds depends on its text alone.
    ChooseItem(top->GetBitrateFilter(), 0);
    TypeInto(top->GetSearchText(), QStringLiteral("Qzwy"));
    PressEnter(top->GetSearchText());
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return shown() == QStringList{QStringLiteral("Qzwy Rock")}; }));
    TypeInto(top->GetSearchText(), QString());
    PressEnter(top->GetSearchText());
    kvtest::RunEventsFor(200);
    // The earlier result has to stay: an empty search neither clears the list nor fills it with
    // the whole catalogue.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Qzwy Rock")});
}

// Puts a query log in place of the panel's list, so the test sees whether a search was marked as
// online without needing an answer from a directory.
TEST(TopPanelStrip, TheOnlineDatabaseEntrySearchesOnlineOnlyForThatSearch)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetUseOnlineDatabase(true); }));
    CMainDlg* panel = program.Panel();
    CQueryLog log(panel->GetStationsList());
    // Kept so that the panel can get its own list back at the end.
    IStationListView* own = panel->GetStationListView();
    panel->SetStationListView(&log);
    CTopPanelDlg* top = TopPanel(program);
    CAppFlatButton* search = top->GetButton(CTopPanelDlg::kSearchButtonId);
    ASSERT_NE(search->GetMenu(), nullptr) << "menu 333 while the online directory is in use";
    TypeInto(top->GetSearchText(), QStringLiteral("Jazz"));

    // The choice is prepared before the click, because it is the click that opens the menu in
    // which it is made.
    kvtest::CRunningProgram::ChooseInNextMenu(CTopPanelDlg::ID_SEARCH_ONLINE_DATABASE);
    ASSERT_TRUE(kvtest::CRunningProgram::Click(search));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !log.m_queries.isEmpty(); }));
    // The entry reads as a search by name for "Jazz" with limit 0, which is what the strip asks
    // for when neither its field nor its filter was touched.
    EXPECT_EQ(log.m_queries, QStringList{QStringLiteral("name Jazz 0")});
    EXPECT_TRUE(log.m_onlineDuringQuery);
    EXPECT_FALSE(program.App().m_onlineQuery) << "cleared after the search";

    // Emptied so that the next wait can be met only by the new query and not by the one already
    // noted.
    log.m_queries.clear();
    kvtest::CRunningProgram::ChooseInNextMenu(CTopPanelDlg::ID_SEARCH_LOCAL_DATABASE);
    ASSERT_TRUE(kvtest::CRunningProgram::Click(search));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !log.m_queries.isEmpty(); }));
    EXPECT_FALSE(log.m_onlineDuringQuery);

    // Switched off in the settings, the button searches at once.
    program.App().m_settings.SetUseOnlineDatabase(false);
    win::SendMessage(top->GetSafeHwnd(), app::UM_SETTINGS_CHANGED, 0, 0);
    EXPECT_EQ(search->GetMenu(), nullptr);
    // The log was created after the program and is destroyed before it, so the panel must not keep
    // pointing to it while the program shuts down.
    panel->SetStationListView(own);
}

// Hides the strip by key and shows it by menu command, and after each step compares the window,
// the stored setting and the menu's check mark.
TEST(TopPanelStrip, CtrlTHidesAndShowsTheStripAndTheSettingAndMenuFollow)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainFrame* frame = program.Frame();
    CTopPanelDlg* top = TopPanel(program);
    ASSERT_TRUE(top->isVisible());
    // Loads a fresh settings object from storage each time, so it shows what was really saved and
    // not what the running program holds in memory.
    const auto savedTopPanel = [] {
        CAppSettings settings;
        settings.Load();
        return settings.GetTopPanel();
    };
    const auto menuChecked = [&] { return TopPanelItemChecked(frame); };
    EXPECT_TRUE(menuChecked());

    // Shortcuts work only in the active window, so the key is sent once the window system has made
    // the frame active.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(top->isVisible());
    EXPECT_FALSE(savedTopPanel());
    EXPECT_FALSE(menuChecked());
    EXPECT_EQ(program.App().GetView()->GetMainPanel()->geometry().top(), 0) << "the lists take the strip's place";

    ASSERT_TRUE(program.Choose(frame::ID_VIEW_TOP_PANEL));
    EXPECT_TRUE(top->isVisible());
    EXPECT_TRUE(savedTopPanel());
    EXPECT_TRUE(menuChecked());
}

// The strip is as the person left it at the next start, also when they turned it off while the web-browser panel
// (which hides the strip while it shows) filled the window.
TEST(TopPanelStrip, TheStripIsAsThePersonLeftItAtTheNextStart)
{
    {
        kvtest::CRunningProgram program;
        // With the external browser off, the web-browser command opens the panel inside the
        // window, which is the state this test needs.
        ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetUseExternalBrowser(false); }));
        ASSERT_TRUE(program.Choose(toolbars::ID_WEB_BROWSER));
        ASSERT_TRUE(program.App().GetView()->IsWebBrowserShown());
        EXPECT_TRUE(TopPanelItemChecked(program.Frame())) << "the person's choice, though the browser hides it";
        // The strip is already out of sight here, so the command can change only the remembered
        // choice. Leaving the browser for the stations then has to respect that choice and not
        // bring the strip back.
        ASSERT_TRUE(program.Choose(frame::ID_VIEW_TOP_PANEL));
        EXPECT_FALSE(TopPanelItemChecked(program.Frame()));
        ASSERT_TRUE(program.Choose(frame::ID_VIEW_STATIONS));
        EXPECT_FALSE(TopPanel(program)->isVisible());
    }
    {
        // The second run starts with the strip off and turns it on, so the third run proves that
        // both states survive a restart.
        kvtest::CRunningProgram program;
        ASSERT_TRUE(program.Start());
        EXPECT_FALSE(TopPanel(program)->isVisible());
        EXPECT_FALSE(TopPanelItemChecked(program.Frame()));
        ASSERT_TRUE(program.Choose(frame::ID_VIEW_TOP_PANEL));
        EXPECT_TRUE(TopPanel(program)->isVisible());
    }
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    EXPECT_TRUE(TopPanel(program)->isVisible());
    EXPECT_TRUE(TopPanelItemChecked(program.Frame()));
}

// Follows the record button through its two states: with a menu while idle, and without one while
// recording, when a click stops.
TEST(TopPanelRecord, TheButtonsMenuRecordsAndWhileRecordingAClickStops)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start(
        [](CAppSettings& settings) { settings.SetRecordingPath(QDir::homePath() + QStringLiteral("/rec")); }));
    // Six songs of four seconds: short enough for several song changes, and so several finished
    // files, within one recording.
    ASSERT_TRUE(program.StartStation(6, 4));
    ASSERT_NE(program.Play(), nullptr);
    // The stream of the moment: one that ended is no longer asked.
    const auto recording = [&] {
        CStream* stream = program.Panel()->GetCurrentStream();
        return stream && stream->IsRecording();
    };
    CTopPanelDlg* top = TopPanel(program);
    CAppFlatButton* record = top->GetButton(CTopPanelDlg::kRecordId);
    ASSERT_NE(record->GetMenu(), nullptr);
    EXPECT_EQ(record->text(), Text("IDC_BUTT_RECORD"));

    QStringList offered;
    // The callback sees the open menu before the entry is chosen, so the enabled commands can be
    // noted on the way. The comparison below therefore checks which entries are enabled and in
    // what order.
    kvtest::CRunningProgram::ChooseInNextMenu(PanelMsg::ID_RECORD_CONTINUOUSLY_SPLIT, [&](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (action->isEnabled())
                offered << QString::number(GetActionCommandId(action));
    });
    ASSERT_TRUE(kvtest::CRunningProgram::Click(record));
    EXPECT_EQ(offered, (QStringList{"32883", "32798", "32797"}));
    ASSERT_TRUE(kvtest::RunEventsUntil(recording, kWaitMs))
        << program.Prompts().m_texts.join('\n').toStdString() << " streams " << program.Panel()->GetStreamCount();
    // The button follows the recording by a later update, so its menu is awaited separately from
    // the stream's own state.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return record->GetMenu() == nullptr; }));
    EXPECT_EQ(record->text(), Text("L_TITLE_STOP_RECORDING"));
    EXPECT_EQ(program.Panel()->GetCurrentStream()->GetStation().m_noSplit, 0);

    // A file per song: two song changes make two finished files while it records.
    ASSERT_TRUE(kvtest::RunEventsUntil([] { return kvtest::RecordedFiles().size() >= 2; }, kWaitMs));
    // What shows while it records stands on one line each, in a window of a common screen's width: the recorded
    // time and size after their caption, and "Stop Recording" beside the record button's picture.
    CMainDlg* panel = program.Panel();
    // Only the width is set; the height stays as it was. The wait for the panel to pass 1000
    // pixels makes sure the new layout is in place before anything is measured.
    program.Frame()->resize(1280, program.Frame()->height());
    // The label's bracket appears with the recorded figures, so waiting for it avoids measuring a
    // label that is still empty.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetRecordedLabel()->text().contains(u'('); }));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->width() > 1000; }));
    for (const QLabel* label : std::initializer_list<const QLabel*>{panel->GetRecordedCaption(),
                                                                    panel->GetRecordedLabel()}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_FALSE(label->wordWrap());
        // A label at least as wide as its text, with wrapping off, shows the whole text on one
        // line.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
    // The 16 pixels on top of the text's own width are the room for the picture.
    EXPECT_GE(record->width(), record->fontMetrics().horizontalAdvance(record->text()) + 16);

    ASSERT_TRUE(kvtest::CRunningProgram::Click(record));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !recording(); }, kWaitMs));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return record->GetMenu() != nullptr; }));
    EXPECT_EQ(record->text(), Text("IDC_BUTT_RECORD"));
}

// Starts a recording three times, from the menu and by two keys, and tells the split mode from the
// unsplit one by the station's m_noSplit, 0 or 1.
TEST(TopPanelRecord, TheRecordMenuAndItsKeysRecordInTheirModes)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start(
        [](CAppSettings& settings) { settings.SetRecordingPath(QDir::homePath() + QStringLiteral("/rec")); }));
    // Songs of 60 seconds keep title changes rare while the modes are tried one after another.
    ASSERT_TRUE(program.StartStation(2, 60));
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr);
    CMainFrame* frame = program.Frame();
    // Each mode has to end before the next begins, or the next wait for IsRecording would be met
    // by the recording still running. The result is false when the stop takes longer than the
    // limit, and the callers assert it.
    const auto stopRecording = [&] {
        program.Panel()->StopCurrentRecording();
        return kvtest::RunEventsUntil([&] { return !stream->IsRecording(); }, kWaitMs);
    };

    // Record > "Record Continuously and Split".
    ASSERT_TRUE(program.Choose(PanelMsg::ID_RECORD_CONTINUOUSLY_SPLIT));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsRecording(); }, kWaitMs));
    EXPECT_EQ(stream->GetStation().m_noSplit, 0);
    ASSERT_TRUE(stopRecording());

    // Ctrl+Shift+C: continuously, no split.
    QTest::keyClick(frame, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsRecording(); }, kWaitMs));
    EXPECT_EQ(stream->GetStation().m_noSplit, 1);
    ASSERT_TRUE(stopRecording());

    // Ctrl+Shift+R: the current song only.
    QTest::keyClick(frame, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsRecording(); }, kWaitMs));
    ASSERT_TRUE(stopRecording());
    EXPECT_GE(kvtest::RecordedFiles().size(), 1);
}

// Plays an mp3 file from disk and opens the record button's menu only to read which entries are
// enabled.
TEST(TopPanelRecord, WithALocalFileCurrentTheRecordModesAreGreyed)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    const QString file = QDir::homePath() + QStringLiteral("/song.mp3");
    ASSERT_TRUE(kvtest::MakeTestMp3(file, 20, false));
    CSong song;
    song.SetFilePath(file);
    ASSERT_TRUE(program.Panel()->PlaySong(song, true));
    // The greyed entries depend on the kind of the current stream, so the test first makes sure
    // that a local one is current.
    ASSERT_TRUE(dynamic_cast<CLocalStream*>(program.Panel()->GetCurrentStream()));

    QStringList offered;
    kvtest::CRunningProgram::ChooseInNextMenu(0, [&](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (action->isEnabled())
                offered << QString::number(GetActionCommandId(action));
    });
    ASSERT_TRUE(kvtest::CRunningProgram::Click(TopPanel(program)->GetButton(CTopPanelDlg::kRecordId)));
    EXPECT_TRUE(offered.isEmpty()) << offered.join(' ').toStdString();
}

// Takes Play and Stop through the list's selection, then the go button's menu through its entries,
// with one address history shared by typed and dropped playlists.
TEST(TopPanelStrip, PlayAndStopActOnTheListAndTheGoMenuOpensTheAddressItsWays)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetUseOnlineDatabase(false); }));
    ASSERT_TRUE(program.StartStation(2, 60));
    CTopPanelDlg* top = TopPanel(program);
    CMainDlg* panel = program.Panel();

    // Play plays the station selected in the list the strip's search filled; Stop ends it.
    TypeInto(top->GetSearchText(), program.Station().m_name);
    ASSERT_TRUE(kvtest::CRunningProgram::Click(top->GetButton(CTopPanelDlg::kSearchButtonId)));
    // The search only fills the list; the selection is what makes Play take the station and not an
    // address.
    panel->GetStationListView()->SelectStationByName(program.Station().m_name);
    ASSERT_TRUE(kvtest::CRunningProgram::Click(top->GetButton(CTopPanelDlg::kPlayId)));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            CStream* stream = panel->GetCurrentStream();
            return stream && stream->IsPlayingNow();
        },
        kWaitMs))
        << program.Prompts().m_texts.join('\n').toStdString();
    EXPECT_EQ(panel->GetCurrentStream()->GetStation().m_id, program.Station().m_id);
    ASSERT_TRUE(kvtest::CRunningProgram::Click(top->GetButton(CTopPanelDlg::kStopId)));
    // Stop has to remove the stream from the panel, not just silence it, so the count is awaited
    // and not the playing state.
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetStreamCount() == 0; }, kWaitMs));

    // The go button's menu offers Discover: the program installs its page reader.
    CAppFlatButton* go = top->GetButton(CTopPanelDlg::kGoId);
    bool discoverOffered = true;
    kvtest::CRunningProgram::ChooseInNextMenu(0, [&](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (int(GetActionCommandId(action)) == CTopPanelDlg::ID_DISCOVER)
                discoverOffered = action->isEnabled();
    });
    ASSERT_TRUE(kvtest::CRunningProgram::Click(go));
    EXPECT_TRUE(discoverOffered);

    // Playlist: a playlist of this computer goes to the playlist view and into the history.
    const QString song = QDir::homePath() + QStringLiteral("/one.mp3");
    ASSERT_TRUE(kvtest::MakeTestMp3(song, 2, false));
    const QString list = QDir::homePath() + QStringLiteral("/strip.m3u");
    {
        // The file closes at the end of this block, so its one line is on disk before the program
        // opens the playlist. That line is why the playlist view is expected to hold one item.
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(song.toUtf8() + '\n');
    }
    TypeInto(top->GetAddressBox(), list);
    kvtest::CRunningProgram::ChooseInNextMenu(CTopPanelDlg::ID_GO_PLAYLIST);
    ASSERT_TRUE(kvtest::CRunningProgram::Click(go));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetPlaylistView()->GetItemCount() == 1; }));
    EXPECT_GE(top->GetAddressBox()->FindString(list), 0);

    // A playlist dropped on the panel joins the address history through the panel's seam.
    const QString dropped = QDir::homePath() + QStringLiteral("/dropped.m3u");
    // The copy has a name of its own, so finding it in the history cannot be the result of the
    // playlist typed before.
    ASSERT_TRUE(QFile::copy(list, dropped));
    panel->OpenFiles({dropped});
    EXPECT_GE(top->GetAddressBox()->FindString(dropped), 0);

    // An empty address goes nowhere.
    TypeInto(top->GetAddressBox(), QString());
    // Counted after the field was emptied and before the menu choice, so the later comparison
    // covers just that choice.
    const int entries = top->GetAddressBox()->count();
    kvtest::CRunningProgram::ChooseInNextMenu(CTopPanelDlg::ID_GO_WEBSITE);
    ASSERT_TRUE(kvtest::CRunningProgram::Click(go));
    kvtest::RunEventsFor(200);
    EXPECT_EQ(top->GetAddressBox()->count(), entries);
    // The prompts were collected since the start, so this covers the whole test and not only the
    // empty address.
    EXPECT_TRUE(program.Prompts().m_texts.isEmpty()) << program.Prompts().m_texts.join('\n').toStdString();
}

// Changes only the filter after one search, so a new row count shows that the filter itself runs
// the last query again.
TEST(TopPanelStrip, TheBitrateFilterRefillsTheStationsListShown)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetUseOnlineDatabase(false); }));
    // The two rates lie on either side of 128: that limit keeps the station at 64 and drops the
    // one at 192, and the first entry, without a limit, brings both back.
    for (const auto& [name, bitrate] : {std::pair{"Bitrate Low", 64}, std::pair{"Bitrate High", 192}}) {
        CStation station;
        station.m_name = QString::fromLatin1(name);
        station.m_url = QStringLiteral("http://127.0.0.1:9/") + station.m_name.toLower().replace(u' ', u'_');
        station.m_bitrate = bitrate;
        station.m_id = MakeStationID(station);
        ASSERT_TRUE(CStationsRecordSet1().AddStation(station, false, false));
    }
    CTopPanelDlg* top = TopPanel(program);
    CStationsListCtrl* list = program.Panel()->GetStationsList();
    TypeInto(top->GetSearchText(), QStringLiteral("Bitrate"));
    ASSERT_TRUE(kvtest::CRunningProgram::Click(top->GetButton(CTopPanelDlg::kSearchButtonId)));
    ASSERT_EQ(list->GetItemCount(), 2);
    ChooseItem(top->GetBitrateFilter(), top->GetBitrateFilter()->findData(128));
    EXPECT_EQ(list->GetItemCount(), 1);
    ChooseItem(top->GetBitrateFilter(), 0);
    EXPECT_EQ(list->GetItemCount(), 2);
}
