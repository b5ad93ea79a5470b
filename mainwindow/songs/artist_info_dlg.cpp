/*
 * Asks for the artist, title and source of a cover search and hands them back through public
 * members. OnInitDialog copies the members into the controls and fills the combo box from the
 * source table; OnOK copies the controls back, so cancelling leaves the caller's values as they
 * were. Sources are identified by number throughout: each combo entry carries its number as item
 * data, because positions and numbers differ.
 */
#include "mainwindow/songs/artist_info_dlg.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "core/system/wait_cursor.h"
#include "mainwindow/kv_streamer_app.h"
#include "stations/country_codes_file.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/lists/ui_od_combo_box.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kArtistLabelId = 1229;
constexpr int kSongTitleLabelId = 1228;
constexpr int kCountryLabelId = 1157;

// One cover source. A null key marks a name that is not translated, and the English text is then
// shown as it stands.
struct CSourceName
{
    int source;
    const char* key;
    const char* english;
};

// Entries are found by their number, not by position, since the numbers have a gap at 7.
constexpr CSourceName kSources[] = {
    {1, "L_COUNTRY_USA", "USA"},       {2, "L_COUNTRY_UK", "United Kingdom"}, {3, "L_COUNTRY_GERMANY", "Germany"},
    {4, "L_COUNTRY_FRANCE", "France"}, {5, "L_COUNTRY_JAPAN", "Japan"},       {6, "L_COUNTRY_CANADA", "Canada"},
    {8, nullptr, "Google"},
};

// The result points into the constant table, so it stays valid; null means the number is not
// offered.
const CSourceName* FindSource(int source)
{
    for (const CSourceName& name : kSources)
        if (name.source == source)
            return &name;
    return nullptr;
}

} // namespace

QString GetAlbumCoverSourceName(int source)
{
    const CSourceName* name = FindSource(source);
    if (!name)
        return {};
    return name->key ? GetLangManager().GetString(QString::fromLatin1(name->key)) : QString::fromLatin1(name->english);
}

QString GetAlbumCoverSourceEnglishName(int source)
{
    const CSourceName* name = FindSource(source);
    return name ? QString::fromLatin1(name->english) : QString();
}

CArtistInfoDlg::CArtistInfoDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_combo(new CUIODComboBox(this))
    , m_artistEdit(new QLineEdit(this))
    , m_titleEdit(new QLineEdit(this))
{
    // Without an application object the list stays null and the entries simply have no flags. A
    // list given through SetCountries must arrive before OnInitDialog, which is where the flags
    // are read.
    if (CKvStreamerApp* app = GetKvStreamerApp())
        m_countries = &app->m_countries;
    SetControlId(m_combo, kSourceComboId);
    SetControlId(m_artistEdit, kArtistId);
    SetControlId(m_titleEdit, kTitleId);
    auto* form = new QFormLayout;
    // The labels get only their ids here; ApplyLanguage finds them by those ids to set their
    // texts.
    for (const auto& [labelId, field] :
         {std::pair<int, QWidget*>{kArtistLabelId, m_artistEdit}, {kSongTitleLabelId, m_titleEdit},
          {kCountryLabelId, m_combo}}) {
        auto* label = new QLabel(this);
        SetControlId(label, labelId);
        form->addRow(label, field);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(box->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(box->button(QDialogButtonBox::Cancel), kCancelId);
    connect(box, &QDialogButtonBox::accepted, this, &CArtistInfoDlg::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(box);
}

CArtistInfoDlg::~CArtistInfoDlg() = default;

void CArtistInfoDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetDlgItemText(lang, this, kArtistLabelId, QStringLiteral("IDC_STATIC_ARTIST"), true);
    SetDlgItemText(lang, this, kSongTitleLabelId, QStringLiteral("IDC_STATIC_SONG_TITLE"), true);
    SetDlgItemText(lang, this, kCountryLabelId, QStringLiteral("IDC_STATIC_COUNTRY"), true);
    SetWindowText(lang, this, QStringLiteral("ID_REFRESH_PICTURE"));
}

bool CArtistInfoDlg::OnInitDialog()
{
    // Running this again would refill the edits from the members and discard what was typed.
    if (IsDialogInitialised())
        return true;
    CBaseDlg::OnInitDialog();
    m_artistEdit->setText(m_artist);
    m_titleEdit->setText(m_title);
    CWaitCursor wait;
    m_combo->InitControl();
    m_combo->ResetContent();
    for (int source = 1; source <= 6; ++source) {
        const QString shown = GetAlbumCoverSourceName(source);
        // The country list names that country in full.
        const QString country = shown == u"UK" ? QStringLiteral("United Kingdom") : shown;
        // An image of -1 stays when there is no country list or it has no flag under this name.
        int image = -1;
        if (m_countries) {
            const QImage flag = m_countries->GetCountryFlag(country);
            if (!flag.isNull())
                image = m_combo->AddIcon(QIcon(QPixmap::fromImage(flag)));
        }
        // The number travels with the entry: the first one added carries 1, while the image
        // search, added seventh, carries 8.
        m_combo->SetItemData(m_combo->AddItem(shown, image), source);
    }
    const int google = m_combo->AddItem(GetAlbumCoverSourceName(kImageSearchSource),
                                        m_combo->AddIconResource(kImageSearchIcon));
    m_combo->SetItemData(google, kImageSearchSource);
    // The entry to select is found by its shown name. A source such as 7 has an empty name, so the
    // loop is skipped and the selection stays -1.
    const QString current = GetAlbumCoverSourceName(m_source);
    int selected = -1;
    for (int i = 0; !current.isEmpty() && i < m_combo->count(); ++i)
        if (m_combo->GetItemText(i).compare(current, Qt::CaseInsensitive) == 0) {
            selected = i;
            break;
        }
    m_combo->setCurrentIndex(selected);
    return true;
}

int CArtistInfoDlg::GetSelectedSource()
{
    const int selected = m_combo->currentIndex();
    if (selected < 0)
        return selected;
    // The item data is the source number, so choosing the image search sets m_source to 8, not to
    // its position in the list.
    m_source = m_combo->GetItemData(selected);
    return m_source;
}

void CArtistInfoDlg::OnOK()
{
    m_artist = m_artistEdit->text();
    m_title = m_titleEdit->text();
    // The return value is not needed: the call updates m_source, or leaves it alone when nothing
    // is selected.
    GetSelectedSource();
    accept();
}
