// The settings pages on their own, in the dialog they live in, on a copy of settings loaded in the test's HOME:
// what each page refuses, selects, shows and writes back.
#include <map>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/records/encoder.h"
#include "core/settings/app_paths.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "kv_source_paths.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/settings/encoder_dlg.h"
#include "mainwindow/settings/general_settings_page.h"
#include "mainwindow/settings/hot_key_edit.h"
#include "mainwindow/settings/hot_key_settings_page.h"
#include "mainwindow/settings/network_settings_page.h"
#include "mainwindow/settings/ole_date_format.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/settings_dlg.h"
#include "mainwindow/settings/tags_settings_page.h"
#include "platform/hotkeys/global_hot_keys.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "tests/support/prompt_log.h"
#include "tests/support/running_program.h"
#include "uiframework/file_edit_ctrl.h"
#include "uiframework/ui_constants.h"
#include "uiframework/widget_ids.h"

namespace {

using namespace settingsui;

// Taken from the source tree, so the expected texts do not depend on an installed copy or on the
// language of the system.
const QString kEnglish = QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng");

QString LangText(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

// Tests prepare m_live, call Open, work the controls and then check Copy(). The dialog holds
// settings of its own, so m_live does not change when a page writes.
class SettingsPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language is loaded anew for each test, since one test below replaces it with a
        // changed file. The expected prompts are built from these texts.
        ASSERT_GT(GetLangManager().Load(kEnglish, false), 0);
        m_prompts = std::make_shared<kvtest::CPromptLog>();
        m_previous = SetUserPrompts(m_prompts);
        m_live.EnsureFolders();
        m_live.Load();
    }
    void TearDown() override
    {
        // The dialog goes first, while the log is still in place, so that anything it might say on
        // closing cannot open a real box.
        m_dlg.reset();
        SetUserPrompts(m_previous);
    }

    // The dialog on a copy of the live settings, opened on `page`.
    CSettingsDlg& Open(CSettingsDlg::EPage page)
    {
        // A second Open destroys the dialog of the first. Pages, controls and Copy() references
        // taken earlier are dead from then on and must be fetched again.
        m_dlg = std::make_unique<CSettingsDlg>();
        // The copy must be in place before the page is selected, because a page fills its controls
        // from these settings when it is opened.
        m_dlg->GetSettings() = m_live;
        m_dlg->SelectPage(page);
        m_dlg->show();
        kvtest::RunEventsFor(20);
        return *m_dlg;
    }
    template <class TControl>
    TControl* Control(CSettingsDlg::EPage page, int id) const
    {
        // The page is needed as well as the id: IDC_COMBO_ACTION exists on both the General and
        // the General Show page. The result is null when the control is missing or of another
        // class.
        return qobject_cast<TControl*>(GetDlgItem(m_dlg->GetSettingsPage(page), id));
    }
    // OK as the button does it; true when the dialog closed.
    bool PressOk()
    {
        // click() runs the handlers before it returns, so the result can be read at once. After a
        // refusal the dialog is still visible and OK can be pressed again.
        static_cast<QPushButton*>(GetDlgItem(m_dlg.get(), CBaseDlg::kOkId))->click();
        return m_dlg->result() == QDialog::Accepted && !m_dlg->isVisible();
    }
    // Refers to the settings inside the current dialog. Assign it to m_live to carry them over
    // into the next Open.
    CAppSettings& Copy() { return m_dlg->GetSettings(); }

    CAppSettings m_live;
    std::unique_ptr<CSettingsDlg> m_dlg;
    std::shared_ptr<kvtest::CPromptLog> m_prompts;
    std::shared_ptr<IUserPrompts> m_previous;
};

} // namespace

TEST_F(SettingsPages, TheTimeOutIsTakenFromOneToSixtySeconds)
{
    // The page uses this one message for all refused input, for 61 as well as for text that is no
    // number.
    const QString refusal = QStringLiteral("%1 cannot be empty.").arg(LangText("IDC_STATIC_NET_TIMEOUT"));
    struct Case
    {
        const char* typed;
        bool accepted;
        int stored;
    };
    // Both ends of the range are taken and their neighbours 0 and 61 are not. A refused case
    // expects 20, the value set before each round, so nothing typed may reach the copy.
    const Case cases[] = {{"60", true, 60}, {"1", true, 1},     {"61", false, 20},
                          {"0", false, 20}, {"abc", false, 20}, {"-5", false, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_live.SetNetTimeout(20);
        m_prompts->m_texts.clear();
        Open(CSettingsDlg::kPageNetwork);
        Control<QLineEdit>(CSettingsDlg::kPageNetwork, IDC_EDIT_NET_TIMEOUT)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(PressOk(), c.accepted);
        EXPECT_EQ(Copy().GetNetTimeout(), c.stored);
        EXPECT_EQ(m_prompts->m_texts.contains(refusal), !c.accepted);
    }
}

TEST_F(SettingsPages, AChangedTimeOutAsksForARestartOnce)
{
    // Typing 30 over the stored 20 is a change and gives one notice; typing the same 20 again
    // gives none, although the edit was touched.
    for (const auto& [typed, notices] : {std::pair{"30", 1}, std::pair{"20", 0}}) {
        SCOPED_TRACE(typed);
        m_live.SetNetTimeout(20);
        m_prompts->m_texts.clear();
        Open(CSettingsDlg::kPageNetwork);
        Control<QLineEdit>(CSettingsDlg::kPageNetwork, IDC_EDIT_NET_TIMEOUT)->setText(QString::fromLatin1(typed));
        ASSERT_TRUE(PressOk());
        EXPECT_EQ(m_prompts->m_texts.count(LangText("L_MESS_RESTART_REQUIRED")), notices);
    }
}

// Pages never opened keep what was copied in; a refusing page is not taken over partly.
TEST_F(SettingsPages, OkReadsOnlyOpenedPages)
{
    m_live.SetNetTimeout(0); // as an older file may hold it: the page was not opened, so it is not checked
    m_live.SetMaxStreams(3);
    Open(CSettingsDlg::kPageTV);
    EXPECT_FALSE(m_dlg->PageHasWindow(CSettingsDlg::kPageNetwork));
    ASSERT_TRUE(PressOk());
    // A zero would have been refused by the network page, so the accepted OK shows that the page
    // was neither checked nor read.
    EXPECT_EQ(Copy().GetNetTimeout(), 0);
    EXPECT_EQ(Copy().GetMaxStreams(), 3);
}

TEST_F(SettingsPages, ALanguageChangeRetitlesTheDialogAndCancel)
{
    // The dialog is opened in English first, so the new texts can appear only if the open window
    // is retitled.
    Open(CSettingsDlg::kPageGeneral);
    QFile english(kEnglish);
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    QByteArray text = english.readAll();
    // The line break in front ties the key to the start of a line, so another key that merely ends
    // in the same letters is not replaced.
    text.replace("\nL_TITLE_SETTINGS|Settings", "\nL_TITLE_SETTINGS|Einstellungen");
    text.replace("\nIDCANCEL|Cancel", "\nIDCANCEL|Abbrechen");
    const QString copy = QDir::homePath() + QStringLiteral("/deutsch.lng");
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    // Closing writes the buffered text to disk; the language manager reads the file by its name
    // just below.
    out.close();
    ASSERT_GT(GetLangManager().Load(copy, false), 0);
    // Loading replaces the texts in the manager. This message is what the open dialog gets to take
    // them over.
    win::SendMessage(m_dlg->GetSafeHwnd(), ui::UM_LANGUAGE_CHANGED, 0, 0);
    EXPECT_EQ(m_dlg->windowTitle(), "Einstellungen");
    EXPECT_EQ(static_cast<QPushButton*>(GetDlgItem(m_dlg.get(), CBaseDlg::kCancelId))->text(), "Abbrechen");
}

// The split interval is found by its minutes, whatever language wrote it.
TEST_F(SettingsPages, TheSplitIntervalIsSelectedByItsMinutes)
{
    // "15 Minuten" gives 15 and selects "15 mins", while "kein" holds no number and counts as 0.
    for (const auto& [stored, shown] :
         {std::pair{"15 Minuten", "15 mins"}, std::pair{"60 mins", "60 mins"}, std::pair{"kein", "0 mins"}}) {
        SCOPED_TRACE(stored);
        m_live.SetSplitTime(QString::fromUtf8(stored));
        Open(CSettingsDlg::kPageRecording);
        EXPECT_EQ(Control<QComboBox>(CSettingsDlg::kPageRecording, IDC_COMBO_SPLIT)->currentText(), shown);
        ASSERT_TRUE(PressOk());
        // OK stores the text of the selected entry, so "15 Minuten" becomes "15 mins" even though
        // nobody touched the list.
        EXPECT_EQ(Copy().GetSplitTime(), shown);
    }
}

// Stored values that match no entry select the first one and are written back as its value.
TEST_F(SettingsPages, UnmatchedValuesSelectAndWriteTheFirstEntry)
{
    m_live.SetCreateMetadataLog(2);
    m_live.SetDownloadCoverArtLocalFiles(5);
    m_live.SetRecordButtonAction(9);
    m_live.SetMouseWheelChangesVolume(7);
    // Each of the four pages has to be opened once, because OK writes back only the pages that
    // were.
    Open(CSettingsDlg::kPageRecording);
    m_dlg->SelectPage(CSettingsDlg::kPageMusicFiles);
    m_dlg->SelectPage(CSettingsDlg::kPageGeneralShow);
    m_dlg->SelectPage(CSettingsDlg::kPageGeneral);
    // On the General page this id is the mouse wheel's list; on General Show the same id is the
    // record button's.
    EXPECT_EQ(Control<QComboBox>(CSettingsDlg::kPageGeneral, IDC_COMBO_ACTION)->currentIndex(), 0);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(Copy().GetCreateMetadataLog(), 0u);
    EXPECT_EQ(Copy().GetDownloadCoverArtLocalFiles(), 0u);
    EXPECT_EQ(Copy().GetRecordButtonAction(), 1u);
    // The first entry of the wheel list has the value 1. Zero is what an unticked wheel box
    // stores, so an unknown value does not switch the wheel off.
    EXPECT_EQ(Copy().GetMouseWheelChangesVolume(), 1u);
}

TEST_F(SettingsPages, TheRecordButtonListShowsTheCopyNotTheLiveSettings)
{
    m_live.SetRecordButtonAction(2);
    // Built by hand because Open would copy m_live and select the page in one go. Here the copy
    // must differ, 3 against 2, before the page fills its list.
    m_dlg = std::make_unique<CSettingsDlg>();
    m_dlg->GetSettings() = m_live;
    m_dlg->GetSettings().SetRecordButtonAction(3);
    m_dlg->SelectPage(CSettingsDlg::kPageGeneralShow);
    m_dlg->show();
    EXPECT_EQ(Control<QComboBox>(CSettingsDlg::kPageGeneralShow, IDC_COMBO_ACTION)->currentData().toInt(), 3);
}

TEST_F(SettingsPages, TheDateFormatIsWrittenByOurOwnFormatter)
{
    // Day, month, hour, minute and second all have one digit, so missing or unwanted leading zeros
    // show up.
    const QDateTime time(QDate(2026, 3, 7), QTime(9, 5, 4));
    struct Case
    {
        const char* format;
        const char* expected;
    };
    // The # form drops the leading zero and %% gives one percent sign. %j is the day of the year
    // in three digits: 31 + 28 + 7 = 66, written 066.
    const Case cases[] = {
        {"%d.%m.%Y %H:%M", "07.03.2026 09:05"},
        {"%#d.%#m.%y", "7.3.26"},
        {"%Q and %", "%Q and %"}, // unknown and cut codes as typed
        {"100%%", "100%"},
        {"%j/%S", "066/04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatOleDateTime(time, QString::fromLatin1(c.format)), QString::fromLatin1(c.expected));
    }
}

TEST_F(SettingsPages, TheTestButtonShowsTheTimeOnlyForAFormat)
{
    Open(CSettingsDlg::kPageRecording);
    auto* edit = Control<QLineEdit>(CSettingsDlg::kPageRecording, IDC_EDIT_DATE_FORMAT);
    auto* test = Control<QPushButton>(CSettingsDlg::kPageRecording, IDC_BUTT_DATE_FORMAT_TEST);
    edit->setText(QString());
    test->click();
    // With an empty format the button stays silent, so the only text in the log at the end comes
    // from the second click.
    EXPECT_TRUE(m_prompts->m_texts.isEmpty());
    edit->setText("%Y");
    test->click();
    EXPECT_EQ(m_prompts->m_texts, QStringList{QString::number(QDate::currentDate().year())});
}

TEST_F(SettingsPages, TheArtistFolderHidesAndRestoresTheLengthEdit)
{
    m_live.SetRecFolderMaxChars(QStringLiteral("42"));
    m_live.SetRecFolderName(1);
    Open(CSettingsDlg::kPageRecording);
    auto* list = Control<QComboBox>(CSettingsDlg::kPageRecording, IDC_COMBO_DIR_NAME);
    auto* length = Control<QLineEdit>(CSettingsDlg::kPageRecording, IDC_EDIT_DIR_MAX_CHARS);
    EXPECT_TRUE(length->isVisible());
    // The entry is looked up by its value, so the test does not depend on the order of the list.
    list->setCurrentIndex(list->findData(kRecFolderArtist));
    EXPECT_FALSE(length->isVisible());
    list->setCurrentIndex(list->findData(kRecFolderStation));
    EXPECT_TRUE(length->isVisible());
    // The edit is only hidden, not cleared, so the length typed earlier is there again when
    // another folder type is chosen.
    EXPECT_EQ(length->text(), "42");
}

TEST_F(SettingsPages, TheTagsDestinationsFollowTheirCheckBoxes)
{
    const QString covers = QDir::homePath() + QStringLiteral("/covers");
    m_live.SetAutoSaveAlbumCoverYesNo(false);
    // Despite its name this value belongs to the lyrics: ticking the lyrics box further down turns
    // it from 0 into 2. The switch for covers is the YesNo setting above.
    m_live.SetAutoSaveAlbumCovers(0);
    m_live.SetCoverArtFolder(covers);
    Open(CSettingsDlg::kPageTags);
    auto* check = Control<QCheckBox>(CSettingsDlg::kPageTags, IDC_CHECK_AUTO_SAVE_COVERS);
    auto* list = Control<QComboBox>(CSettingsDlg::kPageTags, IDC_COMBO_COVER_DEST);
    auto* edit = Control<CFileEditCtrl>(CSettingsDlg::kPageTags, IDC_EDIT_COVER_FOLDER);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    check->click();
    EXPECT_TRUE(list->isEnabled());
    // Ticking the box selects the folder entry by itself and fills in the stored folder.
    EXPECT_EQ(list->currentData().toInt(), kSaveInFolder);
    EXPECT_EQ(edit->GetText(), covers);
    // Beside the tracks: no folder.
    list->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only when a person picks an entry.
    // The page reacts to that signal, so the test sends it itself.
    emit list->activated(0);
    EXPECT_TRUE(edit->GetText().isEmpty());
    EXPECT_FALSE(edit->isEnabled());
    list->setCurrentIndex(1);
    emit list->activated(1);
    // The edit was blank while the covers went beside the tracks, yet the folder comes back, so
    // the page remembers the path apart from the edit.
    EXPECT_EQ(edit->GetText(), covers);
    check->click();
    EXPECT_FALSE(list->isEnabled());
    // Unticking moves the list back to the tracks and blanks the edit, the reverse of what ticking
    // did.
    EXPECT_EQ(list->currentData().toInt(), kSaveBesideTracks);
    EXPECT_TRUE(edit->GetText().isEmpty());
    // Lyrics on, in a folder: the mode is 2.
    Control<QCheckBox>(CSettingsDlg::kPageTags, IDC_CHECK_AUTO_SAVE_LYRICS)->click();
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(Copy().GetAutoSaveAlbumCovers(), 2u);
    EXPECT_FALSE(Copy().GetAutoSaveAlbumCoverYesNo());
}

TEST_F(SettingsPages, AMissingFolderIsMadeOnYesAndAFailureIsReported)
{
    const QString made = QDir::homePath() + QStringLiteral("/new covers");
    // A folder cannot be made below a plain file. That gives a failure that does not depend on
    // access rights, so it also happens when the tests run as root.
    QFile plain(QDir::homePath() + QStringLiteral("/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString below = plain.fileName() + QStringLiteral("/lyrics");
    m_live.SetAutoSaveAlbumCoverYesNo(true);
    m_live.SetAutoSaveAlbumCoversFolder(2);
    m_live.SetCoverArtFolder(made);
    // This switches on saving lyrics in a folder, so the lyrics folder is checked along with the
    // cover folder.
    m_live.SetAutoSaveAlbumCovers(2);
    m_live.SetLyricsFolder(below);
    m_prompts->m_answer = kAnswerYes;
    Open(CSettingsDlg::kPageTags);
    ASSERT_TRUE(PressOk());
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_FALSE(QFileInfo::exists(below));
    // The three texts are the question for the cover folder, the question for the lyrics folder
    // and the report that the second could not be made. The failure does not keep the dialog open.
    ASSERT_EQ(m_prompts->m_texts.size(), 3) << m_prompts->m_texts.join("\n").toStdString();
    EXPECT_TRUE(m_prompts->m_texts[0].contains(made));
    EXPECT_TRUE(m_prompts->m_texts[2].contains(below));
    EXPECT_TRUE(m_prompts->m_texts[2].contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))));
    EXPECT_EQ(Copy().GetLyricsFolder(), below); // the path stays
}

TEST_F(SettingsPages, HotKeysShowTheirModifiersAndTakeKeysAndSteps)
{
    m_live.SetHotKeysEnabled(true);
    CHotKey& first = *m_live.GetHotKeys()[0];
    // 3 is 1 + 2, the two lowest modifier bits, which tick the first two boxes of the list.
    first.m_modifier = 3;
    first.m_enabled = 1;
    Open(CSettingsDlg::kPageHotKeys);
    auto* page = static_cast<CHotKeySettingsPage*>(m_dlg->GetSettingsPage(CSettingsDlg::kPageHotKeys));
    page->GetCommandBox()->setCurrentIndex(0);
    QStringList ticked;
    for (int i = 0; i < page->GetModifierList()->topLevelItemCount(); ++i)
        ticked << (page->GetModifierList()->topLevelItem(i)->checkState(0) == Qt::Checked ? "x" : "-");
    EXPECT_EQ(ticked, QStringList({"x", "x", "-", "-"})); // Alt, Ctrl, Shift, Win
    // F5 pressed in the key edit.
    QTest::keyClick(page->GetKeyEdit(), Qt::Key_F5);
    // 0x74 is the key code of F5. It is in the copy right after the key press, before OK.
    EXPECT_EQ(Copy().GetHotKeys()[0]->m_key, 0x74u);
    EXPECT_EQ(page->GetKeyEdit()->text(), hotkeys::GetKeyName(0x74));
    // The volume steps: 50 stored, 51 not; the arrows stop at 10.
    int up = -1;
    // The volume command is found by its id. Its position serves as the index in the command list
    // too, as both have the same order.
    for (int i = 0; i < Copy().GetHotKeys().GetCount(); ++i)
        if (Copy().GetHotKeys()[std::size_t(i)]->m_id == std::uint32_t(kVolumeUpCommand))
            up = i;
    ASSERT_GE(up, 0);
    page->GetCommandBox()->setCurrentIndex(up);
    EXPECT_TRUE(page->GetStepEdit()->isVisible());
    EXPECT_EQ(page->GetStepSpin()->maximum(), 10);
    page->GetStepEdit()->setText("50");
    EXPECT_EQ(Copy().GetVolumeUpStep(), 50);
    // A step out of range stays visible in the edit, while the setting keeps the last good value
    // of 50.
    page->GetStepEdit()->setText("51");
    EXPECT_EQ(Copy().GetVolumeUpStep(), 50);
    EXPECT_EQ(page->GetStepEdit()->text(), "51");
    // The step edit belongs to the volume commands, so going back to the first command hides it.
    page->GetCommandBox()->setCurrentIndex(0);
    EXPECT_FALSE(page->GetStepEdit()->isVisible());
    // Hot keys off: nothing to choose.
    page->GetEnableCheck()->click();
    EXPECT_FALSE(page->GetCommandBox()->isEnabled());
    EXPECT_FALSE(page->GetModifierList()->isEnabled());
    EXPECT_FALSE(page->GetKeyEdit()->isEnabled());
    ASSERT_TRUE(PressOk());
    EXPECT_FALSE(Copy().GetHotKeysEnabled());
}

TEST_F(SettingsPages, AKeyCombinationInUseIsWarned)
{
    m_live.SetHotKeysEnabled(true);
    // Both hot keys get the same modifier and differ only in the key, F6 (0x75) for the first and
    // F5 (0x74) for the second. Pressing F5 on the first one then makes the two equal.
    for (int i = 0; i < 2; ++i) {
        m_live.GetHotKeys()[std::size_t(i)]->m_enabled = 1;
        m_live.GetHotKeys()[std::size_t(i)]->m_modifier = 2;
    }
    m_live.GetHotKeys()[1]->m_key = 0x74;
    m_live.GetHotKeys()[0]->m_key = 0x75;
    Open(CSettingsDlg::kPageHotKeys);
    auto* page = static_cast<CHotKeySettingsPage*>(m_dlg->GetSettingsPage(CSettingsDlg::kPageHotKeys));
    page->GetCommandBox()->setCurrentIndex(0);
    QTest::keyClick(page->GetKeyEdit(), Qt::Key_F7);
    // F7 is used by neither hot key, so a harmless change must pass without a warning.
    EXPECT_TRUE(m_prompts->m_texts.isEmpty());
    QTest::keyClick(page->GetKeyEdit(), Qt::Key_F5);
    ASSERT_EQ(m_prompts->m_texts.size(), 1);
    // The warning has to name the other command. Its caption can be taken from m_live because the
    // key presses changed only the dialog's copy.
    EXPECT_TRUE(m_prompts->m_texts[0].contains(GetHotKeyCaption(*m_live.GetHotKeys()[1])));
}

TEST_F(SettingsPages, EncodersAreCheckedByTheirProgramOnPath)
{
    // PATH belongs to the whole process and is changed for each case, so the original is kept to
    // be put back.
    const QByteArray path = qgetenv("PATH");
    struct Case
    {
        const char* encoder;
        const char* pathValue; // null: the system's PATH
        bool accepted;
    };
    const QString empty = QDir::homePath() + QStringLiteral("/no-programs");
    QDir().mkpath(empty);
    // Any non-null pathValue stands for the folder without programs; its own text is not used. The
    // first case needs lame installed on the system. WMA passes without any program, while the Ogg
    // encoder is refused.
    const Case cases[] = {{"lame.exe", nullptr, true}, {"OggEnc2.exe", "", false}, {"WMA", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoder);
        qputenv("PATH", c.pathValue ? empty.toLocal8Bit() : path);
        m_prompts->m_texts.clear();
        m_live.SetDefaultEncoderName(QString::fromLatin1(c.encoder));
        Open(CSettingsDlg::kPageEncoders);
        const bool accepted = PressOk();
        // Restored before the checks, since a failed ASSERT below leaves the test at once and
        // would pass the empty PATH on to later tests.
        qputenv("PATH", path);
        EXPECT_EQ(accepted, c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(m_prompts->m_texts.size(), 1);
            EXPECT_TRUE(m_prompts->m_texts[0].contains("oggenc"));
            // The message names the program as it is called on this system, without the ending
            // that the stored encoder name has.
            EXPECT_FALSE(m_prompts->m_texts[0].contains(".exe"));
        }
    }
}

TEST_F(SettingsPages, TheEncoderPageListsOtherTypesAndKeepsATypedParameter)
{
    m_live.SetDefaultEncoderName(QString::fromLatin1(kLameEncoder));
    Open(CSettingsDlg::kPageEncoders);
    auto* page = static_cast<CEncoderDlg*>(m_dlg->GetSettingsPage(CSettingsDlg::kPageEncoders));
    QStringList types;
    for (int i = 0; i < page->GetTypeList()->count(); ++i)
        types << page->GetTypeList()->item(i)->text();
    // The type of the chosen encoder is missing from the list; with lame selected that leaves
    // these three.
    EXPECT_EQ(types, QStringList({"AAC", "OGG", "WMA"}));
    EXPECT_EQ(page->GetEncoderList()->currentText(), "lame");
    page->GetParamBox()->setEditText("-V 4 --typed");
    ASSERT_TRUE(PressOk());
    // The next Open starts from m_live, so without this the typed parameter would be lost along
    // with the first dialog.
    m_live = Copy();
    Open(CSettingsDlg::kPageEncoders);
    page = static_cast<CEncoderDlg*>(m_dlg->GetSettingsPage(CSettingsDlg::kPageEncoders));
    EXPECT_EQ(page->GetParamBox()->currentText(), "-V 4 --typed");
    // Counts the typed parameter too, which was added to the offered ones by the first OK.
    const int offered = page->GetParamBox()->count();
    // An empty parameter set is not added.
    page->GetParamBox()->setEditText("");
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(int(Copy().GetDefaultEncoder()->GetParams().size()), offered);
    // OK closes with an empty parameter but stores nothing from it, so the earlier choice remains
    // the default.
    EXPECT_EQ(Copy().GetDefaultEncoder()->GetDefParam(), "-V 4 --typed");
}

TEST_F(SettingsPages, TheGeneralPageRefusesNoStreamsAndStoresTheWheel)
{
    m_live.SetMouseWheelChangesVolume(2);
    // The maximum can be typed only while several streams are allowed; without this the zero would
    // not be put to the test.
    m_live.SetAllowMultipleStreams(true);
    Open(CSettingsDlg::kPageGeneral);
    Control<QLineEdit>(CSettingsDlg::kPageGeneral, IDC_EDIT_MAX_STREAMS)->setText("0");
    EXPECT_FALSE(PressOk());
    EXPECT_EQ(m_prompts->m_texts.size(), 1);
    // The refused dialog is still open, so the same page is corrected and confirmed a second time.
    Control<QLineEdit>(CSettingsDlg::kPageGeneral, IDC_EDIT_MAX_STREAMS)->setText("4");
    Control<QLineEdit>(CSettingsDlg::kPageGeneral, IDC_EDIT_PRESETS_TEXT_LEN)->setText("");
    auto* wheel = Control<QCheckBox>(CSettingsDlg::kPageGeneral, IDC_CHECK_MOUSEWHEEL);
    EXPECT_TRUE(wheel->isChecked());
    wheel->click();
    EXPECT_FALSE(Control<QComboBox>(CSettingsDlg::kPageGeneral, IDC_COMBO_ACTION)->isEnabled());
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(Copy().GetMouseWheelChangesVolume(), 0u);
    EXPECT_EQ(Copy().GetMaxStreams(), 4);
    // An emptied text length is no error, unlike the zero for the streams; it is stored as 0.
    EXPECT_EQ(Copy().GetPresetsTextLen(), 0u);
}

TEST_F(SettingsPages, ClearingTemporaryFilesLeavesFolders)
{
    const QString folder = CKvStreamerApp::GetTempFolderPath(QString());
    // mkpath also creates the temporary folder itself if it is missing. The file put into this
    // subfolder shows that the clearing does not go down into folders.
    QDir().mkpath(folder + QStringLiteral("/kept"));
    for (const QString& name : {QStringLiteral("/kv_a.tmp"), QStringLiteral("/other.bin"), QStringLiteral("/kept/x")}) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Open(CSettingsDlg::kPageGeneral);
    Control<QPushButton>(CSettingsDlg::kPageGeneral, IDC_BUTT_CLEAR_TEMP_FILES)->click();
    // Both files are gone, whether or not their names start with kv_, so the name does not decide
    // what is cleared.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/kept/x")));
    EXPECT_EQ(m_prompts->m_texts, QStringList{LangText("L_MESS_TEMP_FILES_CLEARED")});
}

TEST_F(SettingsPages, AChosenFontRoundTrips)
{
    Open(CSettingsDlg::kPageGeneral);
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPixelSize(17);
    chosen.setItalic(true);
    // Set up before the click, because the font dialog runs inside it and the click returns only
    // after that dialog is closed. For the same reason the font can be captured by reference.
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFontDialog*>(modal);
        if (dialog) {
            dialog->setCurrentFont(chosen);
            dialog->accept();
        } else {
            // Some other dialog is closed as well, since an unanswered modal one would block the
            // test for good.
            static_cast<QDialog*>(modal)->reject();
        }
    });
    Control<QPushButton>(CSettingsDlg::kPageGeneral, IDC_BUTT_MAIN_FONT)->click();
    ASSERT_TRUE(PressOk());
    const QString file = QDir::homePath() + QStringLiteral("/font.xml");
    const LOGFONT stored = Copy().GetStoredMainFont();
    // QFontInfo gives the family that is really used, which is another one where DejaVu Serif is
    // not installed.
    EXPECT_EQ(stored.lfFaceName, QFontInfo(chosen).family());
    EXPECT_EQ(stored.lfItalic, 1);
    ASSERT_TRUE(Copy().Save());
    CAppSettings reread;
    reread.EnsureFolders();
    reread.Load();
    EXPECT_EQ(reread.GetStoredMainFont().lfFaceName, stored.lfFaceName);
    // The height is compared with the stored one and not with 17, so this checks the way through
    // the file, not the conversion from pixels.
    EXPECT_EQ(reread.GetStoredMainFont().lfHeight, stored.lfHeight);
    EXPECT_EQ(reread.GetStoredMainFont().lfItalic, 1);
}

// Every page opened: no caption, label, item or tree text is empty.
TEST_F(SettingsPages, EveryPageShowsItsTexts)
{
    Open(CSettingsDlg::kPageGeneral);
    for (int i = 0; i < CSettingsDlg::kPageCount; ++i)
        m_dlg->SelectPage(i);
    // Blanks are collected and reported together at the end, so one run names all of them and not
    // just the first.
    QStringList empty;
    for (QTreeWidgetItemIterator it(m_dlg->GetTree()); *it; ++it)
        if ((*it)->text(0).isEmpty())
            empty << QStringLiteral("tree item");
    for (int i = 0; i < CSettingsDlg::kPageCount; ++i) {
        CBaseSettingsPage* page = m_dlg->GetSettingsPage(CSettingsDlg::EPage(i));
        // The search goes through all levels, so it also finds inner parts of composite controls.
        // These have no control id and are left out by the check below.
        for (QWidget* w : page->findChildren<QWidget*>()) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(w))
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                text = button->text();
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                text = group->title();
            else if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable())
                for (int j = 0; j < combo->count(); ++j)
                    if (combo->itemText(j).isEmpty())
                        empty << QStringLiteral("page %1 combo %2 item %3")
                                     .arg(i)
                                     .arg(w->property(kControlIdProperty).toInt())
                                     .arg(j);
            const bool captioned =
                qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w);
            // The encoder help label is the one control with an id that may be empty.
            if (captioned && text.isEmpty() && w->property(kControlIdProperty).isValid() &&
                w->property(kControlIdProperty).toInt() != IDC_STATIC_ENCODER_HELP)
                empty << QStringLiteral("page %1 control %2").arg(i).arg(w->property(kControlIdProperty).toInt());
        }
    }
    EXPECT_TRUE(empty.isEmpty()) << empty.join("\n").toStdString();
}

// Every control the pages bind to a setting, changed on every page at once: after OK and a save, a settings object
// that reads the file finds each change, and settings no page binds are as they were.
TEST_F(SettingsPages, EveryBoundControlReachesTheSettingsFile)
{
    m_live.SetAllowMultipleStreams(true); // the maximum is typed only while several streams are allowed
    Open(CSettingsDlg::kPageGeneral);
    std::map<int, QString> expected; // setting key -> value text the file must give back
    for (int i = 0; i < CSettingsDlg::kPageCount; ++i) {
        m_dlg->SelectPage(i);
        CBaseSettingsPage* page = m_dlg->GetSettingsPage(CSettingsDlg::EPage(i));
        for (const CBaseSettingsPage::CBinding& binding : page->GetBindings()) {
            SCOPED_TRACE(QStringLiteral("page %1 control %2").arg(i).arg(binding.controlId).toStdString());
            QWidget* control = GetDlgItem(page, binding.controlId);
            const auto key = ESetting(binding.settingKey);
            // Two controls on one setting would overwrite each other on OK, and the expected value
            // of the first would be lost here.
            ASSERT_EQ(expected.count(binding.settingKey), 0u) << "bound twice";
            if (binding.check) {
                auto* box = qobject_cast<QAbstractButton*>(control);
                ASSERT_NE(box, nullptr);
                // The box is flipped rather than set, so the expected value differs from the
                // loaded one whatever that was.
                box->setChecked(!box->isChecked());
                expected[binding.settingKey] = box->isChecked() ? "true" : "false";
                continue;
            }
            QLineEdit* edit = qobject_cast<QLineEdit*>(control);
            // A path control is not a line edit itself but holds one, which takes the text.
            if (auto* path = qobject_cast<CFileEditCtrl*>(control))
                edit = path->GetEdit();
            ASSERT_NE(edit, nullptr);
            const bool text = GetSettingKeys()[std::size_t(key)].m_type == ESettingType::Text;
            // A text value contains the control's id, so values mixed up between settings are
            // noticed. Numbers lie between 2 and 51: an id ending in 49 gives 49 + 2 = 51. That
            // keeps clear of the refused zero and within the 60 seconds of the time-out.
            const QString value = text ? QStringLiteral("%1/typed %2").arg(QDir::homePath()).arg(binding.controlId)
                                       : QString::number(binding.controlId % 50 + 2);
            edit->setText(value);
            expected[binding.settingKey] = value;
        }
    }
    // Guards against a run that proves nothing: with few or no bindings the loops would pass
    // without checking much.
    ASSERT_GT(expected.size(), 40u);
    m_prompts->m_answer = kAnswerNo; // no folder is made for the typed paths
    ASSERT_TRUE(PressOk()) << m_prompts->m_texts.join("\n").toStdString();
    m_live = Copy();
    ASSERT_TRUE(m_live.Save());
    // A new object can know the typed values only from the file, so a setting that is not written
    // or not read shows up here.
    CAppSettings reread;
    reread.EnsureFolders();
    reread.Load();
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(QString::fromUtf16(GetSettingKeys()[std::size_t(key)].m_name).toStdString());
        EXPECT_EQ(reread.GetValueText(ESetting(key)), value);
    }
    // Settings outside every page are untouched.
    EXPECT_EQ(reread.GetVolume(), m_live.GetVolume());
    EXPECT_EQ(reread.GetTreeOffset(), m_live.GetTreeOffset());
}
