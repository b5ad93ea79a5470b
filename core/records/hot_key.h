// A system-wide hot key of the program, and the list of them the settings keep.
#pragma once

#include <cstdint>

#include "core/xml/xml_settings_object.h"

class CHotKey : public CXmlSettingsObject
{
public:
    CHotKey() = default;
    CHotKey(const CHotKey&) = default;
    CHotKey& operator=(const CHotKey&) = default;

    int GetFieldCount() const override;
    QString GetFieldName(int index) const override;
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override;

    std::uint32_t m_key = 0;      // virtual-key code
    std::uint32_t m_modifier = 0; // modifier flags
    QString m_cmd;                // the command's name, such as "NextStream"
    std::uint32_t m_id = 0;       // the command number
    std::uint32_t m_enabled = 1;  // non-zero: the hot key is active
    // Not stored.
    QString m_description; // the command's description, shown to the user
    QString m_text2;
    std::uint32_t m_value = 0;
};

class CHotKeys : public std::vector<std::unique_ptr<CHotKey>>
{
public:
    int GetCount() const { return static_cast<int>(size()); }
    void RemoveAll() { clear(); }
};
