// The same dialog for a station not yet in the catalogue: the bitrate can be typed, "Get Current Station" copies
// the station that plays, and the address box is offered the current stream's address when it is empty (the
// person's clipboard is left alone).
#pragma once

#include "mainwindow/stationdlg/station_properties_dlg.h"

class CStationNewDlg : public CStationPropertiesDlg
{
    Q_OBJECT
public:
    explicit CStationNewDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;

    // "Get Current Station": the playing station's values into the dialog.
    void OnGetCurrentStation();
};
