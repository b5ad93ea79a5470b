#include "core/records/encoders.h"

namespace {

const QString kNameField = QStringLiteral("Name");

// The index of the record's "Name" field, found through the record's own description.
int NameFieldIndex(const CXmlSettingsObject& record)
{
    const int count = record.GetFieldCount();
    for (int index = 0; index < count; ++index) {
        if (record.GetFieldName(index) == kNameField)
            return index;
    }
    return -1;
}

} // namespace

CXmlSettingsObject* CEncoders::FindByName(const QString& name) const
{
    for (const auto& encoder : *this) {
        const int index = NameFieldIndex(*encoder);
        if (index >= 0 && encoder->GetFieldText(index) == name)
            return encoder.get();
    }
    return nullptr;
}
