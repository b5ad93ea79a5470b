// The program's layer over the XML document object model: one document per manager, created with the program's
// skeleton, grown by appending elements, texts and layout newlines, loaded with a parse-error report and saved.
// Settings (CXmlSettings) and station lists go through it.
#pragma once

#include <functional>

#include <QtCore/QString>
#include <QtXml/QDomDocument>

#include "core/xml/hresult.h"

// DOM node type of an element; the only kind the program creates.
inline constexpr int kXmlNodeElement = 1;

// The deepest nesting of elements a loaded file may have, the root element being level 1. The program's own files
// go a handful of levels deep; a file nested far deeper is damaged or made up, and is refused before the document
// model sees it (building a document tens of thousands of levels deep takes minutes, and walking one can overflow
// the stack).
inline constexpr int kMaxXmlDepth = 256;

// What a failed load leaves behind. errorCode 0 means the last load parsed.
struct CXmlParseError
{
    int errorCode = 0;
    int line = 0;    // 1-based; 0 when the file could not be read at all
    int linePos = 0; // 1-based position in the line
    QString url;     // the file that was loaded
    QString reason;  // the parser's or the file system's reason
};

class CXMLManager
{
public:
    CXMLManager();
    virtual ~CXMLManager();

    CXMLManager(const CXMLManager&) = delete;
    CXMLManager& operator=(const CXMLManager&) = delete;

    // Appends the declaration, the style-sheet instruction, the comment (unless `comment` is null) and an empty
    // root element.
    void CreateDocument(const QString& rootName, const QString& comment);

    HRESULT AddComment(const QString& text);
    HRESULT AddProcessingInstruction(const QString& target, const QString& data);

    // Creates an element named `name` under `parent`; with `indent` a newline text follows it inside `parent`,
    // also when the element could not be created. Answers a null element on failure (for example a name that is
    // no XML name).
    QDomElement AppendElement(QDomNode parent, const QString& name, int nodeType = kXmlNodeElement, bool indent = true);
    // As AppendElement, with `text` as the element's text.
    HRESULT AppendTextElement(QDomNode parent, const QString& name, const QString& text, int nodeType = kXmlNodeElement,
                              bool indent = true);
    HRESULT AppendNewline(QDomNode node);
    // Appends to the document element; nothing when the document has none.
    HRESULT AppendToRoot(QDomNode node);
    // An element appended to the document element; with `indent` the newline goes inside the new element.
    QDomElement AppendXmlTextNode(const QString& name, int nodeType = kXmlNodeElement, bool indent = true);
    // Sets nothing when `node` is no element or `name` is no XML name.
    HRESULT SetAttribute(QDomNode node, const QString& name, const QString& value);

    // Writes the document as UTF-8. The file is replaced only once it has been written completely, so a full disk
    // leaves the previous file as it was.
    HRESULT Save(const QString& path);
    // Replaces the document by the file's content. The parse always completes before this returns, so the
    // asynchronous flag changes nothing; it is kept for callers written for a loader that could run in the
    // background. With `report`, a parse error is shown to the user. A file nested deeper than kMaxXmlDepth fails
    // like one that does not parse, with the line and position of the first element too deep.
    HRESULT Load(const QString& path, bool report, bool async = false);

    bool IsLoaded() const { return m_loaded; }
    const CXmlParseError& GetParseError() const { return m_parseError; }

    QDomDocument& GetDocument() { return m_document; }
    const QDomDocument& GetDocument() const { return m_document; }
    QDomElement GetDocumentElement() const { return m_document.documentElement(); }
    const QString& GetNewline() const { return m_newline; }

private:
    QDomNode CreateNode(const QString& name, int nodeType);

    QDomDocument m_document;
    QString m_newline;
    QString m_indent;
    bool m_loaded = false;
    CXmlParseError m_parseError;
};

// S_OK when the last load parsed; otherwise E_FAIL, after showing the error box when `report` is set.
HRESULT CheckXmlParseError(const CXMLManager& manager, bool report);
// Shows the parse error in a message box (caption "Error", error icon, OK); always answers E_FAIL.
HRESULT ReportXmlParseError(const CXmlParseError& error);
// The box's text: where the parser stopped, the file and the reason.
QString FormatXmlParseError(const CXmlParseError& error);

// Where XML errors are shown. The default is a modal message box when widgets exist, else a warning on the log;
// tests and headless callers install their own. Returns the previous handler.
using CXmlErrorBoxHandler = std::function<void(const QString& caption, const QString& text)>;
CXmlErrorBoxHandler SetXmlErrorBoxHandler(CXmlErrorBoxHandler handler);

// The concatenated text of the node and all its descendants (an attribute's value for an attribute).
QString GetXmlNodeText(const QDomNode& node);
// The element's tag name, or the DOM's name of other nodes ("#text", "#comment"...).
QString GetXmlNodeName(const QDomNode& node);

// Whether `name` is an XML 1.0 name. The DOM here would take any name and write a file that cannot be read
// back, so every name is checked before it is written.
bool IsXmlName(QStringView name);
// `text` without the characters an XML 1.0 document cannot hold (control characters other than tab and line ends,
// unpaired surrogates, U+FFFE, U+FFFF); written as they are they would make the whole file unreadable.
QString XmlSafeText(const QString& text);
