/*
 * Presents the scroll settings as four fields addressed by index, each converted between its
 * member and text. Names, reading and writing share one numbering; an index outside 0 to 3 reads
 * as empty text and is ignored on writing.
 */
#include "core/records/auto_scroll.h"

#include "core/text/number_text.h"

namespace {

const char16_t* const kFieldNames[] = {u"Name", u"On", u"Pixels", u"Interval"};

} // namespace

int CAutoScroll::GetFieldCount() const
{
    return static_cast<int>(std::size(kFieldNames));
}

QString CAutoScroll::GetFieldName(int index) const
{
    return XmlFieldName(kFieldNames, index);
}

QString CAutoScroll::GetFieldText(int index) const
{
    switch (index) {
    case 0: return m_name;
    case 1: return m_on ? QStringLiteral("1") : QStringLiteral("0");
    case 2: return QString::number(m_pixels);
    case 3: return QString::number(m_interval);
    default: return {};
    }
}

void CAutoScroll::SetFieldText(int index, const QString& text)
{
    switch (index) {
    case 0: m_name = text; break;
    // Any other text, "true" included, switches scrolling off.
    case 1: m_on = text == u"1"; break;
    case 2: m_pixels = TextToInt32(text); break;
    case 3: m_interval = TextToInt32(text); break;
    default: break;
    }
}

QString CAutoScroll::GetElementName() const
{
    return QStringLiteral("AutoScroll");
}
