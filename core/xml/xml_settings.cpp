/*
 * Stores settings as elements directly under the root, found by tag name. A single value is the
 * element's text, a record is a set of attributes, and a list holds numbered member elements whose
 * fields are child elements. Open comes first, because it puts the document into the manager; the
 * setters then change only that tree and do not write the file. SetObject and SetObjectList append
 * without looking for an older element, whereas lookups take the first match, so a caller
 * rewriting a record calls RemoveSetting first.
 */
#include "core/xml/xml_settings.h"

#include <QtCore/QFileInfo>

#include "core/text/number_text.h"

namespace {

// Pre-order walk over the elements under `top`; `visit` answers false to stop. It climbs back through the parents
// instead of recursing, so a document of any depth walks in constant stack.
template <typename Visit>
void WalkElements(const QDomNode& top, Visit& visit)
{
    QDomElement element = top.firstChildElement();
    while (!element.isNull()) {
        if (!visit(element))
            return;
        QDomElement next = element.firstChildElement();
        // Climbs until the element or an ancestor has a next sibling; stopping at `top` keeps the
        // walk inside its subtree. For a holding b and c, followed by d, the order is a, b, c, d:
        // c has no sibling, so the climb to a finds d.
        for (QDomNode up = element; next.isNull() && !up.isNull() && up != top; up = up.parentNode())
            next = up.nextSiblingElement();
        element = next;
    }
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
    if (!QFileInfo::exists(path)) {
        m_lastResult = CreateFile(path);
        if (Failed(m_lastResult))
            return false;
    }
    // A file just created is loaded back too, which replaces the tree CreateDocument built and
    // sets the loaded flag. Parse errors are not shown here; m_lastResult keeps the code.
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
        // The parent is compared by name, not by place, so a match can sit deeper when an inner
        // element bears the root's name. The first match in document order wins.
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
        // Clears the caller's text, unlike the typed getters, which leave a preset default
        // standing when the element is missing.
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
    if (!text.isEmpty())
        convert(text);
    return true;
}

bool CXmlSettings::GetBool(const QString& key, bool& value) const
{
    return GetConverted(key, [&value](const QString& text) { value = XmlBoolFromText(text); });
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
    // Only the content is replaced; the element keeps its place and its attributes. Nested
    // elements go as well as text.
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    const QString safe = XmlSafeText(text);
    if (!safe.isEmpty())
        element.appendChild(m_manager.GetDocument().createTextNode(safe));
}

void CXmlSettings::SetBool(const QString& key, bool value)
{
    SetString(key, XmlBoolText(value));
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
    // Limits the removal to real children of the document element, since SelectSingle matches on
    // the parent's name alone and removeChild needs a direct child.
    if (first.isNull() || first.parentNode() != root)
        return;
    // The newline the writer put after the element goes with it, so that rewriting a record again and again in
    // one session does not pile up empty lines in the file.
    const QDomNode next = first.nextSibling();
    root.removeChild(first);
    if (next.isText() && next.nodeValue() == m_manager.GetNewline())
        root.removeChild(next);
}

QDomNode CXmlSettings::ParentOrRoot(const QDomNode& parent) const
{
    return parent.isNull() ? QDomNode(m_manager.GetDocumentElement()) : parent;
}

void CXmlSettings::SetObject(const QString& key, const CXmlSettingsObject& record, QDomNode parent)
{
    const QDomElement element = m_manager.AppendElement(ParentOrRoot(parent), key, kXmlNodeElement, true);
    if (element.isNull())
        return;
    const QString childField = QString::fromUtf16(kXmlChildRecordField);
    const int count = record.GetFieldCount();
    for (int index = 0; index < count; ++index) {
        const QString name = record.GetFieldName(index);
        if (name == childField) {
            // The nested record becomes a child element named by the record itself, and the
            // recursion treats its own nested records the same way.
            if (const CXmlSettingsObject* child = record.GetChildObject(index))
                SetObject(child->GetElementName(), *child, element);
            continue; // "@" is no attribute name
        }
        m_manager.SetAttribute(element, name, record.GetFieldText(index));
    }
}

bool CXmlSettings::ReadAttributes(const QString&, CXmlSettingsObject& record, const QDomNode& node) const
{
    if (!node.isElement())
        return false;
    const QString elementName = GetXmlNodeName(node);
    const QDomNamedNodeMap attributes = node.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        record.SetFieldByName(attribute.name(), attribute.value(), elementName);
    }
    return true;
}

bool CXmlSettings::GetObject(const QString& key, CXmlSettingsObject& record) const
{
    const QDomElement element = SelectSingle(key);
    if (element.isNull())
        return false;
    ReadAttributes(key, record, element);
    // Goes down a chain of first children, all into the same record: for an element holding B,
    // which holds C, the attributes of the element, B and C are read in that order. A text node
    // gives no attributes and, having no children, ends the chain.
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.firstChild())
        ReadAttributes(key, record, node);
    return true;
}

bool CXmlSettings::GetHtmlObject(const QString& key, CXmlSettingsObject& record) const
{
    const QDomElement element = SelectSingle(key);
    if (element.isNull())
        return false;
    ReadAttributes(key, record, element);
    // Here the direct children are read, side by side, and nothing below them.
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling())
        ReadAttributes(key, record, node);
    return true;
}

void CXmlSettings::SetObjectList(const QString& key, const CXmlObjectRefs& list, QDomNode parent)
{
    const QDomElement listElement = m_manager.AppendElement(ParentOrRoot(parent), key, kXmlNodeElement, true);
    if (listElement.isNull())
        return;
    for (size_t i = 0; i < list.size(); ++i) {
        const CXmlSettingsObject& record = *list[i];
        // Numbered from 1, so two accelerators become XmlAccelerator1 and XmlAccelerator2.
        const QString memberName = record.GetElementName() + QString::number(i + 1);
        const QDomElement member = m_manager.AppendElement(listElement, memberName, kXmlNodeElement, true);
        if (member.isNull())
            continue;
        const int count = record.GetFieldCount();
        for (int index = 0; index < count; ++index) {
            m_manager.AppendTextElement(member, record.GetFieldName(index), record.GetFieldText(index), kXmlNodeElement,
                                        true);
        }
        if (const std::optional<CXmlObjectRefs> children = record.GetChildList(static_cast<int>(i)))
            SetObjectList(record.GetChildName(QString()), *children, member);
    }
}

bool CXmlSettings::GetObjectList(const QString& key, CXmlObjectList& list, const CXmlRuntimeClass* recordClass) const
{
    const QDomElement listElement = SelectSingle(key);
    if (listElement.isNull())
        return false;
    // Records are added behind those the list already holds. A present but empty list element adds
    // none and still answers true.
    ReadObjectList(key, list, nullptr, recordClass, listElement);
    return true;
}

void CXmlSettings::ReadObjectList(const QString&, CXmlObjectList& list, const CXmlSettingsObject* owner,
                                  const CXmlRuntimeClass* recordClass, const QDomNode& listNode) const
{
    for (QDomNode member = listNode.firstChild(); !member.isNull(); member = member.nextSibling()) {
        if (member.firstChild().isNull())
            continue; // layout text and empty elements make no record
        // At the top level there is no owner and each member gets the caller's class; in a nested
        // list the owning record names the class from the member's tag, number included.
        const CXmlRuntimeClass* memberClass = owner ? owner->GetChildClass(GetXmlNodeName(member)) : recordClass;
        if (memberClass == nullptr)
            continue; // a member no class was named for cannot be made
        std::unique_ptr<CXmlSettingsObject> record = memberClass->CreateObject();
        for (QDomNode field = member.firstChild(); !field.isNull(); field = field.nextSibling()) {
            const QString name = GetXmlNodeName(field);
            record->SetFieldByName(name, GetXmlNodeText(field), QString());
            // GetChildClass is asked here with the name of the list and in the nested call with
            // the names of its members, so a record with children must answer both.
            if (record->GetChildClass(name) != nullptr && record->GetChildName(name) == name) {
                CXmlObjectList children;
                ReadObjectList(name, children, record.get(), nullptr, field);
                record->SetChildList(children, name);
            }
        }
        list.push_back(std::move(record));
    }
}
