/*
 * Holds one song's data and turns it into display texts, IDs and pictures. Copies and moves pass
 * the ordinary fields through CopyFields and treat the two picture pointers separately. Embedded
 * bytes enter through SetEmbeddedPicture, GetPicture decodes them at the first request and keeps
 * the image, and SaveEmbeddedPicture writes that image out as the cover file. IDs are computed
 * only when asked for, so the texts they are made from must be set beforehand.
 */
#include "media/song.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtGui/QImage>

#include "core/lang/lang_manager.h"
#include "core/system/file_paths.h"
#include "core/text/song_display_text.h"
#include "media/media_constants.h"
#include "stations/recording_wish.h"
#include "stations/station_id.h"

using namespace media;

QString SongStateText(int state)
{
    switch (state) {
    case kSongError: return GetLangManager().GetString(L_STATUS_SONG_BASS_ERROR);
    case kSongTimedOut: return GetLangManager().GetString(L_STATUS_SONG_TIMED_OUT);
    case kSongStopped: return GetLangManager().GetString(L_STATUS_SONG_STOPPED);
    case kSongStalled: return GetLangManager().GetString(L_STATUS_SONG_STALLED);
    case kSongPlaying: return GetLangManager().GetString(L_STATUS_SONG_PLAYING);
    // Two state numbers share the finished text. New, none and unknown numbers fall through to an
    // empty text.
    case kSongFinished:
    case kSongFinishedToo: return GetLangManager().GetString(L_STATUS_SONG_FINISHED);
    case kSongRecording: return GetLangManager().GetString(L_STATUS_SONG_RECORDING);
    case kSongRecorded: return GetLangManager().GetString(L_STATUS_SONG_RECORDED);
    case kSongSkipped: return GetLangManager().GetString(L_STATUS_SONG_SKIPPED);
    default: return QString();
    }
}

CSong::CSong()
{
    Clear();
}

CSong::CSong(const CSong& other)
{
    CopyFields(other);
    // Both songs now share the same picture data; giving one of them a new picture leaves the
    // other's pointer alone.
    m_picture = other.m_picture;
    m_embeddedPicture = other.m_embeddedPicture;
}

// Only the pictures are really moved. The other fields are copied, so the source keeps its texts
// but loses its pictures.
CSong::CSong(CSong&& other) noexcept
{
    CopyFields(other);
    m_picture = std::move(other.m_picture);
    m_embeddedPicture = std::move(other.m_embeddedPicture);
}

CSong& CSong::operator=(const CSong& other)
{
    if (this != &other) {
        CopyFields(other);
        m_picture = other.m_picture;
        m_embeddedPicture = other.m_embeddedPicture;
    }
    return *this;
}

CSong& CSong::operator=(CSong&& other) noexcept
{
    if (this != &other) {
        CopyFields(other);
        m_picture = std::move(other.m_picture);
        m_embeddedPicture = std::move(other.m_embeddedPicture);
    }
    return *this;
}

CSong::~CSong() = default;

// Has to name each field other than the two picture pointers: one left out would keep its old
// value on assignment.
void CSong::CopyFields(const CSong& other)
{
    m_decodedByteRate = other.m_decodedByteRate;
    m_secondsPlayed = other.m_secondsPlayed;
    m_duration = other.m_duration;
    m_bitrate = other.m_bitrate;
    m_trackNumber = other.m_trackNumber;
    m_recordingFormat = other.m_recordingFormat;
    m_songId = other.m_songId;
    m_bytesRecorded = other.m_bytesRecorded;
    m_artist = other.m_artist;
    m_album = other.m_album;
    m_title = other.m_title;
    m_stationName = other.m_stationName;
    m_comment = other.m_comment;
    m_coverArt = other.m_coverArt;
    m_filePath = other.m_filePath;
    m_lyrics = other.m_lyrics;
    m_dateText = other.m_dateText;
    m_location = other.m_location;
    m_trackAuth = other.m_trackAuth;
    m_errorText = other.m_errorText;
    m_state = other.m_state;
    m_menuCommand = other.m_menuCommand;
    m_timeHeard = other.m_timeHeard;
    m_fileSize = other.m_fileSize;
    m_hasPicture = other.m_hasPicture;
    m_fileBacked = other.m_fileBacked;
    m_tagsRead = other.m_tagsRead;
    m_saveTags = other.m_saveTags;
    m_scrobble = other.m_scrobble;
    m_coverDownloaded = other.m_coverDownloaded;
}

// The default constructor relies on this for its starting values, so a new field needs a line here
// as well as in CopyFields.
void CSong::Clear()
{
    m_decodedByteRate = 0;
    m_secondsPlayed = 0;
    m_duration = 0;
    m_bitrate = 0;
    m_trackNumber = 0;
    m_recordingFormat = 0;
    m_songId = 0;
    m_bytesRecorded = 0;
    for (QString* text : {&m_artist, &m_album, &m_title, &m_stationName, &m_comment, &m_coverArt, &m_filePath,
                          &m_lyrics, &m_dateText, &m_location, &m_trackAuth, &m_errorText})
        text->clear();
    m_state = kSongNew;
    m_menuCommand = 0;
    m_timeHeard = QDateTime();
    m_fileSize = 0;
    m_hasPicture = false;
    m_fileBacked = false;
    m_tagsRead = false;
    m_saveTags = false;
    m_scrobble = false;
    m_coverDownloaded = false;
}

// Answers only when both artist and title are known; GetSongName is the one that makes do with
// either.
QString CSong::GetArtistTitle(bool forMenu) const
{
    if (m_artist.isEmpty() || m_title.isEmpty())
        return QString();
    QString text = m_artist + QStringLiteral(" - ") + m_title;
    // A single ampersand in a menu marks the shortcut letter, so "Tom & Ann" has to become "Tom &&
    // Ann" to show as written.
    if (forMenu)
        text.replace(u'&', QStringLiteral("&&"));
    return text;
}

QString CSong::GetSongName() const
{
    if (m_artist.isEmpty() || m_title.isEmpty())
        return m_artist.isEmpty() ? m_title : m_artist;
    return m_artist + QStringLiteral(" - ") + m_title;
}

QString CSong::GetFileTitle() const
{
    // Only the last extension is cut: "a.b.mp3" gives "a.b".
    return QFileInfo(m_filePath).completeBaseName();
}

QString CSong::GetFileName() const
{
    return QFileInfo(m_filePath).fileName();
}

QString CSong::GetBitrateText() const
{
    // Zero stands for an unknown bitrate and shows as nothing.
    return m_bitrate ? QString::number(m_bitrate) : QString();
}

QString CSong::GetBitrateKbpsText() const
{
    return m_bitrate ? QStringLiteral("%1 kbps").arg(m_bitrate) : QString();
}

QString CSong::GetDurationText() const
{
    if (m_duration == 0)
        return QString();
    const std::int64_t seconds = m_duration;
    // Seconds are padded with a zero, the leading number with a blank: 245 gives " 4:05". From one
    // hour on the minutes get the zero too: 3725 gives " 1:02:05".
    const auto two = [](std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60, 2).arg(two(seconds % 60));
    return QStringLiteral("%1:%2:%3").arg((seconds / 3600) % 24, 2).arg(two(seconds / 60 % 60)).arg(two(seconds % 60));
}

QString CSong::GetFileSizeText() const
{
    return FormatByteSizeText(static_cast<std::int64_t>(m_fileSize));
}

QString CSong::GetTimeText(bool us) const
{
    if (!m_timeHeard.isValid())
        return QString();
    // Without the US form, the application's default locale decides the order of day and month.
    const QLocale locale = us ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    return locale.toString(m_timeHeard, QLocale::ShortFormat);
}

QString CSong::GetStateText() const
{
    // A failed song shows its own reason, not the general error text SongStateText has for that
    // state.
    return m_state == kSongError ? m_errorText : SongStateText(m_state);
}

QString CSong::GetPlainLyrics(bool lineBreaks) const
{
    QString text = m_lyrics;
    // Markup goes before the entities are decoded. The other way round, escaped text that merely
    // spells a tag would be removed too.
    for (const char* tag : {"<u>", "</u>", "<b>", "</b>"})
        text.remove(QLatin1String(tag));
    for (const char* tag : {"<br />", "<br/>", "<br>"})
        text.replace(QLatin1String(tag), lineBreaks ? QStringLiteral("\n") : QString());
    // Lyrics from web pages are stored as escaped text; "&amp;" goes last so that "&amp;lt;" stays "&lt;".
    for (const auto& [entity, plain] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"},
                                        {"&amp;", "&"}})
        text.replace(QLatin1String(entity), QLatin1String(plain));
    return text;
}

QString CSong::GetLyricsHtml() const
{
    QString text = m_lyrics;
    // Lyrics that already hold a break tag are taken as HTML and returned unchanged; adding more
    // would double the line breaks.
    if (!text.contains(QLatin1String("<br")))
        text.replace(u'\n', QStringLiteral("<br/>"));
    return text;
}

void CSong::MakeSongID()
{
    // The same artist, title and station give the same ID again. It does not follow later changes
    // to those fields.
    m_songId = static_cast<std::int32_t>(HashString(m_artist + m_title + m_stationName));
}

void CSong::MakeSongIDFromTrackAuth()
{
    // Overwrites the ID made by MakeSongID; whichever ran last counts.
    m_songId = static_cast<std::int32_t>(HashString(m_trackAuth));
}

void CSong::SetTimeHeardNow()
{
    // Going through whole seconds drops the milliseconds.
    m_timeHeard = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
}

bool CSong::IsAacOrOggRecording() const
{
    return m_recordingFormat == kFormatAAC || m_recordingFormat == kFormatOGG;
}

void CSong::SetFromWish(const CRecordingWish& wish)
{
    CRecordingWish parsed = wish; // parsing sets the letters, which the wish keeps as they are
    m_artist = parsed.ParseArtist();
    m_title = wish.m_songTitle;
}

void CSong::SetEmbeddedPicture(QByteArray bytes)
{
    m_embeddedPicture = std::make_shared<const QByteArray>(std::move(bytes));
    // The image decoded from the former bytes must go, or GetPicture would keep returning it.
    m_picture.reset();
}

void CSong::ReleasePicture()
{
    // A caller still holding an image from GetPicture keeps it alive through its own pointer.
    m_embeddedPicture.reset();
    m_picture.reset();
}

std::shared_ptr<const QImage> CSong::GetPicture()
{
    if (!HasEmbeddedPicture())
        return nullptr;
    if (!m_picture) {
        QImage image = QImage::fromData(*m_embeddedPicture);
        // A failed decode is not remembered, so the next call tries the same bytes again.
        if (image.isNull())
            return nullptr;
        m_picture = std::make_shared<const QImage>(std::move(image));
    }
    return m_picture;
}

// The answer tells whether there is an embedded picture. The cover path changes only once the
// image was decoded and written.
bool CSong::SaveEmbeddedPicture()
{
    if (!HasEmbeddedPicture())
        return false;
    const auto picture = GetPicture();
    const QString path = GetTempFilePath(kAlbumArtFileName);
    // The picture is encoded as JPEG whatever its embedded format, to match the file name. That
    // name is the same for all songs, so a later save replaces the file.
    if (picture && !path.isEmpty() && picture->save(path, "JPG"))
        m_coverArt = path;
    return true;
}
