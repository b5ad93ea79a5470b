/*
 * Supplies what a settings record does when its class overrides nothing: it has no child record
 * and no child list, and it finds its fields by name through its own index-based description.
 */
#include "core/xml/xml_settings_object.h"

CXmlSettingsObject::~CXmlSettingsObject() = default;

const CXmlSettingsObject* CXmlSettingsObject::GetChildObject(int) const
{
    return nullptr;
}

std::optional<CXmlObjectRefs> CXmlSettingsObject::GetChildList(int) const
{
    return std::nullopt;
}

QString CXmlSettingsObject::GetChildName(const QString&) const
{
    return {};
}

const CXmlRuntimeClass* CXmlSettingsObject::GetChildClass(const QString&) const
{
    return nullptr;
}

void CXmlSettingsObject::SetChildList(CXmlObjectList&, const QString&)
{
}

// Searches linearly through GetFieldName, so when two fields share a name the lower index takes
// the text. An unknown name changes nothing and answers -1.
int CXmlSettingsObject::SetFieldByName(const QString& name, const QString& text, const QString&)
{
    const int count = GetFieldCount();
    for (int index = 0; index < count; ++index) {
        if (GetFieldName(index) == name) {
            SetFieldText(index, text);
            return index;
        }
    }
    return -1;
}

QString CXmlSettingsObject::GetElementName() const
{
    return m_elementName;
}

void CXmlSettingsObject::SetElementName(const QString& name)
{
    m_elementName = name;
}

QString XmlBoolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool XmlBoolFromText(const QString& text)
{
    return text == u"true";
}
