// The encoder records the settings keep (programs and parameters of the recording encoders).
#pragma once

#include <memory>
#include <vector>

#include "core/xml/xml_settings_object.h"

class CEncoders : public std::vector<std::unique_ptr<CXmlSettingsObject>>
{
public:
    // The first encoder whose "Name" field equals `name` exactly.
    CXmlSettingsObject* FindByName(const QString& name) const;
};
