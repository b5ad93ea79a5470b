#include "core/settings/profiles.h"

#include <QtCore/QDir>

#include "core/registry/registry.h"

namespace {

QString ProfilesKeyPath()
{
    return QString::fromUtf16(kAppRegistryKey) + u'\\' + CProfiles::GetSectionName();
}

// The current profile's file name: the default value of the section.
QString ReadCurrentFileName()
{
    CRegistry key;
    QString fileName;
    if (key.Open(ProfilesKeyPath(), win::KEY_READ))
        key.GetStringValue(QString(), fileName);
    return fileName;
}

void WriteCurrentFileName(const QString& fileName)
{
    CRegistry key;
    if (key.Create(ProfilesKeyPath()))
        key.SetStringValue(QString(), fileName);
}

} // namespace

void CProfiles::LoadList(const QString& dataFolder)
{
    const QString current = ReadCurrentFileName();
    clear();
    m_current = CProfile();
    const QString pattern = QString::fromUtf16(kProfileFilePrefix) + QStringLiteral("*.xml");
    const QStringList names = QDir(dataFolder).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        auto profile = std::make_unique<CProfile>();
        profile->SetFromFileName(name);
        if (profile->m_fileName == current)
            m_current = *profile;
        push_back(std::move(profile));
    }
}

bool CProfiles::Contains(const CProfile& profile) const
{
    for (const auto& listed : *this) {
        if (listed->m_name == profile.m_name && listed->m_fileName == profile.m_fileName)
            return true;
    }
    return false;
}

void CProfiles::Add(const CProfile& profile)
{
    if (!Contains(profile))
        push_back(std::make_unique<CProfile>(profile));
}

CProfile* CProfiles::FindByName(const QString& name) const
{
    for (const auto& listed : *this) {
        if (listed->m_name == name)
            return listed.get();
    }
    return nullptr;
}

void CProfiles::SetCurrent(const CProfile& profile)
{
    m_current = profile;
    WriteCurrentFileName(profile.m_fileName);
}
