// One web site of the program's web-site list (menus and the networks panel).
#pragma once

#include <cstdint>

#include <QtGui/QIcon>

#include "core/xml/xml_settings_object.h"

class CNetwork : public CXmlSettingsObject
{
public:
    CNetwork() = default;
    CNetwork(const QString& name, const QString& url, std::uint32_t enabled);

    int GetFieldCount() const override;
    QString GetFieldName(int index) const override;
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override;

    // Name|URL|FavIcon, with "\n" when `newline` is set.
    virtual QString ToLine(bool newline) const;
    // Takes Name, URL and FavIcon from the pieces of a line written by ToLine. A line without "|" changes nothing.
    virtual void FromLine(const QString& line);
    // Loads m_favIcon from `faviconFolder` as the 16 x 16 icon of the site; true when there was a picture to load.
    // Only the file name of m_favIcon counts, so a name from the file never reaches outside the folder.
    bool LoadFavIcon(const QString& faviconFolder);

    QString m_name;
    QString m_url;
    QString m_favIcon; // file name of the site's icon in the favicon folder
    std::uint32_t m_enabled = 1;
    // Not stored.
    std::uint32_t m_menuId = 0; // given by CNetworks::AssignMenuIds
    std::int32_t m_value1 = -1;
    std::int32_t m_value2 = 0;
    QIcon m_icon;
};
