// A TV station's properties: name, addresses, web site, country (with its flag), state, city and comment. The
// dialog edits its own copy (m_station); the caller stores it after OK. The new-station form is the same dialog
// with its own title. UI thread only.
#pragma once

#include <map>

#include "stations/tv_station.h"
#include "uiframework/base_dlg.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class CImageDisplay;
class COXStatic;

class CTVStationPropertiesDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 270;
    static constexpr int kNameId = 1282;
    static constexpr int kURLId = 1285;
    static constexpr int kWebSiteId = 1834;
    static constexpr int kCountryId = 1287;
    static constexpr int kCityId = 1320;
    static constexpr int kStateId = 1322;
    static constexpr int kCommentId = 1078;
    static constexpr int kLogoId = 1852;
    static constexpr int kFlagId = 1848;
    static constexpr int kGenerateIDId = 1807;

    explicit CTVStationPropertiesDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    // Reads the boxes into the station.
    void SaveFields();
    // The flag of the country now in the box (none without an entry).
    void ShowFlag();
    void OnGenerateID();
    CImageDisplay* GetFlag() const { return m_flag; }
    CImageDisplay* GetLogo() const { return m_logo; }
    QWidget* Control(int id) const;

    CTVStation m_station;

private:
    void FillCountries();

    std::map<int, COXStatic*> m_labels;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_webSite = nullptr;
    QComboBox* m_country = nullptr;
    QLineEdit* m_city = nullptr;
    QLineEdit* m_state = nullptr;
    QLineEdit* m_comment = nullptr;
    CImageDisplay* m_logo = nullptr;
    CImageDisplay* m_flag = nullptr;
    QPushButton* m_generateID = nullptr;
};
