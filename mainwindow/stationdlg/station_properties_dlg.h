// The properties of one radio station: its texts, stream address, bitrate, split delay, dynamic boost, cover
// source, recording options, scrobbling, rating and logo. The dialog works on a copy (m_station) that the caller
// fills before it opens and reads back after OK; the caller stores it.
//
// Saving checks every field before it changes anything that lasts: the station gets its ID and a new logo is
// copied into the logos folder only once the name, address, bitrate and split delay were accepted, so a refused
// save leaves no file behind. The country box shows display names; the stored value is the country's key.
//
// Check Online compares the station with the online directory's copy and turns the label of each differing field
// red. Update Online sends the saved station when the directory's copy differs, Add Online a station that was
// played once; both wait under the progress window and show the directory's answer. An edited rating is queued
// for the directory as the station is saved. UI thread only.
#pragma once

#include <map>

#include "stations/base_stations.h"
#include "stations/station.h"
#include "uiframework/base_dlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class CEncoderComboBox;
class CGenreComboBox;
class CImageDisplay;
class COXStatic;
class CUIODComboBox;

class CStationPropertiesDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 146;
    // Controls.
    static constexpr int kNameId = 1043;
    static constexpr int kGenreId = 1051;
    static constexpr int kCountryId = 1089;
    static constexpr int kAddCountryId = 1428;
    static constexpr int kStateId = 1340;
    static constexpr int kNetworkId = 1071;
    static constexpr int kAddressId = 1031;
    static constexpr int kWebSiteId = 1050;
    static constexpr int kCommentId = 1838;
    static constexpr int kBitrateId = 1047;
    static constexpr int kDelayId = 1106;
    static constexpr int kDelaySpinId = 1252;
    static constexpr int kDelaySecondsId = 1253;
    static constexpr int kBoostId = 1112;
    static constexpr int kCoversId = 1115;
    static constexpr int kCoverSourceId = 1125;
    static constexpr int kNativeId = 1348;
    static constexpr int kEncoderId = 1355;
    static constexpr int kRatingId = 1361;
    static constexpr int kRatingSpinId = 1254;
    static constexpr int kRatingPictureId = 1362;
    static constexpr int kLastURLId = 1267;
    static constexpr int kScrobbleId = 1418;
    static constexpr int kFavoritesId = 1819;
    static constexpr int kRecLimitId = 1201;
    static constexpr int kGetCurrentId = 1069;
    static constexpr int kIDBoxId = 1280;
    static constexpr int kIDLabelId = 1281;
    static constexpr int kLogoId = 1107;
    static constexpr int kLogoOnlineId = 1422;
    static constexpr int kPasteLogoId = 1110;
    static constexpr int kLogoAddressId = 1432;
    static constexpr int kCheckOnlineId = 1423;
    static constexpr int kUpdateOnlineId = 1420;
    static constexpr int kAddOnlineId = 1419;
    // Labels.
    static constexpr int kNameLabelId = 1155;
    static constexpr int kGenreLabelId = 1156;
    static constexpr int kCountryLabelId = 1157;
    static constexpr int kNetworkLabelId = 1159;
    static constexpr int kBitrateLabelId = 1161;
    static constexpr int kAddressLabelId = 1033;
    static constexpr int kWebSiteLabelId = 1160;
    static constexpr int kDelayLabelId = 1153;
    static constexpr int kBoostLabelId = 1162;
    static constexpr int kCommentLabelId = 1801;
    static constexpr int kLogoLabelId = 1249;
    static constexpr int kRecLimitLabelId = 1237;
    static constexpr int kRatingLabelId = 1359;
    static constexpr int kMBLabelId = 1238;
    static constexpr int kEncoderLabelId = 1533;
    static constexpr int kStateLabelId = 1323;

    static constexpr int kPopupMs = 2000;
    static constexpr int kMaxSplitDelay = 999;

    explicit CStationPropertiesDlg(QWidget* parent = nullptr);
    ~CStationPropertiesDlg() override;

    // The directory's copy (not owned) the station is compared with as the dialog opens.
    void SetOriginal(CStation* listed);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    // Reads the controls into the station; false with a message and the focus on the refused box.
    virtual bool SaveFields();
    // Turns the label of each field that differs from the comparison station red; true when one differed.
    virtual bool MarkDifferences();
    // Fetches the directory's copy and marks what differs; silent: nothing is shown and the station stays.
    virtual bool CheckOnline(bool silent);

    // The station's logo becomes that picture; `copy`: copied into the logos folder when the station is saved.
    void SetPendingLogo(const QString& file, bool copy);
    bool IsLabelMarked(int labelId) const;
    QWidget* Control(int id) const;

    CStation m_station;
    CStation m_compare;
    bool m_downloadCovers = true;
    bool m_addToFavorites = true;
    bool m_nativeRecording = false;
    bool m_ratingEdited = false;

protected:
    virtual void LoadControls();
    void FillCountries();
    void FillNetworks();
    void FillStates();
    void FillCoverSources();
    void FillBoost();
    void ShowDelaySeconds();
    void ShowRatingStars();
    void ResetLabelColors();
    void OnAddCountry();
    void OnPasteLogo();
    void OnLogoFromAddress();
    void OnLogoOnline();
    void OnCheckOnline();
    void OnUpdateOnline();
    void OnAddOnline();
    void Tell(const QString& key);
    void Refuse(const QString& key, QWidget* focus);
    QString Text(const char* key) const;

    bool m_newStation = false;
    QPushButton* m_getCurrent = nullptr;
    QLineEdit* m_bitrate = nullptr;
    QLineEdit* m_idBox = nullptr;
    QLabel* m_idLabel = nullptr;
    QCheckBox* m_favorites = nullptr;
    QPushButton* m_logoOnline = nullptr;
    QLineEdit* m_address = nullptr;
    CImageDisplay* m_logo = nullptr;

private:
    CBaseStations<CStation> m_listed{true};
    bool m_hasOriginal = false;
    QString m_pendingLogo;
    bool m_copyPendingLogo = false;
    std::map<int, COXStatic*> m_labels;
    QLineEdit* m_name = nullptr;
    CGenreComboBox* m_genre = nullptr;
    QComboBox* m_country = nullptr;
    QPushButton* m_addCountry = nullptr;
    QComboBox* m_state = nullptr;
    QComboBox* m_network = nullptr;
    QLineEdit* m_webSite = nullptr;
    QLineEdit* m_comment = nullptr;
    QLineEdit* m_delay = nullptr;
    QSpinBox* m_delaySpin = nullptr;
    QLabel* m_delaySeconds = nullptr;
    QComboBox* m_boost = nullptr;
    QCheckBox* m_covers = nullptr;
    CUIODComboBox* m_coverSource = nullptr;
    QCheckBox* m_native = nullptr;
    CEncoderComboBox* m_encoder = nullptr;
    QLineEdit* m_rating = nullptr;
    QSpinBox* m_ratingSpin = nullptr;
    CImageDisplay* m_ratingPicture = nullptr;
    QCheckBox* m_lastURL = nullptr;
    QCheckBox* m_scrobble = nullptr;
    QLineEdit* m_recLimit = nullptr;
    QPushButton* m_pasteLogo = nullptr;
    QPushButton* m_logoAddress = nullptr;
    QPushButton* m_checkOnline = nullptr;
    QPushButton* m_updateOnline = nullptr;
    QPushButton* m_addOnline = nullptr;
    bool m_countriesFilled = false;
    bool m_networksFilled = false;
};
