/*
 * Turns payload objects into byte blocks and back. WriteTo asks the format table for the name of
 * an index and stores what Write returns; ReadFrom fetches the block by the same name and hands it
 * to Read. Numbers are written low byte first by Put32 and Put64 and taken back through
 * CBlockReader, whose position moves with each successful read, so every Read must follow the
 * field order of its Write. Blocks with handles or addresses begin with the process tag, which is
 * checked before anything after it is used. Readers assign members only once the block has been
 * accepted.
 */
#include "uiframework/dragdrop/ccf_payloads.h"

#include <cstring>

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrl>

#include "platform/win/message_target.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/dragdrop/qk_clipboard_data.h"

using namespace dragdrop;

namespace {

constexpr int kHandleBytes = 8;

// Little-endian numbers appended to a block.
void Put32(QByteArray& out, quint32 value)
{
    // The low byte goes first whatever the machine's own order: 0x0102 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

void Put64(QByteArray& out, quint64 value)
{
    for (int i = 0; i < 8; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// Reads little-endian numbers from a block and never past its end: every read reports whether the bytes were
// there.
class CBlockReader
{
public:
    // Keeps a reference, not a copy, so the block must outlive the reader.
    explicit CBlockReader(const QByteArray& block)
        : m_block(block)
    {
    }

    bool Get32(quint32& value)
    {
        // A short block leaves both the value and the position untouched.
        if (Left() < 4)
            return false;
        value = 0;
        // The cast to quint8 comes first because char may be signed: a byte of 0x80 would
        // otherwise spread ones over the higher bits.
        for (int i = 0; i < 4; ++i)
            value |= quint32(quint8(m_block[m_pos + i])) << (8 * i);
        m_pos += 4;
        return true;
    }

    bool Get64(quint64& value)
    {
        if (Left() < 8)
            return false;
        value = 0;
        for (int i = 0; i < 8; ++i)
            value |= quint64(quint8(m_block[m_pos + i])) << (8 * i);
        m_pos += 8;
        return true;
    }

    bool GetTag(CCF_ProcessTag& tag)
    {
        quint32 pid = 0;
        quint64 key = 0;
        // The tag takes 12 bytes, 4 for the id and 8 for the key, and is filled only when both
        // were there.
        if (!Get32(pid) || !Get64(key))
            return false;
        tag.processId = pid;
        tag.runKey = key;
        return true;
    }

    qsizetype Left() const { return m_block.size() - m_pos; }

private:
    const QByteArray& m_block;
    qsizetype m_pos = 0;
};

void PutTag(QByteArray& out)
{
    const CCF_ProcessTag tag = CCF_ProcessTag::Current();
    Put32(out, tag.processId);
    Put64(out, tag.runKey);
}

// Moves the reader past the tag as it compares it, so it must be the first read of a block; the
// fields behind the tag follow directly.
bool IsOwnProcess(CBlockReader& reader)
{
    CCF_ProcessTag tag;
    return reader.GetTag(tag) && tag == CCF_ProcessTag::Current();
}

// The entries of a URI list (RFC 2483): one URI a line, "#" lines are comments.
QList<QUrl> ParseUriList(const QByteArray& block)
{
    QList<QUrl> urls;
    for (const QByteArray& line : block.split('\n')) {
        // Splitting at the line feed leaves the carriage return of a CRLF ending on the entry;
        // trimming removes it.
        const QByteArray entry = line.trimmed();
        if (entry.isEmpty() || entry.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(entry);
        if (url.isValid())
            urls.append(url);
    }
    return urls;
}

} // namespace

CCF_ProcessTag CCF_ProcessTag::Current()
{
    // The static is initialised once, on the first call, so all later calls compare against the
    // same key. The random key tells two runs apart even when the system gives them the same
    // process id.
    static const CCF_ProcessTag tag{win::DWORD(QCoreApplication::applicationPid()),
                                    QRandomGenerator::system()->generate64()};
    return tag;
}

// ---------------------------------------------------------------------------------------------------------------

CCF_Object::~CCF_Object() = default;

void CCF_Object::WriteTo(QMimeData& data, int index) const
{
    data.setData(GetClipboardFormatTable().GetFormat(index), Write());
}

bool CCF_Object::ReadFrom(const QMimeData& data, int index)
{
    // QMimeData answers an empty array for a format it lacks, so each Read must cope with an empty
    // block.
    return Read(data.data(GetClipboardFormatTable().GetFormat(index)));
}

// ---------------------------------------------------------------------------------------------------------------

CCF_Window::CCF_Window(win::HWND window)
    : m_window(window)
{
}

QByteArray CCF_Window::Write() const
{
    QByteArray out;
    PutTag(out);
    // The handle is widened to 64 bits whatever the pointer size, which makes the block 4 + 8 + 8
    // = 20 bytes.
    Put64(out, quint64(reinterpret_cast<quintptr>(m_window)));
    return out;
}

bool CCF_Window::Read(const QByteArray& block)
{
    CBlockReader reader(block);
    quint64 handle = 0;
    if (!IsOwnProcess(reader) || !reader.Get64(handle))
        return false;
    m_window = reinterpret_cast<win::HWND>(quintptr(handle));
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

QByteArray CCF_RightMenu::Write() const
{
    QByteArray out;
    Put32(out, m_rightButton ? 1 : 0);
    return out;
}

bool CCF_RightMenu::Read(const QByteArray& block)
{
    CBlockReader reader(block);
    quint32 value = 0;
    if (!reader.Get32(value))
        return false;
    // Any other number, such as 2, clears the flag yet still counts as a successful read.
    m_rightButton = value == 1;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

QByteArray CCF_InDragLoop::Write() const
{
    QByteArray out;
    Put32(out, m_value);
    return out;
}

bool CCF_InDragLoop::Read(const QByteArray& block)
{
    CBlockReader reader(block);
    quint32 value = 0;
    if (!reader.Get32(value))
        return false;
    m_value = value;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

CCF_Text::CCF_Text(const QString& text)
    : m_text(text)
{
}

QByteArray CCF_Text::Write() const
{
    QByteArray out = m_text.toUtf8();
    out.append('\0');
    return out;
}

bool CCF_Text::Read(const QByteArray& block)
{
    // The text stops at the first zero byte and what follows is ignored: "ab", zero, "cd" reads as
    // "ab". A block holding just the zero is a valid empty text, while one without a zero is
    // refused.
    const qsizetype end = block.indexOf('\0');
    if (end < 0)
        return false;
    m_text = QString::fromUtf8(block.constData(), end);
    return true;
}

void CCF_Text::WriteTo(QMimeData& data, int index) const
{
    // Plain text goes through Qt's own text entry, without the closing zero byte that Write adds
    // for the other formats.
    if (index == CF_INDEX_TEXT)
        data.setText(m_text);
    else
        CCF_Object::WriteTo(data, index);
}

bool CCF_Text::ReadFrom(const QMimeData& data, int index)
{
    if (index != CF_INDEX_TEXT)
        return CCF_Object::ReadFrom(data, index);
    if (!data.hasText())
        return false;
    m_text = data.text();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

QByteArray CCF_TextW::Write() const
{
    QByteArray out(reinterpret_cast<const char*>(m_text.utf16()), m_text.size() * 2);
    // utf16() gives units in the machine's order; swapping each pair on big-endian machines keeps
    // the block little-endian.
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        for (qsizetype i = 0; i + 1 < out.size(); i += 2)
            std::swap(out[i], out[i + 1]);
    }
    Put32(out, 0);
    Put32(out, m_value);
    return out;
}

bool CCF_TextW::Read(const QByteArray& block)
{
    // The characters end at the first zero unit, which must be followed by a second one and the value.
    qsizetype end = 0;
    // Steps by whole units, so a zero high byte next to a nonzero low byte, as in Latin letters,
    // does not end the text.
    while (end + 1 < block.size() && (block[end] != 0 || block[end + 1] != 0))
        end += 2;
    // Eight bytes must remain from the first zero unit: four zeros and the value. "ab" ends at 4
    // and needs 12 bytes. The size test stands first because it guards the two index reads after
    // it, and it also refuses a text with no end.
    if (end + 8 > block.size() || block[end + 2] != 0 || block[end + 3] != 0)
        return false;
    QString text(end / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < end / 2; ++i)
        text[i] = QChar(char16_t(quint8(block[2 * i]) | (quint8(block[2 * i + 1]) << 8)));
    quint32 value = 0;
    // The value starts behind the four zero bytes, at end + 4.
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(block[end + 4 + i])) << (8 * i);
    m_text = text;
    m_value = value;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

QByteArray CCF_HDROP::Write() const
{
    QByteArray out;
    // The URL encoding escapes line breaks within a path, so each path stays one entry of the
    // list.
    for (const QString& path : m_files)
        out += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    return out;
}

bool CCF_HDROP::Read(const QByteArray& block)
{
    QStringList files;
    for (const QUrl& url : ParseUriList(block)) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    // Replaces the earlier files instead of adding to them. A list without local files gives an
    // empty payload and still answers true.
    m_files = files;
    m_dropPoint = {};
    m_nonClient = false;
    return true;
}

void CCF_HDROP::AddFile(const QString& path)
{
    m_files.append(path);
}

QString CCF_HDROP::GetFile(int n) const
{
    // value() answers an empty string for a negative or too large index, where at() would assert.
    return m_files.value(n);
}

void CCF_HDROP::Clear()
{
    m_files.clear();
    m_nonClient = false;
}

void CCF_HDROP::SetDropPoint(const QPoint& point, bool nonClient)
{
    m_dropPoint = point;
    m_nonClient = nonClient;
}

// ---------------------------------------------------------------------------------------------------------------

CCF_ItemData::CCF_ItemData(win::HWND window)
    : m_window(window)
{
}

QByteArray CCF_ItemData::Write() const
{
    QByteArray out;
    PutTag(out);
    Put64(out, quint64(reinterpret_cast<quintptr>(m_window)));
    // The count precedes the values so that the reader can check it against the bytes left. Two
    // values give 12 + 8 + 4 + 16 = 40 bytes.
    Put32(out, quint32(m_values.size()));
    for (void* value : m_values)
        Put64(out, quint64(reinterpret_cast<quintptr>(value)));
    return out;
}

bool CCF_ItemData::Read(const QByteArray& block)
{
    CBlockReader reader(block);
    quint64 window = 0;
    quint32 count = 0;
    if (!IsOwnProcess(reader) || !reader.Get64(window) || !reader.Get32(count))
        return false;
    // Tested before the vector is sized, so a false count cannot ask for a huge allocation: with
    // 16 bytes left, 2 values pass and 3 are refused.
    if (qsizetype(count) > reader.Left() / kHandleBytes)
        return false;
    const auto hwnd = reinterpret_cast<win::HWND>(quintptr(window));
    if (!win::IsWindow(hwnd))
        return false;
    std::vector<void*> values(count);
    for (quint32 i = 0; i < count; ++i) {
        quint64 value = 0;
        // The result needs no test, since the count check has shown that all the bytes are there.
        reader.Get64(value);
        values[i] = reinterpret_cast<void*>(quintptr(value));
    }
    m_window = hwnd;
    m_values = std::move(values);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

QByteArray CCF_WebSite::Write() const
{
    return QUrl(m_url).toEncoded() + "\r\n";
}

bool CCF_WebSite::Read(const QByteArray& block)
{
    for (const QUrl& url : ParseUriList(block)) {
        // Local files are passed over, so a list of a file followed by a web address yields the
        // web address. Without such an entry the old address stays.
        if (!url.isLocalFile()) {
            m_url = url.toString();
            return true;
        }
    }
    return false;
}
