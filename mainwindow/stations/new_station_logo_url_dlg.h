// Asks for the address or file of a picture to become the current station's logo, and previews it: the Play button
// of the address dialog becomes the preview button. OK answers the location as typed (address or path).
#pragma once

#include "mainwindow/stations/new_station_url_dlg.h"
#include "stations/station.h"

class CImageDisplay;

class CNewStationLogoURLDlg : public CNewStationURLDlg
{
    Q_OBJECT
public:
    explicit CNewStationLogoURLDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    CImageDisplay* GetPicture() const { return m_picture; }

    QString m_pictureText;
    // The station whose logo is chosen; its logo file shows at the start.
    CStation m_station;

protected:
    // Preview: the location's picture (a file, or an http(s) address read by the picture control).
    void OnPlay() override;

private:
    CImageDisplay* m_picture = nullptr;
    QString m_previewed;
};
