// A visited folder of the shell views (name, path, visit count) with an optional hot key.
#pragma once

#include <cstdint>

#include "core/xml/xml_accelerator.h"

class CBookmark : public CXmlSettingsObject
{
public:
    CBookmark() = default;

    const CXmlRuntimeClass* GetChildClass(const QString& name) const override;
    int GetFieldCount() const override;
    QString GetFieldName(int index) const override;
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override;

    // Takes the first accelerator of `list` as the hot key and removes it from the list; nothing for an empty list.
    void SetHotKeyList(CXmlObjectList& list);
    // The hot key as a list of one.
    CXmlObjectRefs GetHotKeyList() const;
    QString GetHotKeyListName() const;

    QString m_name;
    QString m_path;
    std::uint32_t m_id = 0;
    std::uint32_t m_hits = 0;
    CXmlAccelerator m_hotKey;
};
