// One command-line parameter set of a recording encoder, such as "--alt-preset standard".
#pragma once

#include "core/xml/xml_settings_object.h"

// Wraps one parameter text as a settings record with a single field, so that an encoder can list
// it as a child. Its only member is that string, so the defaulted copy operations suffice when
// CEncoder duplicates its list.
class CEncoderParam : public CXmlSettingsObject
{
public:
    CEncoderParam() = default;
    explicit CEncoderParam(const QString& parameter)
        : m_parameter(parameter)
    {
    }
    CEncoderParam(const CEncoderParam&) = default;
    CEncoderParam& operator=(const CEncoderParam&) = default;

    int GetFieldCount() const override { return 1; }
    QString GetFieldName(int index) const override;
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override { return QStringLiteral("EncoderParam"); }

    QString m_parameter;
};
