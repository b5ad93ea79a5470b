/*
 * Reads a WMA file's attributes into a table through TagLib and writes queued changes back.
 * ReadAttributes opens the file, fills the table and the picture list and marks the table as read;
 * the lookups answer from these copies with no file open. AddPendingAttribute queues a name and
 * value, and WriteAttributes uses the table to keep an existing attribute's type. SetPicture works
 * on the file directly and touches neither the table nor the queue.
 */
#include "media/windows_media_library.h"

#include <QtCore/QFile>
#include <QtCore/QUuid>

#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>

#include "core/system/user_prompts.h"
#include "media/media_constants.h"
#include "media/media_tags.h"

namespace {

constexpr int kMaxErrorText = 4048;
constexpr int kMaxValueText = 4096;

// Goes through UTF-8, as ToTag does on the way back, so characters outside Latin-1 survive both
// directions.
QString FromTag(const TagLib::String& text)
{
    return QString::fromUtf8(text.toCString(true));
}

TagLib::String ToTag(const QString& text)
{
    return TagLib::String(text.toUtf8().toStdString(), TagLib::String::UTF8);
}

// TagLib numbers the ASF types in the file format's order; the program's table uses its own codes.
int TypeCode(TagLib::ASF::Attribute::AttributeTypes type)
{
    using A = TagLib::ASF::Attribute;
    switch (type) {
    case A::UnicodeType: return CWMAttribute::kString;
    case A::BytesType: return CWMAttribute::kBinary;
    case A::BoolType: return CWMAttribute::kBool;
    case A::DWordType: return CWMAttribute::kDword;
    case A::QWordType: return CWMAttribute::kQword;
    case A::WordType: return CWMAttribute::kWord;
    case A::GuidType: return CWMAttribute::kGuid;
    }
    // ValueText shows this code as "Bad data type (-1)".
    return -1;
}

// Leading decimal digits, as the attribute texts carry the number first.
std::int64_t LeadingNumber(const QString& text)
{
    // Stops at the first character that is not a digit: "25000000, 0x..." gives 25000000. Text
    // that starts with something else, a minus sign included, gives 0.
    qsizetype end = 0;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return text.left(end).toLongLong();
}

} // namespace

CWindowsMediaLibrary::CWindowsMediaLibrary() = default;
CWindowsMediaLibrary::~CWindowsMediaLibrary() = default;

// Uses one of its inputs by type: `number` for DWORD, QWORD, WORD and BOOL, `text` for strings,
// `raw` for BINARY and GUID. The decimal number must stay in front, because ParseBitrate and
// ParseDuration read it back from there.
QString CWindowsMediaLibrary::ValueText(int type, const QByteArray& raw, const QString& text, std::uint64_t number)
{
    switch (type) {
    case CWMAttribute::kDword:
        // 128000 becomes "128000, 0x0001f400".
        return QStringLiteral("%1, 0x%2").arg(static_cast<std::uint32_t>(number)).arg(number, 8, 16, QLatin1Char('0'));
    case CWMAttribute::kString: {
        QString value = text;
        // A byte-order mark, in either byte order, is not part of the value; a text that is empty
        // without it shows the NULL mark.
        if (value.startsWith(QChar(0xFEFF)) || value.startsWith(QChar(0xFFFE)))
            value.remove(0, 1);
        return value.isEmpty() ? QStringLiteral("***** NULL *****") : value.left(kMaxValueText - 10);
    }
    case CWMAttribute::kBinary: return QStringLiteral("[%1 bytes]").arg(raw.size());
    case CWMAttribute::kBool: return number ? QStringLiteral("True") : QStringLiteral("False");
    case CWMAttribute::kQword:
        // The hex part is written as two halves of eight digits: 25000000 becomes "25000000,
        // 0x00000000017d7840".
        return QStringLiteral("%1, 0x%2%3")
            .arg(number)
            .arg(number >> 32, 8, 16, QLatin1Char('0'))
            .arg(number & 0xFFFFFFFFu, 8, 16, QLatin1Char('0'));
    case CWMAttribute::kWord:
        return QStringLiteral("%1, 0x%2").arg(number & 0xFFFF).arg(number & 0xFFFF, 4, 16, QLatin1Char('0'));
    case CWMAttribute::kGuid: {
        // A GUID has exactly 16 bytes; another length gives the null GUID, which shows as "ERROR".
        const QUuid uuid = raw.size() == 16 ? QUuid::fromRfc4122(raw) : QUuid();
        return uuid.isNull() ? QStringLiteral("ERROR") : uuid.toString(QUuid::WithBraces).toUpper();
    }
    default: return QStringLiteral("Bad data type (%1)").arg(type);
    }
}

void CWindowsMediaLibrary::SetErrorText(const QString& text)
{
    // With messages on, which is the default, the text is shown and not kept, so GetErrorText
    // stays as it was. Callers that want the text call SetShowErrors(false) first.
    if (m_showErrors) {
        ShowUserMessageBox(QStringLiteral("Windows Media Library"), text, EMessageBoxIcon::Error);
        return;
    }
    m_errorText = text.left(kMaxErrorText);
}

bool CWindowsMediaLibrary::ReadAttributes(const QString& file, int stream)
{
    // The old table goes before the file is opened, so a failed read leaves an empty table that is
    // marked unread.
    m_attributes.clear();
    m_pictures.clear();
    m_tableRead = false;
    TagLib::ASF::File asf(QFile::encodeName(file).constData());
    if (!asf.isValid() || !asf.tag()) {
        SetErrorText(QStringLiteral("Failed to open file: %1").arg(file));
        return false;
    }
    auto add = [&](const QString& name, int type, const QString& text, std::uint64_t number, const QByteArray& raw) {
        CWMAttribute attribute;
        attribute.m_index = static_cast<int>(m_attributes.size()) + 1;
        attribute.m_stream = stream;
        attribute.m_type = type;
        attribute.m_name = name.left(256);
        attribute.m_raw = raw;
        attribute.m_valueText = ValueText(type, raw, text, number);
        m_attributes.push_back(std::move(attribute));
    };
    const TagLib::ASF::Tag& tag = *asf.tag();
    const std::pair<const char*, TagLib::String> described[] = {
        {"Title", tag.title()}, {"Author", tag.artist()}, {"Description", tag.comment()}};
    // Empty fields are left out, so FindAttribute answers null for them. These fields and the
    // audio properties are listed whatever `stream` is; the stream filter applies to the attribute
    // list below.
    for (const auto& [name, value] : described)
        if (!value.isEmpty())
            add(QString::fromLatin1(name), CWMAttribute::kString, FromTag(value), 0, {});
    // TagLib gives kilobits per second and milliseconds; the table holds bits per second and
    // 100-ns units. So 128 becomes 128000, and 2500 ms becomes 25000000.
    if (const TagLib::ASF::Properties* properties = asf.audioProperties()) {
        add(QStringLiteral("Bitrate"), CWMAttribute::kDword, {},
            static_cast<std::uint64_t>(properties->bitrate()) * 1000, {});
        add(QStringLiteral("Duration"), CWMAttribute::kQword, {},
            static_cast<std::uint64_t>(properties->lengthInMilliseconds()) * 10000, {});
    }
    for (const auto& [key, list] : tag.attributeListMap()) {
        for (const TagLib::ASF::Attribute& value : list) {
            if (value.stream() != stream)
                continue;
            const int type = TypeCode(value.type());
            const QString name = FromTag(key);
            if (name == QLatin1String("WM/Picture")) {
                const TagLib::ASF::Picture picture = value.toPicture();
                const TagLib::ByteVector data = picture.picture();
                // With picture reading off, the record keeps its type and description but no
                // bytes, and GetPicture then answers false.
                CWMPicture record{FromTag(picture.mimeType()), static_cast<int>(picture.type()),
                                  FromTag(picture.description()),
                                  m_readPictures ? QByteArray(data.data(), data.size()) : QByteArray()};
                m_pictures.push_back(record);
                // The table needs the size alone for its "[n bytes]" text, so a zero-filled block
                // of that length stands in for the picture data.
                add(name, type, {}, 0, QByteArray(static_cast<qsizetype>(value.dataSize()), '\0'));
                continue;
            }
            const TagLib::ByteVector bytes = value.toByteVector();
            const QByteArray raw(bytes.data(), bytes.size());
            switch (value.type()) {
            case TagLib::ASF::Attribute::UnicodeType: add(name, type, FromTag(value.toString()), 0, {}); break;
            case TagLib::ASF::Attribute::BoolType: add(name, type, {}, value.toBool() ? 1 : 0, {}); break;
            case TagLib::ASF::Attribute::DWordType: add(name, type, {}, value.toUInt(), {}); break;
            case TagLib::ASF::Attribute::QWordType: add(name, type, {}, value.toULongLong(), {}); break;
            case TagLib::ASF::Attribute::WordType: add(name, type, {}, value.toUShort(), {}); break;
            // BINARY and GUID values have no number or text form here and go in as raw bytes.
            default: add(name, type, {}, 0, raw); break;
            }
        }
    }
    m_tableRead = true;
    return true;
}

// The first exact match, case included. The pointer leads into the table and is invalid after the
// next ReadAttributes.
const CWMAttribute* CWindowsMediaLibrary::FindAttribute(const QString& name) const
{
    for (const CWMAttribute& attribute : m_attributes)
        if (attribute.m_name == name)
            return &attribute;
    return nullptr;
}

void CWindowsMediaLibrary::AddPendingAttribute(const QString& name, const QString& value)
{
    m_pending.emplace_back(name, value);
}

bool CWindowsMediaLibrary::WriteAttributes(const QString& file, int stream)
{
    // The queue is emptied before anything can fail, so after a failed write the changes must be
    // added again.
    const auto pending = std::exchange(m_pending, {});
    if (file.isEmpty()) {
        SetErrorText(QStringLiteral("No file to write"));
        return false;
    }
    // The table supplies the types of existing attributes, so it has to be read before the file is
    // changed.
    if (!m_tableRead && !ReadAttributes(file, stream))
        return false;
    TagLib::ASF::File asf(QFile::encodeName(file).constData());
    if (!asf.isValid() || !asf.tag() || asf.readOnly()) {
        SetErrorText(QStringLiteral("Failed to open file: %1").arg(file));
        return false;
    }
    TagLib::ASF::Tag& tag = *asf.tag();
    for (const auto& [name, value] : pending) {
        if (name == QLatin1String("Title")) {
            tag.setTitle(ToTag(value));
            continue;
        }
        if (name == QLatin1String("Author")) {
            tag.setArtist(ToTag(value));
            continue;
        }
        if (name == QLatin1String("Description")) {
            tag.setComment(ToTag(value));
            continue;
        }
        const CWMAttribute* existing = FindAttribute(name);
        const TagLib::String key = ToTag(name);
        // A name missing from the table is written as a string. In the numeric cases a text that
        // is no whole number becomes 0: for a DWORD "7" is stored as 7, "7/12" as 0.
        switch (existing ? existing->m_type : CWMAttribute::kString) {
        case CWMAttribute::kString: tag.setAttribute(key, TagLib::ASF::Attribute(ToTag(value))); break;
        // A second "WM/TrackNumber" of another type confuses players: a number stays a number, in place.
        case CWMAttribute::kDword: tag.setAttribute(key, TagLib::ASF::Attribute(value.toUInt())); break;
        // Expects a number: "1" is on, "0" is off.
        case CWMAttribute::kBool: tag.setAttribute(key, TagLib::ASF::Attribute(value.toInt() != 0)); break;
        case CWMAttribute::kQword: tag.setAttribute(key, TagLib::ASF::Attribute(value.toULongLong())); break;
        case CWMAttribute::kWord:
            tag.setAttribute(key, TagLib::ASF::Attribute(static_cast<unsigned short>(value.toUShort())));
            break;
        default:
            SetErrorText(QStringLiteral("ModifyAttribute failed for Attribute %1\n").arg(name));
            return false; // the file closes unsaved with `asf`
        }
    }
    if (!asf.save()) {
        SetErrorText(QStringLiteral("Could not flush file: %1.\n").arg(file));
        return false;
    }
    // The table no longer matches the file, so a further write reads it again.
    m_tableRead = false;
    return true;
}

bool CWindowsMediaLibrary::HasPicture() const
{
    if (FindAttribute(QStringLiteral("WM/Picture")))
        return true;
    // Without a picture in the table a set flag counts as well; it is compared by the text that
    // ValueText gives a BOOL.
    const CWMAttribute* images = FindAttribute(QStringLiteral("HasAttachedImages"));
    return images && images->m_valueText == QLatin1String("True");
}

// Answers the first picture of the last read; `picture` is left unchanged when there is none or
// its bytes were not kept.
bool CWindowsMediaLibrary::GetPicture(CWMPicture& picture) const
{
    if (m_pictures.empty() || m_pictures.front().m_data.isEmpty())
        return false;
    picture = m_pictures.front();
    return true;
}

bool CWindowsMediaLibrary::SetPicture(const QString& file, const QString& imageFile)
{
    QFile image(imageFile);
    if (!image.open(QIODevice::ReadOnly)) {
        SetErrorText(image.errorString());
        return false;
    }
    // The image is read before the WMA file is opened, so an image that cannot be opened leaves
    // that file untouched.
    const QByteArray bytes = image.readAll();
    TagLib::ASF::File asf(QFile::encodeName(file).constData());
    if (!asf.isValid() || !asf.tag() || asf.readOnly()) {
        SetErrorText(QStringLiteral("Failed to open file: %1").arg(file));
        return false;
    }
    TagLib::ASF::Picture picture;
    picture.setMimeType(ToTag(CMediaTags::GetMimeType(imageFile)));
    picture.setType(TagLib::ASF::Picture::FrontCover);
    picture.setDescription(ToTag(media::kWmPictureDescription));
    picture.setPicture(TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size())));
    // Setting the attribute replaces its whole list, so one picture remains however many there
    // were.
    asf.tag()->setAttribute("WM/Picture", TagLib::ASF::Attribute(picture));
    if (!asf.save()) {
        SetErrorText(QStringLiteral("Could not flush file: %1.\n").arg(file));
        return false;
    }
    return true;
}

int CWindowsMediaLibrary::ParseBitrate(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank <= 0)
        return 0;
    // "128000, 0x0001f400" is cut at the blank to "128000,", whose digits give 128000 and so 128.
    // The division drops the rest: 1500 gives 1.
    return static_cast<int>(LeadingNumber(text.left(blank)) / 1000);
}

std::int64_t CWindowsMediaLibrary::ParseDuration(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma <= 0)
        return 0;
    // A second has 10,000,000 units of 100 ns, and fractions are dropped.
    return LeadingNumber(text.left(comma)) / 10'000'000;
}
