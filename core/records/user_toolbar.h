// A toolbar the user made: its name and description, stored in the settings file.
#pragma once

#include "core/xml/xml_settings_object.h"

class CUserToolbar : public CXmlSettingsObject
{
public:
    CUserToolbar() = default;
    CUserToolbar(const QString& name, const QString& description)
        : m_name(name)
        , m_description(description)
    {
    }
    CUserToolbar(const CUserToolbar&) = default;
    CUserToolbar& operator=(const CUserToolbar&) = default;

    int GetFieldCount() const override { return 2; }
    QString GetFieldName(int index) const override;
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override { return QStringLiteral("XmlUserToolbars"); }

    QString m_name;
    QString m_description; // the name followed by "ToolBar"
};
