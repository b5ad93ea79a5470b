/*
 * Linear search; the list keeps ownership, and no match gives null.
 */
#include "core/records/encoders.h"

CEncoder* CEncoders::FindByName(const QString& name) const
{
    for (const auto& encoder : *this) {
        if (encoder->GetName() == name)
            return encoder.get();
    }
    return nullptr;
}
