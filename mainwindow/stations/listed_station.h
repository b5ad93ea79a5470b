// What a row of the stations list keeps of its station: the columns the row shows (as read, so that the listed
// form of the station can be made again from them), the texts it shows and the bits its icons, colours and
// filters read. A list of a whole catalogue node keeps one of these per row instead of a whole CStation; the
// station itself is made (and read in full) only for the rows a command acts on.
#pragma once

#include <memory>

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>

class CEncoder;
class CStation;
namespace COUNTRIES {
class CCountryCode;
}

struct CListedStation
{
    enum Bit : quint16 {
        kHasLogin = 0x1,
        kUnsaved = 0x2,
        kFromDirectory = 0x4, // UserID "1"
        kTV = 0x8,
        kTVExternal = 0x10,
        kDevice = 0x20,
        kLocal = 0x40, // neither ID nor address: a local song
        kOlderForm = 0x80,
        kWindowsMediaAddress = 0x100, // an .asx, mms: or .wmv address
        kRealMedia = 0x200,
    };

    // The shown columns as read. The dates are the wall-clock values the cells show, in UTC form (as a read
    // for a list makes them, with no look-up of the time zone); MakeStation makes them local again.
    QString id;
    QString url;
    QString genre;
    QString name;
    QString country;
    QString network;
    QString comment;
    QString dspPlugin;
    QDateTime dateAdded;
    QDateTime dateLastPlayed;
    int rating = 0;
    int streamType = 0;
    int bitrate = 0;
    int state = 0;
    int played = 0;
    int scrobble = 0;
    quint32 statusFlags = 0;
    quint16 bits = 0;
    // The texts of the row's cells (equal values share one text).
    QString countryText;
    QString typeText;
    QString bitrateText;
    QString ratingText;
    QString commentText;
    QString playedText;
    // The station's rating 1 to 5, 0 for none; its stream type code.
    int shownRating = 0;
    int shownType = 0;
    std::shared_ptr<const CEncoder> encoder;
    const COUNTRIES::CCountryCode* countryRecord = nullptr;

    bool Has(Bit bit) const { return (bits & bit) != 0; }
    bool IsPlaying() const;
    // The station with these columns only (marked as such, so that it is read in full before it is used): the
    // listed form of a row that was read without a station of its own.
    std::unique_ptr<CStation> MakeStation() const;
};

// Makes the records of one fill. Texts that many rows share (numbers, stream types, country names) are made once
// per value and shared.
class CListedStationMaker
{
public:
    CListedStation Make(const CStation& station);
    // The same for a row read from a catalogue, made on the thread that reads: the row's shown texts are moved into
    // the record (the row keeps none of them), and what asks the program's services (the country's shown name,
    // the encoder) is left to Complete, on the list's thread. A maker serves one thread.
    CListedStation Take(CStation& station);
    void Complete(CListedStation& listed);

private:
    CListedStation MakeAllButTheColumnTexts(const CStation& station);
    const QString& NumberText(int value);
    const QString& CountryText(const QString& country);

    QHash<int, QString> m_numbers;
    QHash<int, QString> m_types;
    QHash<QString, QString> m_countries;
    // The country texts met, by the place of their characters (see CountryText), up to a bound: a read whose rows
    // share no country texts would pin one for each row.
    struct CCountryByPlace
    {
        QString country;
        QString shown;
    };
    static constexpr qsizetype kMostCountryPlaces = 4096;
    QHash<const QChar*, CCountryByPlace> m_countriesByPlace;
};
