// An album-cover size preset (small, medium, large) and the list of them the settings keep.
#pragma once

#include <cstdint>

#include "core/xml/xml_settings_object.h"

// Preset kinds, compared with the album-cover size setting.
enum EAlbumCoverSize : std::int32_t {
    kAlbumCoverSmall = 1,
    kAlbumCoverMedium = 2,
    kAlbumCoverLarge = 3,
};

class CAlbumCover : public CXmlSettingsObject
{
public:
    CAlbumCover() = default;
    CAlbumCover(const CAlbumCover&) = default;
    CAlbumCover& operator=(const CAlbumCover&) = default;

    int GetFieldCount() const override;
    QString GetFieldName(int index) const override;
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override;

    virtual void SetSmall();
    virtual void SetMedium();
    // The same size as the medium preset.
    virtual void SetLarge();

    std::int32_t m_sizeType = 0;
    QString m_sizeName;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};

// The presets the settings own.
class CAlbumCovers : public std::vector<std::unique_ptr<CAlbumCover>>
{
};
