/*
 * Builds a strip of search, playback and address controls and turns what the user does there into
 * calls and messages to the partner panel or the main frame. Clicks arrive through the connected
 * lambdas, menu commands and Enter in a box through WindowProc; they end in Search, Play,
 * OpenAddressAsStation, Discover or a forwarded command. The menus come from registered resources
 * and are made anew on a language change. m_recording decides the record button's caption and
 * menu, and is shared by SetRecordState, ApplyLanguage and AttachButtonMenus. The partner must be
 * set before anything can reach the panel.
 */
#include "mainwindow/top_panel_dlg.h"

#include <algorithm>

#include <QtCore/QDate>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include "audio/local_stream.h"
#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/navtree/search_combo_box.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "mainwindow/url_combo_box.h"
#include "stations/base_stations.h"
#include "stations/station.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

using Item = CMenuResourceItem;
using C = CTopPanelDlg;

// The search field list in its order: the key of the shown text and the search kind.
const std::pair<const char*, int> kSearchFields[] = {
    {"SEARCH_IN_STATION_NAME", 2}, {"SEARCH_IN_GENRE", 1},
    {"COL_COMMENT", 11},           {"SEARCH_IN_NETWORK", 4},
    {"SEARCH_IN_WEBSITE", 12},     {"SEARCH_IN_COUNTRY_STATE", 13},
    {"SEARCH_IN_COUNTRY", 6},      {"SEARCH_IN_URL", 3},
    {"SEARCH_IN_PLAYED", 7},       {"SEARCH_IN_DATE_ADDED", C::kDateAddedKind},
};
// The shown number is also the entry's data. ApplyLanguage puts an entry for all bitrates, with
// data 0, in front of these.
constexpr int kBitrates[] = {24, 48, 96, 128, 160};

// Shown while the current stream is itself recording.
constexpr int kRecordIcon = 139;
// Shown while a recording is reported but the current stream is not recording, or there is none.
constexpr int kRecordIconBackground = 140;
constexpr int kGoIcon = 135;
constexpr int kSearchIcon = 311;
// Used both for the picker's display and for the text handed to the search, so the two stay alike.
constexpr char kDateFormat[] = "yyyy/MM/dd";
// Beside the caption of the record button: its 16-pixel picture and the button's margins.
constexpr int kRecordButtonRoom = 16 + 24;

// Registers the menus once per process. Both the constructor and the static LoadButtonMenu call
// it, because a menu may be asked for before a strip exists. Each resource wraps its entries in
// one outer item, which LoadButtonMenu takes out as sub-menu 0.
void RegisterTopPanelMenus()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // These three ids must equal the PanelMsg record commands, by which PrepareRecordMenu and
    // OnCommand recognise the entries.
    RegisterMenuResource(C::kRecordMenuId,
                         {Item(0, "Record", "",
                               {Item(32883, "Continously - Split Songs", "ID_RECORD_CONTINOUSLY_SPLIT"),
                                Item(32798, "Continously - No Split", "ID_RECORD_CONTINOUSLY"),
                                Item(32797, "Current Song Only", "ID_RECORD_CURRENT_SONG")})});
    RegisterMenuResource(
        C::kGoMenuId,
        {Item(0, "Go", "",
              {Item(C::ID_GO_RADIO_STATION, "Radio Station", "ID_GO_RADIO_STATION"),
               Item(C::ID_GO_WEBSITE, "Website", "ID_GO_WEBSITE"),
               Item(C::ID_GO_PLAYLIST, "Playlist", "ID_GO_PLAYLIST"), Item(C::ID_GO_FOLDER, "Folder", "ID_GO_FOLDER"),
               Item(), Item(C::ID_DISCOVER, "Discover", "ID_DISCOVER")})});
    RegisterMenuResource(C::kSearchMenuId,
                         {Item(0, "Search", "",
                               {Item(C::ID_SEARCH_LOCAL_DATABASE, "Local Database", "ID_SEARCH_LOCAL_DATABASE"),
                                Item(C::ID_SEARCH_ONLINE_DATABASE, "Online Database", "ID_SEARCH_ONLINE_DATABASE")})});
}

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

CAppFlatButton* MakeButton(QWidget* parent, int controlId, const char* text)
{
    auto* button = new CAppFlatButton(parent);
    SetControlId(button, controlId);
    button->setText(QString::fromLatin1(text));
    // Enter belongs to the boxes: no button of the strip is clicked by it.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CTopPanelDlg::CTopPanelDlg(QWidget* parent)
    : CBaseDlg(app::kTopPanelTemplate, parent)
    , m_bitrateFilter(new QComboBox(this))
    , m_searchField(new QComboBox(this))
    , m_searchText(new CSearchComboBox(this))
    , m_searchButton(MakeButton(this, kSearchButtonId, ""))
    , m_stop(MakeButton(this, kStopId, "Stop"))
    , m_play(MakeButton(this, kPlayId, "Play"))
    , m_record(MakeButton(this, kRecordId, "Record"))
    , m_address(new CURLComboBox(this))
    , m_go(MakeButton(this, kGoId, ""))
{
    RegisterTopPanelMenus();
    m_minTrackSizeEnabled = false;
    SetControlId(m_bitrateFilter, kBitrateFilterId);
    SetControlId(m_searchField, kSearchFieldId);
    SetControlId(m_searchText, kSearchTextId);
    SetControlId(m_address, kAddressId);
    const std::pair<int, const char*> labels[] = {
        {kBitrateLabelId, "Bitrate:"}, {kFieldLabelId, "In:"}, {kTextLabelId, "Text:"}, {kAddressLabelId, "URL:"}};
    // The order of the array fixes the indexes used in the grid below: 0 bitrate, 1 field, 2 text,
    // 3 address.
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new QLabel(QString::fromLatin1(labels[i].second), this);
        SetControlId(m_labels[i], labels[i].first);
    }
    m_searchText->InitControl();
    m_searchText->SetNotifyParentOnEnter(true);
    m_address->InitControl();
    m_searchButton->SetIconIds(kSearchIcon, 0);
    m_go->SetIconIds(kGoIcon, 0);
    // The file names are appended directly, so the folder has to end with its separator.
    const QString skin = GetSkinFolder(QString::fromUtf16(kDefaultSkinName));
    m_stop->SetIconFiles(skin + QStringLiteral("mstop.ico"), QString(), 16, 16);
    m_play->SetIconFiles(skin + QStringLiteral("mplay.ico"), QString(), 16, 16);
    // The labels sit over their controls; the address box takes the width the others leave.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(1);
    grid->addWidget(m_labels[0], 0, 0);
    grid->addWidget(m_labels[1], 0, 1);
    grid->addWidget(m_labels[2], 0, 2);
    grid->addWidget(m_bitrateFilter, 1, 0);
    grid->addWidget(m_searchField, 1, 1);
    grid->addWidget(m_searchText, 1, 2);
    grid->addWidget(m_searchButton, 1, 3);
    grid->addWidget(m_stop, 1, 4);
    grid->addWidget(m_play, 1, 5);
    grid->addWidget(m_record, 1, 6);
    // The exception among the labels: it stands in the controls' row, to the left of its box.
    grid->addWidget(m_labels[3], 1, 7);
    grid->addWidget(m_address, 1, 8);
    grid->addWidget(m_go, 1, 9);
    grid->setColumnStretch(8, 1);
    m_searchText->setMinimumWidth(120);
    m_address->setMinimumWidth(160);

    // activated comes only from a choice by the user, not from clear() or setCurrentIndex(), so
    // ApplyLanguage can refill both boxes without starting a refill of the station list.
    connect(m_searchField, &QComboBox::activated, this, [this] { OnSearchFieldChanged(); });
    connect(m_bitrateFilter, &QComboBox::activated, this, [this] { OnBitrateChanged(); });
    // A button with its menu attached opens the menu instead.
    connect(m_searchButton, &QPushButton::clicked, this, [this] {
        if (!m_searchButton->GetMenu())
            Search();
    });
    connect(m_record, &QPushButton::clicked, this, [this] {
        if (!m_record->GetMenu() && m_partner)
            win::SendMessage(m_partner->GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_RECORD_BUTTON, 0);
    });
    connect(m_play, &QPushButton::clicked, this, [this] { Play(); });
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_partner)
            win::SendMessage(m_partner->GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_STOP, 0);
    });
    // Fills the boxes and captions, finding controls by id, so the ids must be set by now. No menu
    // is attached yet, so its last step is skipped and the next call attaches them.
    ApplyLanguage();
    AttachButtonMenus();
}

CTopPanelDlg::~CTopPanelDlg()
{
    DestroyTarget();
}

bool CTopPanelDlg::OnInitDialog()
{
    // Keeps a repeated call from loading the histories and setting up the buttons again.
    if (IsDialogInitialised())
        return true;
    CBaseDlg::OnInitDialog();
    if (!streams::StreamSettings().IsFlatControlButtons())
        for (CAppFlatButton* button : {m_record, m_play, m_stop})
            button->SetThemeDrawing(true);
    m_searchText->LoadHistory(CSearchComboBox::kHistoryCount);
    m_address->LoadHistory(CURLComboBox::kHistoryCount);
    return true;
}

void CTopPanelDlg::ApplyLanguage()
{
    CLangManager& lang = GetLangManager();
    // clear() drops the current index to -1, so the choice is saved first and put back by
    // position, which works because the order of kSearchFields is fixed. On the first call the box
    // is empty, the saved index is -1 and entry 0 is chosen.
    const int field = m_searchField->currentIndex();
    m_searchField->clear();
    for (const auto& [key, kind] : kSearchFields) {
        const QString text = lang.GetString(QString::fromLatin1(key));
        // A key without a translation is shown itself, so the entry is not blank. The kind travels
        // as item data, which Search reads.
        m_searchField->addItem(text.isEmpty() ? QString::fromLatin1(key) : text, kind);
    }
    m_searchField->setCurrentIndex(field < 0 ? 0 : field);
    // Kept by position like the field: index 3 is 96 before and after the refill.
    const int bitrate = m_bitrateFilter->currentIndex();
    m_bitrateFilter->clear();
    m_bitrateFilter->addItem(Text("L_TITLE_ALL_BITRATES"), 0);
    for (const int value : kBitrates)
        m_bitrateFilter->addItem(QString::number(value), value);
    m_bitrateFilter->setCurrentIndex(bitrate < 0 ? 0 : bitrate);
    SetDlgItemText(lang, this, kStopId, QStringLiteral("IDC_BUTT_STOP"));
    SetDlgItemText(lang, this, kPlayId, QStringLiteral("IDC_BUTT_PLAY"));
    // The caption follows m_recording, so a language change during a recording keeps the stop
    // caption.
    SetDlgItemText(lang, this, kRecordId,
                   QString::fromLatin1(m_recording ? frame::L_TITLE_STOP_RECORDING : "IDC_BUTT_RECORD"));
    // The buttons draw their captions themselves: a menu's mnemonic mark would show as it is.
    for (CAppFlatButton* button : {m_stop, m_play, m_record})
        button->setText(button->text().remove(u'&'));
    // The record button says "Stop Recording" beside its picture while a stream records: it is made wide enough
    // for either caption on one line, and keeps its place while it changes.
    const QFontMetrics metrics(m_record->font());
    int caption = 0;
    for (const char* key : {"IDC_BUTT_RECORD", frame::L_TITLE_STOP_RECORDING})
        caption = std::max(caption, metrics.horizontalAdvance(Text(key).remove(u'&')));
    // For example, captions 60 and 90 pixels wide give a minimum of 90 + 40 = 130.
    m_record->setMinimumWidth(caption + kRecordButtonRoom);
    m_go->SetTooltipText(Text("L_TITLE_PLAY_CURRENT_URL"));
    m_searchButton->SetTooltipText(Text("L_TITLE_SEARCH_STATION"));
    SetDlgItemText(lang, this, kBitrateLabelId, QStringLiteral("IDC_STATIC_FILTER_BITRATE"), true);
    SetDlgItemText(lang, this, kFieldLabelId, QStringLiteral("IDC_STATIC_SEARCH_IN"), true);
    SetDlgItemText(lang, this, kTextLabelId, QStringLiteral("IDC_STATIC_SEARCH"), true);
    SetDlgItemText(lang, this, kAddressLabelId, QStringLiteral("IDC_STATIC_URL"), true);
    lang.SetCommandKey(ID_SEARCH_LOCAL_DATABASE, QStringLiteral("ID_SEARCH_LOCAL_DATABASE"));
    lang.SetCommandKey(ID_SEARCH_ONLINE_DATABASE, QStringLiteral("ID_SEARCH_ONLINE_DATABASE"));
    lang.SetCommandKey(ID_DISCOVER, QStringLiteral("ID_DISCOVER"));
    // The menus are made from their resources again, in the new language.
    if (m_go->GetMenu())
        AttachButtonMenus();
}

// Loads the resource into a temporary bar and lifts out its first sub-menu. A foreign id, a
// resource that does not load or a missing sub-menu gives null, so callers must expect it.
std::unique_ptr<QMenu> CTopPanelDlg::LoadButtonMenu(int menuId)
{
    RegisterTopPanelMenus();
    if (menuId != kRecordMenuId && menuId != kGoMenuId && menuId != kSearchMenuId)
        return nullptr;
    QMenu bar;
    if (!LoadMenuResource(menuId, bar))
        return nullptr;
    QMenu* popup = GetSubMenu(bar, 0);
    if (!popup)
        return nullptr;
    // The popup leaves the bar it was loaded into, which goes.
    popup->setParent(nullptr, Qt::Popup);
    return std::unique_ptr<QMenu>(popup);
}

// Adds to the loaded menu the checks to be made each time it opens, since the current stream, the
// selection and the Discover handler can change after the menu was attached. The search menu needs
// none. The connections end with the popup or the strip, whichever goes first.
std::unique_ptr<QMenu> CTopPanelDlg::MakeMenu(int menuId)
{
    std::unique_ptr<QMenu> menu = LoadButtonMenu(menuId);
    // The raw pointer serves the lambdas; ownership stays with the unique_ptr and passes to the
    // caller.
    QMenu* popup = menu.get();
    if (!popup)
        return menu;
    if (menuId == kRecordMenuId)
        connect(popup, &QMenu::aboutToShow, this, [this, popup] { PrepareRecordMenu(popup); });
    if (menuId == kGoMenuId)
        connect(popup, &QMenu::aboutToShow, this, [this, popup] {
            for (QAction* action : popup->actions())
                if (GetActionCommandId(action) == win::UINT(ID_DISCOVER))
                    action->setEnabled(bool(m_discover));
        });
    return menu;
}

// Gives each button the menu its state calls for: go always, search only while the online database
// is in use, record only while nothing is recording. A null menu makes the button act on a plain
// click, as the handlers in the constructor test for it.
void CTopPanelDlg::AttachButtonMenus()
{
    const win::HWND owner = GetSafeHwnd();
    m_go->AttachMenu(MakeMenu(kGoMenuId), owner);
    m_searchButton->AttachMenu(streams::StreamSettings().IsUseOnlineDatabase() ? MakeMenu(kSearchMenuId) : nullptr,
                               owner);
    m_record->AttachMenu(m_recording ? nullptr : MakeMenu(kRecordMenuId), owner);
}

// Null for an id that is not one of the five buttons, the ids of the boxes and labels included.
CAppFlatButton* CTopPanelDlg::GetButton(int controlId) const
{
    switch (controlId) {
    case kSearchButtonId: return m_searchButton;
    case kStopId: return m_stop;
    case kPlayId: return m_play;
    case kRecordId: return m_record;
    case kGoId: return m_go;
    default: return nullptr;
    }
}

void CTopPanelDlg::SetRecordState(bool recording)
{
    // There is no early return for a repeated report: the icon depends on the current stream,
    // which may have changed while another one goes on recording. With the menu gone, a click
    // sends ID_RECORD_BUTTON.
    if (recording) {
        CStream* current = m_partner ? m_partner->GetCurrentStream() : nullptr;
        m_record->SetIconIds(current && current->IsRecording() ? kRecordIcon : kRecordIconBackground, 0);
        m_record->setText(Text(frame::L_TITLE_STOP_RECORDING));
        m_record->AttachMenu(nullptr, nullptr);
        m_recording = true;
        return;
    }
    // The panel tells at every refresh; a menu open at that moment must not be taken away under the person.
    if (!m_recording && m_record->GetMenu())
        return;
    m_recording = false;
    m_record->FreeImages();
    m_record->setText(Text("IDC_BUTT_RECORD"));
    m_record->AttachMenu(MakeMenu(kRecordMenuId), GetSafeHwnd());
}

// Decides from two sources: the current stream says whether a local file plays, the list selection
// whether a device or TV station is among the chosen ones. One such station is enough to restrict
// the menu for the whole selection.
void CTopPanelDlg::PrepareRecordMenu(QMenu* menu) const
{
    // Without a partner or a current stream the cast gives null, and localFile stays false.
    CStream* current = m_partner ? m_partner->GetCurrentStream() : nullptr;
    const bool localFile = dynamic_cast<CLocalStream*>(current) != nullptr;
    bool deviceOrTV = false;
    if (CStationsListCtrl* list = m_partner ? m_partner->GetStationsList() : nullptr) {
        CBaseStations<CStation> selected(false);
        list->GetSelectedStations(selected);
        for (int i = 0; i < selected.GetSize(); ++i)
            deviceOrTV = deviceOrTV || selected[i]->IsDeviceStation() || selected[i]->IsTVStation();
    }
    for (QAction* action : menu->actions()) {
        const int id = int(GetActionCommandId(action));
        // The two modes that work song by song. With a TV station selected and no local file
        // playing, these two are greyed and ID_RECORD_CONTINUOUSLY stays enabled; a local file
        // greys all three.
        const bool whole = id == PanelMsg::ID_RECORD_CONTINUOUSLY_SPLIT || id == PanelMsg::ID_RECORD_CURRENT_SONG;
        if (id == PanelMsg::ID_RECORD_CONTINUOUSLY || whole)
            action->setEnabled(!localFile && !(whole && deviceOrTV));
    }
}

void CTopPanelDlg::AddToAddressHistory(const QString& text)
{
    m_address->AddAddress(text);
}

// The history is written before the caller looks for a partner or frame, so an address is
// remembered even when there is nobody to open it.
QString CTopPanelDlg::TakeAddress()
{
    const QString text = m_address->currentText().trimmed();
    if (!text.isEmpty())
        m_address->AddAddress(text);
    return text;
}

// Reads the kind from the field's item data, the text from the visible input and the bitrate from
// the filter, then passes them on with the panel's own station filter. Button, menu commands and
// Enter in the text box all end here.
void CTopPanelDlg::Search()
{
    m_searchButton->CancelHover();
    if (m_searchField->currentIndex() < 0 || !m_partner)
        return;
    const int kind = m_searchField->currentData().toInt();
    // For the date kind the hidden text box is ignored. If the picker was never made the text
    // stays empty and the search stops below.
    const QString text = kind == kDateAddedKind
        ? (m_datePicker ? m_datePicker->date().toString(QString::fromLatin1(kDateFormat)) : QString())
        : m_searchText->currentText().trimmed();
    if (text.isEmpty())
        return;
    // 0 when all bitrates are chosen.
    const int bitrate = m_bitrateFilter->currentData().toInt();
    m_searchText->AddToHistory(text);
    m_partner->SearchStations(kind, text, bitrate, m_partner->GetStationFilter());
    m_partner->setFocus();
}

// Posts the address instead of sending it, so this returns before the panel starts to open
// anything.
void CTopPanelDlg::OpenAddressAsStation()
{
    m_go->CancelHover();
    const QString address = TakeAddress();
    if (address.isEmpty() || !m_partner)
        return;
    // The panel tells playlist files, player pages and stream addresses apart.
    win::PostMessage(m_partner->GetSafeHwnd(), PanelMsg::UM_CONNECT_URL, 0, 0, address);
}

// A selected station wins over a typed address. The address is used only when the list is missing
// or has no selection and the box holds more than blanks; otherwise the panel gets ID_PLAY and
// decides itself.
void CTopPanelDlg::Play()
{
    if (!m_partner)
        return;
    // With no station chosen in the list, the address the person typed is what they mean to hear.
    CStationsListCtrl* list = m_partner->GetStationsList();
    if ((!list || list->GetSelectedCount() == 0) && !m_address->currentText().trimmed().isEmpty()) {
        OpenAddressAsStation();
        return;
    }
    win::SendMessage(m_partner->GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_PLAY, 0);
}

// Unlike TakeAddress, stores the completed address, so the history holds it with the protocol in
// front. Without a handler nothing is stored.
void CTopPanelDlg::Discover()
{
    QString address = m_address->currentText().trimmed();
    if (address.isEmpty() || !m_discover)
        return;
    // The test looks for "://" anywhere in the text, so an address with another protocol is left
    // as typed.
    if (!address.contains(QLatin1String("://")))
        address.prepend(QStringLiteral("http://"));
    m_address->AddAddress(address);
    m_discover(address);
}

// Swaps the two inputs that share one grid cell. The picker is made on the first choice of the
// date field, starting at today, and is kept afterwards.
void CTopPanelDlg::OnSearchFieldChanged()
{
    const bool date = m_searchField->currentData().toInt() == kDateAddedKind;
    if (date && !m_datePicker) {
        m_datePicker = new QDateEdit(QDate::currentDate(), this);
        m_datePicker->setDisplayFormat(QString::fromLatin1(kDateFormat));
        m_datePicker->setCalendarPopup(true);
        // In the text box's place.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(m_datePicker, 1, 2);
    }
    // Hidden, not emptied: the typed text and the picked date are both still there when the user
    // switches back.
    m_searchText->setVisible(!date);
    if (m_datePicker)
        m_datePicker->setVisible(date);
}

// Refills the list at once, without a search and whatever the search text says.
void CTopPanelDlg::OnBitrateChanged()
{
    CStationsListCtrl* list = m_partner ? m_partner->GetStationsList() : nullptr;
    if (list)
        list->RefillWithBitrate(m_bitrateFilter->currentData().toInt());
}

// True means the command belongs to the strip, even when a missing partner, frame or address left
// nothing to do; WindowProc then ends the message instead of passing it to the base class.
bool CTopPanelDlg::OnCommand(int id)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    const win::HWND frame = app && app->GetMainFrame() ? app->GetMainFrame()->GetSafeHwnd() : nullptr;
    switch (id) {
    case PanelMsg::ID_RECORD_CONTINUOUSLY_SPLIT:
    case PanelMsg::ID_RECORD_CONTINUOUSLY:
    case PanelMsg::ID_RECORD_CURRENT_SONG:
        if (m_partner)
            win::PostMessage(m_partner->GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(id), 0);
        return true;
    case ID_SEARCH_LOCAL_DATABASE: Search(); return true;
    case ID_SEARCH_ONLINE_DATABASE:
        // The flag is up only during the call to Search, so whoever reads it must do so before
        // SearchStations returns. It is cleared also when Search stops early, and a later local
        // search does not inherit it.
        if (app)
            app->m_onlineQuery = true;
        Search();
        if (app)
            app->m_onlineQuery = false;
        return true;
    case ID_DISCOVER: Discover(); return true;
    case ID_GO_RADIO_STATION: OpenAddressAsStation(); return true;
    case ID_GO_WEBSITE:
    case ID_GO_PLAYLIST:
    case ID_GO_FOLDER: {
        const QString address = TakeAddress();
        if (address.isEmpty() || !frame)
            return true;
        // Playlist and folder go out as the same message with the same arguments; only the web
        // site has its own.
        const win::UINT message = id == ID_GO_WEBSITE ? frame::UM_OPEN_WEB_ADDRESS : frame::UM_ADD_TO_PLAYLIST;
        win::SendMessage(frame, message, 0, 0, address);
        return true;
    }
    case ID_CONSUMED: return true;
    default: return false;
    }
}

win::LRESULT CTopPanelDlg::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case win::WM_COMMAND:
        // The command id is in the low word of wParam; the high word is masked off.
        if (OnCommand(int(msg.wParam & 0xFFFF)))
            return 0;
        break;
    case lists::UM_COMBO_ENTER:
        // wParam names the box in which Enter was pressed.
        if (msg.wParam == kSearchTextId)
            Search();
        else if (msg.wParam == kAddressId)
            OpenAddressAsStation();
        return 0;
    // Only the search button's menu is renewed here, so the record and go menus stay as they are.
    case app::UM_SETTINGS_CHANGED:
        m_searchButton->AttachMenu(streams::StreamSettings().IsUseOnlineDatabase() ? MakeMenu(kSearchMenuId) : nullptr,
                                   GetSafeHwnd());
        return 0;
    case UM_RELOAD_ADDRESSES: m_address->Reset(); return 0;
    default: break;
    }
    return CBaseDlg::WindowProc(msg);
}

// Accepting the event ends it here: neither the base class nor the parent widget gets to handle
// these keys.
void CTopPanelDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event->accept(); return;
    default: CBaseDlg::keyPressEvent(event);
    }
}
