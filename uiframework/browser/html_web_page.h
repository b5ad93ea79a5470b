// Writes small HTML files line by line from a fixed table of tag names and pieces: the page is collected in memory
// and written once, as UTF-8 after a byte-order mark, when it is closed. Addresses, paths and alternative texts
// given to WriteLinkStart and WriteImage are escaped for their attributes; Write puts its text in as it stands
// (it is how callers write markup), so outside text given to it must be escaped first (EscapeHtml).
#pragma once

#include <QtCore/QFile>
#include <QtCore/QString>

// An image for WriteImage. A null alternative text writes no "alt" attribute.
struct CHTMLImage
{
    QString path;
    QString alt;
    int border = 0;
    int width = 0;
    int height = 0;
    bool localFile = false; // the path is a local file: "file://" goes before it
};

class CHTMLWebPage
{
public:
    // Indexes of the tag table.
    enum ETag {
        kHtml = 0,
        kBody,
        kFrameset,
        kFrame,
        kContent,
        kCenter,
        kTitle,
        kHead,
        kTable,
        kSpace,
        kLess,
        kGreater,
        kA,
        kHref,
        kMailto,
        kName,
        kEqual,
        kFont,
        kSize,
        kBold,
        kSlash,
        kQuote,
        kHash,
        kBr,
        kP,
        kTr,
        kTd,
        kTdValignTop,
        kImg,
        kPre,
        kObject,
        kBorder,
        kTagCount
    };

    CHTMLWebPage() = default;
    virtual ~CHTMLWebPage();

    CHTMLWebPage(const CHTMLWebPage&) = delete;
    CHTMLWebPage& operator=(const CHTMLWebPage&) = delete;

    // Creates (or replaces) the file and writes the byte-order mark at once, then the head when a title is given.
    // A file that cannot be created is reported to the user; false.
    bool Open(const QString& path, const QString& title = QString());
    // Writes the page (with any line not yet ended) and closes the file.
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }
    // Writes the page; only Close calls it. A write error is reported and the file given up.
    void Flush();

    void Write(const QString& text);
    void EndLine();
    void WriteStartTag(int tag, bool endLine = true);
    void WriteEndTag(int tag, bool endLine = true);
    void WriteLinkStart(const QString& url);
    void WriteImage(const CHTMLImage& image);
    // "html", "head", "title", the title, "/title", "/head", "body", then an empty line; nothing for a null title.
    void WriteHead(const QString& title);

    const QString& GetPage() const { return m_page; }
    const QString& GetLine() const { return m_line; }
    static QString GetTag(int tag);

private:
    QString m_line;
    QString m_page;
    QFile m_file;
};
