/*
 * Presents a bookmark as four text fields addressed by index, plus a child list that carries its
 * hot key. The order of the name table is also the numbering used by both switches, so all three
 * must change together.
 */
#include "core/xml/bookmark.h"

#include "core/text/number_text.h"

namespace {

const char16_t* const kFieldNames[] = {u"Name", u"Path", u"ID", u"Hits"};

} // namespace

const CXmlRuntimeClass* CBookmark::GetChildClass(const QString&) const
{
    return XmlRuntimeClass<CXmlAccelerator>();
}

int CBookmark::GetFieldCount() const
{
    return static_cast<int>(std::size(kFieldNames));
}

QString CBookmark::GetFieldName(int index) const
{
    return XmlFieldName(kFieldNames, index);
}

QString CBookmark::GetFieldText(int index) const
{
    switch (index) {
    case 0: return m_name;
    case 1: return m_path;
    case 2: return QString::number(m_id);
    case 3: return QString::number(m_hits);
    default: return {};
    }
}

void CBookmark::SetFieldText(int index, const QString& text)
{
    switch (index) {
    case 0: m_name = text; break;
    case 1: m_path = text; break;
    case 2: m_id = static_cast<std::uint32_t>(TextToInt32(text)); break;
    case 3: m_hits = static_cast<std::uint32_t>(TextToInt32(text)); break;
    default: break;
    }
}

QString CBookmark::GetElementName() const
{
    return QStringLiteral("XmlBookmark");
}

void CBookmark::SetHotKeyList(CXmlObjectList& list)
{
    if (list.empty())
        return;
    // An object of another type leaves the hot key as it was, but is still removed from the list
    // below. Further entries stay with the caller.
    if (const auto* accelerator = dynamic_cast<const CXmlAccelerator*>(list.front().get()))
        m_hotKey = *accelerator;
    list.erase(list.begin());
}

CXmlObjectRefs CBookmark::GetHotKeyList() const
{
    // Points into this bookmark, so the result must not outlive it.
    return {&m_hotKey};
}

QString CBookmark::GetHotKeyListName() const
{
    return QStringLiteral("XmlHotKeys");
}
