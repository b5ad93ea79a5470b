/*
 * Stores artist, title and an optional front cover in an audio file already on disk, through
 * TagLib. The path's ending alone picks the branch: ".ogg" in any case is opened as Ogg Vorbis,
 * everything else as MPEG. Both branches check the file, set the fields, add a picture only for
 * non-empty cover bytes, and save. A failed check or save goes through Fail, which hands out the
 * reason.
 */
#include "tests/support/tagged_audio.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace kvtest {

namespace {

TagLib::String ToTag(const QString& text)
{
    // The encoding is named because TagLib reads a plain char pointer as Latin-1 by default, which
    // would garble non-ASCII names.
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

TagLib::ByteVector ToBytes(const QByteArray& bytes)
{
    // The explicit length keeps zero bytes inside the picture data.
    return TagLib::ByteVector(bytes.constData(), static_cast<unsigned>(bytes.size()));
}

// The constant false lets callers write "return Fail(...)" or "save() || Fail(...)".
bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool WriteTestTags(const QString& path, const QString& artist, const QString& title, const QByteArray& cover,
                   const QString& mimeType, QString* error)
{
    const QByteArray name = path.toLocal8Bit();
    if (path.endsWith(QStringLiteral(".ogg"), Qt::CaseInsensitive)) {
        TagLib::Ogg::Vorbis::File file(name.constData());
        if (!file.isValid() || !file.tag())
            return Fail(error, path + QStringLiteral(" is no Ogg Vorbis file"));
        file.tag()->setArtist(ToTag(artist));
        file.tag()->setTitle(ToTag(title));
        if (!cover.isEmpty()) {
            auto* picture = new TagLib::FLAC::Picture;
            picture->setType(TagLib::FLAC::Picture::FrontCover);
            picture->setMimeType(ToTag(mimeType));
            picture->setData(ToBytes(cover));
            // The comment owns the picture from here on, so it is not deleted here.
            file.tag()->addPicture(picture);
        }
        return file.save() || Fail(error, path + QStringLiteral(" could not be saved"));
    }
    TagLib::MPEG::File file(name.constData());
    if (!file.isValid())
        return Fail(error, path + QStringLiteral(" is no MPEG file"));
    // With true, a file without an ID3v2 tag gets an empty one to fill.
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    tag->setArtist(ToTag(artist));
    tag->setTitle(ToTag(title));
    if (!cover.isEmpty()) {
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setMimeType(ToTag(mimeType));
        frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        frame->setPicture(ToBytes(cover));
        tag->addFrame(frame);
    }
    return file.save(TagLib::MPEG::File::ID3v2) || Fail(error, path + QStringLiteral(" could not be saved"));
}

} // namespace kvtest
