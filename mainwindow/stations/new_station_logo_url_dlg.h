// Asks for the address or file of a picture to become the current station's logo, and previews it: the Play button
// of the address dialog becomes the preview button. A web address (http or https) is fetched on the HTTP client's
// thread while the dialog stays live, checked to be a picture and saved in the download folder of the logos
// (CStation::SaveLogoPicture: a private folder of the run, not the logos folder) under a name made safe from the
// station's name and the address's last part; bytes that are no picture are refused and never written. A download
// that a later preview replaces, or that Cancel turns down, is removed at once. Each preview reads the address now
// in the box. OK answers the previewed file (a picture on this computer as typed); an address not previewed yet is
// previewed first. The caller copies the answer into the logos folder.
#pragma once

#include <memory>

#include "mainwindow/stations/new_station_url_dlg.h"
#include "stations/station.h"

class CImageDisplay;
class CINet;

class CNewStationLogoURLDlg : public CNewStationURLDlg
{
    Q_OBJECT
public:
    explicit CNewStationLogoURLDlg(QWidget* parent = nullptr);
    ~CNewStationLogoURLDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;
    void reject() override;

    CImageDisplay* GetPicture() const { return m_picture; }
    // The picture file the last preview showed; empty when none.
    const QString& GetPreviewedFile() const { return m_previewed; }
    bool IsFetching() const { return m_fetch != nullptr; }

    QString m_pictureText;
    // The station whose logo is chosen; its logo file shows at the start.
    CStation m_station;
    // The picture is given (a logo found for the station): the box is fixed, preview and browse are hidden, and
    // the dialog only asks whether it becomes the logo.
    bool m_fixedLocation = false;

protected:
    // Preview: the location's picture (a file, or an http(s) address fetched into the download folder).
    void OnPlay() override;
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    void Refuse();
    // The picture this dialog downloaded is removed (a replaced or refused preview).
    void DropDownload();

    CImageDisplay* m_picture = nullptr;
    QString m_previewed;
    // The location the previewed file came from.
    QString m_previewedLocation;
    // The file of the last download, until it is dropped or answered.
    QString m_downloaded;
    std::unique_ptr<CINet> m_fetch;
    QString m_fetchedAddress;
    win::LPARAM m_tag = 0;
    bool m_acceptAfterFetch = false;
};
