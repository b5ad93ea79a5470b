// One part of an HTML panel's look (the page body, the labels, the values, the lyrics box): its background and
// text colours and an optional background image.
#pragma once

#include "core/xml/xml_settings_object.h"

class CHtmlColor : public CXmlSettingsObject
{
public:
    CHtmlColor() = default;
    CHtmlColor(const QString& elementName, const QString& selector, bool styleRule, bool hasImage,
               const QString& bgColor, const QString& textColor, const QString& titleKey);

    int GetFieldCount() const override { return 5; }
    QString GetFieldName(int index) const override;
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;

    // The stored values only: colours, image and its two flags.
    void CopyValues(const CHtmlColor& other);
    // Colours and image as a new part has them.
    void Reset();

    QString m_bgColor;   // "#RRGGBB", "none" or empty
    QString m_textColor; // "#RRGGBB" or empty
    QString m_bgImage;   // path of a local picture, or empty
    bool m_bgImageRepeat = true;
    bool m_bgImageFixed = true;
    // Not stored.
    QString m_selector;
    QString m_titleKey;
    bool m_isStyleRule = false;
    bool m_hasImage = false;
};
