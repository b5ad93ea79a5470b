/*
 * Groups the coloured parts of an HTML panel into one settings object. Two lists point at member
 * parts: m_fields serves the field interface and the lookup by element name, while m_display holds
 * the parts handed to callers, each with its default colours. The base constructor enters the
 * body, then the derived constructors add their own parts. Because the lists hold addresses inside
 * the object, assignment copies values part by part and leaves the lists alone.
 */
#include "core/records/html_settings.h"

#include "core/lang/lang_manager.h"

namespace {

const QString kDefaultBackground = QStringLiteral("#B0C4DE");
const QString kBlack = QStringLiteral("#000000");
const QString kBlue = QStringLiteral("#0000FF");

} // namespace

CHtmlSettings::CHtmlSettings()
    : m_body(QStringLiteral("Body"), QStringLiteral("Body"), true, true, kDefaultBackground, kBlack,
             QStringLiteral("L_TITLE_BODY"))
{
    m_fields.push_back(&m_body);
    AddDisplayPart(&m_body);
}

// Records the part's present colours as the defaults for Reset, so a part must be added before its
// colours are changed.
void CHtmlSettings::AddDisplayPart(CHtmlColor* part)
{
    m_display.push_back({part, part->m_bgColor, part->m_textColor});
}

QString CHtmlSettings::GetTitle() const
{
    return m_titleKey.isEmpty() ? QString() : GetLangManager().GetString(m_titleKey);
}

// The pointers lead to this object's own parts, so edits through them change the settings
// directly.
void CHtmlSettings::GetParts(std::vector<CHtmlColor*>& parts) const
{
    parts.clear();
    for (const CPartDefaults& entry : m_display)
        parts.push_back(entry.part);
}

void CHtmlSettings::SetPart(const QString& elementName, const CHtmlColor& part)
{
    // A name without a matching part is ignored.
    if (CHtmlColor* own = FindPart(elementName))
        own->CopyValues(part);
}

void CHtmlSettings::Reset()
{
    for (const CPartDefaults& entry : m_display) {
        entry.part->m_bgColor = entry.bgColor;
        entry.part->m_textColor = entry.textColor;
        // The repeat and fixed flags are kept, even when the picture is dropped.
        if (entry.part->HasImage())
            entry.part->m_bgImage.clear();
    }
}

void CHtmlSettings::SetAllBackgroundColors(COLORREF color)
{
    for (const CPartDefaults& entry : m_display)
        entry.part->m_bgColor = CHtmlColor::FormatColor(color);
}

void CHtmlSettings::SetAllTextColors(COLORREF color)
{
    for (const CPartDefaults& entry : m_display)
        entry.part->m_textColor = CHtmlColor::FormatColor(color);
}

CHtmlSettings& CHtmlSettings::operator=(const CHtmlSettings& other)
{
    if (this == &other)
        return *this;
    m_body.CopyValues(other.m_body);
    m_coverArt = other.m_coverArt;
    return *this;
}

void CHtmlSettings::AddCoverArt()
{
    m_hasCoverArt = true;
    m_fields.push_back(&m_coverArt);
}

const CXmlSettingsObject* CHtmlSettings::GetChildObject(int fieldIndex) const
{
    // Null is a possible answer inside the range as well, as the derived constructors put an empty
    // slot in m_fields.
    return fieldIndex >= 0 && fieldIndex < GetFieldCount() ? m_fields[fieldIndex] : nullptr;
}

QString CHtmlSettings::GetFieldName(int index) const
{
    if (GetChildObject(index) == nullptr)
        return {};
    return QString::fromUtf16(kXmlChildRecordField);
}

int CHtmlSettings::SetFieldByName(const QString& name, const QString& text, const QString& elementName)
{
    // The first field with this element name takes the value; empty slots are passed over, and
    // without a match the body takes it.
    for (CXmlSettingsObject* field : m_fields) {
        if (field != nullptr && field->GetElementName() == elementName)
            return field->SetFieldByName(name, text, elementName);
    }
    return m_body.SetFieldByName(name, text, elementName);
}

CHtmlColor* CHtmlSettings::FindPart(const QString& elementName)
{
    for (CXmlSettingsObject* field : m_fields) {
        // The cast below is unchecked, so each field other than the cover art has to be a
        // CHtmlColor.
        if (field != nullptr && field != &m_coverArt && field->GetElementName() == elementName)
            return static_cast<CHtmlColor*>(field);
    }
    return nullptr;
}

CHtmlInfoPanelSettings::CHtmlInfoPanelSettings()
    : m_labels(QStringLiteral("Labels"), QStringLiteral("title"), true, false, kDefaultBackground, kBlack,
               QStringLiteral("L_TITLE_LABELS"))
    , m_values(QStringLiteral("Values"), QStringLiteral("value"), true, false, kDefaultBackground, kBlue,
               QStringLiteral("L_TITLE_VALUES"))
    , m_lyrics(QStringLiteral("Lyrics"), QStringLiteral("div_lyrics"), false, true, kDefaultBackground, kBlack,
               QStringLiteral("L_TITLE_LYRICS"))
{
    m_elementName = QStringLiteral("HtmlInfoPanelSettings");
    m_titleKey = QStringLiteral("L_TITLE_INFO_PANEL");
    m_fields.push_back(nullptr);
    AddPart(&m_labels);
    AddPart(&m_values);
    AddPart(&m_lyrics);
    AddCoverArt();
    // Display order is set separately: after the body come values, labels and lyrics, which is the
    // order GetParts returns.
    AddDisplayPart(&m_values);
    AddDisplayPart(&m_labels);
    AddDisplayPart(&m_lyrics);
}

CHtmlInfoPanelSettings& CHtmlInfoPanelSettings::operator=(const CHtmlInfoPanelSettings& other)
{
    if (this == &other)
        return *this;
    // The base copies the body and the cover art; the panel's own parts must be copied here.
    CHtmlSettings::operator=(other);
    m_labels.CopyValues(other.m_labels);
    m_values.CopyValues(other.m_values);
    m_lyrics.CopyValues(other.m_lyrics);
    return *this;
}

CHtmlCurrentlyPlayingSettings::CHtmlCurrentlyPlayingSettings()
    : m_values(QStringLiteral("Values"), QStringLiteral("divTitle"), true, false, kDefaultBackground, kBlue,
               QStringLiteral("L_TITLE_VALUES"))
{
    m_elementName = QStringLiteral("HtmlCurrentlyPlayingSettings");
    m_titleKey = QStringLiteral("L_TITLE_CURRENTLY_PLAYING_PANEL");
    m_fields.push_back(nullptr);
    AddPart(&m_values);
    AddCoverArt();
    // GetParts therefore yields the body, then the values.
    AddDisplayPart(&m_values);
}

CHtmlCurrentlyPlayingSettings& CHtmlCurrentlyPlayingSettings::operator=(const CHtmlCurrentlyPlayingSettings& other)
{
    if (this == &other)
        return *this;
    CHtmlSettings::operator=(other);
    m_values.CopyValues(other.m_values);
    return *this;
}
