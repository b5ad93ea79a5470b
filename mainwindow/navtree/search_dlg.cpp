/*
 * Moves a search between m_search and the controls: OnInitDialog shows it through ShowSearch, and
 * accept reads the controls back into it. The field list is filled by ApplyLanguage, so a field
 * can be shown only after that has run. Apart from the controls, m_saved owns the searches read
 * from the profile, and m_savedView holds plain pointers to them at the same positions. Changes to
 * that list reach the profile only through SaveSavedSearches, while accept goes through the text
 * box's own history.
 */
#include "mainwindow/navtree/search_dlg.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "mainwindow/navtree/search_combo_box.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/ui_app.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

namespace {

// The field list in its order: the key of the shown text and the search-in code.
const std::pair<const char*, unsigned> kFields[] = {
    {"SEARCH_IN_STATION_NAME", CSearchItem::kFieldName},   {"SEARCH_IN_GENRE", CSearchItem::kFieldGenre},
    {"SEARCH_IN_NETWORK", CSearchItem::kFieldNetwork},     {"SEARCH_IN_COUNTRY", CSearchItem::kFieldCountry},
    {"SEARCH_IN_URL", CSearchItem::kFieldUrl},             {"SEARCH_IN_WEBSITE", CSearchItem::kFieldWebSite},
    {"SEARCH_IN_COUNTRY_STATE", CSearchItem::kFieldCountryState}, {"SEARCH_IN_PLAYED", CSearchItem::kFieldPlayed},
    {"SEARCH_IN_RECORDINGS", CSearchItem::kFieldRecordings}, {"SEARCH_IN_DATE_ADDED", CSearchItem::kFieldDateAdded},
};

} // namespace

CSearchDlg::CSearchDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_textBox(new CSearchComboBox(this))
    , m_fieldList(new QComboBox(this))
    , m_kinds(new QButtonGroup(this))
    , m_textLabel(new QLabel(QStringLiteral("Text:"), this))
    , m_fieldLabel(new QLabel(QStringLiteral("In:"), this))
    , m_group(new QGroupBox(QStringLiteral("Search"), this))
{
    setWindowTitle(QStringLiteral("Search"));
    SetControlId(m_textBox, kTextId);
    SetControlId(m_fieldList, kFieldId);
    // ApplyLanguage uses the literals 1248 and 1247 again to reach these two labels, so a change
    // must be made in both places.
    SetControlId(m_textLabel, 1248);
    SetControlId(m_fieldLabel, 1247);
    SetControlId(m_group, 1333);
    m_textBox->InitControl();
    auto* grid = new QGridLayout(m_group);
    grid->addWidget(m_textLabel, 0, 0);
    grid->addWidget(m_textBox, 0, 1);
    grid->addWidget(m_fieldLabel, 1, 0);
    grid->addWidget(m_fieldList, 1, 1);
    auto* kinds = new QHBoxLayout;
    const std::pair<int, const char*> buttons[] = {
        {kRadioId, "Radio Stations"}, {kTVId, "TV Stations"}, {kBothId, "Both"}};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(buttons[i].second), this);
        SetControlId(button, buttons[i].first);
        // The group id is the button's position, which GetRadioIndex returns and accept turns into
        // a kind by adding 1: TV is button 1 and kind 2.
        m_kinds->addButton(button, i);
        kinds->addWidget(button);
    }
    m_kinds->button(0)->setChecked(true);
    grid->addLayout(kinds, 2, 0, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(box->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(box->button(QDialogButtonBox::Cancel), kCancelId);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Search"));
    box->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &CSearchDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CSearchDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addWidget(box);
    // activated is sent for the user's own choices only, so the setCurrentIndex calls in
    // OnInitDialog and ShowSearch do not come back here.
    connect(m_textBox, &QComboBox::activated, this, [this](int index) { OnHistoryChosen(index); });
    connect(m_fieldList, &QComboBox::activated, this, [this](int) {
        // Choosing a field while a history entry is shown brings the entry's field back.
        const int chosen = m_textBox->FindSearch(m_textBox->currentText());
        if (chosen >= 0 && m_textBox->currentIndex() == chosen)
            OnHistoryChosen(chosen);
    });
}

CSearchDlg::~CSearchDlg()
{
    DestroyTarget();
}

void CSearchDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    // Remembered because clear() drops the selection. kFields has a fixed order, so the same row
    // is the same field in the new language. On the first run the list is empty, currentIndex() is
    // -1 and row 0 is chosen.
    const int field = m_fieldList->currentIndex();
    m_fieldList->clear();
    for (const auto& [key, code] : kFields) {
        const QString text = lang.GetString(QString::fromLatin1(key));
        // A missing text shows its key instead, so the row and its code are still there for
        // findData.
        m_fieldList->addItem(text.isEmpty() ? QString::fromLatin1(key) : text, code);
    }
    m_fieldList->setCurrentIndex(field < 0 ? 0 : field);
    const QString title = lang.GetString(QStringLiteral("IDC_BUTT_SEARCH_STATIONS"));
    if (!title.isEmpty()) {
        setWindowTitle(title);
        m_group->setTitle(title);
        SetDlgItemText(lang, this, kOkId, QStringLiteral("IDC_BUTT_SEARCH_STATIONS"));
    }
    SetDlgItemText(lang, this, 1248, QStringLiteral("IDC_STATIC_SEARCH"), true);
    SetDlgItemText(lang, this, 1247, QStringLiteral("IDC_STATIC_SEARCH_IN"), true);
    SetDlgItemText(lang, this, kRadioId, QStringLiteral("ID_SEARCH_RADIO_STATIONS"));
    SetDlgItemText(lang, this, kTVId, QStringLiteral("ID_SEARCH_TV_STATIONS"));
    SetDlgItemText(lang, this, kBothId, QStringLiteral("ID_SEARCH_BOTH"));
}

bool CSearchDlg::OnInitDialog()
{
    if (IsDialogInitialised())
        return true;
    CBaseDlg::OnInitDialog();
    m_textBox->LoadHistory(CSearchComboBox::kHistoryCount);
    if (!m_search.m_text.isEmpty()) {
        const int found = m_textBox->FindSearch(m_search.m_text);
        if (found >= 0)
            m_textBox->setCurrentIndex(found);
        // Set even when the history has no such entry, so the text to search for is shown either
        // way.
        m_textBox->setEditText(m_search.m_text);
        // The search being edited shows its own catalogue and field.
        ShowSearch(m_search);
    }
    return true;
}

int CSearchDlg::GetRadioIndex() const
{
    // checkedId() is -1 when no button is checked; that counts as radio.
    return std::max(m_kinds->checkedId(), 0);
}

void CSearchDlg::ShowSearch(const CSearchItem& search)
{
    // Any kind other than radio and TV, 0 included, is shown as both.
    const int index = search.m_kind == CSearchItem::kRadio ? 0 : search.m_kind == CSearchItem::kTV ? 1 : 2;
    m_kinds->button(index)->setChecked(true);
    const int field = m_fieldList->findData(search.m_field);
    // A code that is not listed, such as 0, leaves the list on its current row.
    if (field >= 0)
        m_fieldList->setCurrentIndex(field);
}

void CSearchDlg::OnHistoryChosen(int index)
{
    ShowSearch(m_textBox->GetSearch(index));
}

void CSearchDlg::accept()
{
    const QString text = m_textBox->currentText().trimmed();
    // Blank text keeps the dialog open and m_search unchanged.
    if (text.isEmpty()) {
        m_textBox->setFocus();
        return;
    }
    m_search.m_text = text;
    m_search.m_field = m_fieldList->currentData().toUInt();
    m_search.m_kind = unsigned(GetRadioIndex() + 1);
    // An edited search is not added to the history; its result is read through GetSearch.
    if (!m_editing) {
        m_textBox->AddSearch(m_search, false);
        // Saved now, not when the box goes: whoever opened the dialog may show the saved searches at once.
        m_textBox->SaveHistory(CSearchComboBox::kHistoryCount);
    }
    CBaseDlg::accept();
}

QString CSearchDlg::Section() const
{
    // Without an application object the name is empty, which loading takes as no searches and
    // saving as nothing to write.
    return GetUIApp() ? QString::fromLatin1(lists::kComboHistorySectionPrefix) + QStringLiteral("cbSearch")
                      : QString();
}

const std::vector<CSearchItem*>& CSearchDlg::LoadSavedSearches()
{
    // Frees the searches of the previous call, so pointers handed out earlier are no longer valid.
    ClearSavedSearches();
    const QString section = Section();
    // The keys must run from "1" without gaps: with "1", "2" and "4" present, reading ends at the
    // missing "3" and gives two searches.
    for (int n = 1; !section.isEmpty() && n <= kMaxSavedSearches; ++n) {
        const QString text = CUIProfile::GetProfileString(section, QString::number(n));
        if (text.isEmpty())
            break;
        auto search = std::make_unique<CSearchItem>();
        search->FromText(text);
        m_savedView.push_back(search.get());
        m_saved.push_back(std::move(search));
    }
    return m_savedView;
}

void CSearchDlg::SaveSavedSearches()
{
    const QString section = Section();
    if (section.isEmpty())
        return;
    // The old keys go first: after a cut from five searches to three, "4" and "5" would otherwise
    // be read back. Load the list before saving it, because an empty list erases the whole
    // history.
    CUIProfile::DeleteProfileSection(section);
    for (size_t i = 0; i < m_saved.size(); ++i)
        CUIProfile::WriteProfileString(section, QString::number(i + 1), m_saved[i]->ToText());
}

void CSearchDlg::RemoveSavedSearch(CSearchItem* search)
{
    for (size_t i = 0; i < m_saved.size(); ++i) {
        // Both vectors lose the same position to stay in step. The erase destroys the search, so
        // the caller's pointer must not be used afterwards; a pointer that is not in the list
        // changes nothing.
        if (m_saved[i].get() == search) {
            m_saved.erase(m_saved.begin() + qsizetype(i));
            m_savedView.erase(m_savedView.begin() + qsizetype(i));
            return;
        }
    }
}

void CSearchDlg::EditSavedSearch(const CSearchItem& search)
{
    // This is a copy, so accepting the dialog does not change the saved search itself. Call this
    // before OnInitDialog, which fills the controls from m_search.
    m_search = search;
    m_editing = true;
}

void CSearchDlg::ClearSavedSearches()
{
    m_savedView.clear();
    m_saved.clear();
}
