/*
 * Stores the look of one panel part and turns it into text for two uses. The field methods
 * exchange colours, image path and image flags by index, while the CSS helpers build page values
 * from the image members. ParseColor and FormatColor translate between colour texts and COLORREF
 * numbers without touching an object. Selector, title key and the two part flags have no field.
 */
#include "core/records/html_color.h"

#include "core/lang/lang_manager.h"

CHtmlColor::CHtmlColor(const QString& elementName, const QString& selector, bool styleRule, bool hasImage,
                       const QString& bgColor, const QString& textColor, const QString& titleKey)
    : m_bgColor(bgColor)
    , m_textColor(textColor)
    , m_selector(selector)
    , m_titleKey(titleKey)
    , m_isStyleRule(styleRule)
    , m_hasImage(hasImage)
{
    // The element name belongs to the base class, and CHtmlSettings uses it to find the part.
    SetElementName(elementName);
}

QString CHtmlColor::GetFieldName(int index) const
{
    static const char* const kNames[] = {"bgColor", "TextColor", "bgImage", "bgImageRepeat", "bgImageFixed"};
    return index >= 0 && index < GetFieldCount() ? QString::fromLatin1(kNames[index]) : QString();
}

QString CHtmlColor::GetFieldText(int index) const
{
    switch (index) {
    case 0: return m_bgColor;
    case 1: return m_textColor;
    case 2: return m_bgImage;
    case 3: return XmlBoolText(m_bgImageRepeat);
    case 4: return XmlBoolText(m_bgImageFixed);
    default: return {};
    }
}

void CHtmlColor::SetFieldText(int index, const QString& text)
{
    switch (index) {
    case 0: m_bgColor = text; break;
    case 1: m_textColor = text; break;
    case 2: m_bgImage = text; break;
    case 3: m_bgImageRepeat = XmlBoolFromText(text); break;
    case 4: m_bgImageFixed = XmlBoolFromText(text); break;
    default: break;
    }
}

void CHtmlColor::CopyValues(const CHtmlColor& other)
{
    m_bgColor = other.m_bgColor;
    m_textColor = other.m_textColor;
    m_bgImage = other.m_bgImage;
    m_bgImageRepeat = other.m_bgImageRepeat;
    m_bgImageFixed = other.m_bgImageFixed;
    m_selector = other.m_selector;
    m_isStyleRule = other.m_isStyleRule;
    m_hasImage = other.m_hasImage;
}

// The selector, title key and part flags stay, since they describe the part and not its look.
void CHtmlColor::Reset()
{
    m_bgColor.clear();
    m_textColor.clear();
    m_bgImage.clear();
    m_bgImageRepeat = true;
    m_bgImageFixed = true;
}

COLORREF CHtmlColor::ParseColor(const QString& text)
{
    if (text.size() < 7 || !text.startsWith(u'#'))
        return 0;
    int bytes[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Pairs start at 1, 3 and 5, after the "#": "#B0C4DE" gives 176, 196 and 222, hence
        // 0xDEC4B0.
        const int value = text.mid(1 + 2 * i, 2).toInt(&ok, 16);
        bytes[i] = ok ? value : 0;
    }
    return MakeColorRef(bytes[0], bytes[1], bytes[2]);
}

QString CHtmlColor::FormatColor(COLORREF color)
{
    // Red sits in the low byte and goes first; the width of 2 with "0" as fill keeps each pair
    // complete, so 5 becomes "05".
    return QStringLiteral("#%1%2%3")
        .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString CHtmlColor::GetImageUrl() const
{
    QString path = m_bgImage;
    // In a CSS string a backslash starts an escape, so "Pics\a.png" is written as "Pics/a.png".
    path.replace(u'\\', u'/');
    return QStringLiteral("url('file://%1')").arg(path);
}

QString CHtmlColor::GetBackgroundRepeat() const
{
    return m_bgImageRepeat ? QStringLiteral("repeat") : QStringLiteral("no-repeat");
}

QString CHtmlColor::GetBackgroundAttachment() const
{
    return m_bgImageFixed ? QStringLiteral("fixed") : QStringLiteral("scroll");
}

QString CHtmlColor::GetTitle() const
{
    return m_titleKey.isEmpty() ? QString() : GetLangManager().GetString(m_titleKey);
}
