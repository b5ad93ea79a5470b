/*
 * Builds the name prompt and moves the name between m_name and the edit: OnInitDialog copies it
 * in, accept copies it out. ApplyLanguage replaces the constructor's English texts and puts in the
 * caller's title and prompt. The derived prompts vary the title key through TitleKey, and the
 * rename prompt also places the caret.
 */
#include "uiframework/controls/folder_dlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

CFolderDlg::CFolderDlg(QWidget* parent)
    : CBaseDlg(ctl::IDD_FOLDER, parent)
    , m_nameEdit(new QLineEdit(this))
    , m_promptLabel(new QLabel(this))
{
    setWindowTitle(QStringLiteral("New Folder"));
    auto* layout = new QVBoxLayout(this);
    m_promptLabel->setWordWrap(true);
    SetControlId(m_promptLabel, ctl::IDC_STATIC_FOLDER_PROMPT);
    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Name:"), this);
    SetControlId(nameLabel, ctl::IDC_STATIC_FOLDER_NAME);
    SetControlId(m_nameEdit, ctl::IDC_EDIT_FOLDER_NAME);
    form->addRow(nameLabel, m_nameEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFolderDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFolderDlg::reject);
    layout->addWidget(m_promptLabel);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

const char* CFolderDlg::TitleKey() const
{
    return ctl::L_TITLE_NEW_FOLDER;
}

// m_name is read just here, so it must be set before initialisation; a later change does not show
// in the edit.
bool CFolderDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_nameEdit->setText(m_name);
    m_nameEdit->setFocus();
    return true;
}

void CFolderDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetWindowText(lang, this, QString::fromLatin1(TitleKey()));
    SetDlgItemText(lang, this, ctl::IDC_STATIC_FOLDER_NAME, QString::fromLatin1(ctl::L_STATIC_NAME), true);
    // Comes after the language title so that the caller's own title wins.
    if (!m_title.isEmpty())
        setWindowTitle(m_title);
    m_promptLabel->setText(m_prompt);
    // Hidden when empty, so that the layout keeps no room for it.
    m_promptLabel->setVisible(!m_prompt.isEmpty());
}

void CFolderDlg::accept()
{
    // Stored before the check, so an empty edit also overwrites the name the caller had set. Text
    // is not trimmed: a single space counts as a name.
    m_name = m_nameEdit->text();
    if (m_name.isEmpty()) {
        const CLangManager& lang = GetLangManager();
        const QString key = QString::fromLatin1(ctl::L_MESS_NAME_CANNOT_EMPTY);
        // The English text stands in when the language has no such key.
        ShowTipAtCursor(lang.HasString(key) ? lang.GetString(key) : QStringLiteral("The name cannot be empty."),
                        ctl::kEmptyNameTipMs);
    }
    CBaseDlg::accept();
}

const char* CRenameFolderDlg::TitleKey() const
{
    return ctl::L_TITLE_RENAME_FOLDER;
}

bool CRenameFolderDlg::OnInitDialog()
{
    CFolderDlg::OnInitDialog();
    // Has to follow the base call, which sets the text. The false moves the caret without
    // selecting, so typing adds to the old name instead of replacing it.
    GetNameEdit()->end(false);
    return true;
}
