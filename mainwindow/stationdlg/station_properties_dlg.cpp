/*
 * Shows a station's fields in one window, checks what was typed and writes it back into m_station,
 * which the caller reads once the dialog is accepted. OnInitDialog fills the fixed lists and
 * LoadControls copies m_station into the controls; SaveFields goes the other way and is shared by
 * OK, the online update and the online add. CheckOnline puts the directory's version into
 * m_station, keeps the earlier one in m_compare and marks differing labels in red. A chosen logo
 * waits in m_pendingLogo until SaveFields passes its checks. The country and network lists are
 * read from the database when first needed.
 */
#include "mainwindow/stationdlg/station_properties_dlg.h"

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings_keys.h"
#include "core/system/file_paths.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "core/text/printf_text.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/songs/artist_info_dlg.h"
#include "mainwindow/stationdlg/country_dlg.h"
#include "mainwindow/stationdlg/genre_combo_box.h"
#include "mainwindow/stationdlg/station_dlg_controls.h"
#include "mainwindow/stations/new_station_logo_url_dlg.h"
#include "mainwindow/stations/online_directory.h"
#include "stations/base_record_set.h"
#include "stations/country_code.h"
#include "stations/country_codes_file.h"
#include "stations/country_record_set.h"
#include "stations/network_record_set.h"
#include "stations/online_database_thread.h"
#include "stations/station_id.h"
#include "uiframework/browser/image_display.h"
#include "uiframework/controls/ox_static.h"
#include "uiframework/encoder_combo_box.h"
#include "uiframework/lists/ui_od_combo_box.h"
#include "uiframework/resource_icons.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

// The labels, their language keys and whether a colon follows.
struct CLabelText
{
    int id;
    const char* key;
    bool colon;
};

constexpr CLabelText kLabelTexts[] = {
    {CStationPropertiesDlg::kNameLabelId, "COL_NAME", true},
    {CStationPropertiesDlg::kGenreLabelId, "COL_GENRE", true},
    {CStationPropertiesDlg::kCountryLabelId, "COL_COUNTRY", true},
    {CStationPropertiesDlg::kNetworkLabelId, "COL_NETWORK", true},
    {CStationPropertiesDlg::kBitrateLabelId, "COL_BITRATE", true},
    {CStationPropertiesDlg::kAddressLabelId, "COL_URL", true},
    {CStationPropertiesDlg::kWebSiteLabelId, "COL_WEBSITE", true},
    {CStationPropertiesDlg::kDelayLabelId, "IDC_STATIC_SPLIT_DELAY", true},
    {CStationPropertiesDlg::kBoostLabelId, "IDC_STATIC_DYNAMIC_BOOST", true},
    {CStationPropertiesDlg::kCommentLabelId, "IDC_STATIC_COMMENT", true},
    {CStationPropertiesDlg::kLogoLabelId, "IDC_STATIC_STATION_LOGO", false},
    {CStationPropertiesDlg::kRecLimitLabelId, "IDC_STATIC_LIMIT_REC_SIZE", true},
    {CStationPropertiesDlg::kRatingLabelId, "IDC_STATIC_RATING", true},
    {CStationPropertiesDlg::kMBLabelId, "IDC_STATIC_MB", false},
    {CStationPropertiesDlg::kEncoderLabelId, "IDC_STATIC_STATION_ENCODER", true},
    {CStationPropertiesDlg::kStateLabelId, "IDC_STATIC_STATE", true},
};

// Buttons and check boxes with their keys (no colon).
constexpr std::pair<int, const char*> kButtonTexts[] = {
    {CStationPropertiesDlg::kGetCurrentId, "IDC_BUTT_GET_CURRENT_STATION"},
    {CStationPropertiesDlg::kCoversId, "IDC_CHECK_DOWNLOADL_ALBUM_COVERS"},
    {CStationPropertiesDlg::kLastURLId, "IDC_CHECK_ASX_LAST_URL"},
    {CStationPropertiesDlg::kFavoritesId, "IDC_CHECK_ADD_TO_FAVORITES"},
    {CStationPropertiesDlg::kPasteLogoId, "IDC_BUTT_PASTE_LOGO"},
    {CStationPropertiesDlg::kNativeId, "IDC_CHECK_REC_SAVE_NATIVE_FORMAT"},
    {CStationPropertiesDlg::kAddOnlineId, "IDC_BUTT_ADD_STATION_ONLINE"},
    {CStationPropertiesDlg::kUpdateOnlineId, "IDC_BUTT_UPDATE_STATION_ONLINE"},
    {CStationPropertiesDlg::kLogoOnlineId, "IDC_BUTT_LOGO_CHECK_ONLINE"},
    {CStationPropertiesDlg::kScrobbleId, "IDC_CHECK_SCROBBLE_STATION"},
    {CStationPropertiesDlg::kCheckOnlineId, "IDC_BUTT_LOGO_CHECK_ONLINE"},
};

// The colour doubles as state: IsLabelMarked compares a label's text colour with it, so no
// separate list of marked fields is kept.
constexpr QRgb kMarkColor = qRgb(255, 0, 0);

// The address box shows a playlist's own address: the ASX "last address" choice applies to it.
bool IsPlaylistAddress(const QString& address)
{
    // A match anywhere counts and case is ignored, so "list.PLS?x=1" is a playlist address.
    for (const char* part : {".m3u", ".asx", ".wpl", ".pls"})
        if (address.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    return address.indexOf(QLatin1String(".aspx"), 1, Qt::CaseInsensitive) > 0;
}

// An empty ID and "0" both mean that the station has no ID yet; SaveFields then makes one, and
// LoadControls prefers m_altURL as the address.
bool IsRealStationID(const QString& id)
{
    return !id.isEmpty() && id != QLatin1String("0");
}

} // namespace

// Widgets are made first and signals connected last, since the slots reach across several widgets.
// The English texts given here remain wherever ApplyLanguage finds no translation. Control and the
// two text tables find the widgets by the ids set here.
CStationPropertiesDlg::CStationPropertiesDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Station Properties"));
    const auto label = [this](int id, const char* text) {
        return stationdlg::AddLabel(this, m_labels, id, QString::fromLatin1(text));
    };
    const auto edit = [this](int id) { return stationdlg::AddEdit(this, id); };
    const auto combo = [this](int id, bool editable) {
        // Each combo box made by this helper is a CFillOnDropCombo, on which the static_casts near
        // the end of the constructor depend.
        auto* control = new CFillOnDropCombo(this);
        control->setEditable(editable);
        SetControlId(control, id);
        return control;
    };
    const auto button = [this](int id, const char* text) {
        auto* control = new QPushButton(QString::fromLatin1(text), this);
        // Push buttons in a QDialog are auto-default unless told otherwise; Return in an edit box
        // could then press one of them instead of OK.
        control->setAutoDefault(false);
        SetControlId(control, id);
        return control;
    };
    const auto check = [this](int id, const char* text) {
        auto* control = new QCheckBox(QString::fromLatin1(text), this);
        SetControlId(control, id);
        return control;
    };

    auto* grid = new QGridLayout;
    // The increment stands in the last call for a grid row, so the calls before it still land on
    // the same row.
    int row = 0;
    m_name = edit(kNameId);
    grid->addWidget(label(kNameLabelId, "Name:"), row, 0);
    grid->addWidget(m_name, row++, 1, 1, 3);
    m_genre = new CGenreComboBox(this);
    SetControlId(m_genre, kGenreId);
    grid->addWidget(label(kGenreLabelId, "Genre:"), row, 0);
    grid->addWidget(m_genre, row++, 1, 1, 3);
    m_country = combo(kCountryId, true);
    m_addCountry = button(kAddCountryId, "");
    m_addCountry->setFlat(true);
    m_addCountry->setIcon(LoadResourceIcon(12337));
    grid->addWidget(label(kCountryLabelId, "Country:"), row, 0);
    grid->addWidget(m_country, row, 1);
    grid->addWidget(m_addCountry, row, 2);
    m_state = combo(kStateId, true);
    grid->addWidget(label(kStateLabelId, "State:"), row, 3);
    grid->addWidget(m_state, row++, 4);
    m_network = combo(kNetworkId, true);
    grid->addWidget(label(kNetworkLabelId, "Network:"), row, 0);
    grid->addWidget(m_network, row++, 1, 1, 3);
    m_address = edit(kAddressId);
    grid->addWidget(label(kAddressLabelId, "URL:"), row, 0);
    grid->addWidget(m_address, row++, 1, 1, 4);
    m_webSite = edit(kWebSiteId);
    grid->addWidget(label(kWebSiteLabelId, "Website:"), row, 0);
    grid->addWidget(m_webSite, row++, 1, 1, 4);
    m_comment = edit(kCommentId);
    grid->addWidget(label(kCommentLabelId, "Comment:"), row, 0);
    grid->addWidget(m_comment, row++, 1, 1, 4);
    m_bitrate = edit(kBitrateId);
    grid->addWidget(label(kBitrateLabelId, "Bitrate:"), row, 0);
    grid->addWidget(m_bitrate, row, 1);
    m_delay = edit(kDelayId);
    m_delaySpin = new QSpinBox(this);
    // This range binds the spin box only. SaveFields reads m_delay, where a typed number is
    // checked against kMaxSplitDelay.
    m_delaySpin->setRange(0, 99);
    SetControlId(m_delaySpin, kDelaySpinId);
    m_delaySeconds = new QLabel(this);
    SetControlId(m_delaySeconds, kDelaySecondsId);
    grid->addWidget(label(kDelayLabelId, "Split Delay:"), row, 2);
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(m_delay);
    delayRow->addWidget(m_delaySpin);
    delayRow->addWidget(m_delaySeconds);
    grid->addLayout(delayRow, row++, 3, 1, 2);
    m_boost = combo(kBoostId, false);
    grid->addWidget(label(kBoostLabelId, "Dynamic Boost:"), row, 0);
    grid->addWidget(m_boost, row++, 1);
    m_covers = check(kCoversId, "Download Album Covers");
    m_coverSource = new CUIODComboBox(this);
    m_coverSource->InitControl();
    SetControlId(m_coverSource, kCoverSourceId);
    grid->addWidget(m_covers, row, 0, 1, 2);
    grid->addWidget(m_coverSource, row++, 2, 1, 2);
    m_native = check(kNativeId, "Save recordings in the stream's format");
    m_encoder = new CEncoderComboBox(this);
    SetControlId(m_encoder, kEncoderId);
    grid->addWidget(m_native, row++, 0, 1, 3);
    grid->addWidget(label(kEncoderLabelId, "Encoder:"), row, 0);
    grid->addWidget(m_encoder, row++, 1, 1, 2);
    m_rating = edit(kRatingId);
    m_rating->setReadOnly(true);
    m_ratingSpin = new QSpinBox(this);
    m_ratingSpin->setRange(0, 5);
    SetControlId(m_ratingSpin, kRatingSpinId);
    m_ratingPicture = new CImageDisplay(this);
    m_ratingPicture->setFixedSize(80, 16);
    SetControlId(m_ratingPicture, kRatingPictureId);
    grid->addWidget(label(kRatingLabelId, "Rating:"), row, 0);
    auto* ratingRow = new QHBoxLayout;
    ratingRow->addWidget(m_rating);
    ratingRow->addWidget(m_ratingSpin);
    ratingRow->addWidget(m_ratingPicture);
    grid->addLayout(ratingRow, row++, 1, 1, 2);
    m_recLimit = edit(kRecLimitId);
    grid->addWidget(label(kRecLimitLabelId, "Limit Recording Size:"), row, 0);
    grid->addWidget(m_recLimit, row, 1);
    grid->addWidget(label(kMBLabelId, "MB"), row++, 2);
    m_lastURL = check(kLastURLId, "Use the last address of the list");
    m_lastURL->hide();
    m_scrobble = check(kScrobbleId, "Scrobble");
    m_favorites = check(kFavoritesId, "Add To Favorites");
    grid->addWidget(m_lastURL, row++, 0, 1, 3);
    grid->addWidget(m_scrobble, row, 0, 1, 2);
    grid->addWidget(m_favorites, row++, 2, 1, 2);
    m_idBox = edit(kIDBoxId);
    m_idBox->setReadOnly(true);
    m_idLabel = new QLabel(QStringLiteral("ID:"), this);
    SetControlId(m_idLabel, kIDLabelId);
    m_idBox->hide();
    m_idLabel->hide();

    // The logo column.
    auto* side = new QVBoxLayout;
    side->addWidget(label(kLogoLabelId, "Station Logo"));
    m_logo = new CImageDisplay(this);
    m_logo->setFixedSize(120, 90);
    SetControlId(m_logo, kLogoId);
    side->addWidget(m_logo);
    m_logoOnline = button(kLogoOnlineId, "Check Online");
    m_logoOnline->setIcon(LoadResourceIcon(185));
    m_pasteLogo = button(kPasteLogoId, "Paste");
    m_pasteLogo->setIcon(LoadResourceIcon(277));
    m_logoAddress = button(kLogoAddressId, "From URL");
    m_logoAddress->setIcon(LoadResourceIcon(185));
    side->addWidget(m_logoOnline);
    side->addWidget(m_pasteLogo);
    side->addWidget(m_logoAddress);
    side->addSpacing(12);
    m_checkOnline = button(kCheckOnlineId, "Check Online");
    m_updateOnline = button(kUpdateOnlineId, "Update Online");
    m_addOnline = button(kAddOnlineId, "Add Online");
    side->addWidget(m_checkOnline);
    side->addWidget(m_updateOnline);
    side->addWidget(m_addOnline);
    side->addStretch(1);

    m_getCurrent = button(kGetCurrentId, "Get Current Station");
    auto* buttons = AddOkCancelButtons();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_getCurrent);
    bottom->addStretch(1);
    bottom->addWidget(buttons);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    connect(m_covers, &QCheckBox::toggled, m_coverSource, &QWidget::setEnabled);
    // The encoder list is open only while native recording is off; with it on, SaveFields takes no
    // encoder name from the list.
    connect(m_native, &QCheckBox::toggled, this, [this](bool on) { m_encoder->setEnabled(!on); });
    connect(m_delaySpin, &QSpinBox::valueChanged, this,
            [this](int value) { m_delay->setText(QString::number(value)); });
    connect(m_delay, &QLineEdit::textChanged, this, [this] { ShowDelaySeconds(); });
    connect(m_ratingSpin, &QSpinBox::valueChanged, this,
            [this](int value) { m_rating->setText(QString::number(value)); });
    // LoadControls blocks this signal, so the flag is raised only by a change made after loading,
    // and SaveFields then sends the rating.
    connect(m_rating, &QLineEdit::textChanged, this, [this] {
        ShowRatingStars();
        m_ratingEdited = true;
    });
    connect(m_addCountry, &QPushButton::clicked, this, &CStationPropertiesDlg::OnAddCountry);
    connect(m_pasteLogo, &QPushButton::clicked, this, &CStationPropertiesDlg::OnPasteLogo);
    connect(m_logoAddress, &QPushButton::clicked, this, &CStationPropertiesDlg::OnLogoFromAddress);
    connect(m_logoOnline, &QPushButton::clicked, this, &CStationPropertiesDlg::OnLogoOnline);
    connect(m_checkOnline, &QPushButton::clicked, this, &CStationPropertiesDlg::OnCheckOnline);
    connect(m_updateOnline, &QPushButton::clicked, this, &CStationPropertiesDlg::OnUpdateOnline);
    connect(m_addOnline, &QPushButton::clicked, this, &CStationPropertiesDlg::OnAddOnline);
    // The lists the drop-downs offer are read from the catalogue on their first opening.
    static_cast<CFillOnDropCombo*>(m_country)->m_beforeDrop = [this] { FillCountries(); };
    static_cast<CFillOnDropCombo*>(m_network)->m_beforeDrop = [this] { FillNetworks(); };
    connect(m_country, &QComboBox::currentTextChanged, this, [this] { FillStates(); });
}

CStationPropertiesDlg::~CStationPropertiesDlg() = default;

QString CStationPropertiesDlg::Text(const char* key) const
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

void CStationPropertiesDlg::Tell(const QString& key)
{
    ShowUserMessageBox(QString(), GetLangManager().GetString(key), EMessageBoxIcon::Information);
}

// Used by SaveFields for a failed check: it warns and puts the focus on the box concerned. The
// caller then returns false, and the dialog stays open.
void CStationPropertiesDlg::Refuse(const QString& key, QWidget* focus)
{
    ShowUserMessageBox(QString(), GetLangManager().GetString(key), EMessageBoxIcon::Warning);
    focus->setFocus(Qt::OtherFocusReason);
}

QWidget* CStationPropertiesDlg::Control(int id) const
{
    return GetDlgItem(const_cast<CStationPropertiesDlg*>(this), id);
}

// Call it after m_station is set, as m_compare is taken from it here. The list only borrows the
// pointer, so the caller must keep that station alive while the dialog runs. With null there is no
// original, and OnInitDialog makes no comparison.
void CStationPropertiesDlg::SetOriginal(CStation* listed)
{
    m_listed.RemoveAll();
    m_listed.SetOwns(false);
    if (listed)
        m_listed.Add(listed);
    m_hasOriginal = listed != nullptr;
    m_compare = m_station;
}

// The order matters: LoadControls reads m_downloadCovers and m_nativeRecording and selects entries
// by their item data, so the two flags and both lists must be ready before it runs.
bool CStationPropertiesDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    CAppSettings& settings = CMainDlg::Settings();
    m_downloadCovers = m_station.m_downloadAlbumCovers != 0;
    // The native-format choice is stored in m_scrobble; the scrobble check box goes through
    // GetScrobble and SetScrobble instead.
    m_nativeRecording = m_station.m_scrobble != 0;
    m_scrobble->setEnabled(settings.GetBool(kSettingLastFMScrobbling));
    m_scrobble->setToolTip(Text("L_MESS_HELP_SCROBBLE"));
    // The program-wide setting takes this choice away from the single station. LoadControls tests
    // whether m_native is enabled, so that it does not open the encoder list again.
    if (settings.GetBool(kSettingRecordNativeFormat)) {
        m_native->setEnabled(false);
        m_encoder->setEnabled(false);
    }
    FillCoverSources();
    FillBoost();
    LoadControls();
    m_getCurrent->hide();
    m_bitrate->setEnabled(false);
    m_addCountry->setIcon(LoadResourceIcon(12337));
    m_checkOnline->setToolTip(Text("L_MESS_CHECK_ONLINE_STATION"));
    m_addOnline->setToolTip(Text("L_MESS_ADD_ONLINE_STATION"));
    m_updateOnline->setToolTip(Text("L_MESS_UPDATE_ONLINE_STATION"));
    m_lastURL->setToolTip(Text("L_MESS_HELP_USE_LAST_URL"));
    m_native->setToolTip(Text("L_MESS_HELP_NATIVE_FORMAT"));
    m_covers->setToolTip(Text("L_MESS_HELP_DOWNLOAD_ALBUM_COVERS"));
    if (m_hasOriginal)
        CheckOnline(false);
    m_ratingEdited = false;
    return true;
}

// Overwrites the controls with m_station, so text typed since the last SaveFields is replaced. It
// can run several times in one dialog: at the start, after an online check and after the playing
// station is copied in.
void CStationPropertiesDlg::LoadControls()
{
    m_name->setText(m_station.m_name);
    m_genre->SetWindowText(m_station.m_genre);
    m_webSite->setText(m_station.m_webSite);
    // Parsed on a copy, so whatever ParseComment changes stays out of m_station.
    CStation parsed(m_station);
    m_comment->setText(parsed.ParseComment());
    m_bitrate->setText(m_station.m_bitrate == 0 ? QString() : QString::number(quint32(m_station.m_bitrate)));
    m_delay->setText(m_station.GetDelaySecondsText());
    {
        // Without the block the clamped spin value would be written over the text just set: a
        // delay of 120 would end up as "99".
        const QSignalBlocker block(m_delaySpin);
        m_delaySpin->setValue(std::clamp(m_station.m_delaySeconds, 0, 99));
    }
    m_recLimit->setText(m_station.m_recLimit == 0 ? QString() : QString::number(m_station.m_recLimit));
    {
        // Both are blocked so that loading a rating is not taken for an edit; the stars are drawn
        // at the end of the method instead.
        const QSignalBlocker block(m_rating);
        m_rating->setText(m_station.GetRatingText());
        const QSignalBlocker blockSpin(m_ratingSpin);
        m_ratingSpin->setValue(m_rating->text().toInt());
    }
    m_covers->setChecked(m_downloadCovers);
    m_coverSource->setEnabled(m_downloadCovers);
    // Matched by source number, not by position. A number that has no entry, such as 0, leaves the
    // current choice alone.
    for (int i = 0; i < m_coverSource->count(); ++i)
        if (m_coverSource->GetItemData(i) == m_station.m_downloadAlbumCovers)
            m_coverSource->setCurrentIndex(i);
    m_native->setChecked(m_nativeRecording);
    if (m_native->isEnabled())
        m_encoder->setEnabled(!m_nativeRecording);
    m_encoder->Fill(&m_station);
    // Country and state as display names; the stored key comes back on save.
    const QString country =
        m_station.m_country.isEmpty() ? QString() : GetLangManager().GetCountryName(m_station.m_country);
    // The full list may not have been read yet, so the station's own country is added to make it
    // selectable.
    if (!country.isEmpty() && m_country->findText(country) < 0)
        m_country->addItem(country);
    m_country->setCurrentIndex(m_country->findText(country));
    m_country->setEditText(country);
    // The country is set first because a change of its text makes FillStates clear this list; a
    // state added earlier would be gone from it.
    if (!m_station.m_countryState.isEmpty() && m_state->findText(m_station.m_countryState) < 0)
        m_state->addItem(m_station.m_countryState);
    m_state->setEditText(m_station.m_countryState);
    if (!m_station.m_network.isEmpty() && m_network->findText(m_station.m_network) < 0)
        m_network->addItem(m_station.m_network);
    m_network->setEditText(m_station.m_network);
    // Dynamic boost: the item of the whole value; none when its high half is set.
    m_boost->setCurrentIndex(m_boost->findData(m_station.m_compressorLevel));

    // For a station without a real ID m_altURL comes first, and the first URL is only the
    // fallback.
    QString address;
    if (IsRealStationID(m_station.GetID()))
        address = m_station.GetFirstURL();
    else
        address = m_station.m_altURL.isEmpty() ? m_station.GetFirstURL() : m_station.m_altURL;
    m_address->setText(address);
    m_lastURL->setVisible(IsPlaylistAddress(address));
    // The last-address choice is kept in m_dspPluginEnabled, both here and in SaveFields.
    m_lastURL->setChecked(m_station.m_dspPluginEnabled != 0);
    // A logo chosen but not yet saved goes before the station's own file.
    const QString logo = m_pendingLogo.isEmpty() ? m_station.FindLogoFile() : m_pendingLogo;
    if (!logo.isEmpty() && QFileInfo::exists(logo))
        m_logo->LoadPicture(logo);
    else
        m_logo->Clear();
    m_idBox->setText(m_station.GetID());
    m_idBox->hide();
    m_idLabel->hide();
    // The box has two meanings. For a favourite it tells whether the entry is uploaded; for a new
    // station it asks whether to add it to the favourites. In other cases it is hidden.
    if (m_station.m_favorite != 0) {
        m_favorites->setText(Text("L_MESS_FAV_UPLOADED"));
        m_favorites->setChecked(m_station.GetFavUploaded());
        m_favorites->show();
    } else if (!m_newStation) {
        m_favorites->hide();
    }
    m_scrobble->setChecked(m_station.GetScrobble());
    ShowDelaySeconds();
    ShowRatingStars();
}

// The item data holds the source number, which is what the station stores. The numbers run from 1
// to 6 and then 8, so a list position cannot stand in for them.
void CStationPropertiesDlg::FillCoverSources()
{
    m_coverSource->ResetContent();
    COUNTRIES::CCountryCodesFile* countries = GetKvStreamerApp() ? &GetKvStreamerApp()->m_countries : nullptr;
    for (int source = 1; source <= 6; ++source) {
        const QString name = GetAlbumCoverSourceName(source);
        QString key = name == QLatin1String("United Kingdom") ? QStringLiteral("UK") : name;
        int image = -1;
        if (countries) {
            const QImage flag = countries->GetCountryFlag(key);
            if (!flag.isNull())
                image = m_coverSource->AddIcon(QIcon(QPixmap::fromImage(flag)));
        }
        const int index = m_coverSource->AddItem(GetLangManager().GetCountryName(key), image);
        m_coverSource->SetItemData(index, source);
    }
    const int index = m_coverSource->AddItem(GetAlbumCoverSourceName(8), m_coverSource->AddIconResource(342));
    m_coverSource->SetItemData(index, 8);
}

// Levels 0 to 3 are fixed, and the custom presets follow with their own ids as data. LoadControls
// finds the entry by this data, and SaveFields combines it with the high half of
// m_compressorLevel.
void CStationPropertiesDlg::FillBoost()
{
    m_boost->clear();
    const std::pair<const char*, int> fixed[] = {{"ID_SETTINGS_COMPRESSOR_OFF", 0},
                                                 {"ID_SETTINGS_COMPRESSOR_SOFT", 1},
                                                 {"ID_SETTINGS_COMPRESSOR_MEDIUM", 2},
                                                 {"ID_SETTINGS_COMPRESSOR_HARD", 3}};
    for (const auto& [key, level] : fixed)
        m_boost->addItem(Text(key), level);
    CAppSettings& settings = CMainDlg::Settings();
    for (int i = 0; i < 3; ++i) {
        const CBassCompressor* preset = settings.GetCustomCompressor(i);
        if (!preset)
            continue;
        const auto values = preset->GetParameters();
        if (std::all_of(values.begin(), values.end(), [](float value) { return value == 0; }))
            continue;
        m_boost->addItem(preset->m_name, int(preset->m_presetId));
    }
}

void CStationPropertiesDlg::FillCountries()
{
    // A single entry may be the station's own country, put there by LoadControls; more than one
    // counts as a list already filled.
    if (m_countriesFilled || m_country->count() > 1)
        return;
    // Set before reading, so an error or an empty table is not tried again on each opening.
    m_countriesFilled = true;
    const QString current = m_country->currentText();
    try {
        CCountryRecordSet set;
        if (!set.OpenForRegion())
            return;
        for (; !set.IsEOF(); set.MoveNext()) {
            const QString key = set.GetStation().m_country;
            if (key.isEmpty())
                continue;
            const QString name = GetLangManager().GetCountryName(key);
            if (m_country->findText(name) < 0)
                m_country->addItem(name);
        }
    } catch (const dao::CDaoException& error) {
        ReportDaoException(error, QString(), nullptr, true);
    }
    // Adding the first item to an empty combo box selects it and changes its text, so the text
    // from before is put back.
    m_country->setEditText(current);
}

void CStationPropertiesDlg::FillNetworks()
{
    if (m_networksFilled || m_network->count() > 1)
        return;
    m_networksFilled = true;
    const QString current = m_network->currentText();
    try {
        CNetworkRecordSet set;
        set.Open();
        for (; !set.IsEOF(); set.MoveNext()) {
            const QString name = set.GetStation().m_network;
            if (!name.isEmpty() && m_network->findText(name) < 0)
                m_network->addItem(name);
        }
    } catch (const dao::CDaoException& error) {
        ReportDaoException(error, QString(), nullptr, true);
    }
    m_network->setEditText(current);
}

// Rebuilds the state list for the country now in the box. When that country has no states the list
// stays empty, but the typed state is kept, so a state outside the list is possible.
void CStationPropertiesDlg::FillStates()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if (!app)
        return;
    const QString current = m_state->currentText();
    const QSignalBlocker block(m_state);
    m_state->clear();
    const QString key = GetLangManager().FindCountryKey(m_country->currentText());
    if (const COUNTRIES::CCountryCode* country = app->m_countries.Find(key); country && country->m_states)
        for (const COUNTRIES::CCountryState& state : *country->m_states)
            m_state->addItem(state.m_name);
    m_state->setEditText(current);
}

// The box counts tenths of a second: 25 is shown as "2.50" followed by the translated word for
// seconds. Empty, non-numeric and negative text is shown as 0.
void CStationPropertiesDlg::ShowDelaySeconds()
{
    const int value = m_delay->text().trimmed().toInt();
    const QString seconds = Text("L_TITLE_SECONDS");
    if (value <= 0)
        m_delaySeconds->setText(QStringLiteral("0 ") + seconds);
    else
        m_delaySeconds->setText(QString::asprintf("%.2f ", value / 10.0) + seconds);
}

// Rating 4 loads "star4.gif" from the default skin's folder; 0 or text that is no number clears
// the picture.
void CStationPropertiesDlg::ShowRatingStars()
{
    const int rating = m_rating->text().toInt();
    if (rating > 0)
        m_ratingPicture->LoadPicture(GetSkinFolder(QStringLiteral("default")) +
                                     QStringLiteral("star%1.gif").arg(rating));
    else
        m_ratingPicture->Clear();
}

void CStationPropertiesDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    // A key the language lacks, or an id without a control, changes nothing, so the earlier text
    // remains. Push buttons and check boxes are both handled as QAbstractButton.
    const auto set = [&lang](QWidget* control, const char* key, bool colon) {
        const QString k = QString::fromLatin1(key);
        if (!control || !lang.HasString(k))
            return;
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(lang.GetString(k, colon));
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(lang.GetString(k, colon));
    };
    if (lang.HasString(QStringLiteral("L_TITLE_STATION_PROPERTIES")))
        setWindowTitle(lang.GetString(QStringLiteral("L_TITLE_STATION_PROPERTIES")));
    for (const CLabelText& text : kLabelTexts)
        set(Control(text.id), text.key, text.colon);
    for (const auto& [id, key] : kButtonTexts) {
        // A favourite's box says whether it is stored online.
        if (id == kFavoritesId && m_station.m_favorite != 0)
            continue;
        set(Control(id), key, false);
    }
    // "From URL": the first word of "L_TITLE_FROM_ARTIST" and the address key's text.
    const QString from = lang.GetString(QStringLiteral("L_TITLE_FROM_ARTIST"));
    // With "From artist" the blank is at 4, so word becomes "From " including its blank, ready to
    // be joined to the address text. Without a blank the word is left out.
    const qsizetype blank = from.indexOf(u' ');
    const QString word = blank > 0 ? from.left(blank + 1) : QString();
    if (lang.HasString(QStringLiteral("IDC_STATIC_URL")))
        m_logoAddress->setText(word + lang.GetString(QStringLiteral("IDC_STATIC_URL")));
}

// Only remembers the choice and shows it. The station gets the logo in SaveFields, so a Cancel
// before that drops it; the copy flag is handed on to SetLogo there.
void CStationPropertiesDlg::SetPendingLogo(const QString& file, bool copy)
{
    m_pendingLogo = file;
    m_copyPendingLogo = copy;
    m_logo->LoadPicture(file, kAutomaticColor, true);
}

bool CStationPropertiesDlg::IsLabelMarked(int labelId) const
{
    const auto it = m_labels.find(labelId);
    return it != m_labels.end() && it->second->GetTextColor() == QColor(kMarkColor);
}

void CStationPropertiesDlg::ResetLabelColors()
{
    for (auto& [id, label] : m_labels)
        label->SetTextColor(palette().color(QPalette::WindowText));
}

// Only adds marks, so ResetLabelColors must run first or old ones stay. Fields outside the table,
// such as the bitrate or the rating, are neither marked nor counted. The result is true when at
// least one listed field differs.
bool CStationPropertiesDlg::MarkDifferences()
{
    CStation edited(m_station);
    CStation compared(m_compare);
    const std::pair<bool, int> fields[] = {
        {edited.GetFirstURL() != compared.GetFirstURL(), kAddressLabelId},
        {edited.m_webSite != compared.m_webSite, kWebSiteLabelId},
        {edited.m_genre != compared.m_genre, kGenreLabelId},
        {edited.m_name != compared.m_name, kNameLabelId},
        {edited.m_country != compared.m_country, kCountryLabelId},
        {edited.m_countryState != compared.m_countryState, kStateLabelId},
        {edited.m_network != compared.m_network, kNetworkLabelId},
        {edited.ParseComment() != compared.ParseComment(), kCommentLabelId},
    };
    bool differed = false;
    for (const auto& [differs, labelId] : fields) {
        if (!differs)
            continue;
        differed = true;
        // The map's operator[] would insert a null pointer for an unknown id, so each id in the
        // table needs a label made by the constructor.
        m_labels[labelId]->SetTextColor(QColor(kMarkColor));
    }
    return differed;
}

// Compares the station with the directory's version. With silent false the person is told the
// result and the controls take the directory's values; with silent true a fresh version is
// fetched, the labels are marked and m_station is put back. The result is true when a field
// differs or no version was received, which tells OnUpdateOnline to send the station.
bool CStationPropertiesDlg::CheckOnline(bool silent)
{
    if (!IsRealStationID(m_station.GetID())) {
        Tell(QStringLiteral("L_MESS_STATION_EMPTY"));
        return false;
    }
    // A copy given to SetOriginal serves the checks until a silent one drops it; from then on each
    // check downloads. m_compare has to be taken before m_station is replaced below.
    if (!m_hasOriginal || silent) {
        m_compare = m_station;
        // Emptied before ownership is switched on, so a station borrowed through SetOriginal is
        // not treated as the list's own.
        m_listed.RemoveAll();
        m_listed.SetOwns(true);
        m_hasOriginal = false;
        onlinedir::DownloadStationUpdates(m_station.GetID(), m_listed, 0, this);
    }
    if (m_listed.IsEmpty())
        return true;
    // The directory's values are shown; the labels say where they differ from the station as it was.
    m_station = *m_listed.GetAt(0);
    // The station keeps its own ID, whatever ID the directory's version carries.
    m_station.m_id = m_compare.m_id;
    ResetLabelColors();
    const bool differed = MarkDifferences();
    // A silent check must leave m_station as SaveFields left it, since OnUpdateOnline may send it
    // right after.
    if (silent) {
        m_station = m_compare;
        return differed;
    }
    if (differed)
        ShowUserMessageBox(
            QString(), FormatPrintfText(Text("L_MESS_UPDATED_STATIONS_FOUND"), {QString::number(m_listed.GetSize())}),
            EMessageBoxIcon::Information);
    else
        Tell(QStringLiteral("L_MESS_NO_CHANGES_FOUND"));
    LoadControls();
    return differed;
}

void CStationPropertiesDlg::OnCheckOnline()
{
    CheckOnline(false);
}

// SaveFields comes first, because the silent check compares m_station and not the boxes. The saved
// values stay in m_station even if the dialog is then cancelled, but EditStationProperties takes
// them over only after OK.
void CStationPropertiesDlg::OnUpdateOnline()
{
    if (!SaveFields())
        return;
    // Sent only when the directory's copy differs from the edited station (or the directory has none).
    if (CheckOnline(true))
        COnlineDatabaseThread::App().AddRequest(m_station, onlinedb::kActionUpdate, false, true, GetSafeHwnd());
    else
        Tell(QStringLiteral("L_MESS_NO_CHANGES_FOUND"));
}

// A station must have been played before it can be added: an m_played of 0 ends the method before
// a field is checked or stored.
void CStationPropertiesDlg::OnAddOnline()
{
    if (m_station.m_played == 0) {
        Tell(QStringLiteral("L_MESS_TEST_STATION_FIRST"));
        return;
    }
    if (!SaveFields())
        return;
    const QString address = m_station.GetFirstURL();
    if (address.contains(QLatin1String(".html"), Qt::CaseInsensitive) ||
        address.contains(QLatin1String(".php"), Qt::CaseInsensitive)) {
        // A web page's address: the first sentence of the web-page warning, then whether to go on.
        QString warning = Text("L_MESS_GO_STATION_ANYWAY");
        if (const qsizetype dot = warning.indexOf(u'.'); dot > 0)
            warning.truncate(dot);
        const QString question = warning + u'\n' + Text("L_MESS_PROCEED_ANYWAY");
        if (AskUser(QString(), question, EQuestionButtons::YesNoCancel) != kAnswerYes)
            return;
    }
    COnlineDatabaseThread::App().AddRequest(m_station, onlinedb::kActionAdd, false, true, GetSafeHwnd());
}

void CStationPropertiesDlg::OnAddCountry()
{
    // The whole list is needed before the duplicate test, which might otherwise see only the
    // station's own country.
    FillCountries();
    CCountryDlg dialog(m_country, this);
    if (dialog.exec() != QDialog::Accepted || dialog.m_result.isEmpty())
        return;
    if (CCountryDlg::BoxHolds(*m_country, dialog.m_result)) {
        ShowTipAtCursor(Text("L_MESS_DUPLICATE_COUNTRY"), kPopupMs);
        return;
    }
    m_country->addItem(dialog.m_result);
    m_country->setCurrentIndex(m_country->count() - 1);
}

// The clipboard holds an image but SetPendingLogo works with a file, so the picture goes through a
// JPEG in the temp folder.
void CStationPropertiesDlg::OnPasteLogo()
{
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) {
        Tell(QStringLiteral("L_MESS_CLIPBOARD_NO_IMAGE"));
        return;
    }
    const QString file = CKvStreamerApp::GetTempFolderPath(QStringLiteral("dv_logo.jpg"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    // A copy is asked for because the next paste writes to the same file name.
    if (image.save(file, "JPEG") && m_logo->LoadPicture(file, kAutomaticColor, true))
        SetPendingLogo(file, true);
    setFocus();
}

void CStationPropertiesDlg::OnLogoFromAddress()
{
    CNewStationLogoURLDlg dialog(this);
    dialog.m_station = m_station;
    if (dialog.exec() != QDialog::Accepted || dialog.m_pictureText.isEmpty())
        return;
    if (m_logo->LoadPicture(dialog.m_pictureText, kAutomaticColor, true))
        SetPendingLogo(dialog.m_pictureText, true);
}

void CStationPropertiesDlg::OnLogoOnline()
{
    CWaitCursor wait;
    // The logo store by the station's name, then by its ID; the picture is copied when the station is saved.
    QString found;
    // Up to four tries, in the order name .jpg, name .gif, ID .jpg, ID .gif; the first picture
    // found ends the search. They use m_station, not text typed since it was last saved.
    for (const bool byName : {true, false}) {
        for (const char* suffix : {".jpg", ".gif"}) {
            const QString extension = QString::fromLatin1(suffix);
            if (byName ? m_station.DownloadLogoByName(extension, &found)
                       : m_station.DownloadLogoByID(extension, &found)) {
                SetPendingLogo(found, true);
                return;
            }
        }
    }
    Tell(QStringLiteral("L_MENU_NOTHING_FOUND"));
}

// Returns false with m_station unchanged when a check fails. OK and two of the online buttons call
// it, so it can run more than once in one dialog, each time comparing with the values stored by
// the run before.
bool CStationPropertiesDlg::SaveFields()
{
    // Every check comes before anything lasting happens: the ID and the logo copy follow the checks.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        Refuse(QStringLiteral("L_MESS_STATION_CANNOT_EMPTY"), m_name);
        return false;
    }
    const QString address = m_address->text().trimmed();
    if (address.isEmpty()) {
        Refuse(QStringLiteral("L_MESS_STATION_URL_CANNOT_EMPTY"), m_address);
        return false;
    }
    // For a station without a real ID the box may show m_altURL; if that differs from the first
    // URL, it counts as a new address and SetURL stores it.
    const bool addressChanged = address != m_station.GetFirstURL();
    const QString bitrateText = m_bitrate->text().trimmed();
    // A new address drops the old stream's bit rate, but not one the person typed for it (the box is open to
    // typing for a new station): the stream corrects it once it reports its own.
    int bitrate = addressChanged ? 0 : m_station.m_bitrate;
    // An existing station at 128 that gets a new address ends with 0, as its bitrate box is
    // disabled; a new station with "192" typed gets 192. "abc" converts to 0 and is refused, while
    // an empty box or "0" keeps the starting value.
    if ((!addressChanged || m_bitrate->isEnabled()) && !bitrateText.isEmpty() && bitrateText != QLatin1String("0")) {
        bitrate = bitrateText.toInt();
        if (bitrate == 0) {
            Refuse(QStringLiteral("L_MESS_BITRATE_NUMERIC"), m_bitrate);
            return false;
        }
    }
    const QString delayText = m_delay->text().trimmed();
    const int delay = delayText.toInt();
    if (delay > kMaxSplitDelay) {
        Refuse(QStringLiteral("L_MESS_SPLIT_DELAY_MAXIMUM"), m_delay);
        return false;
    }

    CStation& station = m_station;
    station.m_name = name;
    station.m_webSite = m_webSite->text();
    station.m_network = m_network->currentText();
    station.SetComment(m_comment->text());
    // An empty country or state box leaves the stored value as it is. A country's display name is
    // turned back into its key.
    const QString country = m_country->currentText().trimmed();
    if (!country.isEmpty())
        station.m_country = GetLangManager().FindCountryKey(country);
    const QString state = m_state->currentText().trimmed();
    if (!state.isEmpty())
        station.m_countryState = state;
    // The stream type belonged to the old address and is reset with it; an unchanged address keeps
    // its type.
    if (addressChanged) {
        station.SetStreamType(CStation::TypeNone);
        station.SetURL(address);
    }
    station.m_bitrate = bitrate;
    station.m_delaySeconds = delayText.isEmpty() ? 0 : delay;
    if (!m_rating->text().isEmpty())
        station.SetRating(m_rating->text().toInt());
    QString genre = m_genre->GetWindowText();
    // "- Jazz" is stored as "Jazz"; the size test leaves a bare "- " as it is.
    if (genre.size() > 2 && genre.startsWith(QLatin1String("- ")))
        genre = genre.mid(2);
    station.m_genre = genre;
    // The high 16 bits are kept. With 0x00020001 stored and level 3 chosen, the result is
    // 0x00020003. When LoadControls found no entry for the stored value the index is -1, and the
    // field stays untouched unless the person picks one.
    if (const int index = m_boost->currentIndex(); index >= 0) {
        const int level = m_boost->itemData(index).toInt();
        if ((station.m_compressorLevel & 0xFFFF) != level)
            station.m_compressorLevel = int((quint32(station.m_compressorLevel) & 0xFFFF0000u) | quint32(level));
    }
    m_downloadCovers = m_covers->isChecked();
    // With no source picked, a checked box falls back to source 1; an unchecked one stores 0,
    // which OnInitDialog reads as off.
    const int source =
        m_coverSource->currentIndex() >= 0 ? m_coverSource->GetItemData(m_coverSource->currentIndex()) : 1;
    station.m_downloadAlbumCovers = m_downloadCovers ? source : 0;
    if (!m_recLimit->text().trimmed().isEmpty())
        station.m_recLimit = m_recLimit->text().trimmed().toInt();
    station.m_dspPluginEnabled = m_lastURL->isChecked() ? 1 : 0;
    station.SetScrobble(m_scrobble->isChecked());
    m_nativeRecording = m_native->isChecked();
    station.m_scrobble = m_nativeRecording ? 1 : 0;
    // The upload mark is stored only for a favourite. m_addToFavorites is set in either case, and
    // EditNewStation reads it after OK.
    if (station.m_favorite != 0)
        station.SetFavUploaded(m_favorites->isChecked());
    m_addToFavorites = m_favorites->isChecked();
    QString encoder;
    if (!m_nativeRecording)
        m_encoder->GetSelectedEncoderName(encoder);
    station.SetEncoderName(encoder);

    // Made after the fields above are stored, since MakeStationID receives the whole station. The
    // rating request and the logo come later, so a new station has been given its ID by then.
    if (!IsRealStationID(station.GetID()))
        station.m_id = MakeStationID(station);
    // An edited rating is told to the directory (the worker's answer comes back to the panel).
    if (m_ratingEdited) {
        // Cleared as the request is made, so pressing OK after an online button does not send the
        // same rating twice.
        m_ratingEdited = false;
        COnlineDatabaseThread::App().AddRequest(station, onlinedb::kActionRating, true, true);
    }
    if (!m_pendingLogo.isEmpty())
        station.SetLogo(m_pendingLogo, m_copyPendingLogo);
    return true;
}

// A failed check keeps the dialog open for correction, and the base class closes it only after the
// fields are stored. Cancel does not pass through here.
void CStationPropertiesDlg::accept()
{
    if (SaveFields())
        CBaseDlg::accept();
}
