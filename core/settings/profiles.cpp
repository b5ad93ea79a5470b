/*
 * Builds the profile list from a folder's file names and ties it to the current file name kept in
 * the registry. LoadList reads that name, then looks for it among the files it lists; SetCurrent
 * writes it back for the next LoadList. The current profile is a copy, separate from the list's
 * own elements.
 */
#include "core/settings/profiles.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>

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
    // When the key cannot be opened the name stays empty, which matches no listed file.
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
    // Stays empty when no file matches the registry's name, so HasCurrent then answers false.
    m_current = CProfile();
    const QString pattern = QString::fromUtf16(kProfileFilePrefix) + QStringLiteral("*.xml");
    // Names compare without case, as they did on the file system the profiles were made on.
    QStringList names;
    const QRegularExpression filePattern(
        QRegularExpression::anchoredPattern(QRegularExpression::wildcardToRegularExpression(pattern)),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : QDir(dataFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (filePattern.match(name).hasMatch())
            names.append(name);
    }
    for (const QString& name : names) {
        auto profile = std::make_unique<CProfile>();
        profile->SetFromFileName(name);
        // Copied before the move below, which leaves `profile` null.
        if (profile->m_fileName == current)
            m_current = *profile;
        push_back(std::move(profile));
    }
}

bool CProfiles::Contains(const CProfile& profile) const
{
    for (const auto& listed : *this) {
        // m_flag takes no part: profiles that differ only there count as equal.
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

// The list keeps ownership. Adding profiles leaves the pointer good, but LoadList destroys every
// element.
CProfile* CProfiles::FindByName(const QString& name) const
{
    for (const auto& listed : *this) {
        if (listed->m_name == name)
            return listed.get();
    }
    return nullptr;
}

// The list is left as it is; a profile not in it has to be added separately.
void CProfiles::SetCurrent(const CProfile& profile)
{
    m_current = profile;
    WriteCurrentFileName(profile.m_fileName);
}
