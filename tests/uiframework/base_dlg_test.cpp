/*
 * Checks that dialogs and settings pages take their texts from the loaded language and that a
 * language change travels from a dialog to its child dialogs. Each test writes a small file of key
 * and text pairs, loads it into the shared language manager, and only then initialises the
 * widgets, by a first show or by OnInitDialog, because that is when the texts are first written.
 * The test classes count their ApplyLanguage calls, which tells a dialog that was reached from one
 * that was passed over.
 */
#include <QtCore/QFile>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "tests/support/temp_home.h"
#include "uiframework/base_dlg.h"
#include "uiframework/base_list_dlg.h"
#include "uiframework/base_settings_page.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kLabelId = 10;
constexpr int kMissingId = 11;

void LoadLanguage(const QByteArray& entries)
{
    // Numbers the files so that each load gets a path of its own.
    static int count = 0;
    const QString path = kvtest::CurrentHome() + QStringLiteral("/lang%1.lng").arg(++count);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(entries);
    file.close();
    // ASSERT leaves only this helper, not the test that called it; the failure is still recorded.
    ASSERT_GT(GetLangManager().Load(path, false), 0);
}

QLabel* AddLabel(QWidget* parent, int id, const QString& text)
{
    auto* label = new QLabel(text, parent);
    SetControlId(label, id);
    return label;
}

// A dialog with a translated label, a label whose key the language lacks, and a Cancel button.
class CTextDlg : public CBaseDlg
{
public:
    explicit CTextDlg(QWidget* parent = nullptr)
        : CBaseDlg(100, parent)
    {
        m_label = AddLabel(this, kLabelId, "template");
        m_missing = AddLabel(this, kMissingId, "template");
        // ApplyLanguage below does not touch this button: the base class translates it by its
        // control ID, from the key IDCANCEL.
        m_cancel = new QPushButton("Cancel (template)", this);
        SetControlId(m_cancel, kCancelId);
    }
    void ApplyLanguage() override
    {
        ++m_applied;
        SetDlgItemText(GetLangManager(), this, kLabelId, "TEST_LABEL");
        SetDlgItemText(GetLangManager(), this, kMissingId, "TEST_NOT_IN_THE_FILE");
    }

    QLabel* m_label;
    QLabel* m_missing;
    QPushButton* m_cancel;
    int m_applied = 0;
};

class CPage : public CBaseSettingsPage
{
public:
    CPage()
        : CBaseSettingsPage(200)
    {
        m_caption = AddLabel(this, 1300, "template");
    }
    void ApplyLanguage() override { ++m_applied; }

    QLabel* m_caption;
    int m_applied = 0;
};

} // namespace

TEST(BaseDlg, TextsFollowTheLanguageAndReachOnlyChildrenThatAreWindowsOfTheProgram)
{
    LoadLanguage("IDCANCEL|Cancel\nTEST_LABEL|First\n");
    CTextDlg dialog;
    auto* child = new CTextDlg(&dialog); // a direct child dialog: passed on
    auto* plain = new QWidget(&dialog);  // a plain widget: skipped, and so is the dialog inside it
    auto* unreached = new CTextDlg(plain);
    // Qt::Widget removes the window flag a dialog has by default. Only as embedded children are
    // the two shown, and so initialised, together with the outer dialog.
    child->setParent(&dialog, Qt::Widget);
    unreached->setParent(plain, Qt::Widget);
    dialog.show(); // each dialog is initialised by its first show
    EXPECT_EQ(dialog.m_label->text(), "First");
    // A key that the language lacks leaves the existing text alone.
    EXPECT_EQ(dialog.m_missing->text(), "template");
    EXPECT_EQ(dialog.m_cancel->text(), "Cancel");

    LoadLanguage("IDCANCEL|Abbrechen\nTEST_LABEL|Zweite\n");
    win::SendMessage(HwndOf(&dialog), ui::UM_LANGUAGE_CHANGED, 0, 0);
    EXPECT_EQ(dialog.m_label->text(), "Zweite");
    EXPECT_EQ(dialog.m_cancel->text(), "Abbrechen");
    EXPECT_EQ(dialog.m_missing->text(), "template");
    EXPECT_EQ(child->m_label->text(), "Zweite");
    // Once when first shown and once for the change.
    EXPECT_EQ(child->m_applied, 2);
    // The plain widget does not pass the message on, so the dialog inside it keeps its first
    // language.
    EXPECT_EQ(unreached->m_label->text(), "First");
    EXPECT_EQ(unreached->m_applied, 1);
}

TEST(BaseDlg, SettingsPagesWriteTheirCaptionAndListDialogsTheirButtons)
{
    LoadLanguage("IDCANCEL|Cancel\nIDC_BUTT_NEW_WISH|&New\nIDC_BUTT_EDIT_WISH|&Edit\nIDC_BUTT_DELETE_WISH|&Delete\n"
                 "IDC_BUTT_SCHEDULE|&History\n");
    CPage withCaption;
    // The page name is written into the control with the given ID, here 1300, during OnInitDialog.
    withCaption.AttachToSettingsDialog(nullptr, nullptr, "General", 1300);
    withCaption.OnInitDialog();
    EXPECT_EQ(withCaption.m_caption->text(), "General");
    EXPECT_EQ(withCaption.m_applied, 1);
    CPage withoutCaption; // caption control 0: the template's text stays
    withoutCaption.AttachToSettingsDialog(nullptr, nullptr, "General", 0);
    withoutCaption.OnInitDialog();
    EXPECT_EQ(withoutCaption.m_caption->text(), "template");

    CBaseListDlg list;
    list.OnInitDialog();
    const struct
    {
        int id;
        const char* text;
    } buttons[] = {{CBaseListDlg::kNewId, "&New"},
                   {CBaseListDlg::kEditId, "&Edit"},
                   {CBaseListDlg::kDeleteId, "&Delete"},
                   {CBaseListDlg::kHistoryId, "&History"},
                   {CBaseDlg::kCancelId, "Cancel"}};
    for (const auto& button : buttons)
        EXPECT_EQ(list.GetButton(button.id)->text(), button.text) << button.id;
    // The History button gets its text although it starts hidden, so a dialog that shows it need
    // not translate it.
    EXPECT_TRUE(list.GetButton(CBaseListDlg::kHistoryId)->isHidden());
}
