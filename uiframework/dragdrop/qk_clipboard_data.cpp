/*
 * Ties each format index to a MIME type and carries payloads between CCF_Object and QMimeData.
 * Reading goes through IsDataAvailable before the payload sees any data. A copy of several formats
 * is one EmptyClipboard followed by a SetClipboardObject for each format; m_copy links these calls
 * by remembering the data object the last one handed over. Drags skip the clipboard and write
 * straight into their own data with CacheClipboardObject.
 */
#include "uiframework/dragdrop/qk_clipboard_data.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/dragdrop/dragdrop_constants.h"

using namespace dragdrop;

namespace {

QString PrivateMime(const char* name)
{
    return QString::fromLatin1(kPrivateMimePrefix) + QString::fromLatin1(name).replace(u' ', u'-');
}

// Accepts the bare type and the type with parameters, such as a charset after a semicolon.
// Requiring the semicolon keeps out longer type names that merely begin with the same letters.
bool IsTextMime(const QString& mime)
{
    return mime == QLatin1String(kMimeText) || mime.startsWith(QLatin1String(kMimeText) + u';');
}

// A URI list of local files only (an empty list too) stands for dropped files; any other list for an address.
bool IsFileList(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            return false;
    }
    return true;
}

} // namespace

CQKClipboardData::CQKClipboardData()
{
    // Every index first gets a private type, then the four standard ones are overwritten, so the
    // loop has to come first.
    for (int i = 0; i < kFormatCount; ++i)
        m_formats[i] = PrivateMime(kFormatNames[i]);
    m_formats[CF_INDEX_TEXT] = QString::fromLatin1(kMimeText);
    m_formats[CF_INDEX_HDROP] = QString::fromLatin1(kMimeUriList);
    m_formats[CF_INDEX_URL] = QString::fromLatin1(kMimeUriList);
    m_formats[CF_INDEX_HTML] = QString::fromLatin1(kMimeHtml);
}

QString CQKClipboardData::GetFormat(int index) const
{
    return index >= 0 && index < kFormatCount ? m_formats[index] : QString();
}

QString CQKClipboardData::GetFormatName(int index) const
{
    return index >= 0 && index < kFormatCount ? QString::fromLatin1(kFormatNames[index]) : QString();
}

bool CQKClipboardData::IsOwnFormat(const QString& mime) const
{
    // Text is tested apart from the table because the table holds only the bare type, which a type
    // with a charset would not equal.
    if (IsTextMime(mime))
        return true;
    for (const QString& format : m_formats) {
        if (format == mime)
            return true;
    }
    return false;
}

bool CQKClipboardData::HasOwnFormat(const QMimeData* data) const
{
    if (!data)
        return false;
    const QStringList offered = data->formats();
    for (const QString& mime : offered) {
        if (IsOwnFormat(mime))
            return true;
    }
    return false;
}

bool CQKClipboardData::IsDataAvailable(const QMimeData* data, int index) const
{
    if (!data || index < 0 || index >= kFormatCount)
        return false;
    // Indexes HDROP and URL share one MIME type, so only the list's content separates them. A list
    // with one local file and one web address counts as URL, since a single non-local entry is
    // enough.
    switch (index) {
    case CF_INDEX_TEXT: return data->hasText();
    case CF_INDEX_HDROP: return data->hasUrls() && IsFileList(data->urls());
    case CF_INDEX_URL: return data->hasUrls() && !IsFileList(data->urls());
    default: return data->hasFormat(m_formats[index]);
    }
}

QByteArray CQKClipboardData::SerializeToGlobal(const CCF_Object& payload) const
{
    return payload.Write();
}

void CQKClipboardData::EmptyClipboard() const
{
    // Forgetting the copy makes the next SetClipboardObject start with its payload alone instead
    // of merging older formats.
    m_copy = nullptr;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->clear();
}

bool CQKClipboardData::SetClipboardObject(const CCF_Object& payload, int index) const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || index < 0 || index >= kFormatCount)
        return false;
    // The clipboard takes a whole data object: the formats this copy put there go into the new one with the
    // payload. What others left there (another program's copy, or ours before EmptyClipboard) is not carried over.
    auto* data = new QMimeData;
    const QMimeData* held = clipboard->mimeData();
    // Comparing addresses recognises the object set by the previous call. Held is tested first
    // because m_copy may be null as well, and two nulls must not match.
    if (held && held == m_copy) {
        const QStringList formats = held->formats();
        // The bytes are copied because the clipboard owns the held object and drops it when the
        // new one is set. After a call for index A and one for index B, the second object offers
        // both.
        for (const QString& format : formats)
            data->setData(format, held->data(format));
    }
    payload.WriteTo(*data, index);
    clipboard->setMimeData(data);
    m_copy = data;
    return true;
}

bool CQKClipboardData::ReadObject(const QMimeData* data, CCF_Object* payload, int index) const
{
    if (!data || !payload || !IsDataAvailable(data, index))
        return false;
    return payload->ReadFrom(*data, index);
}

CQKClipboardData& GetClipboardFormatTable()
{
    static CQKClipboardData table;
    return table;
}

// A null source or an index outside the table writes nothing, and the caller is not told.
void CacheClipboardObject(QMimeData* source, const CCF_Object& payload, int index)
{
    if (source && index >= 0 && index < kFormatCount)
        payload.WriteTo(*source, index);
}
