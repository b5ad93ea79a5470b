/*
 * Keeps named lists of stations as text files, one "url|id" line a station, and also reads
 * sessions stored as registry keys. CStationSessions::Load collects only names, registry first,
 * then files; LoadItems later turns a session's lines into stations. Save writes those stations to
 * a file and then removes the registry key of that name. Load the items before saving, because
 * Save writes whatever m_stations holds, even nothing.
 */
#include "stations/station_session.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>

#include "core/registry/registry.h"
#include "core/system/file_paths.h"
#include "core/system/user_prompts.h"
#include "stations/db_stations.h"

namespace {

bool IsRealID(const QString& id)
{
    return !id.isEmpty() && id != QLatin1String("0");
}

// A registry sub-key name that stays one key: no separators.
bool IsPlainKeyName(const QString& name)
{
    // Save deletes the key of this name, so a separator must not lead it to a deeper key.
    return !name.isEmpty() && !name.contains(u'\\') && !name.contains(u'/');
}

// UTF-8, or Windows-1252 for files of earlier versions.
QStringList ReadLines(const QString& path, bool& ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    if (!ok) {
        ShowUserMessageBox(QString(), path + u'\n' + file.errorString(), EMessageBoxIcon::Error);
        return {};
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // One invalid sequence sends the whole file through the second decoder: a lone byte E9 before
    // a line end is not UTF-8 but reads as é in Windows-1252.
    if (utf8.hasError()) {
        QStringDecoder ansi("windows-1252");
        text = ansi.isValid() ? ansi(bytes) : QString::fromLatin1(bytes);
    }
    return text.split(u'\n');
}

} // namespace

// Splits at the first bar: "address|42" gives url "address" and id "42". Without a bar, id keeps
// the value it had.
void CStationSessionItem::Parse(const QString& text)
{
    if (text.isEmpty())
        return;
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0) {
        url = text;
        return;
    }
    url = text.left(bar);
    id = text.mid(bar + 1);
}

QString CStationSessionItem::Text() const
{
    return IsRealID(id) ? url + u'|' + id : url;
}

QString GetSessionItemText(const CStation& station)
{
    // Positional: id comes first here, although the text has the address first.
    CStationSessionItem item{station.GetID(), station.GetFirstURL()};
    return item.Text();
}

QString CStationSession::FilePath(const QString& folder) const
{
    QString name = m_name;
    MakeSafeFileName(name, 4);
    return QDir(folder).filePath(name + QStringLiteral(".txt"));
}

bool CStationSession::LoadItems(const QString& registryKey, const QString& folder, bool force)
{
    if (m_itemsRead && !force)
        return true;
    m_items.clear();
    m_stations.RemoveAll();
    m_itemsRead = true;
    QStringList texts;
    bool ok = true;
    if (m_isRegistry) {
        CRegistry key;
        if (IsPlainKeyName(m_name) && key.Open(registryKey + u'\\' + m_name, win::KEY_READ)) {
            // A missing number is skipped and does not end the loop, so gaps in the numbering lose
            // no later stream.
            for (int n = 1; n <= kMaxRegistryStreams; ++n) {
                QString value;
                if (key.GetStringValue(QStringLiteral("Stream%1").arg(n), value))
                    texts << value;
            }
        }
    } else {
        texts = ReadLines(FilePath(folder), ok);
    }
    for (const QString& raw : texts) {
        // Also drops the carriage return that splitting at line feeds leaves on CRLF files.
        const QString text = raw.trimmed();
        if (text.isEmpty())
            continue;
        CStationSessionItem item;
        item.Parse(text);
        CBaseStations<CStation> found(true);
        if (IsRealID(item.id) && CDBStations().GetStationsByID(found, item.id) && !found.IsEmpty()) {
            // Cloned, so the entry does not depend on found, which ends with this pass.
            m_stations.Add(found.GetAt(0)->Clone());
        } else {
            // Listed by its address, so that it can be left out as any other: one station per item.
            auto* station = new CStation;
            station->m_id = item.id;
            station->m_url = item.url;
            station->m_name = item.url;
            m_stations.Add(station);
        }
        m_items.push_back(item);
    }
    return ok;
}

bool CStationSession::Save(const QString& registryKey, const QString& folder)
{
    QDir().mkpath(folder);
    const QString path = FilePath(folder);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        QByteArray lines;
        for (const CStation* station : m_stations)
            lines += GetSessionItemText(*station).toUtf8() + '\n';
        file.write(lines);
    }
    // Until commit succeeds the old file stays as it was; a failed open or write also ends here,
    // as commit then returns false.
    if (!file.commit()) {
        ShowUserMessageBox(QString(), path + u'\n' + file.errorString(), EMessageBoxIcon::Error);
        return false;
    }
    // Only now is the session safe in its file: the registry copy of the same name goes.
    CRegistry key;
    if (IsPlainKeyName(m_name) && key.Open(registryKey, win::KEY_ALL_ACCESS))
        key.DeleteKey(m_name);
    m_isRegistry = false;
    return true;
}

void CStationSessions::Load(const QString& registryKey, const QString& folder)
{
    m_sessions.clear();
    CRegistry key;
    QStringList names;
    if (key.Open(registryKey, win::KEY_READ) && key.GetKeyNames(names)) {
        for (const QString& name : names) {
            auto session = std::make_unique<CStationSession>();
            session->m_isRegistry = true;
            session->m_name = name;
            m_sessions.push_back(std::move(session));
        }
    }
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        auto session = std::make_unique<CStationSession>();
        // Cuts only the last suffix: "a.b.txt" gives "a.b".
        session->m_name = info.completeBaseName();
        m_sessions.push_back(std::move(session));
    }
}

CStationSession* CStationSessions::Find(const QString& name) const
{
    // After Load, registry sessions stand first, so one hides a file session of the same name. The
    // pointer belongs to the list and ends with the next Load.
    for (const auto& session : m_sessions) {
        if (session->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return session.get();
    }
    return nullptr;
}
