/*
 * Presents the accelerator's three members to the XML layer as indexed fields that travel as
 * decimal text.
 */
#include "core/xml/xml_accelerator.h"

#include "core/text/number_text.h"

namespace {

// The order has to match the cases in GetFieldText and SetFieldText, since the index is all that
// ties a name to its member.
const char16_t* const kFieldNames[] = {u"Fvirt", u"key", u"cmd"};

} // namespace

int CXmlAccelerator::GetFieldCount() const
{
    return static_cast<int>(std::size(kFieldNames));
}

QString CXmlAccelerator::GetFieldName(int index) const
{
    return XmlFieldName(kFieldNames, index);
}

QString CXmlAccelerator::GetFieldText(int index) const
{
    switch (index) {
    case 0: return QString::number(m_fVirt);
    case 1: return QString::number(m_key);
    case 2: return QString::number(m_cmd);
    default: return {};
    }
}

void CXmlAccelerator::SetFieldText(int index, const QString& text)
{
    // Values are cut to the width of their member.
    const auto value = static_cast<std::uint32_t>(TextToInt32(text));
    // A parsed 65537 for the key is stored as 1, and 300 for the flags as 44.
    switch (index) {
    case 0: m_fVirt = static_cast<std::uint8_t>(value); break;
    case 1: m_key = static_cast<std::uint16_t>(value); break;
    case 2: m_cmd = static_cast<std::uint16_t>(value); break;
    default: break;
    }
}

QString CXmlAccelerator::GetElementName() const
{
    return QStringLiteral("XmlAccelerator");
}
