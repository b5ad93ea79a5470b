/*
 * Builds, loads and saves one DOM document in such a way that what is written can be read back.
 * The names and texts callers pass in go through IsXmlName and XmlSafeText on their way into the
 * tree. Load reads the whole file, measures its depth in a streaming pass and only then has the
 * tree built. A failure goes into the stored parse error, which CheckXmlParseError turns into a
 * result code and, on request, a box from the handler shared by all managers.
 */
#include "core/xml/xml_manager.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtCore/QXmlStreamReader>

#include "core/system/user_prompts.h"

namespace {

// Top-level nodes of a new document.
const QString kXmlDeclarationTarget = QStringLiteral("xml");
// No encoding is named, and an XML reader then takes UTF-8, the encoding Save writes.
const QString kXmlDeclarationData = QStringLiteral("version='1.0'");
const QString kStyleSheetTarget = QStringLiteral("xml-stylesheet");
const QString kStyleSheetData = QStringLiteral("type='text/xml' encoding='UTF-8' href='dom.xsl'");

// errorCode of a document that did not parse, and of a file that could not be read.
constexpr int kXmlSyntaxError = 1;
constexpr int kXmlFileError = 2;

void DefaultErrorBox(const QString& caption, const QString& text)
{
    ShowUserMessageBox(caption, text, EMessageBoxIcon::Error);
}

CXmlErrorBoxHandler& ErrorBoxHandler()
{
    static CXmlErrorBoxHandler handler = DefaultErrorBox;
    return handler;
}

bool IsNameStartChar(char32_t c)
{
    return c == U':' || c == U'_' || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c <= 0xD6) ||
        (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
        (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
        (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
        (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c)
{
    return IsNameStartChar(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7 ||
        (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The surrogate range 0xD800 to 0xDFFF lies outside, so a half pair that ForEachCodePoint passes
// on alone is rejected here.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
        (c >= 0x10000 && c <= 0x10FFFF);
}

// Finds the first element nested deeper than kMaxXmlDepth. A file that is not well-formed is left to the document
// model, whose report of the fault is the one the user sees.
bool IsNestedTooDeep(const QByteArray& bytes, CXmlParseError& error)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    // atEnd also turns true on a parse error, so a malformed file ends the loop and answers false
    // unless the limit was passed before the fault.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // The root raises depth to 1, so 256 nested elements pass and the 257th fails. The
            // error code and the path are left for Load to fill in.
            if (++depth > kMaxXmlDepth) {
                error.line = int(reader.lineNumber());
                error.linePos = int(reader.columnNumber());
                error.reason = QStringLiteral("The elements are nested more than %1 levels deep; the file is damaged.")
                                   .arg(kMaxXmlDepth);
                return true;
            }
            break;
        case QXmlStreamReader::EndElement: --depth; break;
        default: break;
        }
    }
    return false;
}

// Walks `text` by code points; an unpaired surrogate comes out as itself (never an XML character).
template <typename Visit>
void ForEachCodePoint(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // A pair is visited once with length 2, and the extra step skips its low half. The index
        // counts UTF-16 units, so after a pair at 0 the next call gets 2.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (!visit(QChar::surrogateToUcs4(ch, text[i + 1]), i, 2))
                return;
            ++i;
        } else if (!visit(ch.unicode(), i, 1)) {
            return;
        }
    }
}

} // namespace

CXMLManager::CXMLManager()
    : m_newline(QStringLiteral("\n"))
    , m_indent(QStringLiteral("\t"))
{
}

CXMLManager::~CXMLManager()
{
    m_loaded = false;
}

// Nothing is cleared first, so this expects an empty document. A root name that is no XML name
// leaves only the nodes before the root, with no error answered.
void CXMLManager::CreateDocument(const QString& rootName, const QString& comment)
{
    AddProcessingInstruction(kXmlDeclarationTarget, kXmlDeclarationData);
    AddProcessingInstruction(kStyleSheetTarget, kStyleSheetData);
    if (!comment.isNull())
        AddComment(comment);
    const QDomNode root = CreateNode(rootName, kXmlNodeElement);
    if (!root.isNull())
        m_document.appendChild(root);
}

HRESULT CXMLManager::AddComment(const QString& text)
{
    const QDomComment comment = m_document.createComment(XmlSafeText(text));
    return m_document.appendChild(comment).isNull() ? E_FAIL : S_OK;
}

HRESULT CXMLManager::AddProcessingInstruction(const QString& target, const QString& data)
{
    if (!IsXmlName(target))
        return E_FAIL;
    const QDomProcessingInstruction pi = m_document.createProcessingInstruction(target, XmlSafeText(data));
    return m_document.appendChild(pi).isNull() ? E_FAIL : S_OK;
}

QDomNode CXMLManager::CreateNode(const QString& name, int nodeType)
{
    if (nodeType != kXmlNodeElement || !IsXmlName(name))
        return {};
    return m_document.createElement(name);
}

QDomElement CXMLManager::AppendElement(QDomNode parent, const QString& name, int nodeType, bool indent)
{
    QDomElement result;
    if (!parent.isNull()) {
        const QDomNode node = CreateNode(name, nodeType);
        if (!node.isNull())
            result = parent.appendChild(node).toElement();
    }
    if (indent)
        AppendNewline(parent);
    return result;
}

HRESULT CXMLManager::AppendTextElement(QDomNode parent, const QString& name, const QString& text, int nodeType,
                                       bool indent)
{
    HRESULT hr = E_FAIL;
    if (parent.isNull()) {
        hr = E_POINTER;
    } else {
        QDomNode node = CreateNode(name, nodeType);
        if (!node.isNull()) {
            const QString safe = XmlSafeText(text);
            // An empty text gets no text node, so the element is written empty.
            if (!safe.isEmpty())
                node.appendChild(m_document.createTextNode(safe));
            hr = parent.appendChild(node).isNull() ? E_FAIL : S_OK;
        }
    }
    if (indent)
        AppendNewline(parent);
    return hr;
}

HRESULT CXMLManager::AppendNewline(QDomNode node)
{
    if (node.isNull())
        return E_POINTER;
    return node.appendChild(m_document.createTextNode(m_newline)).isNull() ? E_FAIL : S_OK;
}

HRESULT CXMLManager::AppendToRoot(QDomNode node)
{
    QDomElement root = m_document.documentElement();
    if (root.isNull())
        return S_FALSE;
    if (node.isNull())
        return E_POINTER;
    return root.appendChild(node).isNull() ? E_FAIL : S_OK;
}

QDomElement CXMLManager::AppendXmlTextNode(const QString& name, int nodeType, bool indent)
{
    const QDomNode node = CreateNode(name, nodeType);
    if (node.isNull())
        return {};
    if (indent)
        AppendNewline(node);
    // Compared with S_OK and not tested with Succeeded, because S_FALSE, the answer for a document
    // without a root, counts as a success there.
    if (AppendToRoot(node) != S_OK)
        return {};
    return node.toElement();
}

HRESULT CXMLManager::SetAttribute(QDomNode node, const QString& name, const QString& value)
{
    QDomElement element = node.toElement();
    if (element.isNull())
        return E_POINTER;
    if (!IsXmlName(name))
        return E_FAIL;
    element.setAttribute(name, XmlSafeText(value));
    return S_OK;
}

HRESULT CXMLManager::Save(const QString& path)
{
    // Node by node, so that the top-level nodes each get a line of their own and the layout inside the root is
    // exactly the newline texts the writers appended.
    QString text;
    for (QDomNode node = m_document.firstChild(); !node.isNull(); node = node.nextSibling()) {
        QTextStream out(&text, QIODevice::WriteOnly | QIODevice::Append);
        node.save(out, -1);
        // Without the flush the stream could still hold output in its buffer, and the line-end
        // test would look at incomplete text.
        out.flush();
        if (!text.endsWith(u'\n'))
            text.append(u'\n');
    }
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    // When opening fails or a short write stops the chain before the commit, QSaveFile drops its
    // temporary file on destruction and the old file keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return E_FAIL;
    return S_OK;
}

HRESULT CXMLManager::Load(const QString& path, bool report, bool /*async*/)
{
    // The old error and tree go before the file is opened, so a failed load leaves an empty
    // document and not the previous one.
    m_parseError = {};
    m_document.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_parseError.errorCode = kXmlFileError;
        m_parseError.url = path;
        m_parseError.reason = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        QString message;
        int line = 0;
        int column = 0;
        // The depth check has to come first, since setContent would already build the deep tree.
        // It supplies line, position and reason, and this branch adds the code and the path.
        if (IsNestedTooDeep(bytes, m_parseError)) {
            m_parseError.errorCode = kXmlSyntaxError;
            m_parseError.url = path;
        } else if (!m_document.setContent(bytes, false, &message, &line, &column)) {
            m_document.clear();
            m_parseError.errorCode = kXmlSyntaxError;
            m_parseError.line = line;
            m_parseError.linePos = column;
            m_parseError.url = path;
            m_parseError.reason = message;
        }
    }
    const HRESULT hr = CheckXmlParseError(*this, report);
    m_loaded = Succeeded(hr);
    return hr;
}

HRESULT CheckXmlParseError(const CXMLManager& manager, bool report)
{
    const CXmlParseError& error = manager.GetParseError();
    if (error.errorCode == 0)
        return S_OK;
    if (report)
        ReportXmlParseError(error);
    return E_FAIL;
}

QString FormatXmlParseError(const CXmlParseError& error)
{
    if (error.line > 0) {
        // Path and reason go in through one arg call, so a path that contains %4 is not itself
        // filled with the reason.
        return QStringLiteral("Error on line %1, position %2 in \"%3\".\n%4")
            .arg(error.line)
            .arg(error.linePos)
            .arg(error.url, error.reason);
    }
    return QStringLiteral("%1\n%2").arg(error.reason, error.url);
}

HRESULT ReportXmlParseError(const CXmlParseError& error)
{
    if (ErrorBoxHandler())
        ErrorBoxHandler()(QStringLiteral("Error"), FormatXmlParseError(error));
    return E_FAIL;
}

CXmlErrorBoxHandler SetXmlErrorBoxHandler(CXmlErrorBoxHandler handler)
{
    // The old handler is moved out, and the next line must refill the slot before anything uses
    // it. Passing an empty handler puts the default box back.
    CXmlErrorBoxHandler previous = std::move(ErrorBoxHandler());
    ErrorBoxHandler() = handler ? std::move(handler) : CXmlErrorBoxHandler(DefaultErrorBox);
    return previous;
}

QString GetXmlNodeText(const QDomNode& node)
{
    if (node.isNull())
        return {};
    // nodeValue holds nothing for an element or a document, so these gather the text of their
    // descendants; text and comment nodes fall through to nodeValue.
    if (node.isElement())
        return node.toElement().text();
    if (node.isAttr())
        return node.toAttr().value();
    if (node.isDocument())
        return node.toDocument().documentElement().text();
    return node.nodeValue();
}

QString GetXmlNodeName(const QDomNode& node)
{
    return node.isNull() ? QString() : node.nodeName();
}

bool IsXmlName(QStringView name)
{
    if (name.isEmpty())
        return false;
    bool valid = true;
    // Returning the verdict ends the walk at the first bad character, so a later good one cannot
    // overwrite it. "1a" stops at index 0, while "a1" passes.
    ForEachCodePoint(name, [&valid](char32_t c, qsizetype index, int) {
        valid = index == 0 ? IsNameStartChar(c) : IsNameChar(c);
        return valid;
    });
    return valid;
}

QString XmlSafeText(const QString& text)
{
    bool clean = true;
    ForEachCodePoint(text, [&clean](char32_t c, qsizetype, int) {
        clean = IsXmlChar(c);
        return clean;
    });
    if (clean)
        return text;
    QString safe;
    safe.reserve(text.size());
    ForEachCodePoint(text, [&safe, &text](char32_t c, qsizetype index, int length) {
        // Index and length copy both halves of a pair together. The text "a", 0x1, "b" comes out
        // as "ab".
        if (IsXmlChar(c))
            safe.append(QStringView(text).mid(index, length));
        return true;
    });
    return safe;
}
