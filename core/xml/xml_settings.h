// A key-value store over one XML document: every setting is an element directly under the root element, found by
// its name, with its value as the element's text. Records and lists of records are stored through their own
// description (CXmlSettingsObject).
#pragma once

#include <cstdint>

#include <QtCore/QString>
#include <QtXml/QDomElement>

#include "core/xml/xml_manager.h"
#include "core/xml/xml_settings_object.h"

// The settings document's root element and comment.
inline constexpr char16_t kXmlSettingsRootName[] = u"AppSettings";
inline constexpr char16_t kXmlSettingsComment[] = u"Application Settings";

class CXmlSettings
{
public:
    CXmlSettings();
    virtual ~CXmlSettings();

    CXmlSettings(const CXmlSettings&) = delete;
    CXmlSettings& operator=(const CXmlSettings&) = delete;

    // Loads the file, first creating it with an empty skeleton when there is none. False when the file could not
    // be created or does not parse; GetLastResult tells which code.
    bool Open(const QString& path);
    // Makes a new document with the skeleton and saves it to `path`.
    HRESULT CreateFile(const QString& path);
    HRESULT GetLastResult() const { return m_lastResult; }

    // Found: `text` is the element's text (also when empty) and the answer is true. Not found: `text` is emptied.
    bool GetString(const QString& key, QString& text) const;
    // The typed getters leave `value` unchanged when the key is missing (false) or its element is empty (true).
    bool GetBool(const QString& key, bool& value) const;          // only "true" is true
    bool GetUInt(const QString& key, std::uint32_t& value) const; // see TextToUInt32
    bool GetInt(const QString& key, std::int32_t& value) const;   // see TextToInt32

    // Replaces the text of the first element of the key, or appends a new element at the end of the root. Nothing
    // happens when the document has no root element.
    void SetString(const QString& key, const QString& text);
    void SetBool(const QString& key, bool value);
    void SetUInt(const QString& key, std::uint32_t value);
    void SetInt(const QString& key, std::int32_t value);
    // Removes the first element of the key when it is a direct child of the root element.
    void RemoveSetting(const QString& key);

    // Records. `parent` is the node to write under; without one, the root element. Before a record or list is
    // written again, RemoveSetting(key) takes away the old element.
    void SetObject(const QString& key, const CXmlSettingsObject& record, QDomNode parent = {});
    // Reads the attributes of the key's element, then those of its first child, that child's first child and so
    // on down, so a nested child record's values win over the outer element's placeholders. False (the record
    // unchanged) when the key is missing.
    bool GetObject(const QString& key, CXmlSettingsObject& record) const;
    // As GetObject for records whose child records stand side by side: the element, then each direct child.
    bool GetHtmlObject(const QString& key, CXmlSettingsObject& record) const;
    // Hands every attribute of `node` to the record; false when the node is no element.
    bool ReadAttributes(const QString& key, CXmlSettingsObject& record, const QDomNode& node) const;

    void SetObjectList(const QString& key, const CXmlObjectRefs& list, QDomNode parent = {});
    template <class T>
    void SetObjectList(const QString& key, const std::vector<std::unique_ptr<T>>& list, QDomNode parent = {});
    // Appends one new record of `recordClass` per stored member that has content, whatever the member's element
    // is called. False (the list unchanged) when the key is missing.
    bool GetObjectList(const QString& key, CXmlObjectList& list, const CXmlRuntimeClass* recordClass) const;
    template <class T>
    bool GetObjectList(const QString& key, std::vector<std::unique_ptr<T>>& list) const;
    // The worker of GetObjectList: members of `listNode` become records of `recordClass`, or of the class the
    // owner names for the member's element when there is an owner.
    void ReadObjectList(const QString& key, CXmlObjectList& list, const CXmlSettingsObject* owner,
                        const CXmlRuntimeClass* recordClass, const QDomNode& listNode) const;

    CXMLManager& GetManager() { return m_manager; }
    const CXMLManager& GetManager() const { return m_manager; }
    const QString& GetRootName() const { return m_rootName; }

protected:
    // The first element in document order named `key` whose parent element is named like the root (the selection
    // "//root/key").
    QDomElement SelectSingle(const QString& key) const;

    HRESULT m_lastResult = 0;
    CXMLManager m_manager;
    QString m_comment;
    QString m_rootName;

private:
    template <typename Convert>
    bool GetConverted(const QString& key, Convert convert) const;
    QDomNode ParentOrRoot(const QDomNode& parent) const;
};

template <class T>
void CXmlSettings::SetObjectList(const QString& key, const std::vector<std::unique_ptr<T>>& list, QDomNode parent)
{
    CXmlObjectRefs refs;
    refs.reserve(list.size());
    for (const auto& record : list)
        refs.push_back(record.get());
    SetObjectList(key, refs, parent);
}

template <class T>
bool CXmlSettings::GetObjectList(const QString& key, std::vector<std::unique_ptr<T>>& list) const
{
    CXmlObjectList read;
    if (!GetObjectList(key, read, XmlRuntimeClass<T>()))
        return false;
    for (auto& record : read) {
        if (auto* typed = dynamic_cast<T*>(record.get())) {
            record.release();
            list.emplace_back(typed);
        }
    }
    return true;
}
