// One radio station: a row of the Stations table with what the running program attaches to it (the schedule it
// was started under, its tag format, its stream log-in, its own recording encoder, run-time status bits). The value
// that the whole program passes around: lists own stations, windows copy them.
#pragma once

#include <memory>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "core/threads/private_heap.h"
#include "stations/schedule.h"

class CEncoder;
namespace COUNTRIES {
class CCountryCode;
}

// Stations, TV stations and device stations take their memory from the station heap.
class CStation : public CPrivateHeapObject<CStation, &CPrivateHeap::StationHeap>
{
public:
    // Stream type codes.
    enum StreamType { TypeNone = 0, TypeMP3 = 1, TypeWMA = 2, TypeAAC = 3, TypeOGG = 4, TypeOther = 5 };
    // Run-time status bits, never stored.
    static constexpr quint32 kStatusPlaying = 0x2;
    static constexpr quint32 kStatusRecording = 0x4;
    // Column numbers of GetFieldText / SetFieldText.
    enum Column {
        ColID,
        ColURL,
        ColWebSite,
        ColGenre,
        ColName,
        ColRegion,
        ColCountry,
        ColNetwork,
        ColComment,
        ColRating,
        ColBitrate,
        ColRecLimit,
        ColPlayed,
        ColType,
        ColChannelFlags,
        ColCompressLevel,
        ColFavorite,
        ColScheduled,
        ColAlbumCovers,
        ColDelaySeconds,
        ColPreset,
        ColLogo,
        ColDSPPlugin,
        ColDSPPluginEnabled,
        ColDateLastPlayed,
        ColDateAdded,
        ColCountryState,
        ColCity,
        ColAction,
        ColFolder,
        ColumnCount
    };

    CStation();
    CStation(const CStation& other);
    CStation& operator=(const CStation& other);
    virtual ~CStation();

    void Reset();
    // A new copy of the same kind of station; the copy is the caller's.
    virtual CStation* Clone() const;

    // Column access by caption key (exact), by number; numbers outside the table read empty and write nothing.
    // `encoded` is the form-encoded text of the XML export.
    virtual void SetFieldByCaption(const QString& key, const QString& text, bool encoded = false);
    virtual void SetFieldText(int column, const QString& text, bool encoded = false);
    virtual QString GetFieldText(int column, bool encoded = false) const;
    static QString GetColumnCaption(int column, bool key);
    virtual bool IsTVStation() const { return false; }
    virtual bool IsDeviceStation() const { return false; }

    // The recording encoder: named by the "E=" token of the DSP plug-in text, else the station's own one.
    // A station's own encoder is an unchangeable copy, so sharing it between copies of the station is a copy.
    void SetEncoder(std::shared_ptr<const CEncoder> encoder) { m_ownEncoder = std::move(encoder); }
    std::shared_ptr<const CEncoder> GetEncoder() const;
    const std::shared_ptr<const CEncoder>& GetOwnEncoder() const { return m_ownEncoder; }
    void SetRecordAtStart(bool on) { m_recordAtStart = on; }
    bool GetRecordAtStart() const { return m_recordAtStart; }

    QString GetID() const { return m_id; }
    QString GetName(bool forMenu = false) const;
    QString GetCountryState() const { return m_countryState; }
    QString GetUserID() const { return m_userID; }
    QString GetTempID() const { return m_tempID; }

    // URL list: the stream URLs joined by "|".
    QString GetURL() const { return m_url; }
    void SetURL(const QString& urls) { m_url = urls; }
    QStringList GetURLs() const;
    QString GetFirstURL() const;
    void AddURL(const QString& url);
    QString GetAlternativeURL() const { return m_altURL; }

    // No database ID yet (empty or "0").
    bool IsNew() const;
    // A stream address but no real ID: shown as not saved.
    bool IsUnsaved() const;
    bool IsSameStation(const CStation& other) const;
    // First differing item (1 URL, 2 web site, 3 genre, 4 name, 5 region, 6 country, 7 network, 8 comment), or -1.
    int CompareWith(const CStation* other) const;

    int GetRating() const;
    void SetRating(int rating);
    QString GetRatingText() const;
    int GetStreamType() const;
    void SetStreamType(int code);
    QString GetStreamTypeName() const;
    void SetStreamTypeName(const QString& name);
    QString GetBitrateText() const;
    QString GetDelaySecondsText() const;
    QString GetPlayedText() const;
    QString GetChannelFlagsText() const;

    bool IsMP3() const { return GetStreamType() == TypeMP3; }
    bool IsWMA() const { return GetStreamType() == TypeWMA; }
    bool IsAAC() const { return GetStreamType() == TypeAAC; }
    bool IsOGG() const { return GetStreamType() == TypeOGG; }
    bool IsRealMedia() const;
    bool IsWMV() const { return URLHolds(m_url, QLatin1String(".wmv")); }
    bool IsMMS() const { return URLHolds(m_url, QLatin1String("mms:")); }
    bool IsASX() const { return URLHolds(m_url, QLatin1String(".asx")); }
    bool IsPLS() const { return URLHolds(m_url, QLatin1String(".pls")); }
    bool IsWPL() const { return URLHolds(m_url, QLatin1String(".wpl")); }
    bool IsM3U() const { return URLHolds(m_url, QLatin1String(".m3u")); }
    // `url` holds `part` (lower-case ASCII), case ignored as QString::contains ignores it.
    static bool URLHolds(const QString& url, QLatin1StringView part);
    bool IsPlaying() const { return (m_statusFlags & kStatusPlaying) != 0; }

    // Dates: US English for files, the user's locale for people.
    QString GetDateAddedText(bool us, bool dateOnly = false) const;
    QString GetDateLastPlayedText(bool us) const;
    bool IsDateAddedSet() const;
    void SetDateAddedNow() { m_dateAdded = QDateTime::currentDateTime(); }
    void SetDateLastPlayedNow() { m_dateLastPlayed = QDateTime::currentDateTime(); }
    static QString FormatUSDate(const QDateTime& date, bool dateOnly);
    static QDateTime ParseUSDate(const QString& text);

    // The stream log-in kept at the end of the comment: "Username=" user "|Password=" password "|". The
    // password itself is a secret: the stored comment keeps its slot empty, and the record sets keep it in
    // the secret store (an older comment that still holds one is read as before).
    QString GetComment() const;
    QString ParseComment();
    void SetCredentials(const QString& user, const QString& password);
    void SetComment(const QString& text);
    bool HasNoLogin() const { return m_userName.isEmpty() && m_password.isEmpty(); }
    QString GetUserName() const { return m_userName; }
    QString GetPassword() const { return m_password; }
    // The comment as stored: the log-in's user stays, its password slot is left empty.
    QString GetStorableComment() const;
    // Sets the password alone (from the secret store), keeping the comment.
    void SetPasswordFromStore(const QString& password) { m_password = password; }

    // ---- Logos (station_logo.cpp): pictures in the logos folder named after the station's ID ----
    // The full path of the picture to show: the Logo file (a name in the logos folder; of a path only the last
    // part counts, in the logos folder), else ID + ".jpg"
    // or ".gif" there, else the default picture of `defaultFolder` ("RadioStation.jpg", for TV "TVStation.png");
    // Logo "deleted" always shows the radio default. A Logo whose file vanished is forgotten, also in the table.
    QString GetLogoFile(bool defaultMarker, const QString& defaultFolder);
    // The station's own picture by the same rules, or empty where a default would show (for windows with a default
    // picture of their own).
    QString FindLogoFile() const;
    // Sets Logo: without `copy` to `source` as it stands; with it the picture (a file or an http(s) address) is
    // copied into the logos folder under the ID made safe for a file name; false when nothing was taken.
    bool SetLogo(const QString& source, bool copy);
    // Fetches ID + `suffix` from the logo store into the logos folder and stores it; with `outPath` only into the
    // download folder (a private folder of the program's run, emptied when it ends), for the person to look at
    // first. False for a station without a real ID. Every download here keeps only a picture: an error page or any
    // other reply is removed and answers false.
    bool DownloadLogoByID(const QString& suffix, QString* outPath = nullptr);
    // The same for Name + `suffix`.
    bool DownloadLogoByName(const QString& suffix, QString* outPath = nullptr);
    // Fetches an http(s) picture into the logos folder as the safe ID + the address's extension.
    bool DownloadLogoFromURL(const QString& url, QString& outPath);
    // Writes picture bytes fetched from `address` into the download folder (a preview, not yet a logo) under a
    // safe name: `name` made safe followed by the address's last path segment without query, separators or
    // leading dots. Bytes that are no picture are refused. The file written, or empty.
    static QString SaveLogoPicture(const QByteArray& bytes, const QString& name, const QString& address);
    // The logos folder, ending in "/".
    static QString LogosFolder();
    // Steps of GetLogoFile before the defaults: the Logo file, else the ID-named files; empty for none.
    QString OwnLogoFile();

    // Option tokens in the DSP plug-in text.
    bool GetScrobble() const;
    void SetScrobble(bool on);
    bool GetFavUploaded() const;
    void SetFavUploaded(bool on);
    QString GetEncoderName() const;
    void SetEncoderName(const QString& name);

    // The URL scramble of the TV table: "#" then each unit shifted by the ID's second unit plus its index.
    static QString ScrambleURL(const QString& text, const QString& id);
    static QString UnscrambleURL(const QString& text, const QString& id);

    // Fields, one per column or run-time item.
    QString m_name;
    QString m_url;
    QString m_webSite;
    QString m_network;
    QString m_region;
    QString m_country;
    QString m_comment;
    QString m_genre;
    QString m_logo;
    QString m_dspPlugin;
    QString m_spareText1;
    QString m_spareText2;
    QString m_actionText;
    QString m_spareText3;
    QString m_tagFormat;
    QString m_formatText;
    QString m_icon;
    QString m_countryState;
    QString m_city;
    CSchedule m_schedule;
    int m_dspPluginEnabled = 0;
    int m_scheduled = 0;
    QDateTime m_scheduledStopTime;
    QDateTime m_dateAdded;
    QDateTime m_dateLastPlayed;
    int m_mediaType = 0;
    int m_streamType = 0;
    quint32 m_channelFlags = 0;
    // Older table form: rating in the high 16 bits, stream type in the low 16 bits.
    int m_rating = 0;
    int m_bitrate = 0;
    int m_delaySeconds = 0;
    int m_compressorLevel = 0;
    int m_played = 0;
    quint32 m_statusFlags = 0;
    // Low 16 bits: state code (1 offline); high 16 bits: the station has sent title metadata.
    int m_state = 0;
    int m_downloadAlbumCovers = 1;
    // Favourite folder ID; 0 none; -1 the root folder.
    int m_favorite = 0;
    int m_preset = 0;
    int m_recLimit = 0;
    int m_resolvePlaylists = 1;
    int m_noSplit = 0;
    int m_recordOnly = 0;
    int m_regex = 0;
    int m_scrobble = 0;
    int m_spareNumber = 0;
    QString m_altURL;
    QString m_id;
    QString m_tempID;
    QString m_userID;
    QString m_fileName;
    QString m_logoPath;
    int m_duration = 0;
    QString m_actionEnd;
    QString m_userName;
    QString m_password;
    bool m_olderForm = false;
    bool m_logoChanged = false;
    bool m_defaultLogo = false;
    bool m_bitrateMeasured = false;
    bool m_recordAtStart = false;
    // Read with the columns a station list shows only (the others at their defaults): such a station is read
    // again in full by its ID before anything but its row uses it.
    bool m_shownColumnsOnly = false;
    std::shared_ptr<const CEncoder> m_ownEncoder;
    int m_spareValue = 0;
    // The entry of the country list that the station's country names (owned by that list).
    const COUNTRIES::CCountryCode* m_countryRecord = nullptr;
};

namespace stations {

// Text helpers of the column forms: letters, digits and characters above 0xFF kept, white space as "+", every
// other character as "%" and two upper-case hexadecimal digits; the decoder turns "%XX" back and keeps the rest,
// "+" included.
QString EncodeFormText(const QString& text);
QString DecodePercentEscapes(const QString& text);

} // namespace stations
