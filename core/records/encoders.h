// The encoder records the settings keep (programs and parameters of the recording encoders).
#pragma once

#include <memory>
#include <vector>

#include "core/records/encoder.h"

class CEncoders : public std::vector<std::unique_ptr<CEncoder>>
{
public:
    // The first encoder whose name equals `name` exactly.
    CEncoder* FindByName(const QString& name) const;
};
