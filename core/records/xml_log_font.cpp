/*
 * Maps the members of a LOGFONT to numbered settings fields: the numbers as decimal text, the face
 * name as it is. Reading and writing share the index order of the name table, and SetFieldText
 * narrows each value to the width of its member.
 */
#include "core/records/xml_log_font.h"

#include "core/text/number_text.h"

namespace {

// The position is the field index; a name moved here must move in both switches too.
const char16_t* const kFieldNames[] = {u"Height",   u"Width",     u"Escapement", u"Orientation", u"Weight",
                                       u"Italic",   u"Underline", u"Strikeout",  u"Charset",     u"OutPres",
                                       u"ClipPres", u"Quality",   u"Family",     u"FaceName"};

} // namespace

int CXmlLogFont::GetFieldCount() const
{
    return static_cast<int>(std::size(kFieldNames));
}

QString CXmlLogFont::GetFieldName(int index) const
{
    return XmlFieldName(kFieldNames, index);
}

QString CXmlLogFont::GetFieldText(int index) const
{
    switch (index) {
    case 0: return QString::number(m_lf.lfHeight);
    case 1: return QString::number(m_lf.lfWidth);
    case 2: return QString::number(m_lf.lfEscapement);
    case 3: return QString::number(m_lf.lfOrientation);
    case 4: return QString::number(m_lf.lfWeight);
    // The byte members are promoted to int in these calls, so they are written as digits, 1 as
    // "1", and not as characters.
    case 5: return QString::number(m_lf.lfItalic);
    case 6: return QString::number(m_lf.lfUnderline);
    case 7: return QString::number(m_lf.lfStrikeOut);
    case 8: return QString::number(m_lf.lfCharSet);
    case 9: return QString::number(m_lf.lfOutPrecision);
    case 10: return QString::number(m_lf.lfClipPrecision);
    case 11: return QString::number(m_lf.lfQuality);
    case 12: return QString::number(m_lf.lfPitchAndFamily);
    case 13: return m_lf.lfFaceName;
    default: return {};
    }
}

void CXmlLogFont::SetFieldText(int index, const QString& text)
{
    // Worked out for every index, the face name included, where neither number is used.
    const std::int32_t value = TextToInt32(text);
    // Keeps only the low eight bits: 300 becomes 44 and -1 becomes 255.
    const auto byte = static_cast<std::uint8_t>(value);
    switch (index) {
    // The five wide members are signed, so a negative height, which LOGFONT uses for the character
    // height, survives.
    case 0: m_lf.lfHeight = value; break;
    case 1: m_lf.lfWidth = value; break;
    case 2: m_lf.lfEscapement = value; break;
    case 3: m_lf.lfOrientation = value; break;
    case 4: m_lf.lfWeight = value; break;
    case 5: m_lf.lfItalic = byte; break;
    case 6: m_lf.lfUnderline = byte; break;
    case 7: m_lf.lfStrikeOut = byte; break;
    case 8: m_lf.lfCharSet = byte; break;
    case 9: m_lf.lfOutPrecision = byte; break;
    case 10: m_lf.lfClipPrecision = byte; break;
    case 11: m_lf.lfQuality = byte; break;
    case 12: m_lf.lfPitchAndFamily = byte; break;
    // A name of 40 characters keeps its first 31. The cut happens only here; a name put straight
    // into m_lf is written at its full length.
    case 13: m_lf.lfFaceName = text.left(kMaxFaceNameLength); break;
    default: break;
    }
}

QString CXmlLogFont::GetElementName() const
{
    return QStringLiteral("XmlLogFont");
}
