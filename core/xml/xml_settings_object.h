// The base of every structured setting. A record describes itself (its fields by index, name and text, its element
// name, and optionally one child record or one child list), so that CXmlSettings can store any record without
// knowing its class:
//   - a single record is one element whose attributes are the fields; a child record is a nested element;
//   - a list is one element with a member element per record, named element name + number from 1, whose child
//     elements are the fields.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QtCore/QString>

class CXmlSettingsObject;

// Records a list reader made; the list owns them.
using CXmlObjectList = std::vector<std::unique_ptr<CXmlSettingsObject>>;
// Records handed to a writer; the caller keeps them.
using CXmlObjectRefs = std::vector<const CXmlSettingsObject*>;

// What the list reader needs of a record class: a way to make one with all defaults set.
struct CXmlRuntimeClass
{
    std::unique_ptr<CXmlSettingsObject> (*m_create)();

    std::unique_ptr<CXmlSettingsObject> CreateObject() const { return m_create(); }
};

// The one run-time class object of record class T.
template <class T>
const CXmlRuntimeClass* XmlRuntimeClass()
{
    static const CXmlRuntimeClass runtimeClass{
        []() -> std::unique_ptr<CXmlSettingsObject> { return std::make_unique<T>(); }};
    return &runtimeClass;
}

// The field name that stands for the record's child record. It is no XML name, so it never becomes an attribute
// or a field element itself.
inline constexpr char16_t kXmlChildRecordField[] = u"@";

class CXmlSettingsObject
{
public:
    CXmlSettingsObject() = default;
    virtual ~CXmlSettingsObject();

    // The child record written in place of the field `fieldIndex` when that field is named "@".
    virtual const CXmlSettingsObject* GetChildObject(int fieldIndex) const;
    // The child list to write under the list member at `recordIndex`; none by default.
    virtual std::optional<CXmlObjectRefs> GetChildList(int recordIndex) const;
    // The element name of the child list.
    virtual QString GetChildName(const QString& name) const;
    // The class of the child list's members (null: the record has no child list).
    virtual const CXmlRuntimeClass* GetChildClass(const QString& name) const;
    // Takes over the child list the reader built: the record moves out the records it keeps; the reader deletes
    // what is left.
    virtual void SetChildList(CXmlObjectList& list, const QString& name);

    virtual int GetFieldCount() const = 0;
    virtual QString GetFieldName(int index) const = 0;
    // Empty for an index without a stored value.
    virtual QString GetFieldText(int index) const = 0;
    // Does nothing for an index without a stored value.
    virtual void SetFieldText(int index, const QString& text) = 0;
    // Sets the field whose name equals `name` exactly; answers its index, or -1 when no field has the name.
    // `elementName` is the element the value came from, which no record needs.
    virtual int SetFieldByName(const QString& name, const QString& text, const QString& elementName);

    virtual QString GetElementName() const;
    virtual void SetElementName(const QString& name);

protected:
    // A copy takes every value but not the element name.
    CXmlSettingsObject(const CXmlSettingsObject&) { }
    CXmlSettingsObject& operator=(const CXmlSettingsObject&) { return *this; }

private:
    QString m_elementName;
};

// Name `index` of a record whose field names are a fixed table; empty outside it.
template <size_t N>
QString XmlFieldName(const char16_t* const (&names)[N], int index)
{
    return index >= 0 && index < static_cast<int>(N) ? QString::fromUtf16(names[index]) : QString();
}

// "true" or "false", as boolean fields are written; only exactly "true" reads as true.
QString XmlBoolText(bool value);
bool XmlBoolFromText(const QString& text);
