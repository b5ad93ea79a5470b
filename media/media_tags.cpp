/*
 * Moves values between a CSong and the tag of its file, choosing the reader or writer by the
 * file's extension. TagLib serves MPEG and Ogg, CWindowsMediaLibrary serves WMA. WriteTags,
 * ReadTags and ReadPicture clear the song's error text and catch standard exceptions; the private
 * methods below them report by filling that text. Writing changes the song as well: a web cover
 * address gives way to the fetched file, and the picture flag is set when a cover goes in. A write
 * can succeed and still leave an error text about the cover.
 */
#include "media/media_tags.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include "media/cover_fetch.h"
#include "media/media_constants.h"
#include "media/song.h"
#include "media/windows_media_library.h"

namespace {

// Asking for UTF-8 keeps characters that Latin-1 lacks. The QString has its own copy, so the tag
// may go away afterwards.
QString FromTag(const TagLib::String& text)
{
    return QString::fromUtf8(text.toCString(true));
}

// The encoding has to be named: TagLib reads a std::string as Latin-1 by default, and the two
// UTF-8 bytes of "é" would become two characters.
TagLib::String ToTag(const QString& text)
{
    return TagLib::String(text.toUtf8().toStdString(), TagLib::String::UTF8);
}

// The length is passed along, so zero bytes inside a picture do not cut it short.
TagLib::ByteVector ToBytes(const QByteArray& bytes)
{
    return TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

// The returned array owns the name. Callers take constData() inside the TagLib constructor call,
// since the pointer dies with the temporary at the end of that statement.
QByteArray FileName(const QString& path)
{
    return QFile::encodeName(path);
}

// ID3v2.4 allows UTF-8 in every text frame; TagLib's own setters would write Latin-1 where the text fits.
void SetTextFrame(TagLib::ID3v2::Tag& tag, const char* id, const QString& text)
{
    // Removal comes before the empty check, so an empty text deletes the frame instead of leaving
    // the old value.
    tag.removeFrames(id);
    if (text.isEmpty())
        return;
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
    frame->setText(ToTag(text));
    // The tag takes ownership of the frame, so it must not be deleted here.
    tag.addFrame(frame);
}

void SetCommentFrame(TagLib::ID3v2::Tag& tag, const QString& text)
{
    // All comment frames go, whatever their language or description, and a single English one
    // takes their place.
    tag.removeFrames("COMM");
    auto* frame = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF8);
    frame->setLanguage("eng");
    frame->setText(ToTag(text));
    tag.addFrame(frame);
}

// TagLib opens any file as MPEG and finds no frames in ADTS AAC: the audio is checked here before a tag goes in,
// so that a file of another kind under such a name is left alone. MP3 must have frames; AAC must begin (after
// any ID3v2 tag) with an ADTS header.
bool HasMpegAudio(TagLib::MPEG::File& file, CMediaTags::EKind kind, const QString& path)
{
    if (kind != CMediaTags::EKind::kAac) {
        const TagLib::MPEG::Properties* properties = file.audioProperties();
        // TagLib can hand out properties for a file without frames; the bitrate is then zero.
        return properties && properties->bitrate() > 0;
    }
    QFile raw(path);
    if (!raw.open(QIODevice::ReadOnly))
        return false;
    // An ID3v2 header is 10 bytes long: "ID3", two version bytes, the flags and a four-byte size.
    QByteArray head = raw.read(10);
    qint64 start = 0;
    if (head.size() == 10 && head.startsWith("ID3")) {
        // Each size byte carries seven bits. Sizes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the audio
        // starts at 10 + 257 = 267. Flag 0x10 announces a footer of 10 more bytes, which the size
        // does not count.
        const auto b = [&](int i) { return static_cast<qint64>(static_cast<unsigned char>(head[i]) & 0x7F); };
        start = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9)) + ((head[5] & 0x10) ? 10 : 0);
    }
    if (!raw.seek(start))
        return false;
    // A tag size pointing past the end of the file leaves nothing to read here, and the length
    // check below turns that into false.
    head = raw.read(2);
    // The mask keeps the low four sync bits and the two layer bits, and ignores the MPEG version
    // and checksum bits. FF F1 and FF F9 pass; FF FB, a common MP3 header, gives F2 and is
    // refused.
    return head.size() == 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
        (static_cast<unsigned char>(head[1]) & 0xF6) == 0xF0;
}

} // namespace

CMediaTags::EKind CMediaTags::KindOfPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mp3"))
        return EKind::kMp3;
    if (suffix == QLatin1String("aac"))
        return EKind::kAac;
    if (suffix == QLatin1String("ogg"))
        return EKind::kOgg;
    if (suffix == QLatin1String("wma"))
        return EKind::kWma;
    // WriteTags refuses this kind, so a file with an unlisted extension is never changed.
    return EKind::kOther;
}

QString CMediaTags::GetMimeType(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString ext = path.mid(dot).toUpper();
    if (ext == QLatin1String(".JPG"))
        return QStringLiteral("image/jpeg");
    if (ext == QLatin1String(".GIF"))
        return QStringLiteral("image/gif");
    if (ext == QLatin1String(".PNG"))
        return QStringLiteral("image/png");
    if (ext == QLatin1String(".BMP"))
        return QStringLiteral("image/bmp");
    if (ext == QLatin1String(".ICO"))
        return QStringLiteral("image/ico");
    return QString();
}

// Covers go below the application's cache folder until SetCoverCacheFolder names another place.
CMediaTags::CMediaTags()
    : m_coverCacheFolder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/covers"))
{
}

CMediaTags::~CMediaTags() = default;

bool CMediaTags::LoadFileData(const QString& path, QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    // readAll returns what it got before a failure without signalling it, so the file's error
    // state decides. After false, data may hold part of the file.
    return file.error() == QFileDevice::NoError;
}

// A cover that is already a local path is left alone. After a failed fetch the web address is gone
// from the song and the fetcher's reason replaces the song's error text.
void CMediaTags::FetchWebCover(CSong& song)
{
    if (!CCoverFetch::IsWebAddress(song.GetCoverArt()))
        return;
    CCoverFetch fetch(m_coverCacheFolder);
    song.SetCoverArt(fetch.Fetch(song.GetCoverArt()));
    if (song.GetCoverArt().isEmpty())
        song.SetErrorText(fetch.GetErrorText());
}

bool CMediaTags::WriteTags(CSong& song)
{
    // Cleared first, so that a reason left by an earlier call is not taken for one of this write.
    song.SetErrorText(QString());
    try {
        switch (KindOfPath(song.GetFilePath())) {
        case EKind::kOgg: return WriteOgg(song);
        case EKind::kAac: return WriteMpeg(song, EKind::kAac);
        case EKind::kMp3: return WriteMpeg(song, EKind::kMp3);
        case EKind::kWma: return WriteWma(song);
        case EKind::kOther: return false;
        }
    } catch (const std::exception& e) {
        song.SetErrorText(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool CMediaTags::WriteOgg(CSong& song)
{
    TagLib::Ogg::Vorbis::File file(FileName(song.GetFilePath()).constData());
    // A null tag stands for both an invalid file and one without a comment block, so one check
    // covers the two.
    TagLib::Ogg::XiphComment* tag = file.isValid() ? file.tag() : nullptr;
    if (!tag) {
        song.SetErrorText(QStringLiteral("%1 is not an Ogg Vorbis file").arg(song.GetFilePath()));
        return false;
    }
    // Artist, album and title are set even when empty, which removes the field from the file.
    // Track number and comment are set only when the song has them; otherwise the file keeps its
    // own.
    tag->setArtist(ToTag(song.GetArtist()));
    tag->setAlbum(ToTag(song.GetAlbum()));
    tag->setTitle(ToTag(song.GetTitle()));
    if (song.GetTrackNumber() > 0)
        tag->setTrack(static_cast<unsigned int>(song.GetTrackNumber()));
    if (!song.GetComment().isEmpty())
        tag->setComment(ToTag(song.GetComment()));
    if (!file.save()) {
        song.SetErrorText(QStringLiteral("The tags of %1 could not be saved").arg(song.GetFilePath()));
        return false;
    }
    return true;
}

// Changes the tag in memory and touches the file only in the one save at the end. A cover that
// cannot be fetched or read therefore does not hold back the texts.
bool CMediaTags::WriteMpeg(CSong& song, EKind kind)
{
    TagLib::MPEG::File file(FileName(song.GetFilePath()).constData());
    // The audio check has to come before the save, which would otherwise put a tag into a file of
    // some other kind.
    if (!file.isValid() || !HasMpegAudio(file, kind, song.GetFilePath())) {
        song.SetErrorText(QStringLiteral("%1 is not an MPEG file that can be tagged").arg(song.GetFilePath()));
        return false;
    }
    // With true, TagLib creates the tag when the file has none, so there is one to dereference. It
    // belongs to the file object.
    TagLib::ID3v2::Tag& tag = *file.ID3v2Tag(true);
    SetTextFrame(tag, "TPE1", song.GetArtist());
    SetTextFrame(tag, "TALB", song.GetAlbum());
    SetTextFrame(tag, "TIT2", song.GetTitle());
    // Zero or less means no known track number; the frame already in the file then stays.
    if (song.GetTrackNumber() > 0)
        SetTextFrame(tag, "TRCK", QString::number(song.GetTrackNumber()));
    if (!song.GetComment().isEmpty())
        SetCommentFrame(tag, song.GetComment());

    if (!song.GetLyrics().isEmpty()) {
        // Old lyrics are dropped only when there are new ones, so a song without lyrics leaves
        // those of the file untouched.
        tag.removeFrames("USLT");
        auto* frame = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
        frame->setLanguage("eng");
        // AAC files get the lyrics as stored, markup included. MP3 files get the plain form,
        // without markup and with entities decoded, so "Tom &amp; Ann" is written as "Tom & Ann".
        frame->setText(ToTag(kind == EKind::kAac ? song.GetLyrics() : song.GetPlainLyrics(false)));
        tag.addFrame(frame);
    }

    QString coverError;
    if (!song.GetCoverArt().isEmpty()) {
        FetchWebCover(song);
        // WriteTags emptied the error text and no step before this one has filled it on the way
        // here, so it is non-empty only after a failed fetch. It is held back until the save has
        // succeeded.
        coverError = song.GetErrorText();
        QByteArray picture;
        // The cover is asked for again because a failed fetch has emptied it. Existing pictures
        // are removed only once the new bytes are loaded, so an unreadable or empty cover file
        // leaves them in place.
        if (!song.GetCoverArt().isEmpty() && LoadFileData(song.GetCoverArt(), picture) && !picture.isEmpty()) {
            tag.removeFrames("APIC");
            auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
            frame->setTextEncoding(TagLib::String::UTF8);
            frame->setMimeType(ToTag(GetMimeType(song.GetCoverArt())));
            frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
            frame->setPicture(ToBytes(picture));
            tag.addFrame(frame);
            song.SetHasPicture(true);
        }
    }

    // Writes the ID3v2 tag alone, leaves other tags in the file as they are and copies nothing
    // between tag kinds. Version 2.4 is needed because the frames above are UTF-8, which 2.3 does
    // not allow.
    if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4,
                   TagLib::File::DoNotDuplicate)) {
        song.SetErrorText(QStringLiteral("The tags of %1 could not be saved").arg(song.GetFilePath()));
        return false;
    }
    // The tags are in; a cover that could not be fetched is still worth telling.
    song.SetErrorText(coverError);
    return true;
}

// The attributes are collected first and written by one WriteAttributes call. The picture follows
// as a separate step, which runs even when that call failed; the answer reflects the attributes
// alone.
bool CMediaTags::WriteWma(CSong& song)
{
    CWindowsMediaLibrary library;
    library.SetShowErrors(false);
    library.AddPendingAttribute(QStringLiteral("Author"), song.GetArtist());
    library.AddPendingAttribute(QStringLiteral("WM/AlbumTitle"), song.GetAlbum());
    library.AddPendingAttribute(QStringLiteral("Title"), song.GetTitle());
    if (song.GetTrackNumber() > 0)
        library.AddPendingAttribute(QStringLiteral("WM/TrackNumber"), QString::number(song.GetTrackNumber()));
    if (!song.GetComment().isEmpty())
        library.AddPendingAttribute(QStringLiteral("Description"), song.GetComment());
    if (!song.GetLyrics().isEmpty()) {
        m_wmaLyrics = song.GetPlainLyrics(false);
        library.AddPendingAttribute(QStringLiteral("WM/Lyrics"), m_wmaLyrics);
    }
    const bool result = library.WriteAttributes(song.GetFilePath(), 0);
    m_wmaLyrics.clear();
    if (!result)
        song.SetErrorText(library.GetErrorText());
    if (!song.GetCoverArt().isEmpty()) {
        const QString error = song.GetErrorText();
        FetchWebCover(song);
        // A picture that could not be set changes only the error text, and only if neither the
        // attributes nor the fetch left a reason there.
        if (!song.GetCoverArt().isEmpty() && library.SetPicture(song.GetFilePath(), song.GetCoverArt()))
            song.SetHasPicture(true);
        else if (error.isEmpty() && song.GetErrorText().isEmpty())
            song.SetErrorText(library.GetErrorText());
    }
    return result;
}

bool CMediaTags::ReadTags(CSong& song)
{
    song.SetErrorText(QString());
    try {
        switch (KindOfPath(song.GetFilePath())) {
        case EKind::kWma: return ReadWma(song);
        case EKind::kOgg: return ReadOgg(song);
        // Besides ".mp3" and ".aac" this takes unlisted extensions too; such a file is read if it
        // turns out to carry an ID3v2 tag.
        default: return ReadMpeg(song);
        }
    } catch (const std::exception& e) {
        song.SetErrorText(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool CMediaTags::ReadWma(CSong& song)
{
    CWindowsMediaLibrary library;
    library.SetShowErrors(false);
    // Only the presence of a picture matters here; its bytes are left to ReadPicture.
    library.SetReadPictures(false);
    if (!library.ReadAttributes(song.GetFilePath(), 0)) {
        song.SetErrorText(library.GetErrorText());
        return false;
    }
    // A missing attribute reads as an empty text, so on success the song's earlier texts, lyrics
    // included, are overwritten even where the file has none.
    auto value = [&](const char* name) {
        const CWMAttribute* attribute = library.FindAttribute(QString::fromLatin1(name));
        return attribute ? attribute->m_valueText : QString();
    };
    song.SetAlbum(value("WM/AlbumTitle"));
    song.SetArtist(value("Author"));
    song.SetTitle(value("Title"));
    song.SetComment(value("Description"));
    song.SetLyrics(value("WM/Lyrics"));
    song.SetBitrate(CWindowsMediaLibrary::ParseBitrate(value("Bitrate")));
    song.SetDuration(static_cast<std::int32_t>(CWindowsMediaLibrary::ParseDuration(value("Duration"))));
    song.SetTagsRead(true);
    song.SetHasPicture(library.HasPicture());
    return true;
}

// A valid file is a success even without a comment block: bitrate and duration may be filled while
// the texts and the tags-read flag stay as they were.
bool CMediaTags::ReadOgg(CSong& song)
{
    TagLib::Ogg::Vorbis::File file(FileName(song.GetFilePath()).constData());
    if (!file.isValid()) {
        song.SetErrorText(QStringLiteral("%1 is not an Ogg Vorbis file").arg(song.GetFilePath()));
        return false;
    }
    if (const TagLib::Ogg::XiphComment* tag = file.tag()) {
        song.SetAlbum(FromTag(tag->album()));
        song.SetArtist(FromTag(tag->artist()));
        song.SetTitle(FromTag(tag->title()));
        song.SetComment(FromTag(tag->comment()));
        song.SetTagsRead(true);
    }
    if (const TagLib::AudioProperties* properties = file.audioProperties()) {
        // TagLib reports kilobits per second and whole seconds, the units CSong formats.
        song.SetBitrate(properties->bitrate());
        song.SetDuration(properties->lengthInSeconds());
    }
    return true;
}

bool CMediaTags::ReadMpeg(CSong& song)
{
    TagLib::MPEG::File file(FileName(song.GetFilePath()).constData());
    // TagLib makes an empty tag on opening: only one found in the file counts.
    const TagLib::ID3v2::Tag* tag = file.isValid() && file.hasID3v2Tag() ? file.ID3v2Tag(false) : nullptr;
    // Without a tag the read fails before bitrate and duration are looked at, even if the audio is
    // sound.
    if (!tag) {
        song.SetErrorText(QStringLiteral("%1 has no ID3v2 tag").arg(song.GetFilePath()));
        return false;
    }
    song.SetTagsRead(true);
    song.SetAlbum(FromTag(tag->album()));
    song.SetArtist(FromTag(tag->artist()));
    song.SetTitle(FromTag(tag->title()));
    song.SetComment(FromTag(tag->comment()));
    // The picture flag is reset and then set by any picture frame. Of several lyrics frames the
    // last one wins; with none, the song keeps the lyrics it had.
    if (!tag->frameList().isEmpty()) {
        song.SetHasPicture(false);
        for (const TagLib::ID3v2::Frame* frame : tag->frameList()) {
            if (frame->frameID() == "APIC")
                song.SetHasPicture(true);
            else if (frame->frameID() == "USLT")
                song.SetLyrics(FromTag(frame->toString()));
        }
    }
    if (const TagLib::AudioProperties* properties = file.audioProperties()) {
        song.SetBitrate(properties->bitrate());
        song.SetDuration(properties->lengthInSeconds());
    }
    return true;
}

// Stores the picture's bytes in the song undecoded; CSong::GetPicture decodes them on demand. Only
// ".wma" goes to the Windows Media library, the rest are looked at for an ID3v2 tag.
bool CMediaTags::ReadPicture(CSong& song)
{
    song.SetErrorText(QString());
    try {
        if (KindOfPath(song.GetFilePath()) == EKind::kWma) {
            CWindowsMediaLibrary library;
            library.SetShowErrors(false);
            library.SetReadPictures(true);
            CWMPicture picture;
            if (library.ReadAttributes(song.GetFilePath(), 0) && library.GetPicture(picture)) {
                song.SetEmbeddedPicture(picture.m_data);
                return true;
            }
            // A file can be read without trouble and still hold no picture, so a text is supplied
            // when the library has none.
            song.SetErrorText(library.GetErrorText().isEmpty()
                                  ? QStringLiteral("%1 holds no picture").arg(song.GetFilePath())
                                  : library.GetErrorText());
            return false;
        }
        TagLib::MPEG::File file(FileName(song.GetFilePath()).constData());
        const TagLib::ID3v2::Tag* tag = file.isValid() && file.hasID3v2Tag() ? file.ID3v2Tag(false) : nullptr;
        if (tag) {
            const TagLib::ID3v2::FrameList& frames = tag->frameList("APIC");
            // front() needs a non-empty list. The first picture frame is taken, whatever picture
            // type it has.
            if (!frames.isEmpty()) {
                const auto* frame = static_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frames.front());
                const TagLib::ByteVector bytes = frame->picture();
                // The byte array copies the data, which has to outlive the TagLib file closed on
                // return.
                song.SetEmbeddedPicture(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
                return true;
            }
        }
    } catch (const std::exception& e) {
        song.SetErrorText(QString::fromLocal8Bit(e.what()));
        return false;
    }
    // Also reached when the file could not be opened or has no ID3v2 tag.
    song.SetErrorText(QStringLiteral("%1 holds no picture").arg(song.GetFilePath()));
    return false;
}
