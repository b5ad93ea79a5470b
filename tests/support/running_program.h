// The program as scripts/run starts it, for the tests that go where a person goes. Window tests only (it needs the
// application's classes); header-only, since the shared test support is built without them.
//
//   kvtest::CRunningProgram program;
//   ASSERT_TRUE(program.Start());        // CKvStreamerApp started in the test's fresh HOME (test main): its main
//                                        // frame shown, the shipped catalogue made by the start itself, and the
//                                        // loopback Icecast station added to that catalogue
//   program.Start(configure)             // the same, on the settings a last run left (`configure` edits them)
//   program.App() / Frame() / Panel()    // the real application object, main frame and main panel
//   program.Station()                    // the loopback station's catalogue row
//   program.StartStation(songs, seconds) // its source on the server: `songs` tones of `seconds` each
//   program.Play(action)                 // a second start of the real executable with the station's ID and an
//                                        // action word ("PlayOnly", "PlayAndRecordSplit"...): the station plays
//   program.Choose(commandId)            // the menu bar's item of that command, its menus opened first as a
//                                        // person opens them; false when it is not there or greyed
//   program.Click(button)                // a mouse click on a real button; false when it is hidden or greyed
//   program.Prompts()                    // every box and question the program showed, in order (answered No)
//   program.UseProgramsOwnBoxes()        // from now on the program's own boxes show instead (answer them as dialogs)
//   OnNextModal(action)                  // `action` on the next dialog that opens (before choosing what opens it)
//   ChooseInNextMenu(commandId, look)    // that item of the next menu that pops up (a button's menu, before the click)
//   ChooseInNextMenu(id, look, accepts)  // the same, other menus that come first closed
//   ChooseFromRowMenu(list, row, id)     // a right-click on a list's row, then that item of its menu
//   OnNextDialog<Dialog>(action, ready)  // `action` on the next dialog of that class (others left alone)
//   OnNextModalOf<Dialog>(action)        // `action` on the next dialog of that class (others that come first closed)
//   OnNextPicker(action)                 // `action` on the next station pick dialog once its list is complete
//   OnNextSearch(field, text)            // the next search dialog searches `text` in `field`
//   ChooseNextFile(path, filter)         // `path` typed and taken in the next file dialog (save or open)
//   program.ScreenShot()                 // what the window shows on screen now (its backing store, not a repaint)
// The destructor closes what plays, then the window, and ends the program (ExitInstance).
//
//   kvtest::CProgramProcess process;     // the KvStreamer executable itself, in a fresh HOME of its own
//   process.Start(arguments, env)        // env edits the environment it inherits; output is kept
//   process.SecondStart(arguments)       // a second start beside it (same HOME); true when it handed over
//   process.Output(), IsRunning(), Home()
// The destructor ends the process.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/navtree/search_combo_box.h"
#include "mainwindow/navtree/search_dlg.h"
#include "mainwindow/stationdlg/import_stations_dlg.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "stations/stations_record_set1.h"
#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/prompt_log.h"
#include "uiframework/bars/menu_bar.h"
#include "uiframework/widget_ids.h"

namespace kvtest {

// The second start of the real executable, waited for; true when it handed its words over and ended. It runs in
// `workingDirectory` when one is given, else in the test's.
inline bool RunSecondStart(const QStringList& arguments,
                           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                           const QString& workingDirectory = QString())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/KvStreamer"), arguments);
    return RunEventsUntil([&] { return process.state() == QProcess::NotRunning; }, 60000) &&
        process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The recordings a test's program wrote: every file matching `pattern` under the test's HOME.
inline QStringList RecordedFiles(const QString& pattern = QStringLiteral("*.mp3"))
{
    QStringList files;
    QDirIterator it(QDir::homePath(), {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

class CRunningProgram
{
public:
    static constexpr const char* kMount = "/program.mp3";
    static constexpr int kPlayWaitMs = 60000;

    CRunningProgram() = default;
    CRunningProgram(const CRunningProgram&) = delete;
    CRunningProgram& operator=(const CRunningProgram&) = delete;
    ~CRunningProgram() { Stop(); }

    bool Start(const std::function<void(CAppSettings&)>& configure = {})
    {
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
        if (configure) {
            CAppSettings settings;
            settings.EnsureFolders();
            settings.Load();
            configure(settings);
            if (!settings.Save())
                return false;
        }
        m_previousPrompts = SetUserPrompts(m_prompts);
        m_app = std::make_unique<CKvStreamerApp>();
        // The application object puts up its boxes as it is made: the boxes of its start come to the test too.
        m_programPrompts = SetUserPrompts(m_prompts);
        if (!m_app->InitInstance())
            return false;
        // The first turn of the program's loop, taken before a person can act: what the start posted is handled.
        QCoreApplication::processEvents();
        // The program installs its own boxes at start; the test answers in their place.
        if (std::shared_ptr<IUserPrompts> installed = SetUserPrompts(m_prompts); installed != m_prompts)
            m_programPrompts = installed;
        CIcecastFixture* server = CIcecastFixture::Shared();
        if (!server || !Frame() || !Panel())
            return false;
        m_station.m_name = QStringLiteral("Loopback Radio");
        m_station.m_url = QString::fromStdString(server->Url(kMount));
        m_station.m_id = MakeStationID(m_station);
        // A start in the HOME of an earlier one finds the station there already.
        CBaseStations<CStation> found;
        if (m_app->m_dbStations.GetStationsByID(found, m_station.m_id) && found.GetSize() > 0)
            return true;
        return CStationsRecordSet1().AddStation(m_station, false, false);
    }

    void Stop()
    {
        if (m_app) {
            // No window box may hold the end up.
            SetUserPrompts(m_prompts);
            if (CMainDlg* panel = Panel())
                panel->CloseAllStreams();
            if (CMainFrame* frame = Frame()) {
                m_app->m_exitRequested = true;
                m_app->m_closeWithoutQuestions = true;
                frame->close();
            }
            m_app->ExitInstance();
            m_app.reset();
            SetUserPrompts(m_previousPrompts);
        }
    }

    CKvStreamerApp& App() const { return *m_app; }
    CMainFrame* Frame() const { return m_app ? m_app->GetMainFrame() : nullptr; }
    CMainDlg* Panel() const { return m_app ? m_app->GetMainDlg() : nullptr; }
    const CStation& Station() const { return m_station; }
    CPromptLog& Prompts() const { return *m_prompts; }
    // From now on the program's boxes and questions are its own windows, as a person sees them (a test answers them
    // with OnNextModal), instead of going to Prompts().
    void UseProgramsOwnBoxes()
    {
        if (m_programPrompts)
            SetUserPrompts(m_programPrompts);
    }

    bool StartStation(int songs = 4, double seconds = 25)
    {
        CIcecastFixture* server = CIcecastFixture::Shared();
        std::vector<CIcecastFixture::CToneSong> tones;
        for (int i = 0; i < songs; ++i)
            tones.push_back({440 + 110 * i, QStringLiteral("Loopback"), QStringLiteral("Tone %1").arg(i + 1)});
        return server && server->StartToneStation(kMount, "MP3", tones, seconds) && server->WaitForMount(kMount);
    }

    // The stream of the station once it plays; null when it did not within the wait.
    CStream* Play(const QString& action = QStringLiteral("PlayOnly"))
    {
        if (!RunSecondStart({QStringLiteral("StationID=") + m_station.m_id, QStringLiteral("Action=") + action}))
            return nullptr;
        const auto playing = [&] {
            CStream* stream = Panel() ? Panel()->GetCurrentStream() : nullptr;
            return stream && stream->GetStation().m_id == m_station.m_id && stream->IsPlayingNow();
        };
        return RunEventsUntil(playing, kPlayWaitMs) ? Panel()->GetCurrentStream() : nullptr;
    }

    bool Choose(int commandId)
    {
        CMainFrame* frame = Frame();
        QList<QMenu*> path;
        QAction* item = frame ? FindItem(frame->GetMenuBar()->actions(), commandId, path) : nullptr;
        if (!item || !item->isEnabled() || !item->isVisible())
            return false;
        // What a click on the item does: the item is triggered, then each menu it was opened through says so, up
        // to the menu bar, once each. Qt passes the trigger up through the menus that are children of each other;
        // the rest are told here.
        QList<QObject*> told;
        QList<QMetaObject::Connection> listening;
        QMenuBar* bar = frame->GetMenuBar();
        for (QMenu* popup : path)
            listening << QObject::connect(popup, &QMenu::triggered, [&told, popup] { told << popup; });
        listening << QObject::connect(bar, &QMenuBar::triggered, [&told, bar] { told << bar; });
        item->activate(QAction::Trigger);
        for (const QMetaObject::Connection& connection : listening)
            QObject::disconnect(connection);
        for (auto popup = path.rbegin(); popup != path.rend(); ++popup)
            if (!told.contains(*popup))
                emit(*popup)->triggered(item);
        if (!told.contains(bar))
            emit bar->triggered(item);
        return true;
    }

    static bool Click(QAbstractButton* button)
    {
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // Runs `action` on the next modal window that opens within a minute, whatever runs the event loop meanwhile.
    // A dialog the action closed while it was still being shown (its set-up may run events) would leave its loop
    // waiting for ever: such a dialog, hidden for a few polls while it still exists, is closed again from inside its
    // loop, with the result the action gave it. (A dialog closed from a nested loop, a button's menu for one, is hidden
    // a moment before its own loop returns: closing it again must not turn an OK into a Cancel.)
    // `accepts` picks the window to act on; a modal window it does not take that opens first is closed (and named on
    // the test's output), so that the wait goes on for the window the test needs.
    static void OnNextModal(std::function<void(QWidget*)> action, std::function<bool(QWidget*)> accepts = {})
    {
        auto* poll = new QTimer;
        QWidget* before = QApplication::activeModalWidget();
        const QDeadlineTimer deadline(60000);
        auto acted = std::make_shared<QPointer<QDialog>>();
        auto done = std::make_shared<bool>(false);
        auto hiddenPolls = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, poll,
                         [poll, action, accepts, before, deadline, acted, done, hiddenPolls] {
            constexpr int kHiddenPollsBeforeClosingAgain = 3;
            if (*done) {
                QDialog* dialog = *acted;
                if (dialog && !dialog->isVisible() && !deadline.hasExpired()) {
                    if (++*hiddenPolls < kHiddenPollsBeforeClosingAgain)
                        return;
                    *hiddenPolls = 0;
                    dialog->show();
                    dialog->done(dialog->result());
                    return;
                }
                *hiddenPolls = 0;
                if (!dialog || deadline.hasExpired()) {
                    poll->stop();
                    poll->deleteLater();
                }
                return;
            }
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != before && modal->isVisible() && accepts && !accepts(modal)) {
                std::fprintf(stderr, "Another window came first and is closed: %s \"%s\"\n",
                             modal->metaObject()->className(), qPrintable(modal->windowTitle()));
                if (auto* other = qobject_cast<QDialog*>(modal))
                    other->reject();
                else
                    modal->close();
            } else if (modal && modal != before && modal->isVisible()) {
                *done = true;
                *acted = qobject_cast<QDialog*>(modal);
                action(modal);
            } else if (deadline.hasExpired()) {
                poll->stop();
                poll->deleteLater();
            }
        });
        poll->start(20);
    }

    // Runs `action` on the next shown modal dialog of the class `Dialog` within a minute, once `ready` says so;
    // other dialogs (a file dialog before it) are left to others. The check runs on a poll of its own, so a dialog
    // that runs events while it works (a fill) is never waited for inside that work.
    template <class Dialog>
    static void OnNextDialog(std::function<void(Dialog*)> action, std::function<bool(Dialog*)> ready = {})
    {
        auto* poll = new QTimer;
        const QDeadlineTimer deadline(60000);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, action, ready, deadline] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            const bool now = dialog && dialog->isVisible() && (!ready || ready(dialog));
            if (!now && !deadline.hasExpired())
                return;
            poll->stop();
            poll->deleteLater();
            if (now)
                action(dialog);
        });
        poll->start(20);
    }

    // The next search dialog (Edit > Search, Ctrl+F) gets `text` in the field `field` and OK.
    static void OnNextSearch(unsigned field, const QString& text)
    {
        OnNextModal([field, text](QWidget* modal) {
            auto* dialog = qobject_cast<CSearchDlg*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            dialog->GetFieldList().setCurrentIndex(dialog->GetFieldList().findData(field));
            dialog->GetTextBox().setEditText(text);
            dialog->accept();
        });
    }

    // Runs `action` on the next station pick dialog once its list is complete.
    static void OnNextPicker(std::function<void(CImportStationsDlg*)> action)
    {
        OnNextDialog<CImportStationsDlg>(std::move(action), [](CImportStationsDlg* picker) {
            return picker->IsFilled() && !picker->IsFilling();
        });
    }

    // Chooses `path` in the program's next file dialog within a minute (to save or to open), with the filter whose
    // text starts with `filter`. The dialog may still be reading its folder when it shows, and then empties the
    // name: the name is typed and OK pressed until it closes.
    static void ChooseNextFile(const QString& path, const QString& filter = QString())
    {
        auto* poll = new QTimer;
        const QDeadlineTimer deadline(60000);
        auto seen = std::make_shared<QPointer<QFileDialog>>();
        auto started = std::make_shared<bool>(false);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, path, filter, deadline, seen, started] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!*started && chooser && chooser->isVisible()) {
                *seen = chooser;
                *started = true;
                for (const QString& offered : chooser->nameFilters()) {
                    if (!filter.isEmpty() && offered.startsWith(filter))
                        chooser->selectNameFilter(offered);
                }
                chooser->setDirectory(QFileInfo(path).absolutePath());
            }
            QFileDialog* mine = *seen;
            if (mine && mine->isVisible()) {
                // The name typed as a person types it: the dialog empties its box while it reads the folder.
                if (auto* name = mine->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(QFileInfo(path).fileName());
                static_cast<QDialog*>(mine)->accept();
            } else if (*started || deadline.hasExpired()) {
                poll->stop();
                poll->deleteLater();
            }
        });
        poll->start(50);
    }

    // `action` on the next modal window of class T that opens within a minute; other modal windows that open first
    // are closed (and named on the test's output).
    template <class T>
    static void OnNextModalOf(std::function<void(T*)> action)
    {
        OnNextModal([action](QWidget* modal) { action(qobject_cast<T*>(modal)); },
                    [](QWidget* modal) { return qobject_cast<T*>(modal) != nullptr; });
    }

    // Chooses the item of `commandId` in the next menu that pops up within a minute (a button's menu runs its own
    // loop), after `look` saw it; a menu without that item, or with it greyed, is closed. With `accepts`, a menu it
    // does not take (a web page's own, where a click meant for an element landed beside it) is closed and the wait
    // goes on for the next one.
    static void ChooseInNextMenu(int commandId, std::function<void(QMenu*)> look = {},
                                 std::function<bool(QMenu*)> accepts = {})
    {
        auto* poll = new QTimer;
        const QDeadlineTimer deadline(60000);
        auto seen = std::make_shared<QPointer<QMenu>>();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, commandId, look, accepts, deadline, seen] {
            QMenu* menu = nullptr;
            // Other pop-ups (a notification by the tray) may be open beside it.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* open = qobject_cast<QMenu*>(window); open && open->isVisible())
                    menu = open;
            if (menu && accepts && !accepts(menu)) {
                std::fprintf(stderr, "Another menu came first and is closed: %d items\n", int(menu->actions().size()));
                menu->close();
                menu = nullptr;
            }
            if (!menu) {
                if (deadline.hasExpired()) {
                    poll->stop();
                    poll->deleteLater();
                }
                return;
            }
            // Chosen at the next poll, not this one: a poll overdue when the menu's loop starts comes before the
            // window system's notice that the menu is shown, and that notice, handled after the menu closed,
            // would take the activation from the window the item acts on (a label edit would get no focus).
            if (*seen != menu) {
                *seen = menu;
                return;
            }
            poll->stop();
            poll->deleteLater();
            if (look)
                look(menu);
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator() && int(GetActionCommandId(action)) == commandId && action->isEnabled()) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            menu->close();
        });
        poll->start(20);
    }

    // A right-click on the first cell of `row` in the list's rows, then `commandId` of the menu that pops up;
    // false when no menu came.
    static bool ChooseFromRowMenu(QWidget* list, int row, int commandId)
    {
        auto* rows = list ? list->findChild<QTreeView*>() : nullptr;
        if (!rows)
            return false;
        const QRect rect = rows->visualRect(rows->model()->index(row, 0));
        bool offered = false;
        ChooseInNextMenu(commandId, [&offered](QMenu*) { offered = true; });
        QTest::mouseClick(rows->viewport(), Qt::RightButton, {}, rect.center());
        return RunEventsUntil([&offered] { return offered; });
    }

    QImage ScreenShot() const
    {
        CMainFrame* frame = Frame();
        QScreen* screen = frame ? frame->screen() : QGuiApplication::primaryScreen();
        return frame && screen ? screen->grabWindow(frame->winId()).toImage() : QImage();
    }

private:
    // Opens each popup as a person does (its items are built and their states set as it opens) on the way down;
    // `path` holds the popups the item was found through.
    static QAction* FindItem(const QList<QAction*>& actions, int commandId, QList<QMenu*>& path)
    {
        for (QAction* action : actions) {
            if (QMenu* popup = action->menu()) {
                if (!action->isEnabled())
                    continue;
                emit popup->aboutToShow();
                path.append(popup);
                if (QAction* inner = FindItem(popup->actions(), commandId, path))
                    return inner;
                path.removeLast();
                emit popup->aboutToHide();
            } else if (int(GetActionCommandId(action)) == commandId) {
                return action;
            }
        }
        return nullptr;
    }

    std::shared_ptr<CPromptLog> m_prompts = std::make_shared<CPromptLog>();
    std::shared_ptr<IUserPrompts> m_previousPrompts;
    std::shared_ptr<IUserPrompts> m_programPrompts;
    std::unique_ptr<CKvStreamerApp> m_app;
    CStation m_station;
};

class CProgramProcess
{
public:
    CProgramProcess()
        : m_home(QDir::tempPath() + QStringLiteral("/kvtest-process-XXXXXX"))
        , m_runtime(QStringLiteral("/tmp/kvrun-XXXXXX"))
        , m_environment(QProcessEnvironment::systemEnvironment())
    {
        // A HOME of its own, laid out as the test main lays out the tests' (the test's own HOME stays as it is).
        const QString home = m_home.path();
        m_environment.insert(QStringLiteral("HOME"), home);
        for (const auto& [name, sub] :
             {std::pair{"XDG_CONFIG_HOME", "/.config"}, std::pair{"XDG_DATA_HOME", "/.local/share"},
              std::pair{"XDG_CACHE_HOME", "/.cache"}, std::pair{"XDG_MUSIC_DIR", "/Music"},
              std::pair{"TMPDIR", "/tmp"}}) {
            QDir().mkpath(home + QLatin1String(sub));
            m_environment.insert(QString::fromLatin1(name), home + QLatin1String(sub));
        }
        // The runtime folder at a short path, as the system's is: the program's window sockets live there, and a
        // socket's path may not be longer than 107 bytes (a HOME inside a test's HOME inside ctest's is too deep).
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    CProgramProcess(const CProgramProcess&) = delete;
    CProgramProcess& operator=(const CProgramProcess&) = delete;
    ~CProgramProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }

    QString Home() const { return m_home.path(); }
    QProcessEnvironment& Environment() { return m_environment; }

    bool Start(const QStringList& arguments = {})
    {
        m_process.setProcessEnvironment(m_environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/KvStreamer"), arguments);
        return m_process.waitForStarted(10000);
    }
    bool SecondStart(const QStringList& arguments) const { return RunSecondStart(arguments, m_environment); }
    bool IsRunning() const { return m_process.state() == QProcess::Running; }
    QString Output() const { return QString::fromLocal8Bit(m_output); }
    QProcess& Process() { return m_process; }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;
    QProcess m_process;
    QByteArray m_output;
};

} // namespace kvtest
