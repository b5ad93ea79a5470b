/*
 * Converts a hot key to and from five text fields, four unsigned numbers and the command name. The
 * description and the other unstored members have no field, so a record filled through
 * SetFieldText keeps whatever those held.
 */
#include "core/records/hot_key.h"

#include "core/text/number_text.h"

namespace {

const char16_t* const kFieldNames[] = {u"Key", u"modifier", u"Cmd", u"id", u"enabled"};

} // namespace

int CHotKey::GetFieldCount() const
{
    return static_cast<int>(std::size(kFieldNames));
}

QString CHotKey::GetFieldName(int index) const
{
    return XmlFieldName(kFieldNames, index);
}

QString CHotKey::GetFieldText(int index) const
{
    switch (index) {
    case 0: return QString::number(m_key);
    case 1: return QString::number(m_modifier);
    case 2: return m_cmd;
    case 3: return QString::number(m_id);
    case 4: return QString::number(m_enabled);
    default: return {};
    }
}

void CHotKey::SetFieldText(int index, const QString& text)
{
    // The conversion runs whatever the index, yet field 2 takes the text itself.
    const auto value = static_cast<std::uint32_t>(TextToInt32(text));
    switch (index) {
    case 0: m_key = value; break;
    case 1: m_modifier = value; break;
    case 2: m_cmd = text; break;
    case 3: m_id = value; break;
    case 4: m_enabled = value; break;
    default: break;
    }
}

QString CHotKey::GetElementName() const
{
    return QStringLiteral("XmlHotKey");
}
