#include "core/records/html_settings.h"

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
    for (CXmlSettingsObject* field : m_fields) {
        if (field != nullptr && field->GetElementName() == elementName)
            return field->SetFieldByName(name, text, elementName);
    }
    return -1;
}

CHtmlColor* CHtmlSettings::FindPart(const QString& elementName)
{
    for (CXmlSettingsObject* field : m_fields) {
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
    m_fields.push_back(nullptr);
    AddPart(&m_labels);
    AddPart(&m_values);
    AddPart(&m_lyrics);
    AddCoverArt();
}

CHtmlInfoPanelSettings& CHtmlInfoPanelSettings::operator=(const CHtmlInfoPanelSettings& other)
{
    if (this == &other)
        return *this;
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
    m_fields.push_back(nullptr);
    AddPart(&m_values);
    AddCoverArt();
}

CHtmlCurrentlyPlayingSettings& CHtmlCurrentlyPlayingSettings::operator=(const CHtmlCurrentlyPlayingSettings& other)
{
    if (this == &other)
        return *this;
    CHtmlSettings::operator=(other);
    m_values.CopyValues(other.m_values);
    return *this;
}
