// A key-value store over one XML document: every setting is an element directly under the root element, found by
// its name, with its value as the element's text. Records and lists of records are stored through their own
// description (CXmlSettingsObject).
#pragma once

#include <cstdint>

#include <QtCore/QString>
#include <QtXml/QDomElement>

#include "core/xml_manager.h"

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
};
