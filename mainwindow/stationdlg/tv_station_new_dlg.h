// The TV station dialog for a station that is not stored yet: the same form under its own title.
#pragma once

#include "mainwindow/stationdlg/tv_station_properties_dlg.h"

class CTVStationNewDlg : public CTVStationPropertiesDlg
{
    Q_OBJECT
public:
    explicit CTVStationNewDlg(QWidget* parent = nullptr);

    void ApplyLanguage() override;
};
