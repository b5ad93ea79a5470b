/*
 * Holds one encoder's settings and exchanges them as seven text fields plus a child list of
 * parameter sets. The record owns its parameter objects through unique pointers, so copying and
 * SetChildList build new objects, while GetChildList only lends raw pointers. The stream-type
 * flags are kept as text: the field methods pass that text through, and the two StreamTypeExcluded
 * methods interpret or set it.
 */
#include "core/records/encoder.h"

#include "core/text/number_text.h"

namespace {

const QString kParamsName = QStringLiteral("Params");

} // namespace

// The parameter list holds unique pointers, which cannot be copied, so the work is left to the
// assignment operator.
CEncoder::CEncoder(const CEncoder& other)
    : CXmlSettingsObject(other)
{
    *this = other;
}

CEncoder& CEncoder::operator=(const CEncoder& other)
{
    // Without this check, clearing m_params below would destroy the parameters about to be copied.
    if (this == &other)
        return *this;
    m_iconId = other.m_iconId;
    m_type = other.m_type;
    m_name = other.m_name;
    m_defParam = other.m_defParam;
    m_nativeFlags = other.m_nativeFlags;
    m_params.clear();
    for (const auto& param : other.m_params)
        m_params.push_back(std::make_unique<CEncoderParam>(*param));
    return *this;
}

bool CEncoder::operator==(const CEncoder& other) const
{
    return m_name == other.m_name && m_type == other.m_type && m_defParam == other.m_defParam &&
        m_nativeFlags == other.m_nativeFlags;
}

void CEncoder::Reset()
{
    m_iconId = 0;
    m_type = 0;
    m_name.clear();
    m_defParam.clear();
    m_params.clear();
    for (QString& flag : m_nativeFlags)
        flag.clear();
}

bool CEncoder::IsStreamTypeExcluded(int streamType) const
{
    return streamType >= 0 && streamType < static_cast<int>(m_nativeFlags.size()) &&
        m_nativeFlags[streamType] == QLatin1String("1");
}

void CEncoder::SetStreamTypeExcluded(int streamType, bool on)
{
    if (streamType >= 0 && streamType < static_cast<int>(m_nativeFlags.size()))
        m_nativeFlags[streamType] = on ? QStringLiteral("1") : QStringLiteral("0");
}

// The index is ignored, as there is one list; the pointers stay valid until their entries are
// removed or the record is destroyed.
std::optional<CXmlObjectRefs> CEncoder::GetChildList(int) const
{
    CXmlObjectRefs refs;
    for (const auto& param : m_params)
        refs.push_back(param.get());
    return refs;
}

QString CEncoder::GetChildName(const QString&) const
{
    return kParamsName;
}

const CXmlRuntimeClass* CEncoder::GetChildClass(const QString&) const
{
    return XmlRuntimeClass<CEncoderParam>();
}

void CEncoder::SetChildList(CXmlObjectList& list, const QString&)
{
    m_params.clear();
    for (const auto& record : list) {
        // Records of another class are skipped.
        if (const auto* param = dynamic_cast<const CEncoderParam*>(record.get()))
            m_params.push_back(std::make_unique<CEncoderParam>(*param));
    }
}

QString CEncoder::GetFieldName(int index) const
{
    static const char* const kNames[] = {"Name", "Type", "DefParam", "MP3", "WMA", "AAC", "OGG"};
    return index >= 0 && index < GetFieldCount() ? QString::fromLatin1(kNames[index]) : QString();
}

QString CEncoder::GetFieldText(int index) const
{
    switch (index) {
    case 0: return m_name;
    // Written unsigned, so a type of -1 becomes "4294967295"; SetFieldText reverses this with an
    // unsigned parse and a cast.
    case 1: return QString::number(static_cast<std::uint32_t>(m_type));
    case 2: return m_defParam;
    case 3:
    case 4:
    case 5:
    // Fields 3 to 6 map to stream types 1 to 4: field 3, "MP3", is flag 1, kEncoderMP3.
    case 6: return m_nativeFlags[index - 2];
    default: return {};
    }
}

void CEncoder::SetFieldText(int index, const QString& text)
{
    switch (index) {
    case 0: m_name = text; break;
    case 1: m_type = static_cast<std::int32_t>(TextToUInt32(text)); break;
    case 2: m_defParam = text; break;
    case 3:
    case 4:
    case 5:
    case 6: m_nativeFlags[index - 2] = text; break;
    default: break;
    }
}

void CEncoder::AddParam(const QString& parameter)
{
    for (const auto& param : m_params) {
        if (param->m_parameter == parameter)
            return;
    }
    m_params.push_back(std::make_unique<CEncoderParam>(parameter));
}

std::int32_t CEncoder::IconIdOfType(std::int32_t type)
{
    switch (type) {
    case kEncoderMP3: return 274;
    case kEncoderWMA: return 272;
    case kEncoderOGG: return 298;
    // AAC has no icon of its own and ends here too.
    default: return 0;
    }
}
