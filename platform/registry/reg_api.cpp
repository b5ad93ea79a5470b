/*
 * Emulates the Windows registry calls on a tree of keys kept in memory and stored as one JSON
 * file. A call on a key goes through WithKey, which locks the store, loads the file if needed,
 * turns the handle into a node and runs the call's body on it. Bodies that change the tree end in
 * Changed, which marks it dirty and leaves the writing to a later FlushPending, or saves at once
 * without an application. Only HKEY_CURRENT_USER holds data; the other predefined roots behave as
 * empty keys. File problems are collected under the lock and handed to the program's handler after
 * it is released.
 */
#include "platform/registry/reg_api.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QtDebug>

namespace win {

namespace {

// Load compares this text exactly, so changing it makes existing files count as foreign and be set
// aside.
constexpr char kFormatName[] = "KvStreamer registry 1";
constexpr char kFolderName[] = "WexlaSoft";
constexpr char kFileName[] = "registry.json";

// 1970-01-01 in 100 ns steps from 1601-01-01.
constexpr std::int64_t kFileTimeEpochOffset = 116444736000000000LL;
// The times a FILETIME can hold as a signed count, in milliseconds since 1970: 1601-01-01 to the year 30828.
constexpr qint64 kEarliestFileTimeMs = -kFileTimeEpochOffset / 10000;
// The division by 10000 turns 100 ns steps into milliseconds and rounds down, so converting this
// limit back still fits a signed 64-bit count.
constexpr qint64 kLatestFileTimeMs = (std::numeric_limits<std::int64_t>::max() - kFileTimeEpochOffset) / 10000;
// Upper bound for both a value's type and a REG_DWORD's number when they are read from the file.
constexpr qint64 kLargestDword = 0xFFFFFFFFLL;

// A named value of a key. The data are the raw bytes the caller stored, including any terminating
// zeros, and nothing forces them to match the type.
struct CRegValue
{
    QString name;
    DWORD type = REG_NONE;
    QByteArray data;
};

// One key with everything below it: a node owns its subkeys, so erasing it from its parent frees
// the whole branch.
struct CRegNode
{
    QString name;
    QString className;
    // Milliseconds since 1970; converted to a FILETIME only when a caller asks for it.
    qint64 lastWriteMs = 0;
    // Identifies this very node. A key deleted and created again under the same name gets a new
    // serial, which is how Resolve tells an old handle from a new one.
    std::uint64_t serial = 0;
    std::map<QString, std::unique_ptr<CRegNode>> subKeys; // by case-folded name, which is also enumeration order
    std::vector<CRegValue> values;                        // in the order first written

    // Folds the name the same way as the map's keys, so "Software" and "SOFTWARE" reach the same
    // node. Code that inserts or erases in subKeys must fold too, or the entry cannot be found
    // here.
    CRegNode* Child(const QString& childName) const
    {
        auto it = subKeys.find(childName.toCaseFolded());
        return it == subKeys.end() ? nullptr : it->second.get();
    }

    // Scans linearly because the values stay in the order of writing. The pointer points into the
    // vector and is good only until a value is added or removed.
    CRegValue* FindValue(const QString& valueName)
    {
        for (CRegValue& v : values)
            if (v.name.compare(valueName, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }
};

bool IsPredefined(HKEY key)
{
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_USERS ||
        key == HKEY_CURRENT_CONFIG;
}

// Empty parts are dropped, so "A\\B", "\A\B" and "A\B\" all give A and B, and an empty path gives
// no parts, which means the key itself.
QStringList SplitPath(const QString& subKey)
{
    return subKey.split(u'\\', Qt::SkipEmptyParts);
}

// Gives the UTF-16 units in the machine's byte order without a terminator; callers append the two
// zero bytes themselves.
QByteArray TextBytes(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Values are kept readable where their bytes allow an exact round trip, and as hex otherwise.
QJsonObject ValueToJson(const CRegValue& value)
{
    QJsonObject o;
    o["name"] = value.name;
    o["type"] = double(value.type);
    const QByteArray& d = value.data;
    // The bytes are copied into 16-bit units: a byte array's data need not be aligned for them.
    const qsizetype n = d.size() / 2;
    // With an odd byte count the last byte is left out here, and endsWithZero is then false, so
    // such data can only leave as a dword or, with its last byte, as hex.
    QString unitText(n, Qt::Uninitialized);
    std::memcpy(unitText.data(), d.constData(), size_t(n) * 2);
    const bool endsWithZero = d.size() % 2 == 0 && n >= 1 && unitText.back().isNull();
    // The only zero must be the last unit. "Ab" stored in 6 bytes gives n = 3 and a first zero at
    // index 2, so it is written as text; a zero in the middle or a missing terminator sends the
    // value to hex.
    if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && endsWithZero && unitText.indexOf(QChar(0)) == n - 1) {
        o["text"] = unitText.left(n - 1);
        return o;
    }
    if (value.type == REG_DWORD && d.size() == 4) {
        std::uint32_t number = 0;
        std::memcpy(&number, d.constData(), 4);
        // A JSON number is a double, which holds every 32-bit integer exactly.
        o["dword"] = double(number);
        return o;
    }
    if (value.type == REG_MULTI_SZ && endsWithZero) {
        // Well formed only when every text is non-empty and one extra zero ends the list.
        QJsonArray texts;
        qsizetype start = 0;
        bool ok = true;
        // Traced for "a", 0, "b", 0, 0 (n = 5): the zeros at 1 and 3 close "a" and "b", and start
        // ends at 4 = n - 1, so the list is well formed. A lone zero (n = 1) skips the loop and is
        // the empty list.
        for (qsizetype i = 0; i < n - 1; ++i) {
            if (!unitText[i].isNull())
                continue;
            // A zero right at the start of a text is an empty text, which would be taken for the
            // end of the list; such data is kept as hex.
            if (i == start) {
                ok = false;
                break;
            }
            texts.append(unitText.mid(start, i - start));
            start = i + 1;
        }
        // Fails when units are left after the last closed text: "a", 0 without the extra zero
        // leaves start at 0 while n - 1 is 1.
        if (ok && start == n - 1) {
            o["texts"] = texts;
            return o;
        }
    }
    o["hex"] = QString::fromLatin1(d.toHex());
    return o;
}

// A whole number within [low, high]; anything else (a fraction, a number out of range, not a number) is not one
// this layer wrote.
bool IntegerIn(const QJsonValue& v, qint64 low, qint64 high, qint64* number)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused too. Passing the range first also keeps the later cast to qint64 defined.
    if (!(d >= double(low) && d <= double(high)) || std::trunc(d) != d)
        return false;
    *number = qint64(d);
    return true;
}

// Takes both letter cases although ValueToJson writes lower case; -1 marks a character that is no
// digit.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Pairs of hexadecimal digits and nothing else.
bool BytesFromHex(const QString& hex, QByteArray* bytes)
{
    // "0aFF" gives the two bytes 0x0A and 0xFF, and an empty text gives no bytes. On failure
    // `bytes` is left untouched, since the result is built aside first.
    if (hex.size() % 2 != 0)
        return false;
    QByteArray out(hex.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int high = HexDigit(hex[2 * i].unicode());
        const int low = HexDigit(hex[2 * i + 1].unicode());
        if (high < 0 || low < 0)
            return false;
        out[i] = char((high << 4) | low);
    }
    *bytes = out;
    return true;
}

// Reads one value as ValueToJson writes it; false names what is wrong in `problem`.
bool ValueFromJson(const QJsonValue& json, CRegValue* value, QString* problem)
{
    const QJsonObject o = json.toObject();
    qint64 number = 0;
    if (!json.isObject() || !o.value("name").isString()) {
        *problem = "a value without a name";
        return false;
    }
    value->name = o.value("name").toString();
    // The range check comes before the cast to DWORD, which would otherwise wrap a too large
    // number into another type.
    if (!IntegerIn(o.value("type"), 0, kLargestDword, &number)) {
        *problem = QString("value \"%1\": the type is not a 32-bit number").arg(value->name);
        return false;
    }
    value->type = DWORD(number);
    bool ok = true;
    // The first field present decides the form, and each branch rebuilds the bytes ValueToJson
    // started from. "Ab" becomes 4 bytes of text plus 2 of terminator, the 6 bytes that were
    // stored.
    if (o.contains("text")) {
        ok = o.value("text").isString();
        value->data = TextBytes(o.value("text").toString());
        value->data.append(2, '\0');
    } else if (o.contains("dword")) {
        // On failure `number` still holds the type, so the bytes built below mean nothing; ok is
        // false then and the caller drops the value.
        ok = IntegerIn(o.value("dword"), 0, kLargestDword, &number);
        const std::uint32_t dword = std::uint32_t(number);
        value->data = QByteArray(reinterpret_cast<const char*>(&dword), 4);
    } else if (o.contains("texts")) {
        ok = o.value("texts").isArray();
        value->data.clear();
        for (const QJsonValue& t : o.value("texts").toArray()) {
            ok = ok && t.isString();
            value->data += TextBytes(t.toString());
            value->data.append(2, '\0');
        }
        // The extra zero that ends the list. An empty array therefore becomes exactly these two
        // bytes.
        value->data.append(2, '\0');
    } else {
        // A value with none of the known fields ends here as well and is reported as damaged,
        // because a missing "hex" is not a string.
        ok = o.value("hex").isString() && BytesFromHex(o.value("hex").toString(), &value->data);
    }
    if (!ok)
        *problem = QString("value \"%1\": its data is damaged").arg(value->name);
    return ok;
}

// Problems of the registry file on their way to the program: kept until a handler takes them, each told once.
class CProblemReports
{
public:
    static CProblemReports& Instance()
    {
        static CProblemReports reports;
        return reports;
    }

    // Called with the store's lock held, so it only queues. Kind and path make the key and the
    // reason does not: a second failed write of the same file is dropped even when its error text
    // differs.
    void Add(RegFileProblem problem)
    {
        std::lock_guard lock(m_lock);
        const QString key = QString::number(int(problem.kind)) + u'|' + problem.path;
        if (m_told.contains(key))
            return;
        m_told.insert(key);
        m_pending.push_back(std::move(problem));
    }

    // Passing an empty function stops the delivery; problems that arrive meanwhile stay queued for
    // the next handler.
    void SetHandler(std::function<void(const RegFileProblem&)> handler)
    {
        std::lock_guard lock(m_lock);
        m_handler = std::move(handler);
    }

    // Outside every lock: a handler may post, show or log.
    void Deliver()
    {
        std::function<void(const RegFileProblem&)> handler;
        std::vector<RegFileProblem> problems;
        {
            std::lock_guard lock(m_lock);
            // Returning before the swap keeps the queue intact while there is no handler.
            if (!m_handler)
                return;
            // The handler is copied and the queue emptied under the lock, then called without it.
            // A handler may thus use the registry, whose calls end in Deliver again, without a
            // deadlock or a second telling.
            handler = m_handler;
            problems.swap(m_pending);
        }
        for (const RegFileProblem& problem : problems)
            handler(problem);
    }

private:
    std::mutex m_lock;
    std::function<void(const RegFileProblem&)> m_handler;
    std::vector<RegFileProblem> m_pending;
    QSet<QString> m_told;
};

void ReportProblem(RegFileProblem::EKind kind, const QString& path, const QString& reason, const QString& aside = {})
{
    CProblemReports::Instance().Add({kind, path, reason, aside});
}

// Declared ahead because Changed passes it to Qt; its body needs the complete store.
void FlushPending();

// The single owner of the key tree, the handle table and the pending write. Its methods do not
// lock: callers hold Lock() around them and around any use of the nodes they hand out. The mutex
// is not recursive, so nothing run under it may call a registry function that locks again.
class CRegistryStore
{
public:
    // A change not yet written is written at the end of the run, when nothing can be told any more.
    ~CRegistryStore()
    {
        // Passing false keeps Save away from CProblemReports, a static object that may already be
        // destroyed at this point. The folder test keeps mkpath from recreating a config folder
        // that was removed.
        if (m_dirty && m_root && ConfigFolderExists())
            Save(false);
    }

    static CRegistryStore& Instance()
    {
        static CRegistryStore store;
        return store;
    }

    std::mutex& Lock() { return m_lock; }
    CRegNode* Root() const { return m_root.get(); }

    // The store follows the file named by the environment; a different file is read on first use.
    void EnsureLoaded()
    {
        // Recomputed on each use, so a change of the environment during the run switches files at
        // the next registry call.
        const QString path = RegistryFilePath();
        if (path != m_path || !m_root) {
            // What was changed in the file followed so far, unless its whole config folder went with its HOME.
            if (m_dirty && m_root && ConfigFolderExists())
                Save();
            m_dirty = false;
            Load(path);
        }
    }

    // What a handle stands for during one call. The node pointer is valid only while the lock is
    // held.
    struct CTarget
    {
        CRegNode* node = nullptr; // null for a system key, which holds nothing
        QStringList path;         // names below the user's root
        HKEY root = nullptr;
    };

    // Turns a handle into its node by walking the stored path from the root, instead of keeping
    // pointers in handles. Deleting a key or loading another file thus leaves no dangling handle,
    // only one that answers ERROR_KEY_DELETED.
    LSTATUS Resolve(HKEY key, CTarget* target)
    {
        if (IsPredefined(key)) {
            target->root = key;
            target->node = key == HKEY_CURRENT_USER ? m_root.get() : nullptr;
            target->path.clear();
            return ERROR_SUCCESS;
        }
        auto it = m_handles.find(reinterpret_cast<std::uintptr_t>(key));
        if (it == m_handles.end())
            return ERROR_INVALID_HANDLE;
        const COpenKey& open = it->second;
        target->root = open.root;
        target->path = open.path;
        // System keys have no nodes, so there is no path to walk and no serial to compare.
        if (open.root != HKEY_CURRENT_USER) {
            target->node = nullptr;
            return ERROR_SUCCESS;
        }
        CRegNode* node = m_root.get();
        for (const QString& part : open.path) {
            node = node->Child(part);
            if (!node)
                return ERROR_KEY_DELETED;
        }
        // The path exists again but names another node, for instance after a key was deleted and
        // recreated or the file was loaded anew.
        if (node->serial != open.serial)
            return ERROR_KEY_DELETED;
        target->node = node;
        return ERROR_SUCCESS;
    }

    // Handles are plain numbers, 0x1000, 0x1004 and so on, not addresses, and a closed one is not
    // given out again. A null node stores serial 0, which no real node has, since NewNode starts
    // at 1.
    HKEY NewHandle(HKEY root, const QStringList& path, const CRegNode* node)
    {
        const std::uintptr_t id = m_nextHandle;
        m_nextHandle += 4;
        m_handles[id] = COpenKey{root, path, node ? node->serial : 0};
        return reinterpret_cast<HKEY>(id);
    }

    // Erasing reports how many entries went, so a second close of the same handle answers false.
    bool CloseHandle(HKEY key) { return m_handles.erase(reinterpret_cast<std::uintptr_t>(key)) == 1; }

    // Each node must come from here to get its own serial. The counter also runs on across Load,
    // so handles from the previous tree do not match nodes of the new one.
    std::unique_ptr<CRegNode> NewNode(const QString& name)
    {
        auto node = std::make_unique<CRegNode>();
        node->name = name;
        node->serial = ++m_lastSerial;
        node->lastWriteMs = QDateTime::currentMSecsSinceEpoch();
        return node;
    }

    // The tree changed. The file is written once per batch of changes: when the event loop next runs (a settings
    // save writes hundreds of values in one go), when the application is about to quit, when a key is flushed, and
    // at the end of the run at the latest. Without an application there is no batch: the file is written at once.
    LSTATUS Changed()
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return Save();
        m_dirty = true;
        // Connects once per application object. The QPointer turns null when that object dies, so
        // a later one is connected too.
        if (m_quitHooked != app) {
            m_quitHooked = app;
            // Called directly, because an event queued at this moment would depend on an event
            // loop that is about to end.
            QObject::connect(
                app, &QCoreApplication::aboutToQuit, app, [] { FlushPending(); }, Qt::DirectConnection);
        }
        if (!m_flushPosted) {
            m_flushPosted = true;
            // Queued, so that FlushPending runs after the present call has let go of the lock,
            // which it takes itself. Until then m_flushPosted keeps further changes from posting
            // again.
            QMetaObject::invokeMethod(
                app, [] { FlushPending(); }, Qt::QueuedConnection);
        }
        return ERROR_SUCCESS;
    }

    // Writes a batch still pending.
    LSTATUS Flush()
    {
        // Reset even when nothing is dirty, so the next change posts a new call. After an explicit
        // flush an earlier posted call may still arrive; it then finds nothing to write.
        m_flushPosted = false;
        return m_dirty ? Save() : ERROR_SUCCESS;
    }

    // Writes the whole tree through a temporary file that then replaces the old one.
    LSTATUS Save(bool report = true)
    {
        m_dirty = false;
        QJsonObject top;
        top["format"] = QString::fromLatin1(kFormatName);
        top["HKEY_CURRENT_USER"] = NodeToJson(*m_root);
        // On the first save the program's folder may not exist yet, and QSaveFile does not create
        // it.
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly)) {
            qWarning("Registry file %s cannot be written: %s", qPrintable(m_path), qPrintable(file.errorString()));
            if (report)
                ReportProblem(RegFileProblem::EKind::NotWritten, m_path, file.errorString());
            return ERROR_REGISTRY_IO_FAILED;
        }
        // The result is not checked here: QSaveFile remembers a write error, and commit then fails
        // and leaves the old file in place.
        file.write(QJsonDocument(top).toJson(QJsonDocument::Indented));
        if (!file.commit()) {
            qWarning("Registry file %s cannot be written: %s", qPrintable(m_path), qPrintable(file.errorString()));
            if (report)
                ReportProblem(RegFileProblem::EKind::NotWritten, m_path, file.errorString());
            return ERROR_REGISTRY_IO_FAILED;
        }
        return ERROR_SUCCESS;
    }

private:
    // The folder that holds the program's folder ($XDG_CONFIG_HOME).
    bool ConfigFolderExists() const { return QFileInfo(QFileInfo(m_path).absolutePath()).dir().exists(); }

    // What is remembered for an open handle: the way to the key and the serial it had when opened,
    // but no pointer to it.
    struct COpenKey
    {
        HKEY root = nullptr;
        QStringList path;
        std::uint64_t serial = 0;
    };

    // Reads the file into a fresh tree. It has no status to return: whatever goes wrong, the store
    // is usable afterwards with an empty tree, and the problem is logged and queued for the
    // handler.
    void Load(const QString& path)
    {
        m_path = path;
        // Set before the first early return, so m_root is not null for the calls that follow. The
        // new serial also outdates handles that were opened on the old root.
        m_root = NewNode(QString());
        QFile file(path);
        // No file is the normal first start, not a problem to report.
        if (!file.exists())
            return;
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Registry file %s cannot be read: %s", qPrintable(path), qPrintable(file.errorString()));
            ReportProblem(RegFileProblem::EKind::NotRead, path, file.errorString());
            return;
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        // Closed before KeepAside may rename it.
        file.close();
        // If the document is not an object this is empty, and the format test below refuses it.
        const QJsonObject top = doc.object();
        if (error.error != QJsonParseError::NoError) {
            KeepAside(path, error.errorString());
            return;
        }
        if (top.value("format").toString() != QLatin1String(kFormatName)) {
            KeepAside(path, "not a registry file of this program");
            return;
        }
        QString problem;
        if (!top.value("HKEY_CURRENT_USER").isObject())
            problem = "no HKEY_CURRENT_USER";
        else if (!NodeFromJson(top.value("HKEY_CURRENT_USER").toObject(), m_root.get(), QString(), &problem))
            problem = QString("HKEY_CURRENT_USER%1").arg(problem);
        if (!problem.isEmpty()) {
            // NodeFromJson may have filled part of the tree before it met the damage; a new root
            // drops those pieces.
            m_root = NewNode(QString());
            KeepAside(path, problem);
        }
    }

    // Keeps a file this layer cannot read for the user instead of overwriting it with the next change.
    void KeepAside(const QString& path, const QString& reason)
    {
        const QString aside = path + ".broken-" + QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
        // QFile::rename does not overwrite an existing file, so a name already taken makes this
        // fail and an earlier kept file survives.
        if (!QFile::rename(path, aside)) {
            qWarning("Registry file %s is not readable (%s) and cannot be kept aside; starting empty", qPrintable(path),
                     qPrintable(reason));
            ReportProblem(RegFileProblem::EKind::NotRead, path, reason);
            return;
        }
        qWarning("Registry file %s is not readable (%s); kept as %s, starting empty", qPrintable(path),
                 qPrintable(reason), qPrintable(aside));
        ReportProblem(RegFileProblem::EKind::SetAside, path, reason, aside);
    }

    // Builds the JSON of a key and, by recursion, of all below it. An empty class, key list or
    // value list is left out, and NodeFromJson reads the missing field as empty.
    QJsonObject NodeToJson(const CRegNode& node) const
    {
        QJsonObject o;
        if (!node.className.isEmpty())
            o["class"] = node.className;
        o["written"] = double(node.lastWriteMs);
        QJsonObject keys;
        // The file gets the name as first spelled, not the folded one; folding is done again on
        // loading.
        for (const auto& [folded, child] : node.subKeys)
            keys[child->name] = NodeToJson(*child);
        if (!keys.isEmpty())
            o["keys"] = keys;
        QJsonArray values;
        for (const CRegValue& v : node.values)
            values.append(ValueToJson(v));
        if (!values.isEmpty())
            o["values"] = values;
        return o;
    }

    // Fills `node` from the file; false with `problem` naming the first damaged item below `where`, a key path.
    // Out-of-range numbers and malformed values make the whole file damaged: reading past them would drop or
    // change data that the next save then writes over for good.
    bool NodeFromJson(const QJsonObject& o, CRegNode* node, const QString& where, QString* problem)
    {
        // Stays 0, the start of 1970, for a key without "written"; only a field that is present
        // and wrong counts as damage.
        qint64 written = 0;
        const bool writtenOk =
            !o.contains("written") || IntegerIn(o.value("written"), kEarliestFileTimeMs, kLatestFileTimeMs, &written);
        if (!writtenOk || (o.contains("class") && !o.value("class").isString()) ||
            (o.contains("keys") && !o.value("keys").isObject()) ||
            (o.contains("values") && !o.value("values").isArray())) {
            *problem = where + ": damaged key";
            return false;
        }
        node->className = o.value("class").toString();
        node->lastWriteMs = written;
        const QJsonObject keys = o.value("keys").toObject();
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            // The path grows with each level, giving for example "\A\B", to which Load prepends
            // HKEY_CURRENT_USER in the message.
            const QString childWhere = where + '\\' + it.key();
            if (!it.value().isObject()) {
                *problem = childWhere + ": damaged key";
                return false;
            }
            auto child = NewNode(it.key());
            // The child is attached only after its whole branch was read, so a failure leaves no
            // half-read child in the tree.
            if (!NodeFromJson(it.value().toObject(), child.get(), childWhere, problem))
                return false;
            node->subKeys[it.key().toCaseFolded()] = std::move(child);
        }
        // Names already read, so that a key of many values loads in one pass; the first of two names that differ
        // only in case wins, as a lookup would find it.
        QSet<QString> names;
        const QJsonArray values = o.value("values").toArray();
        names.reserve(values.size());
        node->values.reserve(size_t(values.size()));
        for (const QJsonValue& v : values) {
            CRegValue value;
            // ValueFromJson knows only the value's name; the key path is put before it here.
            if (!ValueFromJson(v, &value, problem)) {
                *problem = where + ": " + *problem;
                return false;
            }
            const QString folded = value.name.toCaseFolded();
            if (!names.contains(folded)) {
                names.insert(folded);
                node->values.push_back(std::move(value));
            }
        }
        return true;
    }

    // Guards every member below as well as the nodes themselves.
    std::mutex m_lock;
    QString m_path;
    std::unique_ptr<CRegNode> m_root;
    std::map<std::uintptr_t, COpenKey> m_handles;
    // True while the tree holds changes that no save has yet tried to write.
    bool m_dirty = false;
    bool m_flushPosted = false;
    QPointer<QCoreApplication> m_quitHooked;
    std::uintptr_t m_nextHandle = 0x1000;
    std::uint64_t m_lastSerial = 0;
};

// Runs from the event loop and at quit, where nobody takes a status; a failed write reaches the
// program through the problem handler. The inner block ends the lock before Deliver calls that
// handler.
void FlushPending()
{
    {
        CRegistryStore& store = CRegistryStore::Instance();
        std::lock_guard<std::mutex> lock(store.Lock());
        store.Flush();
    }
    CProblemReports::Instance().Deliver();
}

// Runs `body` with the store loaded and locked, and the key resolved.
// Problems of the file met meanwhile go to the program's handler after the lock is let go.
template <typename Body>
LSTATUS WithKey(HKEY key, Body body)
{
    LSTATUS status = ERROR_SUCCESS;
    {
        CRegistryStore& store = CRegistryStore::Instance();
        std::lock_guard<std::mutex> lock(store.Lock());
        // Must precede Resolve: loading another file replaces the tree the target would point
        // into.
        store.EnsureLoaded();
        CRegistryStore::CTarget target;
        status = store.Resolve(key, &target);
        // The body runs under the lock, so it must work on `store` and `target` directly; calling
        // another registry function from it would lock the same mutex twice.
        if (status == ERROR_SUCCESS)
            status = body(store, target);
    }
    CProblemReports::Instance().Deliver();
    return status;
}

// Copies a value's bytes into a caller's buffer with the original platform's size rules.
LSTATUS CopyData(const CRegValue& value, DWORD* type, BYTE* data, DWORD* dataSize)
{
    if (type)
        *type = value.type;
    // Without a size there is no telling how much fits. With neither buffer nor size the call only
    // reports the type.
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    const DWORD size = DWORD(value.data.size());
    if (!dataSize)
        return ERROR_SUCCESS;
    // Nothing is copied when the buffer is too small, but the size needed is given back: 6 bytes
    // of data and room for 4 set *dataSize to 6. A null buffer passes this test and simply learns
    // the size.
    if (data && *dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data && size)
        std::memcpy(data, value.data.constData(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

// The capacity counts characters including a terminating zero, as a character buffer would need: a
// name of 4 characters takes a capacity of 5. A null `name` means the caller does not want it.
LSTATUS CopyName(const QString& source, QString* name, DWORD capacity)
{
    if (!name)
        return ERROR_SUCCESS;
    if (DWORD(source.size()) >= capacity)
        return ERROR_MORE_DATA;
    *name = source;
    return ERROR_SUCCESS;
}

} // namespace

FILETIME FileTimeFromMSecsSinceEpoch(qint64 msSinceEpoch)
{
    // The clamp keeps the multiplication below from overflowing and the tick count from going
    // negative. For 0 ms the ticks equal the offset, 0x019DB1DED53E8000, split into high
    // 0x019DB1DE and low 0xD53E8000.
    const qint64 ms = std::clamp(msSinceEpoch, kEarliestFileTimeMs, kLatestFileTimeMs);
    const std::uint64_t ticks = std::uint64_t(ms * 10000 + kFileTimeEpochOffset);
    return {DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)};
}

qint64 MSecsSinceEpochFromFileTime(const FILETIME& time)
{
    const std::uint64_t ticks = (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // Counts beyond the signed range are cut to its maximum, since the cast would otherwise make
    // them negative.
    const auto signedTicks = std::int64_t(std::min<std::uint64_t>(ticks, std::numeric_limits<std::int64_t>::max()));
    // Parts of a millisecond are dropped toward zero: 15000 ticks after the start of 1970 give 1
    // ms.
    return (signedTicks - kFileTimeEpochOffset) / 10000;
}

QString RegistryFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + kFolderName + '/' +
        kFileName;
}

// Opens an existing key and creates nothing. The options and access rights are ignored, and an
// empty subKey gives a second, independent handle to the same key.
LSTATUS RegOpenKeyEx(HKEY key, const QString& subKey, DWORD, REGSAM, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    return WithKey(key, [&](CRegistryStore& store, CRegistryStore::CTarget& target) {
        const QStringList parts = SplitPath(subKey);
        if (!target.node) {
            // A system key can be opened itself, but it has no subkeys to be found.
            if (!parts.isEmpty())
                return ERROR_FILE_NOT_FOUND;
            *result = store.NewHandle(target.root, target.path, nullptr);
            return ERROR_SUCCESS;
        }
        CRegNode* node = target.node;
        QStringList path = target.path;
        for (const QString& part : parts) {
            node = node->Child(part);
            if (!node)
                return ERROR_FILE_NOT_FOUND;
            // Takes the spelling stored in the tree, not the caller's.
            path << node->name;
        }
        *result = store.NewHandle(target.root, path, node);
        return ERROR_SUCCESS;
    });
}

// Opens the path and creates whatever parts of it are missing. With A present, "A\B\C" adds B and
// C and reports REG_CREATED_NEW_KEY; with all three present nothing changes and nothing is
// written.
LSTATUS RegCreateKeyEx(HKEY key, const QString& subKey, const QString& className, DWORD, REGSAM, HKEY* result,
                       DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    return WithKey(key, [&](CRegistryStore& store, CRegistryStore::CTarget& target) {
        const QStringList parts = SplitPath(subKey);
        if (!target.node) {
            if (!parts.isEmpty())
                return ERROR_ACCESS_DENIED;
            *result = store.NewHandle(target.root, target.path, nullptr);
            if (disposition)
                *disposition = REG_OPENED_EXISTING_KEY;
            return ERROR_SUCCESS;
        }
        CRegNode* node = target.node;
        QStringList path = target.path;
        bool created = false;
        for (const QString& part : parts) {
            CRegNode* child = node->Child(part);
            if (!child) {
                auto fresh = store.NewNode(part);
                // The raw pointer is taken before the move; the map owns the node afterwards and
                // its address stays the same.
                child = fresh.get();
                node->subKeys[part.toCaseFolded()] = std::move(fresh);
                node->lastWriteMs = QDateTime::currentMSecsSinceEpoch();
                created = true;
            }
            node = child;
            path << node->name;
        }
        if (created) {
            // Once one part is missing all below it are new as well, so `node` is certainly a new
            // key here. The class goes to this last key only, and an existing key keeps its own.
            node->className = className;
            const LSTATUS saved = store.Changed();
            if (saved != ERROR_SUCCESS)
                return saved;
        }
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = store.NewHandle(target.root, path, node);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCloseKey(HKEY key)
{
    // Predefined keys have no entry in the handle table; closing one does nothing and succeeds.
    if (IsPredefined(key))
        return ERROR_SUCCESS;
    // Does not go through WithKey: a handle must be closable even when its key is deleted, which
    // Resolve would refuse, and closing needs no loaded file.
    CRegistryStore& store = CRegistryStore::Instance();
    std::lock_guard<std::mutex> lock(store.Lock());
    return store.CloseHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegConnectRegistry(const QString& computerName, HKEY root, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    if (!IsPredefined(root))
        return ERROR_INVALID_HANDLE;
    // Only the local registry can be reached, which an empty name stands for. The result is the
    // predefined root itself, so closing it later is harmless.
    if (!computerName.isEmpty())
        return ERROR_BAD_NETPATH;
    *result = root;
    return ERROR_SUCCESS;
}

// Deletes one key without subkeys, either below `key` or, with an empty subKey, `key` itself.
// Handles still open on it stay in the table and answer ERROR_KEY_DELETED until closed.
LSTATUS RegDeleteKey(HKEY key, const QString& subKey)
{
    return WithKey(key, [&](CRegistryStore& store, CRegistryStore::CTarget& target) {
        if (!target.node)
            return SplitPath(subKey).isEmpty() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
        const QStringList below = SplitPath(subKey);
        CRegNode* parent = target.node;
        QString victimName;
        if (below.isEmpty()) {
            // The open key deletes itself: walk from the user's root to its parent.
            if (target.path.isEmpty())
                return ERROR_ACCESS_DENIED;
            // For the path A, B the loop takes one step to A, and B is the victim. The parent has
            // to be found because the map that owns the victim is there.
            parent = store.Root();
            for (qsizetype i = 0; i + 1 < target.path.size() && parent; ++i)
                parent = parent->Child(target.path[i]);
            victimName = target.path.last();
        } else {
            for (qsizetype i = 0; i + 1 < below.size() && parent; ++i)
                parent = parent->Child(below[i]);
            victimName = below.last();
        }
        CRegNode* victim = parent ? parent->Child(victimName) : nullptr;
        if (!victim)
            return ERROR_FILE_NOT_FOUND;
        // A key with subkeys is refused, so callers must delete from the bottom up; values do not
        // hinder the deletion.
        if (!victim->subKeys.empty())
            return ERROR_ACCESS_DENIED;
        parent->subKeys.erase(victimName.toCaseFolded());
        parent->lastWriteMs = QDateTime::currentMSecsSinceEpoch();
        return store.Changed();
    });
}

LSTATUS RegDeleteValue(HKEY key, const QString& valueName)
{
    return WithKey(key, [&](CRegistryStore& store, CRegistryStore::CTarget& target) {
        if (!target.node)
            return ERROR_FILE_NOT_FOUND;
        auto& values = target.node->values;
        // Walks with an iterator instead of using FindValue because erase needs one. It is invalid
        // after the erase, so the loop is left at once.
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it->name.compare(valueName, Qt::CaseInsensitive) == 0) {
                values.erase(it);
                target.node->lastWriteMs = QDateTime::currentMSecsSinceEpoch();
                return store.Changed();
            }
        }
        return ERROR_FILE_NOT_FOUND;
    });
}

// Subkeys come in the order of their folded names, so adding or deleting one shifts the indexes
// behind it. A caller that deletes while enumerating should ask for index 0 again or go backwards.
LSTATUS RegEnumKeyEx(HKEY key, DWORD index, QString* name, DWORD nameCapacity, QString* className, DWORD classCapacity,
                     FILETIME* lastWrite)
{
    return WithKey(key, [&](CRegistryStore&, CRegistryStore::CTarget& target) {
        if (!target.node || index >= target.node->subKeys.size())
            return ERROR_NO_MORE_ITEMS;
        auto it = target.node->subKeys.begin();
        std::advance(it, index);
        const CRegNode& child = *it->second;
        // Fields are filled in order and the first that does not fit stops the rest, so the name
        // may already be set when the class answers ERROR_MORE_DATA.
        LSTATUS status = CopyName(child.name, name, nameCapacity);
        if (status == ERROR_SUCCESS)
            status = CopyName(child.className, className, classCapacity);
        if (status == ERROR_SUCCESS && lastWrite)
            *lastWrite = FileTimeFromMSecsSinceEpoch(child.lastWriteMs);
        return status;
    });
}

// Values come in the order they were first written. The name is delivered before the data, so a
// too small data buffer still leaves the name filled.
LSTATUS RegEnumValue(HKEY key, DWORD index, QString* name, DWORD nameCapacity, DWORD* type, BYTE* data, DWORD* dataSize)
{
    return WithKey(key, [&](CRegistryStore&, CRegistryStore::CTarget& target) {
        if (!target.node || index >= target.node->values.size())
            return ERROR_NO_MORE_ITEMS;
        const CRegValue& value = target.node->values[index];
        const LSTATUS status = CopyName(value.name, name, nameCapacity);
        if (status != ERROR_SUCCESS)
            return status;
        return CopyData(value, type, data, dataSize);
    });
}

LSTATUS RegFlushKey(HKEY key)
{
    return WithKey(key, [&](CRegistryStore& store, CRegistryStore::CTarget& target) {
        // Flush writes the whole tree, whichever key was named. System keys hold nothing, so for
        // them success needs no write.
        return target.node ? store.Flush() : ERROR_SUCCESS;
    });
}

// Name and class lengths are counted in characters without a terminator, so RegEnumKeyEx needs a
// capacity of at least maxSubKeyLen + 1. The data length is in bytes, and null pointers are
// skipped.
LSTATUS RegQueryInfoKey(HKEY key, QString* className, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* maxClassLen,
                        DWORD* values, DWORD* maxValueNameLen, DWORD* maxValueLen, DWORD* securityDescriptorSize,
                        FILETIME* lastWrite)
{
    return WithKey(key, [&](CRegistryStore&, CRegistryStore::CTarget& target) {
        // These zeros are the answer for a system key, whose last write time then comes out as the
        // start of 1970.
        DWORD keyCount = 0, keyLen = 0, classLen = 0, valueCount = 0, nameLen = 0, dataLen = 0;
        QString ownClass;
        qint64 written = 0;
        if (const CRegNode* node = target.node) {
            ownClass = node->className;
            written = node->lastWriteMs;
            keyCount = DWORD(node->subKeys.size());
            for (const auto& [folded, child] : node->subKeys) {
                keyLen = std::max(keyLen, DWORD(child->name.size()));
                classLen = std::max(classLen, DWORD(child->className.size()));
            }
            valueCount = DWORD(node->values.size());
            for (const CRegValue& v : node->values) {
                nameLen = std::max(nameLen, DWORD(v.name.size()));
                dataLen = std::max(dataLen, DWORD(v.data.size()));
            }
        }
        if (className)
            *className = ownClass;
        if (subKeys)
            *subKeys = keyCount;
        if (maxSubKeyLen)
            *maxSubKeyLen = keyLen;
        if (maxClassLen)
            *maxClassLen = classLen;
        if (values)
            *values = valueCount;
        if (maxValueNameLen)
            *maxValueNameLen = nameLen;
        if (maxValueLen)
            *maxValueLen = dataLen;
        if (securityDescriptorSize)
            *securityDescriptorSize = 0;
        if (lastWrite)
            *lastWrite = FileTimeFromMSecsSinceEpoch(written);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegQueryValueEx(HKEY key, const QString& valueName, DWORD* type, BYTE* data, DWORD* dataSize)
{
    return WithKey(key, [&](CRegistryStore&, CRegistryStore::CTarget& target) {
        // A system key answers like a key without that value, not with an error of its own.
        CRegValue* value = target.node ? target.node->FindValue(valueName) : nullptr;
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        return CopyData(*value, type, data, dataSize);
    });
}

LSTATUS RegSetValueEx(HKEY key, const QString& valueName, DWORD type, const BYTE* data, DWORD dataSize)
{
    // Null data with size 0 is allowed and stores an empty value.
    if (!data && dataSize)
        return ERROR_INVALID_PARAMETER;
    return WithKey(key, [&](CRegistryStore& store, CRegistryStore::CTarget& target) {
        if (!target.node)
            return ERROR_ACCESS_DENIED;
        // The bytes are copied, so the caller's buffer may go away after the call.
        const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(dataSize));
        if (CRegValue* existing = target.node->FindValue(valueName)) {
            // An overwritten value keeps its place in the enumeration order and the spelling of
            // its name; only type and data change.
            existing->type = type;
            existing->data = bytes;
        } else {
            target.node->values.push_back(CRegValue{valueName, type, bytes});
        }
        target.node->lastWriteMs = QDateTime::currentMSecsSinceEpoch();
        return store.Changed();
    });
}

void RegSetProblemHandler(std::function<void(const RegFileProblem&)> handler)
{
    CProblemReports::Instance().SetHandler(std::move(handler));
    // Delivers at once what was queued before there was a handler, such as a damaged file met by
    // the first registry call.
    CProblemReports::Instance().Deliver();
}

} // namespace win
