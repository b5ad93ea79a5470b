/*
 * Looks up service settings in the registry, opening the key anew on each call, so a changed value
 * counts from the next lookup.
 */
#include "media/service_hosts.h"

#include "core/registry/registry.h"

namespace media {

QString ServiceSetting(const CServiceSetting& setting)
{
    CRegistry key;
    QString value;
    // A value of blanks counts as unset and yields the default.
    if (key.Open(QString::fromUtf16(kServicesRegistryKey), win::KEY_READ) &&
        key.GetStringValue(QString::fromUtf16(setting.name), value) && !value.trimmed().isEmpty())
        return value.trimmed();
    return QString::fromUtf16(setting.defaultValue);
}

bool SetServiceSetting(const CServiceSetting& setting, const QString& value)
{
    CRegistry key;
    return key.Create(QString::fromUtf16(kServicesRegistryKey)) &&
        key.SetStringValue(QString::fromUtf16(setting.name), value);
}

} // namespace media
