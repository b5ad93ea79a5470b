// The strip above the main panel: a bit-rate filter and a station search (a field, a text with its history
// "cbSearch", or a date picker for the date added), the stop, play and record buttons, and an address box (history
// "cbURL") with its go button, whose menu opens the address as a station, a web site, a playlist or a folder.
//
// The strip acts on the main panel it is given as partner (the view gives it). The record button carries the
// record-mode menu (171) until the panel reports a recording; then its click stops the recording. The go button's
// Discover entry (33060) is greyed until a page-reading dialog is installed (SetDiscoverHandler). The search
// button carries the catalogue menu (333) while UseOnlineDatabase is on; it follows the setting on 0x8025. The
// address box reloads its history on 0x804F, after the open-address dialog stored one. UI thread only.
#pragma once

#include <functional>
#include <memory>

#include "uiframework/base_dlg.h"

class CAppFlatButton;
class CMainDlg;
class CSearchComboBox;
class CURLComboBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;

class CTopPanelDlg : public CBaseDlg
{
    Q_OBJECT
public:
    // The panel's height as made; the view keeps it whatever the window's size.
    static constexpr int kHeight = 64;

    // Controls.
    static constexpr int kBitrateFilterId = 1355;
    static constexpr int kSearchFieldId = 1008;
    static constexpr int kSearchTextId = 1536;
    static constexpr int kSearchButtonId = 1010;
    static constexpr int kStopId = 1064;
    static constexpr int kPlayId = 1063;
    static constexpr int kRecordId = 1053;
    static constexpr int kAddressId = 1535;
    static constexpr int kGoId = 1032;
    static constexpr int kBitrateLabelId = 1246;
    static constexpr int kFieldLabelId = 1247;
    static constexpr int kTextLabelId = 1248;
    static constexpr int kAddressLabelId = 1033;
    // Menus of the buttons.
    static constexpr int kRecordMenuId = 171;
    static constexpr int kGoMenuId = 235;
    static constexpr int kSearchMenuId = 333;
    // Commands.
    static constexpr int ID_GO_RADIO_STATION = 32898;
    static constexpr int ID_GO_WEBSITE = 32897;
    static constexpr int ID_GO_PLAYLIST = 33105;
    static constexpr int ID_GO_FOLDER = 33109;
    static constexpr int ID_SEARCH_LOCAL_DATABASE = 33058;
    static constexpr int ID_SEARCH_ONLINE_DATABASE = 33059;
    static constexpr int ID_DISCOVER = 33060;
    static constexpr int ID_CONSUMED = 1161;
    // The search kind of the date added, whose text is the picked date as "yyyy/MM/dd".
    static constexpr int kDateAddedKind = 9;
    // Messages.
    static constexpr win::UINT UM_RELOAD_ADDRESSES = 0x804F;

    explicit CTopPanelDlg(QWidget* parent = nullptr);
    ~CTopPanelDlg() override;

    void SetPartner(CMainDlg* mainPanel) { m_partner = mainPanel; }
    CMainDlg* GetPartner() const { return m_partner; }

    bool OnInitDialog() override;
    void ApplyLanguage() override;

    // The selected field's text (or picked date) with the selected bit rate, searched by the main panel; nothing
    // for an empty text.
    void Search();
    // Recording: the record button says it stops and has no menu; else it records through menu 171.
    void SetRecordState(bool recording);
    bool IsRecordStateShown() const { return m_recording; }
    void AddToAddressHistory(const QString& text);
    // 32898: the address (when not empty) enters the history and the main panel opens it as a station address.
    void OpenAddressAsStation();
    // 1063: the selection of the main panel's list; with no station selected, the typed address as a station.
    void Play();
    // 33060: the address, "http://" put in front when it names no protocol, handed to the page reader.
    void Discover();
    // Who reads a page for its streams; Discover is greyed while none is installed.
    void SetDiscoverHandler(std::function<void(const QString& address)> handler) { m_discover = std::move(handler); }
    // The record-mode menu as it opens: greyed for a local file, and its first two for a device or TV station.
    void PrepareRecordMenu(QMenu* menu) const;

    // A button menu of the strip (171, 235, 333) as its resource gives it, in the current language; the caller
    // owns it. Null for another id.
    static std::unique_ptr<QMenu> LoadButtonMenu(int menuId);

    CURLComboBox* GetAddressBox() const { return m_address; }
    CSearchComboBox* GetSearchText() const { return m_searchText; }
    QComboBox* GetSearchField() const { return m_searchField; }
    QComboBox* GetBitrateFilter() const { return m_bitrateFilter; }
    // Null until the date added was first chosen as the field.
    QDateEdit* GetDatePicker() const { return m_datePicker; }
    CAppFlatButton* GetButton(int controlId) const;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    // Enter and Escape never close the strip; the boxes report Enter themselves.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool OnCommand(int id);
    void OnSearchFieldChanged();
    void OnBitrateChanged();
    void AttachButtonMenus();
    std::unique_ptr<QMenu> MakeMenu(int menuId);
    // The address box's text, added to the history; empty when there is none.
    QString TakeAddress();

    CMainDlg* m_partner = nullptr;
    std::function<void(const QString&)> m_discover;
    bool m_recording = false;
    QComboBox* m_bitrateFilter;
    QComboBox* m_searchField;
    CSearchComboBox* m_searchText;
    QDateEdit* m_datePicker = nullptr;
    CAppFlatButton* m_searchButton;
    CAppFlatButton* m_stop;
    CAppFlatButton* m_play;
    CAppFlatButton* m_record;
    CURLComboBox* m_address;
    CAppFlatButton* m_go;
    QLabel* m_labels[4];
};
