// The log-in prompt, the long-message window and the name prompt, driven as a person would.
#include <memory>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "kv_source_paths.h"
#include "uiframework/browser/popup_text.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/controls/folder_dlg.h"
#include "uiframework/controls/message_dlg.h"
#include "uiframework/controls/ox_static.h"
#include "uiframework/controls/user_info_dlg.h"
#include "uiframework/widget_ids.h"

namespace {

// The tests compare with English captions, so this runs before a dialog is made.
void LoadEnglish()
{
    GetLangManager().Load(QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng"), false);
}

// Gives null if the id is not found or belongs to something other than a line edit. The tests use
// the result unchecked, so a wrong id ends in a crash and not in a failed check.
QLineEdit* Edit(QWidget* dlg, int id)
{
    return qobject_cast<QLineEdit*>(GetDlgItem(dlg, id));
}

} // namespace

// Made without a caption, the dialog starts with the log-on name filled in. The first accept finds
// both fields empty and must leave the window open; the second finds a password alone, which is
// enough to close it.
TEST(UserInfoDlg, OwnAccountStaysOpenOnEmptyFieldsAndSaysWhy)
{
    LoadEnglish();
    CUserInfoDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("User Information"));
    EXPECT_EQ(Edit(&dlg, ctl::IDC_EDIT_USERNAME)->text(), CUserInfoDlg::GetLogOnName());
    // The name was filled in beforehand; left there, the fields would not both be empty.
    Edit(&dlg, ctl::IDC_EDIT_USERNAME)->clear();
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    // Rejected is also the result a QDialog has before it is finished, so this shows that accept
    // did not go through.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    auto* info = qobject_cast<COXStatic*>(GetDlgItem(&dlg, ctl::IDC_STATIC_PASSWORD_INFO));
    EXPECT_EQ(info->text(), GetLangManager().GetString(QString::fromLatin1(ctl::L_MESS_USER_INFO)));

    Edit(&dlg, ctl::IDC_EDIT_PASSWORD)->setText(QStringLiteral("s\u00e9cret"));
    dlg.accept();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_password, QStringLiteral("s\u00e9cret"));
    EXPECT_TRUE(dlg.m_userName.isEmpty());
}

// The caption given becomes the title, and with it the rules change: no name is filled in, no
// explanation is shown, and accept works on two empty fields.
TEST(UserInfoDlg, WithACaptionEmptyFieldsAreAccepted)
{
    LoadEnglish();
    CUserInfoDlg dlg(QStringLiteral("Log in to Radio Eins"));
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Log in to Radio Eins"));
    EXPECT_TRUE(Edit(&dlg, ctl::IDC_EDIT_USERNAME)->text().isEmpty());
    EXPECT_TRUE(qobject_cast<COXStatic*>(GetDlgItem(&dlg, ctl::IDC_STATIC_PASSWORD_INFO))->text().isEmpty());
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(MessageDlg, ShowsTheTextBoldAndRed)
{
    LoadEnglish();
    CMessageDlg dlg;
    // Set before show, which is when the text is expected in the label.
    dlg.m_message = QStringLiteral("Unexpected Database Error Occurred\nThe file is locked.");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("More Information"));
    COXStatic* text = dlg.GetMessageStatic();
    EXPECT_EQ(text->text(), dlg.m_message);
    EXPECT_TRUE(text->IsFontBold());
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // A later text must not bring the normal colour back.
    text->setText(QStringLiteral("later text"));
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

// The caller's title wins over the dialog's own; without one each variant shows its own. OK closes with OK even
// for an empty name, after the tip says it may not be empty; Cancel leaves the caller's name alone.
TEST(FolderDlg, TitlesTheNameAndAnEmptyNameTip)
{
    LoadEnglish();
    // Holds the dialog by pointer because the rows use different classes through their common
    // base; widgets cannot be copied either.
    struct Case
    {
        std::unique_ptr<CFolderDlg> dlg;
        QString title;
        QString expected;
    };
    Case cases[] = {
        {std::make_unique<CFolderDlg>(), {}, QStringLiteral("New Folder")},
        {std::make_unique<CNewFolderDlg>(), {}, QStringLiteral("New Folder")},
        {std::make_unique<CRenameFolderDlg>(), {}, QStringLiteral("Rename Folder")},
        {std::make_unique<CFolderDlg>(), QStringLiteral("Schedule Station"), QStringLiteral("Schedule Station")}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        c.dlg->m_title = c.title;
        // The umlaut and the quotes must reach the edit field unchanged.
        c.dlg->m_name = QStringLiteral("R\u00e4dio \"Eins\"");
        c.dlg->show();
        EXPECT_EQ(c.dlg->windowTitle(), c.expected);
        EXPECT_EQ(Edit(c.dlg.get(), ctl::IDC_EDIT_FOLDER_NAME)->text(), c.dlg->m_name);
        // Read as a property, so the test need not know the label's class; a widget without such a
        // property would give an empty string.
        EXPECT_EQ(GetDlgItem(c.dlg.get(), ctl::IDC_STATIC_FOLDER_NAME)->property("text").toString(),
                  QStringLiteral("Name:"));
    }

    CFolderDlg dlg;
    dlg.m_prompt = QStringLiteral("Please enter the path of your previous installation.");
    dlg.m_name = QStringLiteral("old");
    dlg.show();
    EXPECT_EQ(GetDlgItem(&dlg, ctl::IDC_STATIC_FOLDER_PROMPT)->property("text").toString(), dlg.m_prompt);
    // Typing alters the field alone. After reject m_name is still "old", so the name is not copied
    // back on Cancel.
    QTest::keyClicks(Edit(&dlg, ctl::IDC_EDIT_FOLDER_NAME), QStringLiteral(" job"));
    dlg.reject();
    EXPECT_EQ(dlg.m_name, QStringLiteral("old"));

    // The same dialog is shown again after the cancel and must work as before.
    dlg.show();
    Edit(&dlg, ctl::IDC_EDIT_FOLDER_NAME)->clear();
    // Goes through the real button, so its connection to accept is tested too.
    qobject_cast<QPushButton*>(GetDlgItem(&dlg, CBaseDlg::kOkId))->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.m_name.isEmpty());
    // The dialog has already closed by now; the tip still holds the text it was given.
    EXPECT_EQ(dlg.GetTip().GetText(), QStringLiteral("The name cannot be empty."));
}
