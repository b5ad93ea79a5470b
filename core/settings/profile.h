// A settings profile: a name and the settings file that holds it ("app_settings_" + name + ".xml").
#pragma once

#include <cstdint>

#include <QtCore/QString>

// Every profile file starts with this, then the name.
inline constexpr char16_t kProfileFilePrefix[] = u"app_settings_";

class CProfile
{
public:
    CProfile() = default;
    virtual ~CProfile() = default;
    CProfile(const CProfile&) = default;
    CProfile& operator=(const CProfile&) = default;

    // From a file name that holds the prefix (found anywhere, without regard to case): the name is the text after
    // it up to the next "." and the file name is the whole text. A text without the prefix empties both; an empty
    // text changes nothing.
    virtual void SetFromFileName(const QString& fileName);

    bool IsEmpty() const { return m_name.isEmpty() && m_fileName.isEmpty() && m_flag == 0; }

    QString m_name;
    QString m_fileName;
    std::uint32_t m_flag = 0;
};
