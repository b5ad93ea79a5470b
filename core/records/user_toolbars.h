// The user's toolbars by name.
#pragma once

#include <map>
#include <memory>

#include "core/records/user_toolbar.h"
#include "core/xml/xml_settings_object.h"

class CUserToolbars
{
public:
    // A new toolbar, or null (with a message to the user) when one of that name exists.
    CUserToolbar* Add(const QString& name, const QString& description);
    // Deletes the toolbar of that name; false when there is none.
    bool Remove(const QString& name);
    CUserToolbar* Find(const QString& name) const;
    int GetCount() const { return static_cast<int>(m_toolbars.size()); }

    // The records in the map's order, for the settings writer.
    CXmlObjectRefs GetRecords() const;
    // Replaces every toolbar by the toolbars among the records read.
    void TakeRecords(CXmlObjectList& records);

    CUserToolbars& operator=(const CUserToolbars& other);

private:
    std::map<QString, std::unique_ptr<CUserToolbar>> m_toolbars;
};
