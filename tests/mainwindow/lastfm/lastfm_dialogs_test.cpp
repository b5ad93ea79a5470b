// The Last.fm dialogs, the settings page and the log dialogs, driven offscreen as a person would.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "kv_source_paths.h"
#include "mainwindow/lastfm/artist_dlg.h"
#include "mainwindow/lastfm/lastfm_settings_page.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "mainwindow/lastfm/login_dlg.h"
#include "mainwindow/lastfm/scrobble_log_dlg.h"
#include "mainwindow/main_frame.h"
#include "media/md5_checksum.h"
#include "tests/support/prompt_log.h"
#include "tests/support/qt_printers.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_od_combo_box.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/ui_app.h"
#include "uiframework/widget_ids.h"

namespace {

// Dialogs are built directly, shown, filled and closed by calling accept or OnOK, and the outcome
// is read from their members, the settings object or the list. Controls are found by id and
// expected texts by language key, so the fixture loads the English table first. It also swaps a
// prompt log in for the user prompts, which lets a test show that nothing was said. The last test
// goes through a frame instead, whose commands open modal dialogs that a timer has to read and
// close.
QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// The cast gives null for a control that is not a QLineEdit, and callers use the result unchecked,
// so pass only ids of line edits.
QLineEdit* Edit(QWidget* dlg, int id)
{
    return qobject_cast<QLineEdit*>(GetDlgItem(dlg, id));
}

class LastFmDialogs : public ::testing::Test
{
protected:
    // The table has to be loaded before a dialog is shown, since titles and labels are compared
    // with what Text() finds in it.
    void SetUp() override
    {
        GetLangManager().Load(QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng"), false);
        m_previousPrompts = SetUserPrompts(m_prompts);
    }
    // Without this the finished test's log would stay installed as the prompts of whatever runs
    // next.
    void TearDown() override { SetUserPrompts(m_previousPrompts); }

    // GoogleTest builds a new fixture object for each test, so the log starts empty and holds one
    // test's prompts only.
    std::shared_ptr<kvtest::CPromptLog> m_prompts = std::make_shared<kvtest::CPromptLog>();
    std::shared_ptr<IUserPrompts> m_previousPrompts;
};

TEST_F(LastFmDialogs, TheLoginStaysOpenUntilANameOrPasswordIsTyped)
{
    CLoginDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), Text(lastfmui::L_TITLE_LOGIN_INFORMATION));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(GetDlgItem(&dlg, lastfmui::IDC_CHECK_SAVE_PASSWORD))->isChecked());
    // Both fields are still empty here, so accept() must refuse: the dialog stays visible and the
    // info label carries the message.
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(qobject_cast<QLabel*>(GetDlgItem(&dlg, ctl::IDC_STATIC_PASSWORD_INFO))
                    ->text()
                    .startsWith(Text(ctl::L_MESS_USER_INFO)));

    // A name alone is accepted: the service answers whether the empty password will do.
    QTest::keyClicks(Edit(&dlg, ctl::IDC_EDIT_USERNAME), QStringLiteral("me"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_userName, QStringLiteral("me"));
    EXPECT_TRUE(dlg.m_password.isEmpty());
    // The box was checked when the dialog opened and nobody touched it, so the member must come
    // out true.
    EXPECT_TRUE(dlg.m_savePassword);
}

TEST_F(LastFmDialogs, EachPickerKeepsItsOwnHistory)
{
    CUIApp app; // the histories live in the application's profile
    {
        // The inner scope destroys this dialog before the next one is made, so the text can reach
        // tagAgain only through the stored history.
        CTagDlg tag;
        tag.show();
        EXPECT_EQ(tag.windowTitle(), QStringLiteral("LastFM")); // no title given
        EXPECT_EQ(qobject_cast<QLabel*>(GetDlgItem(&tag, lastfmui::IDC_STATIC_PICKER_LABEL))->text(),
                  Text(lastfmui::L_COL_TAG) + u':');
        tag.GetComboBox()->setEditText(QStringLiteral("post rock"));
        tag.accept();
        EXPECT_EQ(tag.m_value, QStringLiteral("post rock"));
    }
    CTagDlg tagAgain;
    tagAgain.show();
    // FindString gives a row index, or a negative number when nothing matches; the artist and user
    // pickers below must give the negative one.
    EXPECT_GE(tagAgain.GetComboBox()->FindString(QStringLiteral("post rock")), 0);

    CArtistDlg artist;
    // Title and value are set before show(), and the shown dialog must carry both; the tag picker
    // above, given no title, fell back to "LastFM".
    artist.m_title = QStringLiteral("Artist Station");
    artist.m_value = QStringLiteral("Two Words");
    artist.show();
    EXPECT_EQ(artist.windowTitle(), QStringLiteral("Artist Station"));
    EXPECT_EQ(artist.GetComboBox()->currentText(), QStringLiteral("Two Words"));
    EXPECT_LT(artist.GetComboBox()->FindString(QStringLiteral("post rock")), 0);
    CUserDlg user;
    user.show();
    EXPECT_LT(user.GetComboBox()->FindString(QStringLiteral("post rock")), 0);
}

TEST_F(LastFmDialogs, TheSettingsPageKeepsTheDigestAndHashesATypedPasswordIntoTheSecretStore)
{
    // The settings start out with a digest rather than a plain password, as an earlier OK would
    // have left them.
    const QString digest = CMD5Checksum::Md5Hex("old");
    CAppSettings settings;
    settings.Load();
    settings.SetLastFMUserName(QStringLiteral("me"));
    settings.SetLastFMPassword(digest);
    {
        CLastFMSettingsPage page;
        // There is no parent dialog, so the page works on the local settings object and OnOK can
        // be called on it directly.
        page.AttachToSettingsDialog(nullptr, &settings, QStringLiteral("LastFM"), 0);
        page.show();
        EXPECT_EQ(Edit(&page, ctl::IDC_EDIT_PASSWORD)->text(), digest);
        page.OnOK();
        EXPECT_EQ(settings.GetLastFMPassword(), digest); // not hashed a second time
        page.grab().save(QDir::tempPath() + QStringLiteral("/kv_lastfm_settings_page.png"));
    }
    {
        CLastFMSettingsPage page;
        page.AttachToSettingsDialog(nullptr, &settings, QStringLiteral("LastFM"), 0);
        page.show();
        QLineEdit* password = Edit(&page, ctl::IDC_EDIT_PASSWORD);
        // Typing marks the field as a password to hash; the text is then the person's full password.
        password->selectAll();
        // One real key press is needed because setText() does not emit textEdited; setText() then
        // supplies the full text with its non-ASCII letter.
        QTest::keyClicks(password, QStringLiteral("s"));
        password->setText(QStringLiteral("s\u00e9cret"));
        qobject_cast<QCheckBox*>(GetDlgItem(&page, lastfmui::IDC_CHECK_ENABLE_SCROBBLING))->setChecked(true);
        page.OnOK();
    }
    // The hash is taken over the UTF-8 bytes: six letters make seven bytes because the accented
    // one takes two. Another encoding would give a different digest.
    const QString typed = CMD5Checksum::Md5Hex(QStringLiteral("s\u00e9cret").toUtf8());
    EXPECT_EQ(settings.GetLastFMPassword(), typed);
    EXPECT_EQ(typed, typed.toLower());
    // An MD5 digest is 16 bytes, written as two hex digits each.
    EXPECT_EQ(typed.size(), 32);
    EXPECT_TRUE(settings.GetLastFMScrobbling());
    ASSERT_TRUE(settings.Save());

    QFile file(settings.GetSettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // The raw file is searched for both digests, the old and the new, because neither may be
    // written into the settings file.
    EXPECT_FALSE(saved.contains(typed.toLatin1()));
    EXPECT_FALSE(saved.contains(digest.toLatin1()));
    // A fresh object proves that the digest came back from storage and not from the memory of the
    // first one.
    CAppSettings reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded.GetLastFMPassword(), typed);
}

TEST_F(LastFmDialogs, TheScrobbleLogListsEntryAndTimeAsFarAsTheFileGoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dv_scrobble.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Artist - Title - OK|12/15/26 12:10 AM\n"
               "A|B - cut at the first bar|12/15/26 12:11 AM\n"
               "Half - writ"); // the queue is still appending this one
    file.close();

    CScrobbleLogDlg dlg;
    dlg.m_path = path;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), Text(lastfmui::L_ID_SCROBBLE_SHOW_LOG));
    CUIODListCtrl* list = dlg.GetList();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("Artist - Title - OK"));
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("12/15/26 12:10 AM"));
    EXPECT_EQ(list->GetItemText(1, 0), QStringLiteral("A"));
    // Only the first bar separates the columns. "A|B - cut...|12/15/26 12:11 AM" gives "A" and
    // then everything after that bar, the second bar included.
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("B - cut at the first bar|12/15/26 12:11 AM"));
    EXPECT_EQ(list->GetItemText(2, 0), QStringLiteral("Half - writ"));
    // The unfinished last line has no bar, so its whole text is the entry and the time stays
    // empty.
    EXPECT_TRUE(list->GetItemText(2, 1).isEmpty());
    EXPECT_EQ(list->GetColumnType(1), lists::kColumnDateTime);
    dlg.grab().save(QDir::tempPath() + QStringLiteral("/kv_scrobble_log_dlg.png"));

    // A file that does not exist and an empty path must both give an empty list, and the check
    // after the loop shows that neither raises a prompt.
    for (const QString& missing : {dir.filePath(QStringLiteral("none.txt")), QString()}) {
        SCOPED_TRACE(missing.toStdString());
        CScrobbleLogDlg empty;
        empty.m_path = missing;
        empty.show();
        EXPECT_EQ(empty.GetList()->GetItemCount(), 0);
    }
    EXPECT_TRUE(m_prompts->m_texts.isEmpty());
}

TEST_F(LastFmDialogs, TheFramesLogCommandsOpenTheirDialogs)
{
    CMainFrame frame(nullptr);
    ASSERT_TRUE(frame.LoadFrame());
    frame.OnFrameCreated();
    const struct
    {
        int command;
        const char* dialogClass;
        const char* titleKey;
    } cases[] = {
        {lastfmui::ID_VIEW_CONNECT_LOG, "CLogDlg", lastfmui::L_TITLE_CONNECT_LOG},
        {lastfmui::ID_SCROBBLE_SHOW_LOG, "CScrobbleLogDlg", lastfmui::L_ID_SCROBBLE_SHOW_LOG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // These are fresh for each command, so one that opens no dialog leaves them empty and
        // fails the checks instead of passing on the previous round's values.
        QString shown;
        QString title;
        int columns = 0;
        QTimer poll;
        // OnCmdMsg does not return while its modal dialog is open, so the timer, ticking in the
        // dialog's own event loop, has to do the reading and closing.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The cast accepts CLogDlg and classes derived from it, so both commands pass here;
            // className() then tells which one really opened.
            if (auto* dlg = qobject_cast<CLogDlg*>(QApplication::activeModalWidget())) {
                poll.stop();
                shown = QString::fromLatin1(dlg->metaObject()->className());
                title = dlg->windowTitle();
                columns = dlg->GetList()->GetColumnCount();
                dlg->reject();
            }
        });
        poll.start(20);
        frame.OnCmdMsg(c.command);
        EXPECT_EQ(shown, QString::fromLatin1(c.dialogClass));
        EXPECT_EQ(title, Text(c.titleKey));
        EXPECT_EQ(columns, 2);
    }
    // Outside the running program there is no log to read and nothing to say about it.
    EXPECT_TRUE(CScrobbleLogDlg::ProgramLogPath().isEmpty());
    EXPECT_TRUE(m_prompts->m_texts.isEmpty());
}

} // namespace
