// Every window a person can open, built in the running program with the English texts loaded: no shown text is
// empty or still reads as a language key, no label carries two colons and no encoder shows as a Windows program. Each
// finding names the window and the control. A new window joins the walk by a line in kWindows.
#include <functional>
#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QWidgetAction>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "mainwindow/recordings/explorer_ctrl.h"
#include "uiframework/shell/shell_properties_dlg.h"
#include "uiframework/shell/ui_dlg_filter.h"
#include "htmlpanels/browser_dlg.h"
#include "htmlpanels/html_configure_dlg.h"
#include "htmlpanels/web_site_dlg.h"
#include "htmlpanels/websites_dlg.h"
#include "kv_source_paths.h"
#include "mainwindow/about_dlg.h"
#include "mainwindow/effects/bass_compressor_properties_dlg.h"
#include "mainwindow/effects/equalizer_dlg.h"
#include "mainwindow/effects/sound_spectrum_bars_dlg.h"
#include "mainwindow/go_url_dlg.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/lastfm/artist_dlg.h"
#include "mainwindow/lastfm/lastfm_settings_page.h"
#include "mainwindow/lastfm/log_dlg.h"
#include "mainwindow/lastfm/login_dlg.h"
#include "mainwindow/lastfm/scrobble_log_dlg.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/navtree/search_dlg.h"
#include "mainwindow/new_tool_bar_dlg.h"
#include "mainwindow/playlist/playlist_dlg.h"
#include "mainwindow/profile_dlg.h"
#include "mainwindow/recdevices/rec_devices_dlg.h"
#include "mainwindow/recdevices/stop_recording_dlg.h"
#include "mainwindow/recordings/split_music_files_dlg.h"
#include "mainwindow/scheduling/exclude_tags_dlg.h"
#include "mainwindow/scheduling/exclude_tags_list_dlg.h"
#include "mainwindow/scheduling/recording_wish_dlg.h"
#include "mainwindow/scheduling/recording_wish_list_dlg.h"
#include "mainwindow/scheduling/recurring_schedule_dlg.h"
#include "mainwindow/scheduling/schedule_dlg.h"
#include "mainwindow/scheduling/schedule_history_dlg.h"
#include "mainwindow/scheduling/schedule_list_dlg.h"
#include "mainwindow/scheduling/shutdown_timer_dlg.h"
#include "mainwindow/settings/settings_dlg.h"
#include "mainwindow/songs/albums_dlg.h"
#include "mainwindow/songs/artist_info_dlg.h"
#include "mainwindow/songs/check_for_updates_dlg.h"
#include "mainwindow/songs/media_tags_dlg.h"
#include "mainwindow/songs/playing_dlg.h"
#include "mainwindow/stations/custom_tag_dlg.h"
#include "mainwindow/stations/backup_dlg.h"
#include "mainwindow/stations/date_from_dlg.h"
#include "mainwindow/open_session_dlg.h"
#include "mainwindow/stationdlg/add_to_favs_dlg.h"
#include "mainwindow/stations/favorites_upload_dlg.h"
#include "mainwindow/stationdlg/country_dlg.h"
#include "mainwindow/stationdlg/custom_tags_list_dlg.h"
#include "mainwindow/stationdlg/favorites_dlg.h"
#include "mainwindow/stationdlg/import_stations_dlg.h"
#include "mainwindow/stationdlg/stations_properties_dlg.h"
#include "mainwindow/stationdlg/tv_station_new_dlg.h"
#include "mainwindow/stationdlg/login_station_dlg.h"
#include "mainwindow/stationdlg/presets_dlg.h"
#include "mainwindow/stationdlg/show_getting_started_dlg.h"
#include "mainwindow/stationdlg/station_new_dlg.h"
#include "mainwindow/stationdlg/station_properties_dlg.h"
#include "mainwindow/stationdlg/url_dlg.h"
#include "mainwindow/stations/new_station_logo_url_dlg.h"
#include "mainwindow/stations/new_station_url_dlg.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/tool_bars_dlg.h"
#include "mainwindow/top_panel_dlg.h"
#include "media/song.h"
#include "platform/scheduler/crontab.h"
#include "stations/station.h"
#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/browser/dlg_favorites.h"
#include "uiframework/bars/customize_dialog.h"
#include "uiframework/controls/dlg_source.h"
#include "uiframework/controls/folder_dlg.h"
#include "uiframework/controls/ftp_progress_dlg.h"
#include "uiframework/controls/message_dlg.h"
#include "uiframework/controls/translate_dlg.h"
#include "uiframework/controls/user_info_dlg.h"
#include "uiframework/fatal_error_dlg.h"
#include "uiframework/lists/lc_columns_dlg.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/widget_ids.h"

namespace {

const QString kEnglish = QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng");
// What a title bar holds beside the title: the window's icon and buttons (openbox's, the smallest of the common
// window managers' sets).
constexpr int kTitleBarRoom = 100;

// A text that names a key instead of saying something: what a person sees when a key has no text.
const QRegularExpression kKeyLike(QStringLiteral(R"(\b(?:L|IDC|IDS|ID|COL)_[A-Z0-9_]+\b)"));

// The findings of one walk, "window / control: problem".
class CTextWalk
{
public:
    void Check(const QString& window, const QString& control, const QString& text, bool emptyIsWrong = true)
    {
        // A label whose key has no text still gets its colon.
        if (QString(text).remove(u':').trimmed().isEmpty()) {
            if (emptyIsWrong || !text.isEmpty())
                Note(window, control, QStringLiteral("empty"));
        } else if (kKeyLike.match(text).hasMatch()) {
            Note(window, control, QStringLiteral("reads as a key: \"%1\"").arg(text));
        } else if (text.contains(QStringLiteral("::")) || text.contains(QStringLiteral(".:"))) {
            Note(window, control, QStringLiteral("a colon too many: \"%1\"").arg(text));
        } else if (text.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
            Note(window, control, QStringLiteral("a Windows program name: \"%1\"").arg(text));
        }
    }

    void WalkWindow(const QString& window, QWidget* top, const QStringList& mayBeEmpty)
    {
        Check(window, QStringLiteral("title"), top->windowTitle(), !mayBeEmpty.contains(QStringLiteral("title")));
        // A window manager cuts a title longer than the window in the middle ("Login In...rmation").
        if (top->isWindow() && !top->windowTitle().isEmpty()) {
            QFont bold = top->font();
            bold.setBold(true);
            if (top->width() < QFontMetrics(bold).horizontalAdvance(top->windowTitle()) + kTitleBarRoom)
                Note(window, QStringLiteral("title"), QStringLiteral("cut: \"%1\" in %2 pixels")
                                                          .arg(top->windowTitle())
                                                          .arg(top->width()));
        }
        const QList<QWidget*> children = top->findChildren<QWidget*>();
        for (QWidget* w : children) {
            if (!w->isVisibleTo(top))
                continue;
            const QString name = ControlName(w);
            const bool emptyIsWrong = !mayBeEmpty.contains(name);
            Check(window, name + QStringLiteral(" tip"), w->toolTip(), false);
            if (auto* label = qobject_cast<QLabel*>(w)) {
                // Status panes and value labels fill later; a dialog's captions never do.
                const bool caption =
                    w->property(kControlIdProperty).isValid() && !qobject_cast<QStatusBar*>(w->parent());
                if (label->pixmap().isNull())
                    Check(window, name, label->text(), caption && emptyIsWrong);
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                // A picture button is read by its picture and named by its tip.
                const bool pictured = !button->icon().isNull() || !button->toolTip().isEmpty();
                if (IsTextButton(button))
                    Check(window, name, button->text(), !pictured && emptyIsWrong);
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < combo->count(); ++i)
                    Check(window, QStringLiteral("%1 item %2").arg(name).arg(i), combo->itemText(i), emptyIsWrong);
            } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
                Check(window, name, group->title(), false);
            } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
                for (int i = 0; i < tabs->count(); ++i)
                    Check(window, QStringLiteral("%1 tab %2").arg(name).arg(i), tabs->tabText(i));
            } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
                WalkItemView(window, name, view, emptyIsWrong);
            } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
                for (QAction* action : bar->actions())
                    WalkAction(window, QStringLiteral("menu bar"), action);
            } else if (auto* toolbar = qobject_cast<QToolBar*>(w)) {
                WalkToolBar(window, toolbar);
            }
        }
    }

    void WalkMenu(const QString& window, const QString& path, QMenu* menu, int depth = 0)
    {
        if (depth > 6)
            return;
        // Menus fill themselves as they open.
        emit menu->aboutToShow();
        const QList<QAction*> actions = menu->actions();
        for (int i = 0; i < actions.size(); ++i)
            WalkAction(window, QStringLiteral("%1 > item %2").arg(path).arg(i), actions[i], depth);
    }

    void WalkAction(const QString& window, const QString& path, QAction* action, int depth = 0)
    {
        if (action->isSeparator() || !action->isVisible())
            return;
        const QString named = path + QStringLiteral(" \"%1\"").arg(action->text());
        Check(window, path, action->text(), action->icon().isNull());
        Check(window, named + QStringLiteral(" tip"), action->toolTip(), false);
        if (QMenu* sub = action->menu())
            WalkMenu(window, named, sub, depth + 1);
    }

    void WalkToolBar(const QString& window, QToolBar* toolbar)
    {
        const QString name = QStringLiteral("tool bar \"%1\"").arg(toolbar->windowTitle());
        for (QAction* action : toolbar->actions()) {
            // Controls placed on a bar (a volume slider, a combo) are walked as the widgets they are.
            if (action->isSeparator() || !action->isVisible() || qobject_cast<QWidgetAction*>(action))
                continue;
            const QString button = name + QStringLiteral(" button %1").arg(GetActionCommandId(action));
            Check(window, button, action->text(), action->icon().isNull());
            Check(window, button + QStringLiteral(" tip"), action->toolTip(), false);
        }
    }

    // Boxes and questions raised through the prompts while a window was walked.
    void CheckBox(const QString& window, const QString& caption, const QString& text)
    {
        Check(window, QStringLiteral("message box text"), text);
        Check(window, QStringLiteral("message box title"), caption, false);
    }

    QStringList m_findings;

private:
    void Note(const QString& window, const QString& control, const QString& problem)
    {
        m_findings << QStringLiteral("%1 / %2: %3").arg(window, control, problem);
    }

    static QString ControlName(QWidget* w)
    {
        QString name = QString::fromLatin1(w->metaObject()->className());
        const QVariant id = w->property(kControlIdProperty);
        if (id.isValid())
            name += QStringLiteral(" %1").arg(id.toInt());
        else if (!w->objectName().isEmpty())
            name += QStringLiteral(" \"%1\"").arg(w->objectName());
        return name;
    }

    // Buttons a person reads, not the arrows and corners of other controls.
    static bool IsTextButton(QAbstractButton* button)
    {
        if (qobject_cast<QAbstractItemView*>(button->parentWidget()) || qobject_cast<QToolBar*>(button->parentWidget()))
            return false;
        if (auto* tool = qobject_cast<QToolButton*>(button))
            return tool->arrowType() == Qt::NoArrow && !tool->defaultAction();
        return QString::fromLatin1(button->metaObject()->className()) != QLatin1String("QTableCornerButton");
    }

    void WalkItemView(const QString& window, const QString& name, QAbstractItemView* view, bool emptyIsWrong)
    {
        QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const QHeaderView* header = nullptr;
        if (auto* tree = qobject_cast<QTreeView*>(view))
            header = tree->isHeaderHidden() ? nullptr : tree->header();
        else if (view->findChild<QHeaderView*>())
            header = view->findChild<QHeaderView*>();
        if (header && header->isVisible()) {
            for (int c = 0; c < model->columnCount(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                const QString column = QStringLiteral("%1 column %2").arg(name).arg(c);
                const bool pictured = !model->headerData(c, Qt::Horizontal, Qt::DecorationRole).isNull();
                Check(window, column, model->headerData(c, Qt::Horizontal).toString(), emptyIsWrong && !pictured);
            }
        }
        for (int r = 0; r < std::min(model->rowCount(), 50); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                Check(window, QStringLiteral("%1 row %2 column %3").arg(name).arg(r).arg(c),
                      model->index(r, c).data().toString(), false);
    }
};

// Notes every box and question instead of showing it; questions are answered No.
class CBoxNotes : public IUserPrompts
{
public:
    int ShowMessageBox(const QString& caption, const QString& text, EMessageBoxIcon) override
    {
        m_boxes.append({caption, text});
        return kAnswerOk;
    }
    int Ask(const QString& caption, const QString& text, EQuestionButtons) override
    {
        m_boxes.append({caption, text});
        return kAnswerNo;
    }
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }

    QList<std::pair<QString, QString>> m_boxes;
};

// What a window of the table is built from.
struct CWalkContext
{
    CKvStreamerApp& app;
    QWidget* parent;
};

// One window a person can open: how it is built and shown (its language update runs as it shows), what it is
// then made to do (a box it raises, a page it turns to), the picture it leaves, and the value labels and lists
// that stay empty until something fills them.
struct CWindowCase
{
    const char* name;
    std::function<std::unique_ptr<QWidget>(CWalkContext&)> build;
    std::function<void(QWidget*)> drive = nullptr;
    const char* picture = nullptr;
    QStringList mayBeEmpty = {};
    // Wide enough for the picture to show every column; 0 keeps the window's own width.
    int pictureWidth = 0;
};

template <class TDialog, class... TArgs>
std::function<std::unique_ptr<QWidget>(CWalkContext&)> Dialog(TArgs... args)
{
    return [=](CWalkContext& context) -> std::unique_ptr<QWidget> {
        return std::make_unique<TDialog>(args..., context.parent);
    };
}

// A station the schedule windows work on.
CStation& ScheduledStation()
{
    static CStation station = [] {
        CStation s;
        s.m_name = QStringLiteral("Radio Walk");
        s.m_id = QStringLiteral("walk 1");
        return s;
    }();
    return station;
}

void SetScheduleTimes(QWidget* dlg, const QDateTime& start, const QDateTime& end)
{
    auto* schedule = static_cast<CScheduleDlg*>(dlg);
    static_cast<QDateEdit*>(schedule->GetControl(CScheduleDlg::kStartDateId))->setDate(start.date());
    static_cast<QTimeEdit*>(schedule->GetControl(CScheduleDlg::kStartTimeId))->setTime(start.time());
    static_cast<QDateEdit*>(schedule->GetControl(CScheduleDlg::kEndDateId))->setDate(end.date());
    static_cast<QTimeEdit*>(schedule->GetControl(CScheduleDlg::kEndTimeId))->setTime(end.time());
}

// The settings window turned to one of its pages, on a copy of the program's settings.
std::function<std::unique_ptr<QWidget>(CWalkContext&)> SettingsPage(CSettingsDlg::EPage page)
{
    return [page](CWalkContext& context) -> std::unique_ptr<QWidget> {
        auto dlg = std::make_unique<CSettingsDlg>(context.parent);
        dlg->GetSettings() = context.app.m_settings;
        dlg->SelectPage(page);
        return dlg;
    };
}

const CWindowCase kWindows[] = {
    // The country button shows a globe, the rating its stars: neither has a text.
    {"Station properties", Dialog<CStationPropertiesDlg>(), nullptr, nullptr,
     {"QPushButton 1428", "QLabel 1253"}},
    {"New station", Dialog<CStationNewDlg>(), nullptr, nullptr, {"QPushButton 1428", "QLabel 1253"}},
    {"New country", Dialog<CCountryDlg>(static_cast<QComboBox*>(nullptr))},
    {"Presets", Dialog<CPresetsDlg>()},
    {"Station log-in", Dialog<CLoginStationDlg>()},
    {"Discover", Dialog<CURLDlg>(static_cast<CUIModelessDialog**>(nullptr))},
    {"Getting started", Dialog<CShowGettingStartedDlg>()},
    {"Add to favourites", Dialog<CAddToFavsDlg>(), nullptr, nullptr, {"QLineEdit 1043"}},
    {"Database properties", Dialog<CStationsPropertiesDlg>()},
    {"TV station properties", Dialog<CTVStationPropertiesDlg>()},
    {"New TV station", Dialog<CTVStationNewDlg>()},
    {"Custom tags list", Dialog<CCustomTagsListDlg>(std::vector<CStationExtra*>())},
    // The status line tells the fill's progress once there are stations.
    {"Import stations", Dialog<CImportStationsDlg>(), nullptr, nullptr, {"QLabel 1042"}},
    {"Favourites organiser", Dialog<CFavoritesDlg>()},
    {"Schedule Station",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         static QList<CStation*> stations{&ScheduledStation()};
         auto dlg = std::make_unique<CScheduleDlg>(context.parent);
         dlg->m_stations = &stations;
         return dlg;
     },
     // The three refusals and the confirmation are boxes with a text each.
     [](QWidget* dlg) {
         const QDateTime now = QDateTime::currentDateTime();
         SetScheduleTimes(dlg, now.addSecs(-600), now.addSecs(3600));
         static_cast<QDialog*>(dlg)->accept();
         SetScheduleTimes(dlg, now.addSecs(600), now.addSecs(-60));
         static_cast<QDialog*>(dlg)->accept();
         SetScheduleTimes(dlg, now.addSecs(7200), now.addSecs(3600));
         static_cast<QDialog*>(dlg)->accept();
         SetScheduleTimes(dlg, now.addSecs(3600), now.addSecs(7200));
         // A Ctrl key another test left held down asks for the job's name first: the offered name is taken.
         kvtest::OnModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); }, 2000);
         static_cast<QDialog*>(dlg)->accept();
     },
     "schedule_dlg_english.png"},
    {"Recurring Schedule", Dialog<CRecurringScheduleDlg>()},
    {"Sleep Timer", Dialog<CShutdownTimerDlg>(), nullptr, "sleep_timer_english.png"},
    {"Station Schedules",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         static QList<CSchedule> schedules;
         schedules.clear();
         CSchedule schedule;
         schedule.m_stationName = ScheduledStation().m_name;
         schedule.m_stationID = ScheduledStation().m_id;
         schedule.m_startTime = QDateTime::currentDateTime().addDays(1);
         schedule.m_endTime = schedule.m_startTime.addSecs(3600);
         schedule.m_action = QStringLiteral("PlayAndRecordSplit");
         schedules << schedule;
         auto dlg = std::make_unique<CScheduleListDlg>(context.parent);
         dlg->m_schedules = &schedules;
         return dlg;
     },
     nullptr,
     "schedule_list_english.png",
     {},
     820},
    {"Schedule History", Dialog<CScheduleHistoryDlg>()},
    {"Recording Watch", Dialog<CRecordingWishDlg>()},
    {"Recording Watch List", Dialog<CRecordingWishListDlg>()},
    {"Excluded Tag", Dialog<CExcludeTagsDlg>()},
    {"Excluded Tags List", Dialog<CExcludeTagsListDlg>()},
    {"New Toolbar", Dialog<CNewToolBarDlg>()},
    {"Open Profile", Dialog<COpenProfileDlg>(static_cast<const CProfiles*>(nullptr))},
    {"Save Profile", Dialog<CSaveProfileDlg>(static_cast<const CProfiles*>(nullptr))},
    {"About", Dialog<CAboutDlg>()},
    {"Browser", Dialog<CBrowserDlg>()},
    {"Network Websites", Dialog<CWebsitesDlg>()},
    {"Website", Dialog<CWebSiteDlg>()},
    {"Configure", Dialog<CHtmlConfigureDlg>()},
    {"Toolbars", Dialog<CToolBarsDlg>(QStringList{QStringLiteral("Walk")})},
    {"Recording devices", Dialog<CRecDevicesDlg>()},
    {"Stop recording", Dialog<CStopRecordingDlg>()},
    {"New station address", Dialog<CNewStationURLDlg>()},
    {"Station logo address", Dialog<CNewStationLogoURLDlg>()},
    {"Equalizer", Dialog<CEqualizerDlg>()},
    {"Compressor", Dialog<CBassCompressorPropertiesDlg>()},
    {"Station search", Dialog<CSearchDlg>()},
    {"Custom tag", Dialog<CCustomTagDlg>()},
    {"Enter Date", Dialog<CDateFromDlg>()},
    {"Backup",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         return std::make_unique<CBackupDlg>(GetKvStreamerApp()->m_settings, false, context.parent);
     },
     nullptr, nullptr, {"QLabel 1042"}},
    {"Restore",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         return std::make_unique<CBackupDlg>(GetKvStreamerApp()->m_settings, true, context.parent);
     },
     nullptr, nullptr, {"QLabel 1042"}},
    {"Backup File Format",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         return std::make_unique<CBackupFileFormatDlg>(QStringLiteral("APPNAME_YYYY"), context.parent);
     }},
    {"Open Session",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         static CStationSessions sessions;
         return std::make_unique<COpenSessionDlg>(sessions, QStringLiteral("Software\\Walk"), QDir::homePath(),
                                                  context.parent);
     }},
    {"Save Session",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         static CStationSessions sessions;
         static CStationSession session;
         return std::make_unique<CSaveSessionDlg>(sessions, session, QStringLiteral("Software\\Walk"),
                                                  QDir::homePath(), context.parent);
     }},
    {"Artist information", Dialog<CArtistInfoDlg>()},
    {"Play list", Dialog<CPlaylistDlg>()},
    {"Split music files",
     Dialog<CSplitMusicFilesDlg>(),
     nullptr,
     nullptr,
     // The file's information, length and position show once a file is chosen.
     {"QLabel 1550", "QLabel 1551", "QLabel 1552"}},
    {"Last.fm artist", Dialog<CArtistDlg>()},
    {"Last.fm tag", Dialog<CTagDlg>()},
    {"Last.fm user", Dialog<CUserDlg>()},
    {"Last.fm log", Dialog<CLogDlg>()},
    {"Scrobble log", Dialog<CScrobbleLogDlg>()},
    {"Currently Playing",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         return std::make_unique<CPlayingDlg>(*context.app.GetMainFrame()->GetPanel(), context.parent);
     }},
    {"Spectrum bars",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         CSpectrumWnd* spectrum = context.app.GetMainFrame()->GetPanel()->GetSpectrumWnd();
         return spectrum ? std::make_unique<CSpectrumBarsDlg>(context.parent, *spectrum) : nullptr;
     },
     // The three colour swatches.
     nullptr,
     nullptr,
     {"QLabel 1438", "QLabel 1444", "QLabel 1440"}},
    {"Song tags",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         static CSong song;
         return std::make_unique<CMediaTagsDlg>(song, context.parent);
     },
     // The cover search's result line.
     nullptr,
     nullptr,
     {"QLabel 1087"}},
    {"Album covers",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         // The dialog keeps the caller's candidates.
         static std::vector<AlbumInfo> albums(1);
         albums.front().m_artist = QStringLiteral("Walk");
         albums.front().m_title = QStringLiteral("Covers");
         return std::make_unique<CAlbumsDlg>(albums, 0, context.parent);
     }},
    {"Check for updates",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         return std::make_unique<CMyCheckForUpdatesDlg>(context.app.m_settings, QString(), context.parent);
     },
     // The versions found, once the check has answered.
     nullptr,
     nullptr,
     {"QLabel 12335"}},
    {"Tool bar customising",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         return std::make_unique<CCustomizeDialog>(context.app.GetMainFrame()->GetMainToolBar(), context.parent);
     }},
    {"Columns",
     [](CWalkContext& context) -> std::unique_ptr<QWidget> {
         static std::vector<CListColumnEntry> entries;
         entries = {{QStringLiteral("Station"), true}, {QStringLiteral("Genre"), false}};
         return std::make_unique<CLCColumnsDlg>(entries, context.parent);
     }},
    {"New folder", Dialog<CNewFolderDlg>()},
    {"Rename folder", Dialog<CRenameFolderDlg>()},
    // Both show what their caller gives them: the upload's name and state (its lines fill as the upload's thread
    // reports, which may come after the walk), the message.
    {"Upload progress", Dialog<CFtpProgressDlg>(), nullptr, nullptr, {"title", "QLabel 1001", "QLabel 104"}},
    {"Favourites upload", Dialog<CFavoritesUploadDlg>(std::vector<CStation>())},
    {"Long message", Dialog<CMessageDlg>(), nullptr, nullptr, {"COXStatic 1430"}},
    {"Translation", Dialog<CTranslateDlg>(QStringLiteral(KV_SOURCE_DATA_DIR "/lang"))},
    {"User information", Dialog<CUserInfoDlg>(QString())},
    // The source of a page: the text is the caller's.
    {"Page source", Dialog<CDlgSource>()},
    {"Name prompt", Dialog<CFolderDlg>()},
    {"Application terminating", Dialog<CFatalErrorDlg>(QStringLiteral("/usr/bin/true"))},
    // A strip inside the main window has no title; the search and go buttons show their pictures.
    {"Top panel",
     Dialog<CTopPanelDlg>(),
     nullptr,
     "top_panel_english.png",
     {"title", "CAppFlatButton 1010", "CAppFlatButton 1032"},
     900},
    // The explorer's bar buttons show their pictures; the address box holds the folder shown.
    {"Recordings explorer",
     Dialog<CExplorerCtrl>(),
     nullptr,
     nullptr,
     {"title", "QToolButton 1452", "QToolButton 1466", "QToolButton 1467"}},
    {"Shell list filter", Dialog<CUIDlgFilter>()},
    {"Shell properties", Dialog<CShellPropertiesDlg>(QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng"))},
    {"Open URL", Dialog<CGoURLDlg>(), nullptr, "go_url_dlg_english.png", {"CAppButton 1538", "CAppButton 1540"}},
    // A page is named in the settings window's tree, not by a title of its own.
    {"Last.fm settings page", Dialog<CLastFMSettingsPage>(), nullptr, nullptr, {"title"}},
    // The line that asks for a name once OK found none.
    {"Last.fm log-in",
     Dialog<CLoginDlg>(),
     [](QWidget* dlg) { static_cast<QDialog*>(dlg)->accept(); },
     nullptr,
     {"QLabel 1260"}},
    {"Settings: General", SettingsPage(CSettingsDlg::kPageGeneral), nullptr, "settings_general.png"},
    {"Settings: Show", SettingsPage(CSettingsDlg::kPageGeneralShow), nullptr, "settings_show.png"},
    {"Settings: Network", SettingsPage(CSettingsDlg::kPageNetwork), nullptr, "settings_network.png"},
    {"Settings: Recording", SettingsPage(CSettingsDlg::kPageRecording), nullptr, "settings_recording.png"},
    {"Settings: Tags", SettingsPage(CSettingsDlg::kPageTags), nullptr, "settings_tags.png"},
    {"Settings: Encoders", SettingsPage(CSettingsDlg::kPageEncoders), nullptr, "settings_encoders.png"},
    {"Settings: Hot Keys", SettingsPage(CSettingsDlg::kPageHotKeys), nullptr, "settings_hot_keys.png"},
    {"Settings: Music Files", SettingsPage(CSettingsDlg::kPageMusicFiles), nullptr, "settings_music_files.png"},
    {"Settings: TV", SettingsPage(CSettingsDlg::kPageTV), nullptr, "settings_tv.png"},
    {"Settings: Last.fm", SettingsPage(CSettingsDlg::kPageLastFM), nullptr, "settings_lastfm.png"},
    // A pane beside the page: no title of its own.
    {"Favorites pane", Dialog<CDlgFavorites>(), nullptr, "favorites_pane.png", {"title"}},
};

class WindowTexts : public testing::Test
{
protected:
    void SetUp() override
    {
        scheduler::SetCrontabFile(QDir::homePath() + QStringLiteral("/crontab"));
        m_boxes = std::make_shared<CBoxNotes>();
        m_previous = SetUserPrompts(m_boxes);
        ASSERT_TRUE(m_app.InitInstance());
        ASSERT_NE(m_app.GetMainFrame(), nullptr);
    }
    void TearDown() override
    {
        if (m_app.GetMainFrame())
            m_app.GetMainFrame()->close();
        m_app.ExitInstance();
        SetUserPrompts(m_previous);
        scheduler::SetCrontabFile({});
    }

    void Walk(const CWindowCase& window, bool picture = true)
    {
        SCOPED_TRACE(window.name);
        CWalkContext context{m_app, m_app.GetMainFrame()};
        std::unique_ptr<QWidget> built = window.build(context);
        ASSERT_TRUE(built) << "the program could not make this window";
        built->show();
        // Texts set while the window opens lay it out again at the next turn of the event loop.
        kvtest::RunEventsFor(50);
        m_walk.WalkWindow(QString::fromLatin1(window.name), built.get(), window.mayBeEmpty);
        if (window.picture && picture && window.pictureWidth > built->width()) {
            built->resize(window.pictureWidth, built->height());
            kvtest::RunEventsFor(50);
        }
        if (window.picture && picture)
            built->grab().save(kvtest::PicturePath(QString::fromLatin1(window.picture)));
        m_boxes->m_boxes.clear();
        if (window.drive)
            window.drive(built.get());
        for (const auto& [caption, text] : m_boxes->m_boxes)
            m_walk.CheckBox(QString::fromLatin1(window.name), caption, text);
        // What the window shows after what it was made to do (a refusal's line, another page).
        if (window.drive && built->isVisible())
            m_walk.WalkWindow(QString::fromLatin1(window.name), built.get(), window.mayBeEmpty);
        built->hide();
    }

    // The frame itself: its title, menu bar, tool bars and status bar, every context menu the program has, and
    // the tray menu.
    void WalkFrame()
    {
        CMainFrame* frame = m_app.GetMainFrame();
        // The played and recorded times count once a station plays; the play, stop and mute buttons paint their
        // own pictures.
        m_walk.WalkWindow(QStringLiteral("Main window"), frame,
                          {QStringLiteral("COXStatic 1035"), QStringLiteral("COXStatic 1037"),
                           QStringLiteral("CAppFlatButton 1063"), QStringLiteral("CAppFlatButton 1064"),
                           QStringLiteral("CAppFlatButton 1054"), QStringLiteral("CAppFlatButton 1010"),
                           QStringLiteral("CAppFlatButton 1032")});
        for (const int id : GetMenuResourceIds()) {
            QMenu bar;
            ASSERT_TRUE(LoadMenuResource(id, bar));
            m_walk.WalkMenu(QStringLiteral("Menu %1").arg(id), QStringLiteral("menu"), &bar);
        }
        if (QMenu* tray = frame->MakeTrayMenu()) {
            m_walk.WalkMenu(QStringLiteral("Tray menu"), QStringLiteral("tray"), tray);
            delete tray;
        }
    }

    CKvStreamerApp m_app;
    std::shared_ptr<CBoxNotes> m_boxes;
    std::shared_ptr<IUserPrompts> m_previous;
    CTextWalk m_walk;
};

} // namespace

TEST_F(WindowTexts, EveryWindowShowsItsEnglishTexts)
{
    ASSERT_GT(GetLangManager().Load(kEnglish, false), 0);
    GetLangManager().ForgetMissedKeys();
    WalkFrame();
    for (const CWindowCase& window : kWindows)
        Walk(window);
    m_walk.m_findings.removeDuplicates();
    EXPECT_TRUE(m_walk.m_findings.isEmpty()) << m_walk.m_findings.join(QStringLiteral("\n")).toStdString();
    // A window that puts an English text of its own where its key has none shows words, so only the keys it
    // asked for tell.
    const QStringList missed = GetLangManager().GetMissedKeys();
    EXPECT_TRUE(missed.isEmpty()) << "keys without a text: " << missed.join(QStringLiteral(", ")).toStdString();
}

// The walk notices a text that is empty: a copy of the English file whose fade kinds' first text is empty leaves
// the sleep timer's first fade item blank. (A key a file lacks takes the shipped English text; a key that even the
// English file lacks is one the program asked for in vain, which the missed keys tell.)
TEST_F(WindowTexts, AnEmptyTextIsReportedWithItsWindowAndControl)
{
    QFile english(kEnglish);
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    QByteArray text = english.readAll();
    const QByteArray line = "L_MESS_FADE_VOLUME_NONE|";
    const qsizetype at = text.indexOf("\n" + line);
    ASSERT_GE(at, 0);
    text.remove(at + 1 + line.size(), text.indexOf('\n', at + 1) - (at + 1 + line.size()));
    const QString copy = QDir::homePath() + QStringLiteral("/english.lng");
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();
    ASSERT_GT(GetLangManager().Load(copy, false), 0);
    ASSERT_TRUE(GetLangManager().GetString(QStringLiteral("L_MESS_FADE_VOLUME_NONE")).isEmpty());

    for (const CWindowCase& window : kWindows)
        if (QLatin1String(window.name) == QLatin1String("Sleep Timer"))
            Walk(window, false);
    const QString expected =
        QStringLiteral("Sleep Timer / QComboBox %1 item 0: empty").arg(CShutdownTimerDlg::kFadeKindId);
    EXPECT_EQ(m_walk.m_findings, QStringList{expected});

    GetLangManager().ForgetMissedKeys();
    EXPECT_TRUE(GetLangManager().GetString(QStringLiteral("WalkKeyOfNoFile")).isEmpty());
    EXPECT_EQ(GetLangManager().GetMissedKeys(), QStringList{QStringLiteral("WalkKeyOfNoFile")});
    GetLangManager().Load(kEnglish, false);
}

// The window's title names the station while it plays and no longer once the person pressed Stop.
TEST_F(WindowTexts, AfterStopTheTitleNoLongerNamesTheStation)
{
    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->StartToneStation("/title.mp3", "MP3", {{1000, "A", "T"}}, 60));
    CMainFrame* frame = m_app.GetMainFrame();
    const QString idle = GetLangManager().GetString(QStringLiteral("L_TITLE_IDLE"));
    ASSERT_TRUE(frame->windowTitle().startsWith(idle)) << frame->windowTitle().toStdString();
    CStream* stream = frame->GetPanel()->StartUrl(QString::fromStdString(server->Url("/title.mp3")), "Title Radio");
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !frame->windowTitle().startsWith(idle); }, 20000));
    const QString playing = frame->windowTitle();

    frame->OnCmdMsg(toolbars::ID_STOP);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return frame->GetPanel()->GetStreamCount() == 0; }, 20000));
    kvtest::RunEventsFor(100);
    EXPECT_TRUE(frame->windowTitle().startsWith(idle))
        << "still " << frame->windowTitle().toStdString() << " (playing: " << playing.toStdString() << ")";
    server->StopSource();
}
