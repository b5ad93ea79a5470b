// The update check the person asks for, against the local HTTP server as the maker's site: the dialog keeps
// running while the site is slow, shows each outcome, and remembers the latest version when it ends without OK;
// the update thread's check asked for by the person runs this dialog.
#include <memory>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "core/settings/app_settings.h"
#include "mainwindow/songs/check_for_updates_dlg.h"
#include "media/check_updates_thread.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "uiframework/widget_ids.h"

namespace {

// Each test routes /downloads.aspx on a local HTTP server to a canned page, gives the dialog that
// server's address and drives it through its buttons and accessors. OnInitDialog starts the fetch,
// and the tests then run the event loop until IsChecking turns false before they read the outcome.
// Buttons are looked up by command id and clicked, so the dialog ends the way it does for a
// person. The last test enters through CCheckUpdatesThread instead, where the dialog is modal and
// a timer has to close it from within.
QPushButton* Button(QWidget& dialog, int id)
{
    return qobject_cast<QPushButton*>(GetDlgItem(&dialog, id));
}

class CheckForUpdatesDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        // The expected titles, statuses and button texts are the English ones, so this language
        // has to be loaded before a dialog is made.
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    }
    kvtest::CLocalHttpServer m_server;
};

TEST_F(CheckForUpdatesDialog, StaysResponsiveWhileTheSiteIsSlowAndShowsTheOutcome)
{
    // The first two rows hold only while the program's own version is at least 2.3 and below
    // 2.24.1. A page without a version element and a 404 both end as Failed with the same status
    // text.
    const struct
    {
        const char* page; // null: the site does not answer with a page (404)
        int delayMs;
        CUpdateCheck::EResult result;
        const char* status;
        bool moreInfo;
        const char* cancelText;
    } cases[] = {
        {"<version>2.24.1</version>", 1500, CUpdateCheck::EResult::Newer, "There is a newer version available.", true,
         "Cancel"},
        {"<version>2.3</version>", 0, CUpdateCheck::EResult::UpToDate, "DulvoRadio is up to date", false, "OK"},
        {"<p>no version</p>", 0, CUpdateCheck::EResult::Failed, "Could not connect to the station: ", false, "Cancel"},
        {nullptr, 0, CUpdateCheck::EResult::Failed, "Could not connect to the station: ", false, "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page ? c.page : "no page");
        kvtest::CHttpReply reply = kvtest::CHttpReply::Text(c.page ? c.page : "");
        reply.delayMs = c.delayMs;
        if (!c.page)
            reply.status = 404;
        m_server.Route("/downloads.aspx", reply);
        CAppSettings settings;
        // No page here delivers this value, so the later comparison with GetLatestVersion shows
        // that the dialog replaced it.
        settings.SetVersionChecked(QStringLiteral("old"));
        CMyCheckForUpdatesDlg dialog(settings, m_server.Url(QString()));
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(20);
        dialog.show();
        // The check is already under way when this returns, so its title and IsChecking can be
        // read before any event runs.
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_TRUE(dialog.IsChecking());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Checking for updates..."));
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !dialog.IsChecking(); }, 15000));
        // A free event loop gives about 75 ticks in 1500 ms at 20 ms each, while a blocking fetch
        // would give next to none. The undelayed rows may finish too soon to count.
        if (c.delayMs) {
            EXPECT_GT(ticks, 5) << "the user-interface thread ran while the page was fetched";
        }
        EXPECT_EQ(dialog.GetResult(), c.result);
        EXPECT_EQ(dialog.HasNewerVersion(), c.result == CUpdateCheck::EResult::Newer);
        EXPECT_EQ(dialog.GetStatusText(), QString::fromLatin1(c.status));
        EXPECT_EQ(Button(dialog, CMyCheckForUpdatesDlg::kMoreInfoId)->isVisible(), c.moreInfo);
        // Yes and No only for a newer version: Yes is the way to its downloads page.
        EXPECT_EQ(Button(dialog, CBaseDlg::kOkId)->isVisible(), c.result == CUpdateCheck::EResult::Newer);
        EXPECT_EQ(Button(dialog, CMyCheckForUpdatesDlg::kNoId)->isVisible(), c.result == CUpdateCheck::EResult::Newer);
        EXPECT_EQ(Button(dialog, CBaseDlg::kCancelId)->text(), QString::fromLatin1(c.cancelText));
        // The same button ends every row, even where it is labelled OK, and the dialog then counts
        // as rejected.
        Button(dialog, CBaseDlg::kCancelId)->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(settings.GetVersionChecked(), dialog.GetLatestVersion()) << "any end but OK remembers it";
        EXPECT_TRUE(settings.IsModified());
    }
}

TEST_F(CheckForUpdatesDialog, ClosingWhileTheSiteIsSlowEndsTheFetchWithIt)
{
    kvtest::CHttpReply reply = kvtest::CHttpReply::Text("<version>9.0</version>");
    // A minute is far longer than the test takes, so the click comes before any answer.
    reply.delayMs = 60000;
    m_server.Route("/downloads.aspx", reply);
    CAppSettings settings;
    auto dialog = std::make_unique<CMyCheckForUpdatesDlg>(settings, m_server.Url(QString()));
    dialog->show();
    ASSERT_TRUE(dialog->OnInitDialog());
    ASSERT_TRUE(dialog->IsFetchRunning());
    Button(*dialog, CBaseDlg::kCancelId)->click();
    // No events are run between the click and this line, so the fetch must have stopped by the
    // time the click returns.
    EXPECT_FALSE(dialog->IsFetchRunning()) << "the fetch ended with the dialog, nothing left behind it";
    EXPECT_TRUE(dialog->IsChecking()) << "no answer came";
    dialog.reset();
}

TEST_F(CheckForUpdatesDialog, TheUpdateThreadRunsItWhenThePersonAsks)
{
    m_server.Route("/downloads.aspx", kvtest::CHttpReply::Text("<version>3.1</version>"));
    CAppSettings settings;
    // The handler is shared by the whole process and this one refers to the local settings, so the
    // previous one is kept and put back before the test ends.
    const CCheckUpdatesThread::InteractiveCheck before = CCheckUpdatesThread::SetInteractiveCheck(
        [&settings](const QString& site) { return CMyCheckForUpdatesDlg::RunInteractive(settings, site); });
    bool shownNewer = false;
    QTimer closer;
    // Run does not return while the modal dialog is open, so this repeating timer does the
    // person's part. It does nothing until the dialog is up and its check has finished.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CMyCheckForUpdatesDlg*>(QApplication::activeModalWidget());
        if (!dialog || dialog->IsChecking())
            return;
        shownNewer = dialog->HasNewerVersion();
        Button(*dialog, CBaseDlg::kCancelId)->click();
    });
    closer.start(50);
    CCheckUpdatesThread thread;
    thread.SetAutomatic(false);
    thread.SetMakerSite(m_server.Url(QString()));
    EXPECT_EQ(thread.Run(), 0) << "ended without OK";
    EXPECT_TRUE(shownNewer);
    EXPECT_EQ(settings.GetVersionChecked(), QStringLiteral("3.1"));
    CCheckUpdatesThread::SetInteractiveCheck(before);
}

} // namespace
