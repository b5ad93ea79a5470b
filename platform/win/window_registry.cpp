/*
 * Makes windows of one process reachable from other processes of the same user, with one listening
 * local socket per registered window. A lookup lists the runtime folder, filters on the hashes in
 * the file names, asks the remaining candidates in turn for their real names and keeps the first
 * match under a handle of this process. Posts and sends to such a handle go through the object
 * that State() installs, each as one request and one reply over a fresh connection. The listening
 * side decodes the frame, checks the names and calls the local SendMessage or PostMessage. One
 * mutex guards the maps of own and remote windows, and no socket is opened, used or closed while
 * it is held.
 */
#include "platform/win/window_registry.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDataStream>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include "platform/win/message_target.h"

namespace win {

namespace {

// The values travel between processes, and DecodeRequest accepts exactly 1 to 3: a new operation
// needs that range widened too.
enum class Op : quint8 { Query = 1, Send = 2, Post = 3 };

// Limits the connection attempt and, in FindWindowOnce, also the wait for the answer to a query.
constexpr int kConnectTimeoutMs = 1000;
constexpr int kPostAckTimeoutMs = 5000;
// The largest body a reader accepts, 16777216 bytes; TakeFrame judges by the length prefix alone.
constexpr quint32 kMaxFrame = 16u * 1024 * 1024;
// Remote handles live far above the ids local targets get, so the two never meet.
constexpr std::uintptr_t kFirstRemoteHandle = std::uintptr_t(1) << 40;

// Creates the folder, or accepts one that is already there if it is a real directory of this user,
// and brings its mode to 0700.
bool EnsurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st
    {
    };
    // lstat does not follow a link, so a symbolic link under this name fails S_ISDIR and is
    // refused. The owner check matters in the shared temporary folder, where another user may have
    // made the name first.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // 077 picks the rights of group and others: 0755 leaves 055 and is tightened, 0700 leaves 0
    // and needs no chmod.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

// Only looks and never changes the mode, unlike EnsurePrivateFolder, and follows links because it
// uses stat.
bool IsOwnPrivateDir(const QByteArray& native)
{
    struct stat st
    {
    };
    return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 077) == 0;
}

// Puts a 4-byte little-endian length before the body: 5 bytes of body become 05 00 00 00 and those
// 5 bytes, 9 in all. The length does not count itself.
QByteArray Frame(const QByteArray& body)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint32(body.size());
    // Appended raw, because streaming a QByteArray would write a second length before the bytes.
    out.append(body);
    return out;
}

// Each stream that writes or reads a body has to pass through here. The fixed version keeps the
// layout of QString and QByteArray the same between processes that run with different Qt releases.
QDataStream& Setup(QDataStream& s)
{
    s.setByteOrder(QDataStream::LittleEndian);
    s.setVersion(QDataStream::Qt_6_4);
    return s;
}

// Takes one whole frame off the front of `buffer`; false while it is incomplete.
bool TakeFrame(QByteArray& buffer, QByteArray* body, bool* tooLarge)
{
    *tooLarge = false;
    if (buffer.size() < 4)
        return false;
    quint32 length = 0;
    {
        QDataStream s(buffer.left(4));
        s.setByteOrder(QDataStream::LittleEndian);
        s >> length;
    }
    // Tested before waiting for the body, so an oversized frame is refused as soon as its prefix
    // is in. It also keeps 4 + length below from wrapping: 0xFFFFFFFF + 4 would come out as 3.
    if (length > kMaxFrame) {
        *tooLarge = true;
        return false;
    }
    // With 10 bytes buffered and a length of 8, 12 are needed: nothing is taken, and the next call
    // reads the same prefix again.
    if (quint32(buffer.size()) < 4 + length)
        return false;
    *body = buffer.mid(4, int(length));
    // Bytes after this frame stay in the buffer as the start of the next one.
    buffer.remove(0, int(4 + length));
    return true;
}

// An empty `wanted` matches any name; an empty `actual` matches only an empty `wanted`.
bool NamesMatch(const QString& wanted, const QString& actual)
{
    return wanted.isEmpty() || wanted.compare(actual, Qt::CaseInsensitive) == 0;
}

// What one process asks of another. A Query carries just the operation and the two names. The
// parameters have fixed 64-bit types, so their layout does not depend on the pointer size of
// either process.
struct Request
{
    Op op = Op::Query;
    QString expectedClass;
    QString expectedTitle;
    UINT message = 0;
    // When empty, the receiver takes `message` as it stands; otherwise it registers this name and
    // uses its own id.
    QString registeredName;
    quint64 wParam = 0;
    qint64 lParam = 0;
    bool hasCopyData = false;
    quint64 dwData = 0;
    // A dwData that is a registered message travels by its name too: each process has its own id for it.
    QString dwDataName;
    QByteArray bytes;
};

// Writes the fields in the order DecodeRequest reads them; the two must change together, since
// nothing in the body marks where a field begins.
QByteArray EncodeRequest(const Request& r)
{
    QByteArray body;
    QDataStream s(&body, QIODevice::WriteOnly);
    Setup(s) << quint8(r.op) << r.expectedClass << r.expectedTitle;
    if (r.op != Op::Query) {
        s << quint32(r.message) << r.registeredName << r.wParam << r.lParam << quint8(r.hasCopyData ? 1 : 0);
        if (r.hasCopyData)
            s << r.dwData << r.dwDataName << r.bytes;
    }
    return Frame(body);
}

// False for an unknown operation or a body that ends early. Reading past the end sets the stream's
// status, so one test after the last field covers them all.
bool DecodeRequest(const QByteArray& body, Request* r)
{
    QDataStream s(body);
    Setup(s);
    quint8 op = 0;
    s >> op >> r->expectedClass >> r->expectedTitle;
    // An empty body leaves op at 0 and is turned away here.
    if (op < 1 || op > 3)
        return false;
    r->op = Op(op);
    if (r->op != Op::Query) {
        quint32 message = 0;
        quint8 hasCopyData = 0;
        s >> message >> r->registeredName >> r->wParam >> r->lParam >> hasCopyData;
        r->message = message;
        r->hasCopyData = hasCopyData != 0;
        if (r->hasCopyData)
            s >> r->dwData >> r->dwDataName >> r->bytes;
    }
    return s.status() == QDataStream::Ok;
}

// One registered window's listening socket; lives on the thread of the window.
class CWindowServer : public QObject
{
public:
    CWindowServer(HWND hwnd, QString className, QString title)
        : m_hwnd(hwnd)
        , m_className(std::move(className))
        , m_title(std::move(title))
    {
    }

    ~CWindowServer() override { Close(); }

    // Listens under the name of the window's present class and title. A window that listens already (its title
    // changed) goes on listening under its old name until the new one is there: another process looking it up
    // meanwhile always finds one of the two.
    bool Listen(const QString& folder, int serial)
    {
        const QString path = folder + "/" +
            detail::SocketFileName(detail::NameHash(m_className), detail::NameHash(m_title),
                                   QCoreApplication::applicationPid(), serial);
        // sun_path has to hold the terminating zero as well, so with its 108 bytes on Linux the
        // longest path accepted is 107 bytes.
        if (QFile::encodeName(path).size() >= int(sizeof(sockaddr_un::sun_path)))
            return false;
        auto* server = new QLocalServer(this);
        // Takes effect only when set before listen().
        server->setSocketOptions(QLocalServer::UserAccessOption);
        // A file left under this very name, say by a dead process that had the same pid and
        // serial, would make listen() fail.
        QLocalServer::removeServer(path);
        if (!server->listen(path)) {
            // m_server and m_path are still the old ones here, so a window that listened before
            // stays reachable and Path() stays true.
            delete server;
            return false;
        }
        Close();
        m_server = server;
        m_path = path;
        connect(m_server, &QLocalServer::newConnection, this, &CWindowServer::Accept);
        return true;
    }

    // May be called repeatedly. It leaves m_path alone, and connections already accepted live on
    // because they belong to this object and not to the server.
    void Close()
    {
        if (m_server) {
            m_server->close(); // removes the socket file
            delete m_server;
            m_server = nullptr;
        }
    }

    const QString& Path() const { return m_path; }
    void SetTitle(const QString& title) { m_title = title; }

private:
    // Takes in the waiting connections and gives each a `serve` function that answers its frames
    // one after another.
    void Accept()
    {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            if (!FromSameUser(socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // The socket starts as a child of the server. A title change deletes that server,
            // possibly from inside a handler, and would take the connection with it.
            socket->setParent(this);
            // Shared, because `serve` is copied into the signal connection and also called
            // directly: both copies must see the same bytes and the same flag.
            auto buffer = std::make_shared<QByteArray>();
            auto busy = std::make_shared<bool>(false);
            auto serve = [this, socket, buffer, busy] {
                if (*busy)
                    return; // a handler runs a nested loop; its caller picks the rest up
                *busy = true;
                // A handler may destroy the window, and its sockets with it. After Handle()
                // nothing of the socket or of this object may be touched until this pointer has
                // been checked.
                QPointer<QLocalSocket> alive(socket);
                for (;;) {
                    if (!alive)
                        return;
                    // Read anew in each round: data that came while a handler ran had its
                    // readyRead turned away by the busy flag, and no second signal is certain to
                    // follow.
                    buffer->append(socket->readAll());
                    QByteArray body;
                    bool tooLarge = false;
                    if (!TakeFrame(*buffer, &body, &tooLarge)) {
                        if (tooLarge)
                            socket->abort();
                        break;
                    }
                    const QByteArray reply = Handle(body);
                    if (!alive)
                        return;
                    // Written at once: a posted WM_CLOSE may end this process before its loop would write it.
                    if (!reply.isEmpty() && socket->state() == QLocalSocket::ConnectedState) {
                        socket->write(reply);
                        socket->flush();
                    }
                }
                *busy = false;
            };
            connect(socket, &QLocalSocket::readyRead, this, serve);
            // Deferred, since the disconnect may be reported while `serve` is still using the
            // socket.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // Data may have arrived before readyRead was connected, so the first read is made
            // without waiting for the signal.
            serve();
        }
    }

    // Asks the kernel for the user id of the connecting process. A closed descriptor or a failed
    // call counts as a stranger.
    static bool FromSameUser(QLocalSocket* socket)
    {
        ucred cred{};
        socklen_t len = sizeof(cred);
        const int fd = int(socket->socketDescriptor());
        return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
    }

    // Turns one request body into a reply frame. A Query is answered with the real names whatever
    // was expected, and the asker compares them; Send and Post answer a success byte and a 64-bit
    // result. A body that cannot be decoded gives an empty array, for which nothing is written.
    QByteArray Handle(const QByteArray& body)
    {
        Request r;
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        Setup(s);
        if (!DecodeRequest(body, &r))
            return {};
        // Matters for frames from BuildPostFrame, whose sender saw only hashes. Deliver leaves
        // both names empty, which matches any window.
        const bool mine = NamesMatch(r.expectedClass, m_className) && NamesMatch(r.expectedTitle, m_title);
        switch (r.op) {
        case Op::Query: s << m_className << m_title; break;
        case Op::Send:
        case Op::Post: {
            // Ids of registered messages differ between processes, so the name decides. An id of 0
            // is refused below, which covers WM_NULL too.
            const UINT message = r.registeredName.isEmpty() ? r.message : RegisterWindowMessage(r.registeredName);
            bool ok = mine && message != 0 && IsWindow(m_hwnd);
            LRESULT result = 0;
            if (ok && r.hasCopyData) {
                // Copied data can only be sent: the record points into this frame while it is handled.
                COPYDATASTRUCT cds;
                cds.dwData = r.dwDataName.isEmpty() ? std::uintptr_t(r.dwData)
                                                    : std::uintptr_t(RegisterWindowMessage(r.dwDataName));
                cds.cbData = DWORD(r.bytes.size());
                cds.lpData = r.bytes.isEmpty() ? nullptr : r.bytes.constData();
                if (r.op == Op::Send)
                    result = SendMessage(m_hwnd, message, 0, reinterpret_cast<LPARAM>(&cds), r.bytes);
                else
                    ok = false;
            } else if (ok && r.op == Op::Send) {
                result = SendMessage(m_hwnd, message, WPARAM(r.wParam), LPARAM(r.lParam));
            } else if (ok) {
                ok = PostMessage(m_hwnd, message, WPARAM(r.wParam), LPARAM(r.lParam));
            }
            // ReplyOk reads these two in the same order; a refused request carries the result 0.
            s << quint8(ok ? 1 : 0) << qint64(result);
            break;
        }
        }
        return Frame(out);
    }

    HWND m_hwnd;
    QString m_className;
    QString m_title;
    QString m_path;
    QLocalServer* m_server = nullptr;
};

struct RemoteWindow
{
    QString path;
    QString className;
    QString title;
};

// Stale means that nobody listens at the path, Failed that no whole reply came for another reason.
// Only Stale lets FindWindowOnce remove the file.
enum class Reach { Ok, Stale, Failed };

// One request and its reply over a fresh connection; blocking, so it works on any thread.
Reach Exchange(const QString& path, const QByteArray& frame, int timeoutMs, QByteArray* replyBody)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        // Refused means the file is there without a listener; not found means the file itself has
        // gone.
        const auto error = socket.error();
        return error == QLocalSocket::ConnectionRefusedError || error == QLocalSocket::ServerNotFoundError
            ? Reach::Stale
            : Reach::Failed;
    }
    // One limit for writing and for the whole reply, however many pieces it comes in. It starts
    // after connecting, so a call may take kConnectTimeoutMs longer than timeoutMs.
    QDeadlineTimer deadline(timeoutMs);
    socket.write(frame);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return Reach::Failed;
    QByteArray buffer;
    for (;;) {
        bool tooLarge = false;
        if (TakeFrame(buffer, replyBody, &tooLarge))
            return Reach::Ok;
        if (tooLarge || deadline.hasExpired())
            return Reach::Failed;
        // The reply may have been read into the socket's buffer while the request was being
        // written; waiting for a new signal then would run into the limit.
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(int(deadline.remainingTime())))
            return Reach::Failed;
        buffer.append(socket.readAll());
    }
}

// The mutex guards the four fields after it. `servers` owns its pointers until
// UnregisterTopLevelWindow takes them out; entries of `remotes` are never erased, so a handle
// keeps its meaning for the whole run.
class CRegistryState : public IForeignWindows
{
public:
    std::mutex mutex;
    std::map<HWND, CWindowServer*> servers;
    std::map<std::uintptr_t, RemoteWindow> remotes;
    std::uintptr_t nextRemote = kFirstRemoteHandle;
    int nextSerial = 1;

    // A remote window counts as present while its socket file exists, so the handle ends when the
    // window closes or moves to a new name.
    bool IsForeignWindow(HWND hwnd) override
    {
        std::lock_guard lock(mutex);
        auto it = remotes.find(reinterpret_cast<std::uintptr_t>(hwnd));
        return it != remotes.end() && QFile::exists(it->second.path);
    }

    // Blocks until the other process has answered that its PostMessage took the message; it does
    // not wait for the handling.
    bool PostForeign(const Message& msg) override
    {
        QByteArray reply;
        return Deliver(msg, Op::Post, kPostAckTimeoutMs, &reply) && ReplyOk(reply, nullptr);
    }

    // A negative timeout means no limit of the caller's own, and kRemoteSendLimitMs applies.
    bool SendForeign(const Message& msg, int timeoutMs, LRESULT* result) override
    {
        QByteArray reply;
        if (!Deliver(msg, Op::Send, timeoutMs < 0 ? kRemoteSendLimitMs : timeoutMs, &reply))
            return false;
        return ReplyOk(reply, result);
    }

private:
    bool Deliver(const Message& msg, Op op, int timeoutMs, QByteArray* reply)
    {
        RemoteWindow remote;
        {
            std::lock_guard lock(mutex);
            auto it = remotes.find(reinterpret_cast<std::uintptr_t>(msg.hwnd));
            if (it == remotes.end())
                return false;
            // Copied so that the lock is free during the exchange, which may take many seconds.
            remote = it->second;
        }
        Request r;
        r.op = op;
        // The socket path names one window of one process; its names need no second check.
        r.message = msg.message;
        r.registeredName = GetRegisteredMessageName(msg.message);
        r.wParam = msg.wParam;
        r.lParam = msg.lParam;
        if (msg.message == WM_COPYDATA) {
            // The record's pointer means nothing in the other process: its bytes travel instead.
            if (op != Op::Send || !msg.lParam)
                return false;
            const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(msg.lParam);
            r.hasCopyData = true;
            r.dwData = cds->dwData;
            // Larger values cannot be registered ids. Without the test the cast would cut
            // 0x10000C001 down to 0xC001 and might find the name of an unrelated message.
            if (cds->dwData <= kLastRegisteredMessage)
                r.dwDataName = GetRegisteredMessageName(UINT(cds->dwData));
            // Copies the bytes. A null lpData travels as no bytes whatever cbData says, and
            // arrives as a null pointer with size 0.
            r.bytes = QByteArray(static_cast<const char*>(cds->lpData), cds->lpData ? int(cds->cbData) : 0);
            r.wParam = 0;
            r.lParam = 0;
        }
        return Exchange(remote.path, EncodeRequest(r), timeoutMs, reply) == Reach::Ok;
    }

    // Needs both fields complete and a success byte other than 0. *result is written even when the
    // answer is false.
    static bool ReplyOk(const QByteArray& reply, LRESULT* result)
    {
        QDataStream s(reply);
        Setup(s);
        quint8 ok = 0;
        qint64 value = 0;
        s >> ok >> value;
        if (result)
            *result = LRESULT(value);
        return s.status() == QDataStream::Ok && ok;
    }
};

// The first call creates the state and installs it with SetForeignWindows. No remote handle can
// exist before that, as RemoteHandle calls this first.
CRegistryState& State()
{
    static CRegistryState* state = [] {
        auto* s = new CRegistryState; // lives to process exit: workers may still post while statics go
        SetForeignWindows(s);
        return s;
    }();
    return *state;
}

// One path keeps one handle, so finding the same window twice gives equal handles; only the stored
// names are refreshed.
HWND RemoteHandle(const QString& path, const QString& className, const QString& title)
{
    CRegistryState& state = State();
    std::lock_guard lock(state.mutex);
    for (auto& [handle, remote] : state.remotes) {
        if (remote.path == path) {
            remote.className = className;
            remote.title = title;
            return reinterpret_cast<HWND>(handle);
        }
    }
    // Starts at 0x10000000000 and goes on with 0x10000000010; the counter only grows, so no value
    // is given out twice.
    const std::uintptr_t handle = state.nextRemote;
    state.nextRemote += 0x10;
    state.remotes.emplace(handle, RemoteWindow{path, className, title});
    return reinterpret_cast<HWND>(handle);
}

// Tells whether the path is a socket file of this user and so may be unlinked. That nobody listens
// there must be known already from Exchange.
bool IsStaleSocketFile(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}

} // namespace

namespace detail {

// Folding the case makes names that NamesMatch calls equal hash alike. Running processes find each
// other by this value, so all of them must compute it the same way. Different names may share a
// hash, hence the later check of the real names.
quint32 NameHash(const QString& name)
{
    // FNV-1a over the case-folded UTF-16 units: the same in every process, unlike qHash.
    quint32 h = 2166136261u;
    const QString folded = name.toCaseFolded();
    for (QChar c : folded) {
        const quint16 u = c.unicode();
        h = (h ^ (u & 0xFF)) * 16777619u;
        h = (h ^ (u >> 8)) * 16777619u;
    }
    return h;
}

// Padded to the fixed width that the file names use: 0x1a2b becomes 00001a2b.
QString NameHashText(const QString& name)
{
    return name.isEmpty() ? QString() : QString("%1").arg(NameHash(name), 8, 16, QLatin1Char('0'));
}

// An empty title is hashed as well and gives 811c9dc5, the starting value of NameHash, so the name
// has five parts in any case. The serial tells apart windows of one process with equal names.
QString SocketFileName(quint32 classHash, quint32 titleHash, qint64 pid, int serial)
{
    return QString("w-%1-%2-%3-%4")
        .arg(classHash, 8, 16, QLatin1Char('0'))
        .arg(titleHash, 8, 16, QLatin1Char('0'))
        .arg(pid)
        .arg(serial);
}

// Fills in the expected names, because the frame is built before a window has been looked up and
// the receiver has to decide whether it is meant.
QByteArray BuildPostFrame(const QString& className, const QString& title, UINT message, WPARAM wParam, LPARAM lParam)
{
    Request r;
    r.op = Op::Post;
    r.expectedClass = className;
    r.expectedTitle = title;
    r.message = message;
    r.registeredName = GetRegisteredMessageName(message);
    r.wParam = wParam;
    r.lParam = lParam;
    return EncodeRequest(r);
}

} // namespace detail

// Worked out anew on each call, creating the folder if needed. Processes see each other's windows
// only if they arrive at the same folder.
QString GetRuntimeFolder()
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && IsOwnPrivateDir(xdg)) {
        const QString folder = QFile::decodeName(xdg) + "/kvstreamer";
        if (EnsurePrivateFolder(folder))
            return folder;
    }
    // Qt answers an empty temporary folder when TMPDIR names a folder that does not exist: the folder would then
    // land in the file system's root.
    QString temp = QDir::tempPath();
    if (temp.isEmpty())
        temp = QStringLiteral("/tmp");
    // The user id keeps users apart in a shared folder: user 1000 gets kvstreamer-1000.
    const QString folder = temp + QString("/kvstreamer-%1").arg(::getuid());
    return EnsurePrivateFolder(folder) ? folder : QString();
}

// Call it on the window's thread: the server belongs to the calling thread and accepts connections
// through that thread's event loop.
bool RegisterTopLevelWindow(HWND hwnd, const QString& className, const QString& title)
{
    if (!IsWindow(hwnd))
        return false;
    // Registering again replaces the old entry. If a later step fails, the window is no longer
    // reachable under its earlier names either.
    UnregisterTopLevelWindow(hwnd);
    const QString folder = GetRuntimeFolder();
    if (folder.isEmpty())
        return false;
    CRegistryState& state = State();
    int serial = 0;
    {
        std::lock_guard lock(state.mutex);
        serial = state.nextSerial++;
    }
    auto server = std::make_unique<CWindowServer>(hwnd, className, title);
    if (!server->Listen(folder, serial))
        return false;
    std::lock_guard lock(state.mutex);
    state.servers[hwnd] = server.release();
    return true;
}

// Does nothing for a window that is not registered. Like the registration it belongs on the
// window's thread, where the server object lives.
void UnregisterTopLevelWindow(HWND hwnd)
{
    CRegistryState& state = State();
    CWindowServer* server = nullptr;
    {
        std::lock_guard lock(state.mutex);
        auto it = state.servers.find(hwnd);
        if (it == state.servers.end())
            return;
        server = it->second;
        state.servers.erase(it);
    }
    // Deleted after the lock is released, since this closes sockets and removes the file.
    delete server;
}

bool SetTopLevelWindowTitle(HWND hwnd, const QString& title)
{
    CRegistryState& state = State();
    CWindowServer* server = nullptr;
    int serial = 0;
    {
        std::lock_guard lock(state.mutex);
        auto it = state.servers.find(hwnd);
        if (it == state.servers.end())
            return false;
        server = it->second;
        // A fresh serial gives a new path even when the title's hash stays the same; otherwise
        // removeServer() in Listen() would remove the socket still in use.
        serial = state.nextSerial++;
    }
    // The socket name carries the title's hash, so the window listens anew under the new name.
    server->SetTitle(title);
    const QString folder = GetRuntimeFolder();
    return !folder.isEmpty() && server->Listen(folder, serial);
}

namespace {

// One look through the folder; `sawStale` says a window of the name asked for had gone meanwhile, or had moved on to a
// new name.
HWND FindWindowOnce(const QString& folder, const QString& className, const QString& title, bool& sawStale)
{
    CRegistryState& state = State();
    const QString classPart = detail::NameHashText(className);
    const QString titlePart = detail::NameHashText(title);

    // Own windows are recognised by path and never asked over a socket: the blocking exchange
    // would wait for an answer that this very thread may have to give.
    std::map<QString, HWND> own;
    {
        std::lock_guard lock(state.mutex);
        for (const auto& [hwnd, server] : state.servers)
            own.emplace(server->Path(), hwnd);
    }
    // Sockets are listed only with QDir::System. The sorting, kept by the stable partition, makes
    // the choice among several matches repeatable.
    QStringList names = QDir(folder).entryList({"w-*"}, QDir::System | QDir::Files, QDir::Name);
    // This process's windows first, as the original platform finds the caller's own windows before others.
    std::stable_partition(names.begin(), names.end(),
                          [&](const QString& n) { return own.count(folder + "/" + n) != 0; });
    for (const QString& name : names) {
        const QStringList parts = name.split('-');
        if (parts.size() != 5)
            continue;
        // The cheap test on hashes comes first, so only likely candidates cost a connection.
        if ((!classPart.isEmpty() && parts[1] != classPart) || (!titlePart.isEmpty() && parts[2] != titlePart))
            continue;
        const QString path = folder + "/" + name;
        auto mine = own.find(path);
        if (mine != own.end()) {
            if (IsWindow(mine->second))
                return mine->second;
            continue;
        }
        Request query;
        query.op = Op::Query;
        QByteArray reply;
        const Reach reach = Exchange(path, EncodeRequest(query), kConnectTimeoutMs, &reply);
        if (reach == Reach::Stale) {
            sawStale = true;
            if (IsStaleSocketFile(path))
                QFile::remove(path);
            continue;
        }
        if (reach != Reach::Ok) {
            // A window that went on to a new name while this look asked at its old one.
            if (!QFileInfo::exists(path))
                sawStale = true;
            continue;
        }
        QDataStream s(reply);
        Setup(s);
        QString actualClass;
        QString actualTitle;
        s >> actualClass >> actualTitle;
        // Equal hashes do not prove equal names, so the names the window itself gave decide.
        if (s.status() != QDataStream::Ok || !NamesMatch(className, actualClass) || !NamesMatch(title, actualTitle))
            continue;
        return RemoteHandle(path, actualClass, actualTitle);
    }
    return nullptr;
}

} // namespace

// Looks at most twice; what the second look reports as stale is not followed up.
HWND FindWindow(const QString& className, const QString& title)
{
    const QString folder = GetRuntimeFolder();
    if (folder.isEmpty())
        return nullptr;
    // A window whose title changed listens under a new name and then leaves the old one: a look that found only the
    // old name gone looks once more.
    bool sawStale = false;
    HWND found = FindWindowOnce(folder, className, title, sawStale);
    if (!found && sawStale) {
        sawStale = false;
        found = FindWindowOnce(folder, className, title, sawStale);
    }
    return found;
}

// Stays true after the remote window has gone, unlike IsForeignWindow, which also checks the
// socket file.
bool IsRemoteWindow(HWND hwnd)
{
    CRegistryState& state = State();
    std::lock_guard lock(state.mutex);
    return state.remotes.count(reinterpret_cast<std::uintptr_t>(hwnd)) != 0;
}

} // namespace win
