// The stations kept as presets: the person plays one at once (Listen Now) or removes stations from the presets.
// The dialog works on copies of the application's presets: Delete and Cancel change nothing that lasts; OK clears
// the deleted stations' presets in the catalogue. UI thread only.
#pragma once

#include "stations/base_stations.h"
#include "stations/station.h"
#include "uiframework/base_dlg.h"

class QLabel;
class QPushButton;
class CStationsListCtrl;

class CPresetsDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 219;
    static constexpr int kListId = 1165;
    static constexpr int kListenNowId = 1181;
    static constexpr int kDeleteId = 1166;
    static constexpr int kCountId = 1180;

    explicit CPresetsDlg(QWidget* parent = nullptr);
    ~CPresetsDlg() override;

    // Copies of the stations to show.
    void SetPresets(const std::vector<CStation*>& presets);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    void OnDeletePreset();
    void OnListenNow();
    CStationsListCtrl* GetList() const { return m_list; }
    QString GetCountText() const;

private:
    void ShowCount();

    CBaseStations<CStation> m_presets{true};
    CStationsListCtrl* m_list = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_listenNow = nullptr;
    QPushButton* m_delete = nullptr;
};
