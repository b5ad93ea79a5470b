// One part of an HTML panel's look (the page body, the labels, the values, the lyrics box): its background and
// text colours and an optional background image, and the CSS values a panel writes into its page for them.
// Colour values are COLORREF numbers (red in the low byte); the texts are "#RRGGBB".
#pragma once

#include "core/records/color_ref.h"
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

    // Colours, image, selector and the four flags; the element name and the title stay.
    void CopyValues(const CHtmlColor& other);
    // Colours and image as a new part has them.
    void Reset();

    // "#RRGGBB" to a colour value; a text shorter than 7 characters, without the leading "#" (so "none" too)
    // gives 0, an invalid pair of digits gives 0 for its byte.
    static COLORREF ParseColor(const QString& text);
    // "#RRGGBB" in upper-case digits.
    static QString FormatColor(COLORREF color);
    // url('file://<bgImage>') with every "\" turned into "/".
    QString GetImageUrl() const;
    QString GetBackgroundRepeat() const;
    QString GetBackgroundAttachment() const;
    // The language text of the part's title key.
    QString GetTitle() const;
    void SetTitle(const QString& titleKey) { m_titleKey = titleKey; }
    bool HasImage() const { return m_hasImage; }
    void SetHasImage(bool hasImage) { m_hasImage = hasImage; }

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
