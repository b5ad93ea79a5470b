/*
 * Builds a small form and passes its values through public members: the caller sets them before
 * the dialog opens, OnInitDialog copies the texts into the boxes, and accept copies them back. The
 * entries of the field box come only from ApplyLanguage, so that must have run before accept can
 * read a field code. One flag, m_loginOnly, decides both whether the search boxes are enabled and
 * whether accept insists on a search text.
 */
#include "mainwindow/stationdlg/login_station_dlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "core/text/printf_text.h"
#include "uiframework/widget_ids.h"

namespace {

// Language key and field code of each entry, in the order shown. The codes don't follow that
// order, so each travels as its entry's item data: the third entry, network, has index 2 but code
// 4. The first entry is the one selected after a fill.
constexpr std::pair<const char*, int> kFields[] = {
    {"SEARCH_IN_STATION_NAME", 2}, {"SEARCH_IN_GENRE", 1},   {"SEARCH_IN_NETWORK", 4},
    {"SEARCH_IN_REGION", 5},       {"SEARCH_IN_COUNTRY", 6}, {"SEARCH_IN_URL", 3},
};

} // namespace

CLoginStationDlg::CLoginStationDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("User Information"));
    const auto label = [this](int id, const char* text) {
        auto* control = new QLabel(QString::fromLatin1(text), this);
        SetControlId(control, id);
        return control;
    };
    m_userLabel = label(kUserLabelId, "Username:");
    m_passwordLabel = label(kPasswordLabelId, "Password:");
    m_user = new QLineEdit(this);
    SetControlId(m_user, kUserId);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    SetControlId(m_passwordEdit, kPasswordId);
    m_group = new QGroupBox(QStringLiteral("Search"), this);
    SetControlId(m_group, kSearchGroupId);
    m_searchLabel = label(kSearchLabelId, "Text:");
    m_fieldLabel = label(kFieldLabelId, "In:");
    m_search = new QLineEdit(this);
    SetControlId(m_search, kSearchTextId);
    m_field = new QComboBox(this);
    SetControlId(m_field, kFieldId);
    auto* search = new QFormLayout(m_group);
    search->addRow(m_searchLabel, m_search);
    search->addRow(m_fieldLabel, m_field);
    auto* form = new QFormLayout;
    form->addRow(m_userLabel, m_user);
    form->addRow(m_passwordLabel, m_passwordEdit);
    auto* buttons = AddOkCancelButtons();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_group);
    layout->addWidget(buttons);
}

bool CLoginStationDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_user->setText(m_userName);
    m_passwordEdit->setText(m_password);
    m_search->setText(m_searchText);
    // With the log-in only, the search boxes stay visible but can't be edited; accept then skips
    // the check of the text.
    m_search->setEnabled(!m_loginOnly);
    m_field->setEnabled(!m_loginOnly);
    return true;
}

// Replaces the English texts of the constructor. The second argument of the helper asks for a
// colon, which the box labels get and the titles and entries don't.
void CLoginStationDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    const auto text = [&lang](const char* key, bool colon) { return lang.GetString(QString::fromLatin1(key), colon); };
    setWindowTitle(text("L_TITLE_LOGIN_INFORMATION", false));
    m_userLabel->setText(text("IDC_STATIC_USERNAME", true));
    m_passwordLabel->setText(text("IDC_STATIC_PASSWORD", true));
    m_searchLabel->setText(text("IDC_STATIC_SEARCH", true));
    m_fieldLabel->setText(text("IDC_STATIC_SEARCH_IN", true));
    m_group->setTitle(text("IDC_BUTT_SEARCH_STATIONS", false));
    // Emptied first, so that a second run doesn't list each field twice. The refill also puts the
    // choice back on the first entry, the station name.
    m_field->clear();
    for (const auto& [key, code] : kFields)
        m_field->addItem(text(key, false), code);
    m_field->setCurrentIndex(0);
}

// The three texts are copied out before the check, so the members hold what was typed even when OK
// is refused. In the log-in-only mode m_searchField keeps the value the caller gave it.
void CLoginStationDlg::accept()
{
    m_userName = m_user->text();
    m_password = m_passwordEdit->text();
    m_searchText = m_search->text();
    if (m_loginOnly) {
        CBaseDlg::accept();
        return;
    }
    // A text of blanks alone counts as empty: the tip appears and the dialog stays open. Trimming
    // serves only this test; " jazz " is handed back with its blanks.
    if (m_searchText.trimmed().isEmpty()) {
        const CLangManager& lang = GetLangManager();
        ShowTipAtCursor(FormatPrintfText(lang.GetString(QStringLiteral("L_MESS_CANNOT_EMPTY")),
                                         {lang.GetString(QStringLiteral("IDC_STATIC_SEARCH"))}),
                        kPopupMs);
        return;
    }
    m_searchField = m_field->currentData().toInt();
    CBaseDlg::accept();
}
