/*
 * Holds one radio station's data and converts between its fields and the text that lists, files
 * and forms use. Text comes in through SetFieldByCaption or SetFieldText and goes out through
 * GetFieldText, with the rating, type, comment and date helpers converting in between. Two fields
 * carry several things in one string: m_comment may end in a stream log-in, and m_dspPlugin holds
 * option tokens and an encoder name, which the helpers at the top find and rewrite. After a
 * comment with a log-in is put straight into m_comment, ParseComment has to run before m_userName
 * and m_password match it. m_olderForm decides how m_rating is packed, so it must be right before
 * the rating or stream type is read or written.
 */
#include "stations/station.h"

#include <cctype>

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QLocale>

#include "core/text/number_text.h"
#include "stations/station_services.h"

using stations::DecodePercentEscapes;
using stations::EncodeFormText;

namespace {

// Indexed by CStation::Column, so the order must follow that enum: ColGenre is 3 and entry 3 is
// "COL_GENRE". A column added to the enum without a caption here would leave a null pointer at the
// end of the array.
const char* const kColumnCaptions[CStation::ColumnCount] = {"COL_ID",
                                                            "COL_URL",
                                                            "COL_WEBSITE",
                                                            "COL_GENRE",
                                                            "COL_NAME",
                                                            "COL_REGION",
                                                            "COL_COUNTRY",
                                                            "COL_NETWORK",
                                                            "COL_COMMENT",
                                                            "COL_RATING",
                                                            "COL_BITRATE",
                                                            "COL_RECLIMIT",
                                                            "COL_PLAYED",
                                                            "COL_TYPE",
                                                            "COL_CHANNEL_FLAGS",
                                                            "COL_COMPRESS_LEVEL",
                                                            "COL_FAVORITE",
                                                            "COL_SCHEDULED",
                                                            "COL_ALBUM_COVERS",
                                                            "COL_DELAY_SECONDS",
                                                            "COL_PRESET",
                                                            "COL_LOGO",
                                                            "COL_DSP_PLUGIN",
                                                            "COL_DSP_PLUGIN_ENABLED",
                                                            "COL_DATE_LAST_PLAYED",
                                                            "COL_DATE_ADDED",
                                                            "COL_COUNTRY_STATE",
                                                            "COL_CITY",
                                                            "COL_ACTION",
                                                            "COL_FOLDER"};

// Entry i names stream type code i + 1, so TypeMP3 (1) is at index 0 and TypeOGG (4) at index 3.
// TypeNone and TypeOther have no name here.
const char* const kStreamTypeNames[] = {"MP3", "WMA", "AAC", "OGG"};

const QLatin1String kUserNameKey("Username=");
const QLatin1String kPasswordKey("Password=");
const QLatin1String kScrobbleToken("S=1");
const QLatin1String kFavUploadedToken("F=1");
const QLatin1String kEncoderToken("E=");

struct ChannelFlagText
{
    quint32 bit;
    const char* text;
};
// GetChannelFlagsText joins the texts in the order of this table, not in the order of the bit
// values, so moving a row changes the text shown.
const ChannelFlagText kChannelFlagTexts[] = {
    {0x1, "8-bit "},
    {0x100, "32-bit floating-point "},
    {0x4, "Looped "},
    {0x8, "3D Functionality Enabled "},
    {0x10, "NOT using hardware mixing "},
    {0x40, "DX7 voice allocation and management features "},
    {0x20, "Muted when at (or beyond) its max distance"},
    {0x80, "DX8 effect implementation enabled "},
    {0x80000, "Download rate is restricted "},
    {0x100000, "Streamed in small blocks "},
    {0x200000, "decoding channel "},
};

// Reads the 32 bits as unsigned, so a negative value is not written with a minus sign: -1 becomes
// "4294967295".
QString Unsigned(int value)
{
    return QString::number(quint32(value));
}

QString UnsignedOrEmpty(int value)
{
    return value == 0 ? QString() : Unsigned(value);
}

// A fixed locale keeps month and day order and the AM/PM marks the same whatever the user's
// settings are. It is built once, at first use.
const QLocale& USLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// The log-in parts of a comment: text before "Username=", the user and the password it holds.
struct CommentLogin
{
    QString base;
    QString user;
    QString password;
    bool hasUser = false;
};

// Cuts a comment such as "hiUsername=bob|Password=x|" into base "hi", user "bob" and password "x".
// Each value runs to the next bar, or to the end of the text where no bar follows. Without
// "Username=" the base is the whole comment.
CommentLogin SplitComment(const QString& comment)
{
    CommentLogin parts;
    parts.base = comment;
    const qsizetype user = comment.indexOf(kUserNameKey, 0, Qt::CaseInsensitive);
    qsizetype from = 0;
    if (user >= 0) {
        parts.hasUser = true;
        parts.base = comment.left(user);
        const qsizetype start = user + kUserNameKey.size();
        const qsizetype end = comment.indexOf(u'|', start);
        parts.user = comment.mid(start, end < 0 ? -1 : end - start);
        // The password is searched for only from the bar that ends the user name, so a "Password="
        // inside the user name is not taken for the key. With no such bar the search starts at the
        // end and finds nothing.
        from = end < 0 ? comment.size() : end;
    }
    const qsizetype password = comment.indexOf(kPasswordKey, from, Qt::CaseInsensitive);
    if (password >= 0) {
        const qsizetype start = password + kPasswordKey.size();
        const qsizetype end = comment.indexOf(u'|', start);
        parts.password = comment.mid(start, end < 0 ? -1 : end - start);
    }
    return parts;
}

// Gives "hiUsername=bob|Password=|" for base "hi" and user "bob". The password only helps decide
// whether a log-in is written at all: with an empty user but a known password the two empty slots
// are still added, and with both empty the base comes back alone.
QString WithLogin(const QString& base, const QString& user, const QString& password)
{
    if (user.isEmpty() && password.isEmpty())
        return base;
    // The password slot stays empty: the password is kept in the secret store, never in the comment.
    Q_UNUSED(password);
    return base + kUserNameKey + user + u'|' + kPasswordKey + u'|';
}

bool HasToken(const QString& text, QLatin1String token)
{
    return text.contains(token, Qt::CaseInsensitive);
}

// Switching a token on twice adds it once, because it is appended only where HasToken does not
// find it. Tokens are joined to the text without a separator.
void SetToken(QString& text, QLatin1String token, bool on)
{
    if (on) {
        if (!HasToken(text, token))
            text += token;
    } else {
        text.remove(token, Qt::CaseSensitive);
    }
}

// Where the "E=" token stands: its start and the end just past its closing "|" (or the text's end).
bool FindEncoderToken(const QString& text, qsizetype& start, qsizetype& nameStart, qsizetype& nameEnd, qsizetype& end)
{
    start = text.indexOf(kEncoderToken, 0, Qt::CaseInsensitive);
    if (start < 0)
        return false;
    nameStart = start + kEncoderToken.size();
    // Both "E=|abc|" and "E=abc|" are understood. In "x.dllE=|abc|" the token starts at 5, the bar
    // at 7 is skipped, the name covers 8 to 10, and end is 12, just past the closing bar.
    if (nameStart < text.size() && text[nameStart] == u'|')
        ++nameStart;
    nameEnd = text.indexOf(u'|', nameStart);
    if (nameEnd < 0) {
        nameEnd = text.size();
        end = nameEnd;
    } else {
        end = nameEnd + 1;
    }
    return true;
}

} // namespace

namespace stations {

// Walks the UTF-8 bytes, not the characters, so one character can give several escapes: "é"
// becomes "%C3%A9". A space becomes "+", while a tab or a literal "+" is escaped like other
// punctuation.
QString EncodeFormText(const QString& text)
{
    // ASCII only on the wire: every other character goes as its UTF-8 bytes.
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size());
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += QLatin1Char(char(c));
        } else if (c == ' ') {
            out += u'+';
        } else {
            out += u'%';
            out += QLatin1Char(kHex[c >> 4]);
            out += QLatin1Char(kHex[c & 0xF]);
        }
    }
    return out;
}

QString DecodePercentEscapes(const QString& text)
{
    // Escaped bytes are read as UTF-8 where they form it, else one character each (files of the 8-bit era).
    auto isHex = [](QChar c) { return std::isxdigit(c.unicode() < 0x80 ? c.toLatin1() : 'g') != 0; };
    QString out;
    out.reserve(text.size());
    QByteArray bytes;
    // Turns the escaped bytes gathered so far into characters. They are collected first because
    // one character may span several escapes: "%C3%A9" gives a single "é", while a lone "%E9"
    // lacks its two following bytes and falls back to the one character 0xE9, also "é".
    const auto flush = [&] {
        if (bytes.isEmpty())
            return;
        for (qsizetype i = 0; i < bytes.size();) {
            const auto lead = static_cast<unsigned char>(bytes[i]);
            // The lead byte tells how many bytes the sequence should have. A stray continuation
            // byte, or 0xC0 and 0xC1, gets length 1 and then fails the check below, so it is taken
            // as a single character.
            const int length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
            // The length test comes before the loop that reads the following bytes, so a sequence
            // cut off at the end never reads past the array.
            bool whole = lead < 0x80 || (length > 1 && i + length <= bytes.size());
            for (int k = 1; whole && k < length; ++k)
                whole = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
            const QString piece = whole ? QString::fromUtf8(bytes.mid(i, length)) : QString();
            // Bytes of the right shape can still be invalid UTF-8, such as an overlong form. Qt
            // reports those as the replacement character, and then only the lead byte is taken and
            // reading resumes at the next one.
            if (whole && !piece.contains(QChar::ReplacementCharacter)) {
                out += piece;
                i += length;
            } else {
                out += QChar(char16_t(lead));
                ++i;
            }
        }
        bytes.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "%" without two hexadecimal digits after it is kept as it stands, so "100%" passes
        // through unchanged.
        if (text[i] == u'%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            bytes += char(text.mid(i + 1, 2).toUShort(nullptr, 16));
            i += 2;
        } else {
            // Pending bytes must go out before this plain character, or the order of the text
            // would change.
            flush();
            out += text[i];
        }
    }
    flush();
    return out;
}

} // namespace stations

CStation::CStation() = default;

// The members start at their initialisers and are then assigned. As assignment leaves m_tempID
// alone, a copy built this way starts with an empty one.
CStation::CStation(const CStation& other)
{
    *this = other;
}

CStation::~CStation() = default;

// Builds a plain CStation, so a derived kind must override this or its copy would lose the derived
// part.
CStation* CStation::Clone() const
{
    return new CStation(*this);
}

// Copies field by field, except that the target keeps its own m_tempID. A new field must be added
// here by hand, because the copy constructor, Clone and Reset all work through this operator and
// would otherwise miss it.
CStation& CStation::operator=(const CStation& other)
{
    if (this == &other)
        return *this;
    const QString tempID = m_tempID;
    m_name = other.m_name;
    m_url = other.m_url;
    m_webSite = other.m_webSite;
    m_network = other.m_network;
    m_region = other.m_region;
    m_country = other.m_country;
    m_comment = other.m_comment;
    m_genre = other.m_genre;
    m_logo = other.m_logo;
    m_dspPlugin = other.m_dspPlugin;
    m_spareText1 = other.m_spareText1;
    m_spareText2 = other.m_spareText2;
    m_actionText = other.m_actionText;
    m_spareText3 = other.m_spareText3;
    m_tagFormat = other.m_tagFormat;
    m_formatText = other.m_formatText;
    m_icon = other.m_icon;
    m_countryState = other.m_countryState;
    m_city = other.m_city;
    m_schedule = other.m_schedule;
    m_dspPluginEnabled = other.m_dspPluginEnabled;
    m_scheduled = other.m_scheduled;
    m_scheduledStopTime = other.m_scheduledStopTime;
    m_dateAdded = other.m_dateAdded;
    m_dateLastPlayed = other.m_dateLastPlayed;
    m_mediaType = other.m_mediaType;
    m_streamType = other.m_streamType;
    m_channelFlags = other.m_channelFlags;
    m_rating = other.m_rating;
    m_bitrate = other.m_bitrate;
    m_delaySeconds = other.m_delaySeconds;
    m_compressorLevel = other.m_compressorLevel;
    m_played = other.m_played;
    m_statusFlags = other.m_statusFlags;
    m_state = other.m_state;
    m_downloadAlbumCovers = other.m_downloadAlbumCovers;
    m_favorite = other.m_favorite;
    m_preset = other.m_preset;
    m_recLimit = other.m_recLimit;
    m_resolvePlaylists = other.m_resolvePlaylists;
    m_noSplit = other.m_noSplit;
    m_recordOnly = other.m_recordOnly;
    m_regex = other.m_regex;
    m_scrobble = other.m_scrobble;
    m_spareNumber = other.m_spareNumber;
    m_altURL = other.m_altURL;
    m_id = other.m_id;
    m_tempID = tempID;
    m_userID = other.m_userID;
    m_fileName = other.m_fileName;
    m_logoPath = other.m_logoPath;
    m_duration = other.m_duration;
    m_actionEnd = other.m_actionEnd;
    m_userName = other.m_userName;
    m_password = other.m_password;
    m_olderForm = other.m_olderForm;
    m_logoChanged = other.m_logoChanged;
    m_defaultLogo = other.m_defaultLogo;
    m_bitrateMeasured = other.m_bitrateMeasured;
    m_recordAtStart = other.m_recordAtStart;
    m_shownColumnsOnly = other.m_shownColumnsOnly;
    // A copy without an encoder has none: a stale encoder of the target must not survive the copy.
    m_ownEncoder = other.m_ownEncoder;
    m_spareValue = other.m_spareValue;
    m_countryRecord = other.m_countryRecord;
    return *this;
}

void CStation::Reset()
{
    // The member initialisers are the defaults; the older-form flag belongs to the row buffer and stays.
    const bool olderForm = m_olderForm;
    *this = CStation();
    // Assignment has kept the old m_tempID, so it must be emptied separately.
    m_tempID.clear();
    m_olderForm = olderForm;
}

QString CStation::GetColumnCaption(int column, bool key)
{
    if (column < 0 || column >= ColumnCount)
        return {};
    const QString name = QString::fromLatin1(kColumnCaptions[column]);
    return key ? name : stations::StationText(name);
}

// Goes through the virtual SetFieldText, so a derived station's own column handling applies here
// too. A key that matches no caption is ignored.
void CStation::SetFieldByCaption(const QString& key, const QString& text, bool encoded)
{
    for (int column = 0; column < ColumnCount; ++column) {
        if (key == QLatin1String(kColumnCaptions[column])) {
            SetFieldText(column, text, encoded);
            return;
        }
    }
}

// `encoded` affects only the URL, web site, genre, name, country and comment columns; the others
// return the same text either way. The country is looked up through countryName, and the comment
// leaves through GetComment, which takes off a log-in that starts with "Username=".
QString CStation::GetFieldText(int column, bool encoded) const
{
    auto enc = [encoded](const QString& text) { return encoded ? EncodeFormText(text) : text; };
    switch (column) {
    case ColID: return m_id;
    case ColURL: return enc(m_url);
    case ColWebSite: return enc(m_webSite);
    case ColGenre: return enc(m_genre);
    case ColName: return enc(m_name);
    case ColRegion: return m_region;
    case ColCountry: return enc(stations::GetStationServices().countryName(m_country));
    case ColNetwork: return m_network;
    case ColComment: return enc(GetComment());
    case ColRating: return GetRatingText();
    case ColBitrate: return Unsigned(m_bitrate);
    case ColRecLimit: return Unsigned(m_recLimit);
    case ColPlayed: return Unsigned(m_played);
    case ColType: return GetStreamTypeName();
    case ColChannelFlags: return QString::number(m_channelFlags);
    case ColCompressLevel: return Unsigned(m_compressorLevel);
    // Written signed, because -1 stands for the root folder and Unsigned would turn it into
    // 4294967295.
    case ColFavorite: return QString::number(m_favorite);
    case ColScheduled: return Unsigned(m_scheduled);
    case ColAlbumCovers: return Unsigned(m_downloadAlbumCovers);
    case ColDelaySeconds: return Unsigned(m_delaySeconds);
    case ColPreset: return QString::number(m_preset);
    case ColLogo: return m_logo;
    case ColDSPPlugin: return m_dspPlugin;
    case ColDSPPluginEnabled: return Unsigned(m_dspPluginEnabled);
    case ColDateLastPlayed: return GetDateLastPlayedText(false);
    case ColDateAdded: return GetDateAddedText(false, true);
    case ColCountryState: return m_countryState;
    case ColCity: return m_city;
    case ColAction: return m_actionText;
    default: return {};
    }
}

// Decodes the same six columns that GetFieldText encodes; the others take the text as given even
// when `encoded` is set.
void CStation::SetFieldText(int column, const QString& text, bool encoded)
{
    const QString decoded = encoded ? DecodePercentEscapes(text) : text;
    switch (column) {
    case ColID: m_id = text; break;
    case ColURL: m_url = decoded; break;
    case ColWebSite: m_webSite = decoded; break;
    case ColGenre: m_genre = decoded; break;
    case ColName: m_name = decoded; break;
    case ColRegion: m_region = text; break;
    case ColCountry: m_country = decoded; break;
    case ColNetwork: m_network = text; break;
    // The text goes in whole, log-in included; m_userName and m_password do not change until
    // ParseComment is called.
    case ColComment: m_comment = decoded; break;
    case ColRating: SetRating(TextToInt32(text)); break;
    case ColBitrate: m_bitrate = TextToInt32(text); break;
    case ColRecLimit: m_recLimit = TextToInt32(text); break;
    case ColPlayed: m_played = TextToInt32(text); break;
    case ColType: SetStreamTypeName(text); break;
    // toUInt gives 0 for text that is not a number or does not fit into 32 bits, so bad input
    // clears the flags.
    case ColChannelFlags: m_channelFlags = text.trimmed().toUInt(); break;
    case ColCompressLevel: m_compressorLevel = TextToInt32(text); break;
    case ColFavorite: m_favorite = TextToInt32(text); break;
    case ColScheduled: m_scheduled = TextToInt32(text); break;
    case ColAlbumCovers: m_downloadAlbumCovers = TextToInt32(text); break;
    case ColDelaySeconds: m_delaySeconds = TextToInt32(text); break;
    case ColPreset: m_preset = TextToInt32(text); break;
    case ColLogo: m_logo = text; break;
    case ColDSPPlugin: m_dspPlugin = text; break;
    case ColDSPPluginEnabled: m_dspPluginEnabled = TextToInt32(text); break;
    case ColDateLastPlayed: m_dateLastPlayed = ParseUSDate(text); break;
    case ColDateAdded: m_dateAdded = ParseUSDate(text); break;
    case ColCountryState: m_countryState = text; break;
    case ColCity: m_city = text; break;
    case ColAction: m_actionText = text; break;
    default: break;
    }
}

// An "E=" token wins over the station's own encoder even when its name is empty: "E=||" gives no
// encoder rather than m_ownEncoder.
std::shared_ptr<const CEncoder> CStation::GetEncoder() const
{
    if (!HasToken(m_dspPlugin, kEncoderToken))
        return m_ownEncoder;
    const QString name = GetEncoderName();
    if (name.isEmpty())
        return {};
    return stations::GetStationServices().findEncoder(name);
}

QString CStation::GetName(bool forMenu) const
{
    if (!forMenu)
        return m_name;
    QString name = m_name;
    // Menus take a single "&" as the mark of a shortcut letter, so it is doubled to be shown:
    // "R&B" becomes "R&&B".
    name.replace(u'&', QLatin1String("&&"));
    return name;
}

QStringList CStation::GetURLs() const
{
    return m_url.split(u'|', Qt::SkipEmptyParts);
}

QString CStation::GetFirstURL() const
{
    // The first non-empty part between bars, as GetURLs splits them, without making the list (a list fill asks
    // this of every row).
    qsizetype start = 0;
    while (start < m_url.size()) {
        qsizetype end = m_url.indexOf(u'|', start);
        if (end < 0)
            end = m_url.size();
        // Empty parts are stepped over, so "|a|b" gives "a". Where the text is one single URL,
        // m_url itself is returned; Qt shares its buffer, so nothing is allocated.
        if (end > start)
            return start == 0 && end == m_url.size() ? m_url : m_url.mid(start, end - start);
        start = end + 1;
    }
    return {};
}

void CStation::AddURL(const QString& url)
{
    if (!m_url.isEmpty())
        m_url += u'|';
    m_url += url;
}

bool CStation::IsNew() const
{
    return m_id.isEmpty() || m_id == QLatin1String("0");
}

bool CStation::IsUnsaved() const
{
    return IsNew() && !GetFirstURL().isEmpty();
}

// If this station has an ID, only the IDs count. Without one the whole URL texts decide, including
// the order of several URLs, even if the other station has an ID. Two stations with neither ID nor
// URL are not the same, or all blank stations would match each other.
bool CStation::IsSameStation(const CStation& other) const
{
    if (!m_id.isEmpty())
        return m_id == other.m_id;
    if (other.m_id.isEmpty() && m_url.isEmpty() && other.m_url.isEmpty())
        return false;
    return m_url == other.m_url;
}

// Only the first difference in test order is reported, and country is tested before region, so a
// station that differs in both gives 6, not 5. A null `other` gives -1, the same answer as no
// difference. Only the first URL counts, and comments are compared through GetComment.
int CStation::CompareWith(const CStation* other) const
{
    if (!other)
        return -1;
    if (GetFirstURL() != other->GetFirstURL())
        return 1;
    if (m_webSite != other->m_webSite)
        return 2;
    if (m_genre != other->m_genre)
        return 3;
    if (m_name != other->m_name)
        return 4;
    if (m_country != other->m_country)
        return 6;
    if (m_region != other->m_region)
        return 5;
    if (m_network != other->m_network)
        return 7;
    if (GetComment() != other->GetComment())
        return 8;
    return -1;
}

// In the older form m_rating holds two numbers: 0x00030002 is rating 3 with stream type 2. The
// unsigned cast keeps a set top bit from being carried down by the shift. In the newer form the
// value is capped at 5 when read, while the stored number may be higher.
int CStation::GetRating() const
{
    if (m_olderForm)
        return int(quint32(m_rating) >> 16);
    return std::min(m_rating, 5);
}

// The older form keeps the low 16 bits, since they hold the stream type. Changing m_olderForm
// afterwards converts nothing that is already stored.
void CStation::SetRating(int rating)
{
    if (m_olderForm)
        m_rating = int((quint32(rating) << 16) | (quint32(m_rating) & 0xFFFF));
    else
        m_rating = rating;
}

QString CStation::GetRatingText() const
{
    if (m_olderForm)
        return UnsignedOrEmpty(int(quint32(m_rating) >> 16));
    return UnsignedOrEmpty(std::min(m_rating, 5));
}

int CStation::GetStreamType() const
{
    return m_olderForm ? int(quint32(m_rating) & 0xFFFF) : m_streamType;
}

void CStation::SetStreamType(int code)
{
    if (m_olderForm)
        m_rating = int((quint32(m_rating) & 0xFFFF0000u) | (quint32(code) & 0xFFFF));
    else
        m_streamType = code;
}

QString CStation::GetStreamTypeName() const
{
    const int type = GetStreamType();
    return type >= TypeMP3 && type <= TypeOGG ? QString::fromLatin1(kStreamTypeNames[type - 1]) : QString();
}

void CStation::SetStreamTypeName(const QString& name)
{
    // Names match exactly, case included. An empty or unknown name sets TypeNone, so the old type
    // does not stay.
    int code = TypeNone;
    for (int i = 0; i < 4; ++i) {
        if (name == QLatin1String(kStreamTypeNames[i]))
            code = i + 1;
    }
    SetStreamType(code);
}

QString CStation::GetBitrateText() const
{
    return UnsignedOrEmpty(m_bitrate);
}

QString CStation::GetDelaySecondsText() const
{
    return UnsignedOrEmpty(m_delaySeconds);
}

QString CStation::GetPlayedText() const
{
    return Unsigned(m_played);
}

QString CStation::GetChannelFlagsText() const
{
    QString text;
    for (const ChannelFlagText& flag : kChannelFlagTexts) {
        if (m_channelFlags & flag.bit)
            text += QLatin1String(flag.text);
    }
    return text;
}

bool CStation::IsRealMedia() const
{
    // m_altURL is consulted only when the URL list has no non-empty part.
    QString url = GetFirstURL();
    if (url.isEmpty())
        url = m_altURL;
    if (url.isEmpty())
        return false;
    if (URLHolds(url, QLatin1String("rtsp://")))
        return true;
    const qsizetype dot = url.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(url).mid(dot + 1);
    return extension == QLatin1String("ram") || extension == QLatin1String("rm");
}

// Only the letters of `url` are lowered, so an upper-case letter in `part` would not match on the
// ASCII path.
bool CStation::URLHolds(const QString& url, QLatin1StringView part)
{
    // An address is nearly always ASCII: then its letters are lowered in place as it is searched. Any other goes
    // through Qt's case folding, under which some other letters (the Kelvin sign, the long s) match ASCII ones.
    const auto* const text = reinterpret_cast<const char16_t*>(url.constData());
    const qsizetype size = url.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] >= 0x80)
            return url.contains(part, Qt::CaseInsensitive);
    }
    // The range test is needed because setting bit 0x20 also changes characters that are not
    // letters: "[" would become "{".
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c; };
    const qsizetype length = part.size();
    if (length == 0)
        return true;
    // The bound keeps at + k inside the text; a `part` longer than the URL makes no pass and gives
    // false.
    for (qsizetype at = 0; at + length <= size; ++at) {
        qsizetype k = 0;
        while (k < length && lower(text[at + k]) == char16_t(part[k].unicode()))
            ++k;
        if (k == length)
            return true;
    }
    return false;
}

// The hour is on the 12-hour clock without a leading zero, so 14:07:09 is written "2:07:09 PM".
QString CStation::FormatUSDate(const QDateTime& date, bool dateOnly)
{
    return USLocale().toString(date, dateOnly ? QStringLiteral("M/d/yyyy") : QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

// Tries the US forms first, then ISO. Text that fits none gives an invalid date, and that result
// is kept as well, so repeated bad text is tried only once.
QDateTime CStation::ParseUSDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A station file repeats few dates across many stations, and each parse into local time costs a time-zone
    // look-up: a text read once on this thread is not parsed again while the process keeps its time zone.
    constexpr qsizetype kKeptDates = 8192;
    thread_local QHash<QString, QDateTime> parsed;
    thread_local QByteArray parsedZone;
    const QByteArray zone = qgetenv("TZ");
    // This test must come before the look-up, or a date parsed under the previous zone could be
    // returned. At 8192 entries the whole table is dropped, which bounds its memory without
    // tracking which entries are in use.
    if (zone != parsedZone || parsed.size() >= kKeptDates) {
        parsed.clear();
        parsedZone = zone;
    }
    if (const auto known = parsed.constFind(trimmed); known != parsed.constEnd())
        return known.value();
    QDateTime date;
    static const char* const kFormats[] = {"M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss",
                                           "M/d/yyyy H:mm", "M/d/yyyy"};
    for (const char* format : kFormats) {
        date = USLocale().toDateTime(trimmed, QString::fromLatin1(format));
        if (date.isValid())
            break;
    }
    if (!date.isValid()) {
        date = QDateTime::fromString(trimmed, Qt::ISODate);
        if (!date.isValid()) {
            const QDate day = QDate::fromString(trimmed, Qt::ISODate);
            if (day.isValid())
                date = QDateTime(day, QTime(0, 0));
        }
    }
    parsed.insert(trimmed, date);
    return date;
}

namespace {

// Midnight of 30 December 1899 is the zero point of OLE Automation dates, so a stored date value
// of 0 arrives as that day. It counts as no date, just as an invalid one does.
bool IsDateSet(const QDateTime& date)
{
    static const QDateTime oleZero(QDate(1899, 12, 30), QTime(0, 0));
    return date.isValid() && date != oleZero;
}

QString DateText(const QDateTime& date, bool us, bool dateOnly)
{
    if (!IsDateSet(date))
        return {};
    if (us)
        return CStation::FormatUSDate(date, false);
    const QLocale locale = QLocale::system();
    return dateOnly ? locale.toString(date.date(), QLocale::ShortFormat) : locale.toString(date, QLocale::ShortFormat);
}

} // namespace

QString CStation::GetDateAddedText(bool us, bool dateOnly) const
{
    return DateText(m_dateAdded, us, dateOnly);
}

QString CStation::GetDateLastPlayedText(bool us) const
{
    return DateText(m_dateLastPlayed, us, false);
}

bool CStation::IsDateAddedSet() const
{
    return IsDateSet(m_dateAdded);
}

// The bar serves as a cheap first test, since a log-in written by WithLogin always contains one.
// "Username=" without any bar in the comment is therefore plain text.
QString CStation::GetComment() const
{
    if (m_comment.isEmpty() || !m_comment.contains(u'|'))
        return m_comment;
    return SplitComment(m_comment).base;
}

// Fills m_userName and m_password from the comment and returns the part before the log-in;
// m_comment itself does not change. With "hiUsername=bob|Password=|" and a known password "x", the
// user becomes "bob", "x" stays, and "hi" is returned. A comment without a bar leaves both fields
// untouched.
QString CStation::ParseComment()
{
    if (m_comment.isEmpty() || !m_comment.contains(u'|'))
        return m_comment;
    const CommentLogin parts = SplitComment(m_comment);
    m_userName = parts.user;
    // An older comment still carries its password; a stored one leaves the slot empty and the password comes
    // from the secret store, so a known password is kept.
    if (!parts.password.isEmpty() || !parts.hasUser)
        m_password = parts.password;
    return parts.base;
}

// The old log-in is split off first, so a second call replaces it instead of adding another. With
// both arguments empty the log-in leaves the comment; otherwise the password goes only into
// m_password.
void CStation::SetCredentials(const QString& user, const QString& password)
{
    QString base = m_comment;
    if (m_comment.contains(u'|'))
        base = SplitComment(m_comment).base;
    m_comment = WithLogin(base, user, password);
    m_userName = user;
    m_password = password;
}

void CStation::SetComment(const QString& text)
{
    if (m_comment.contains(u'|')) {
        // The log-in must be read out before the text is overwritten, so that it survives an edit
        // of the visible part: "oldUsername=bob|Password=|" set to "new" becomes
        // "newUsername=bob|Password=|".
        ParseComment();
        const QString user = m_userName;
        const QString password = m_password;
        m_comment = text;
        if (!user.isEmpty() || !password.isEmpty())
            SetCredentials(user, password);
    } else {
        m_comment = text;
    }
}

QString CStation::GetStorableComment() const
{
    if (!m_comment.contains(u'|'))
        return m_comment;
    const CommentLogin parts = SplitComment(m_comment);
    // A bar alone does not make a log-in: "rock|pop" is returned as it is.
    if (!parts.hasUser && parts.password.isEmpty())
        return m_comment;
    return WithLogin(parts.base, parts.user, parts.password);
}

bool CStation::GetScrobble() const
{
    return HasToken(m_dspPlugin, kScrobbleToken);
}

void CStation::SetScrobble(bool on)
{
    SetToken(m_dspPlugin, kScrobbleToken, on);
}

bool CStation::GetFavUploaded() const
{
    return HasToken(m_dspPlugin, kFavUploadedToken);
}

void CStation::SetFavUploaded(bool on)
{
    SetToken(m_dspPlugin, kFavUploadedToken, on);
}

QString CStation::GetEncoderName() const
{
    qsizetype start, nameStart, nameEnd, end;
    if (!FindEncoderToken(m_dspPlugin, start, nameStart, nameEnd, end))
        return {};
    return m_dspPlugin.mid(nameStart, nameEnd - nameStart);
}

// An empty name removes the token. The name must not contain a bar, because the next read would
// end it there.
void CStation::SetEncoderName(const QString& name)
{
    // Only the token changes: the same name inside the plug-in's file name stays as it is.
    qsizetype start, nameStart, nameEnd, end;
    if (FindEncoderToken(m_dspPlugin, start, nameStart, nameEnd, end)) {
        const QString token = name.isEmpty() ? QString() : kEncoderToken + u'|' + name + u'|';
        // The range includes the closing bar, so the new token fits in without doubling it:
        // "x.dllE=|abc|S=1" with name "de" becomes "x.dllE=|de|S=1".
        m_dspPlugin.replace(start, end - start, token);
    } else if (!name.isEmpty()) {
        m_dspPlugin += kEncoderToken + u'|' + name + u'|';
    }
}

// With ID "12" the shift is 50, the code of "2", so "ab" becomes "#" followed by the units 147 (97
// + 50 + 0) and 149 (98 + 50 + 1). Sums wrap at 16 bits and UnscrambleURL wraps back the same way.
// An ID shorter than two units leaves the text unchanged and without the "#".
QString CStation::ScrambleURL(const QString& text, const QString& id)
{
    if (id.size() < 2)
        return text;
    const char16_t k = char16_t(id.utf16()[1]);
    QString out(u'#');
    const ushort* units = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        out += QChar(char16_t(units[i] + k + char16_t(i)));
    return out;
}

// Needs the same ID that scrambled the text, as another second unit would give other characters.
// Text without the leading "#" is returned as it is.
QString CStation::UnscrambleURL(const QString& text, const QString& id)
{
    if (text.isEmpty() || !text.startsWith(u'#') || id.size() < 2)
        return text;
    const char16_t k = char16_t(id.utf16()[1]);
    QString out;
    const ushort* units = text.utf16();
    // Counting starts after the "#", so i - 1 is the index that the unit had when it was shifted.
    for (qsizetype i = 1; i < text.size(); ++i)
        out += QChar(char16_t(units[i] - k - char16_t(i - 1)));
    return out;
}
