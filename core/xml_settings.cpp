/*
 * Reads and writes single settings in an XML document held in memory. Getters and setters both
 * reach an element through SelectSingle, so they agree on which one counts when a key occurs
 * twice. The typed functions convert to and from text on top of GetString and SetString. Changes
 * stay in the document: only CreateFile saves here, so a caller that sets values must save through
 * the manager.
 */
#include "core/xml_settings.h"

#include <QtCore/QFileInfo>

#include "core/number_text.h"

namespace {

const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

// Pre-order walk over the elements under `node`; `visit` answers false to stop.
template <typename Visit>
bool WalkElements(const QDomNode& node, Visit& visit)
{
    // A false answer passes up through every level of the recursion, so the first hit ends the
    // whole walk and not just the current branch.
    for (QDomElement child = node.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!visit(child) || !WalkElements(child, visit))
            return false;
    }
    return true;
}

} // namespace

CXmlSettings::CXmlSettings()
    : m_comment(QString::fromUtf16(kXmlSettingsComment))
    , m_rootName(QString::fromUtf16(kXmlSettingsRootName))
{
}

CXmlSettings::~CXmlSettings() = default;

bool CXmlSettings::Open(const QString& path)
{
    // A new file is loaded again after it is saved, so the document in use comes from disk in both
    // cases. m_lastResult holds the creation code if that step failed, otherwise the code of the
    // load.
    if (!QFileInfo::exists(path)) {
        m_lastResult = CreateFile(path);
        if (Failed(m_lastResult))
            return false;
    }
    m_lastResult = m_manager.Load(path, false, true);
    return Succeeded(m_lastResult);
}

HRESULT CXmlSettings::CreateFile(const QString& path)
{
    m_manager.CreateDocument(m_rootName, m_comment);
    return m_manager.Save(path);
}

QDomElement CXmlSettings::SelectSingle(const QString& key) const
{
    QDomElement found;
    auto visit = [&](const QDomElement& element) {
        // The parent is compared by name, not by identity, so an element deeper in the tree also
        // matches when its parent bears the root's name. The root element itself has the document
        // as its parent, which converts to a null element with an empty tag name.
        if (element.tagName() == key && element.parentNode().toElement().tagName() == m_rootName) {
            found = element;
            return false;
        }
        return true;
    };
    WalkElements(m_manager.GetDocument(), visit);
    return found;
}

bool CXmlSettings::GetString(const QString& key, QString& text) const
{
    const QDomElement element = SelectSingle(key);
    if (element.isNull()) {
        text.clear();
        return false;
    }
    text = GetXmlNodeText(element);
    return true;
}

// A present but empty element leaves the value as it was, like a missing one, but answers true.
template <typename Convert>
bool CXmlSettings::GetConverted(const QString& key, Convert convert) const
{
    QString text;
    if (!GetString(key, text))
        return false;
    // An empty text never reaches the converter, so the caller's default survives an element that
    // was written without a value.
    if (!text.isEmpty())
        convert(text);
    return true;
}

bool CXmlSettings::GetBool(const QString& key, bool& value) const
{
    return GetConverted(key, [&value](const QString& text) { value = text == kTrue; });
}

bool CXmlSettings::GetUInt(const QString& key, std::uint32_t& value) const
{
    return GetConverted(key, [&value](const QString& text) { value = TextToUInt32(text); });
}

bool CXmlSettings::GetInt(const QString& key, std::int32_t& value) const
{
    return GetConverted(key, [&value](const QString& text) { value = TextToInt32(text); });
}

void CXmlSettings::SetString(const QString& key, const QString& text)
{
    QDomElement element = SelectSingle(key);
    if (element.isNull()) {
        const QDomElement root = m_manager.GetDocumentElement();
        if (!root.isNull())
            m_manager.AppendTextElement(root, key, text, kXmlNodeElement, true);
        return;
    }
    // The first child is asked for anew on each turn because removal shifts the children. Only
    // child nodes go; the element keeps its attributes and its place among the settings.
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    // Emptiness is tested after XmlSafeText, on what would really be stored. With nothing left,
    // the element stays without a text node, and GetString still finds it.
    const QString safe = XmlSafeText(text);
    if (!safe.isEmpty())
        element.appendChild(m_manager.GetDocument().createTextNode(safe));
}

void CXmlSettings::SetBool(const QString& key, bool value)
{
    SetString(key, value ? kTrue : kFalse);
}

void CXmlSettings::SetUInt(const QString& key, std::uint32_t value)
{
    SetString(key, QString::number(value));
}

void CXmlSettings::SetInt(const QString& key, std::int32_t value)
{
    SetString(key, QString::number(value));
}

void CXmlSettings::RemoveSetting(const QString& key)
{
    const QDomElement first = SelectSingle(key);
    QDomElement root = m_manager.GetDocumentElement();
    // SelectSingle may answer an element below a nested namesake of the root; removeChild works
    // only on direct children, so such an element is left alone.
    if (first.isNull() || first.parentNode() != root)
        return;
    // The newline the writer put after the element goes with it, so that rewriting a record again and again in
    // one session does not pile up empty lines in the file.
    const QDomNode next = first.nextSibling();
    // The sibling had to be fetched before this call, since a removed node no longer has one.
    root.removeChild(first);
    if (next.isText() && next.nodeValue() == m_manager.GetNewline())
        root.removeChild(next);
}
