/*
 * Lets the user pick or type a profile name and keeps it for the caller. The base class builds the
 * dialog, fills the box and checks the name; the open and save dialogs differ in their title and
 * in whether OnInitDialog has FillProfiles select the current profile. Only accept stores the
 * name, so GetName is of use after OK.
 */
#include "mainwindow/profile_dlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/settings/profiles.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr char L_TITLE_PROFILE[] = "L_TITLE_PROFILE";
constexpr char ID_OPEN_PROFILE[] = "ID_OPEN_PROFILE";
constexpr char ID_SAVE_PROFILE[] = "ID_SAVE_PROFILE";

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// A menu text as a caption: without its mnemonic and the dots that promise a dialog.
QString CaptionOf(QString text)
{
    // For example, "&Open profile..." becomes "Open profile". The dots go before the trim, so
    // "Save ..." leaves no blank at the end.
    text.remove(u'&');
    while (text.endsWith(u'.'))
        text.chop(1);
    return text.trimmed();
}

} // namespace

// `profiles` is only pointed at, so the caller keeps it alive as long as the dialog. With null,
// nothing is read until FillProfiles fetches the settings' own list.
CProfileDlg::CProfileDlg(const CProfiles* profiles, QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_profiles(profiles)
{
    setWindowTitle(QStringLiteral("Profile"));
    m_label = new QLabel(QStringLiteral("Profile:"), this);
    m_box = new QComboBox(this);
    m_box->setEditable(true);
    // Without this, pressing Return in the editable box would add the typed text to the list as if
    // it were a profile.
    m_box->setInsertPolicy(QComboBox::NoInsert);
    m_box->setMinimumWidth(220);
    SetControlId(m_label, kLabelId);
    SetControlId(m_box, kNameId);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    connect(buttons, &QDialogButtonBox::accepted, this, &CProfileDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_box);
    layout->addWidget(buttons);
}

CProfileDlg::~CProfileDlg() = default;

void CProfileDlg::ApplyLanguage()
{
    const QString title = Text(L_TITLE_PROFILE);
    // An empty translation keeps the English texts set by the constructor.
    if (title.isEmpty())
        return;
    m_label->setText(title + QLatin1Char(':'));
    setWindowTitle(title);
}

void CProfileDlg::accept()
{
    // Trimmed before the test, so a name of blanks counts as none.
    m_name = m_box->currentText().trimmed();
    // Without a name there is nothing to open or save: the dialog stays.
    if (m_name.isEmpty())
        return;
    CBaseDlg::accept();
}

void CProfileDlg::FillProfiles(bool select)
{
    m_box->clear();
    const CProfiles* profiles = m_profiles;
    if (!profiles) {
        CAppSettings& settings = streams::StreamSettings();
        // The list is the folder's files: profiles made or removed outside the program show now.
        settings.GetProfiles().LoadList(settings.GetDataFolder());
        profiles = &settings.GetProfiles();
    }
    QStringList names;
    for (const auto& profile : *profiles)
        names << profile->m_name;
    names.sort(Qt::CaseInsensitive);
    m_box->addItems(names);
    // Adding items to an empty combo box makes the first one current. This and the empty edit text
    // undo that, so that OK cannot return a profile nobody chose.
    m_box->setCurrentIndex(-1);
    m_box->setEditText(QString());
    if (!select || !profiles->HasCurrent())
        return;
    // The names were sorted, so the current profile is found by its text. Case counts: "Home" does
    // not select "home". Without a match the box stays empty.
    const int index = m_box->findText(profiles->GetCurrent().m_name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_box->setCurrentIndex(index);
}

COpenProfileDlg::COpenProfileDlg(const CProfiles* profiles, QWidget* parent)
    : CProfileDlg(profiles, parent)
{
}

bool COpenProfileDlg::OnInitDialog()
{
    CProfileDlg::OnInitDialog();
    FillProfiles(true);
    return true;
}

void COpenProfileDlg::ApplyLanguage()
{
    // The base sets the label and the general title first; the menu caption then replaces the
    // title unless it is empty.
    CProfileDlg::ApplyLanguage();
    if (const QString title = CaptionOf(Text(ID_OPEN_PROFILE)); !title.isEmpty())
        setWindowTitle(title);
}

CSaveProfileDlg::CSaveProfileDlg(const CProfiles* profiles, QWidget* parent)
    : CProfileDlg(profiles, parent)
{
}

bool CSaveProfileDlg::OnInitDialog()
{
    CProfileDlg::OnInitDialog();
    FillProfiles(false);
    return true;
}

void CSaveProfileDlg::ApplyLanguage()
{
    CProfileDlg::ApplyLanguage();
    if (const QString title = CaptionOf(Text(ID_SAVE_PROFILE)); !title.isEmpty())
        setWindowTitle(title);
}
