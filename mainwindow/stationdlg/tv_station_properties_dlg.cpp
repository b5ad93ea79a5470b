/*
 * Builds the form in the constructor, fills the boxes from m_station in OnInitDialog and writes
 * them back through SaveFields on OK. The labels live in one map keyed by control id, which the
 * constructor, the grid and the language pass share. The country list is read from its record set
 * on demand, and each change of the country text refreshes the flag beside it.
 */
#include "mainwindow/stationdlg/tv_station_properties_dlg.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/stationdlg/station_dlg_controls.h"
#include "stations/base_record_set.h"
#include "stations/country_codes_file.h"
#include "stations/country_record_set.h"
#include "stations/station_id.h"
#include "uiframework/browser/image_display.h"
#include "uiframework/controls/ox_static.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

// The labels: control id, language key and the text until the language applies.
struct CLabelText
{
    int id;
    const char* key;
    const char* text;
};

// The ids are also the keys of m_labels. The constructor's grid looks them up by number with
// operator[], which yields a null pointer for an id that has no row here.
constexpr CLabelText kLabels[] = {
    {1283, "IDC_STATIC_TV_NAME", "Name:"},       {1284, "IDC_STATIC_TV_URL", "URL:"},
    {1286, "IDC_STATIC_TV_COUNTRY", "Country:"}, {1160, "COL_WEBSITE", "Website:"},
    {1323, "IDC_STATIC_STATE", "State:"},        {1324, "IDC_STATIC_CITY", "City:"},
    {1801, "IDC_STATIC_COMMENT", "Comment:"},
};

} // namespace

CTVStationPropertiesDlg::CTVStationPropertiesDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("TV Station Properties"));
    for (const CLabelText& label : kLabels)
        stationdlg::AddLabel(this, m_labels, label.id, QString::fromLatin1(label.text))->SetFontBold(true);
    const auto edit = [this](int id) { return stationdlg::AddEdit(this, id); };
    m_name = edit(kNameId);
    m_url = edit(kURLId);
    m_webSite = edit(kWebSiteId);
    auto* country = new CFillOnDropCombo(this);
    // The country table is not read while the dialog is built; the combo box gets FillCountries as
    // a callback instead.
    country->m_beforeDrop = [this] { FillCountries(); };
    m_country = country;
    m_country->setEditable(true);
    m_country->setInsertPolicy(QComboBox::InsertAlphabetically);
    SetControlId(m_country, kCountryId);
    m_city = edit(kCityId);
    m_state = edit(kStateId);
    m_comment = edit(kCommentId);
    m_logo = new CImageDisplay(this);
    m_logo->setFixedSize(96, 72);
    SetControlId(m_logo, kLogoId);
    m_flag = new CImageDisplay(this);
    m_flag->setFixedSize(16, 16);
    SetControlId(m_flag, kFlagId);
    m_generateID = new QPushButton(QStringLiteral("Generate ID"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
    // could then trigger this one instead of OK.
    m_generateID->setAutoDefault(false);
    SetControlId(m_generateID, kGenerateIDId);
    connect(m_generateID, &QPushButton::clicked, this, &CTVStationPropertiesDlg::OnGenerateID);
    // Fires for typed text, a picked entry and setEditText alike, so the flag follows every way
    // the country can change.
    connect(m_country, &QComboBox::currentTextChanged, this, [this] { ShowFlag(); });

    auto* grid = new QGridLayout;
    grid->addWidget(m_labels[1283], 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 3);
    grid->addWidget(m_labels[1284], 1, 0);
    grid->addWidget(m_url, 1, 1, 1, 3);
    grid->addWidget(m_labels[1160], 2, 0);
    grid->addWidget(m_webSite, 2, 1, 1, 3);
    grid->addWidget(m_labels[1286], 3, 0);
    grid->addWidget(m_country, 3, 1);
    grid->addWidget(m_flag, 3, 2);
    grid->addWidget(m_labels[1323], 4, 0);
    grid->addWidget(m_state, 4, 1);
    grid->addWidget(m_labels[1324], 5, 0);
    grid->addWidget(m_city, 5, 1);
    grid->addWidget(m_labels[1801], 6, 0);
    grid->addWidget(m_comment, 6, 1, 1, 3);
    // Spans rows 3 to 5, beside country, state and city.
    grid->addWidget(m_logo, 3, 3, 3, 1);
    auto* buttons = AddOkCancelButtons();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_generateID);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);
}

QWidget* CTVStationPropertiesDlg::Control(int id) const
{
    return GetDlgItem(const_cast<CTVStationPropertiesDlg*>(this), id);
}

bool CTVStationPropertiesDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // A hidden widget takes no room in the layout, so the bottom row shows just the OK and Cancel
    // buttons.
    m_generateID->hide();
    m_name->setText(m_station.m_name);
    m_url->setText(m_station.GetURL());
    m_webSite->setText(m_station.m_webSite);
    // Sets the text without needing a list entry, so a stored country shows while the list is
    // still empty.
    m_country->setEditText(m_station.m_country);
    m_city->setText(m_station.m_city);
    m_state->setText(m_station.m_countryState);
    m_comment->setText(m_station.m_comment);
    // The station's own logo from the logos folder, else the TV stations' default picture.
    m_logo->LoadPicture(m_station.GetLogoFile(false, GetSkinFolder(QString::fromUtf16(kDefaultSkinName))));
    // Needed although the country box has its own signal: an empty country leaves the text
    // unchanged, and then no signal is sent.
    ShowFlag();
    return true;
}

void CTVStationPropertiesDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    if (lang.HasString(QStringLiteral("ID_TVSTATION_PROPERTIES")))
        setWindowTitle(lang.GetString(QStringLiteral("ID_TVSTATION_PROPERTIES")));
    for (const CLabelText& label : kLabels)
        if (lang.HasString(QString::fromLatin1(label.key)))
            m_labels[label.id]->setText(lang.GetString(QString::fromLatin1(label.key), true));
}

void CTVStationPropertiesDlg::FillCountries()
{
    // Entries already present mean the list was filled before. While it is empty, for instance
    // after a table that could not be opened, the next call reads again.
    if (m_country->count() > 0)
        return;
    // Adding the first item to an empty combo box selects it and overwrites the edit text. With
    // "France" in the box and "Albania" as the first record, the box would switch to "Albania";
    // the saved text is put back at the end.
    const QString current = m_country->currentText();
    try {
        // Blank names are skipped and each name is added once. The comparison is exact, including
        // case, and the items keep the order of the records.
        CCountryRecordSet set;
        if (set.OpenForRegion())
            for (; !set.IsEOF(); set.MoveNext())
                if (const QString name = set.GetStation().m_country; !name.isEmpty() && m_country->findText(name) < 0)
                    m_country->addItem(name);
    } catch (const dao::CDaoException& error) {
        ReportDaoException(error, QString(), nullptr, true);
    }
    // Stands after the try block so that the text is restored after a reported database error too.
    m_country->setEditText(current);
}

void CTVStationPropertiesDlg::ShowFlag()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    // Without an application object the image stays null and takes the same path as a country
    // without a flag.
    const QImage flag = app ? app->m_countries.GetCountryFlag(m_country->currentText()) : QImage();
    // A country without a flag shows none: the previous country's flag goes.
    m_flag->SetIcon(flag.isNull() ? QIcon() : QIcon(QPixmap::fromImage(flag)));
    m_flag->update();
}

void CTVStationPropertiesDlg::SaveFields()
{
    m_station.m_name = m_name->text();
    // The address is the one field trimmed here; the others are stored exactly as typed. Nothing
    // is checked, so empty boxes are stored as empty texts.
    m_station.SetURL(m_url->text().trimmed());
    m_station.m_webSite = m_webSite->text();
    m_station.m_country = m_country->currentText();
    m_station.m_city = m_city->text();
    m_station.m_countryState = m_state->text();
    m_station.m_comment = m_comment->text();
}

void CTVStationPropertiesDlg::OnGenerateID()
{
    // The ID is made from m_station, so the boxes have to be read first or it would be built from
    // the values before the edit. From here on the copy holds the edits and the new ID, even if
    // the dialog is cancelled later.
    SaveFields();
    m_station.m_id = MakeTVStationID(m_station);
    ShowUserMessageBox(QStringLiteral("Database ID"), m_station.m_id, EMessageBoxIcon::Information);
    if (CKvStreamerApp* app = GetKvStreamerApp())
        app->CopyTextToClipboard(m_station.m_id);
}

void CTVStationPropertiesDlg::accept()
{
    // The boxes are read before the base class closes the dialog, so the caller finds the edits in
    // m_station once OK returns.
    SaveFields();
    CBaseDlg::accept();
}
