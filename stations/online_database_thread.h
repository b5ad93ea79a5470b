// The worker that exchanges stations with the online station directory. Callers hand over a copy of a station with
// an action code: queued (the worker sends it and reports to its notify window with 0x8047, the message's text
// travelling with it), or sent at once on the caller's thread (a request on the UI thread goes through the
// program's directory form poster, which shows the progress window with Cancel; elsewhere through the HTTP client
// directly). At its start the worker makes sure this installation has its client address.
//
// The lock guards the queue and the last reply only: a request is never processed under it, so a request made on
// the UI thread never waits for the worker's transfer. The worker touches no window and shows no box.
//
// A favourite request carries the user's e-mail address, which is all the directory knows the user by (it asks for
// no log-in): it goes out over https only (a loopback address is let through for tests), and without an address
// the request is refused.
//
// Stopping is cooperative: the stop flag is set, the transfer under way aborts, the thread is woken and waited for
// (kStopWaitMs); one that has not ended by then is left to end by itself, never killed.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "core/threads/auto_reset_event.h"
#include "core/threads/thread_impl.h"
#include "platform/win/win_types.h"
#include "stations/station.h"

namespace onlinedb {

// Action codes (bit values) of a submission.
constexpr unsigned kActionPlayed = 2;
constexpr unsigned kActionRating = 4;
constexpr unsigned kActionOffline = 8;
constexpr unsigned kActionStreamType = 48;
constexpr unsigned kActionMetadata = 64;
constexpr unsigned kActionUpdate = 128;
constexpr unsigned kActionAdd = 256;
constexpr unsigned kActionFavorite = 512;
constexpr unsigned kActionNothing = 1024;

// Posted to the notify window: wParam 1, lParam 1 for an error; the message text travels as the value (QString).
constexpr win::UINT UM_DIRECTORY_REPLY = 0x8047;

inline constexpr char kSubmitPage[] = "/addstation.aspx";
inline constexpr char kExceptionMarker[] = "Exception:";
inline constexpr char kFavoriteKnown[] = "pk_Favorites";
inline constexpr char kPrimaryKey[] = "Primary key";
inline constexpr char kUnknownStation[] = "fk_StationID_Update";

// The directory's address (a service setting) without a trailing "/".
QString DirectoryBase();
// The user's e-mail address (a service setting, empty by default).
QString UserEmail();
// Whether a request carrying the e-mail address may go to `url`: https, or http to this machine (tests).
bool MayCarryEmail(const QString& url);
// The text after "Exception:" (case ignored) in a reply; empty when it holds none.
QString ReplyError(const QString& reply);
// The form body of a submission: "station_id=..&action=..", the address when there is one, the action's fields.
QByteArray BuildRequestBody(const CStation& station, unsigned action, const QString& address, const QString& email);

} // namespace onlinedb

class COnlineDatabaseThread : public CThreadImpl
{
public:
    static constexpr int kStopWaitMs = 500;

    COnlineDatabaseThread();
    ~COnlineDatabaseThread() override;

    // The program's worker (the application installs its own for its lifetime); until then one that never runs,
    // which answers requests made at once.
    static COnlineDatabaseThread& App();
    static void SetApp(COnlineDatabaseThread* thread);

    // The client address of this installation; `create` makes one when there is none yet. Called on the
    // thread at its start, so it must be safe to call from there.
    using CClientAddressProvider = std::function<QString(bool create)>;
    void SetClientAddressProvider(CClientAddressProvider provider);
    void SetNotifyWindow(win::HWND hwnd);

    // Queues (`async`) or runs at once a request for the station. Answers 0 when refused (no real ID, code 1024, a
    // queued request while the worker does not run, a favourite without e-mail) or, at once, when the request failed
    // on the way; 1 otherwise. `parent`: the request runs under the progress window. `reply` receives the reply of a
    // request run at once.
    int AddRequest(const CStation& station, unsigned action, bool async, bool showResult, win::HWND parent = nullptr,
                   QString* reply = nullptr);
    int GetPendingCount() const;
    QString GetReply() const;
    QString GetReplyError() const;

    // Sets the stop flag, aborts the transfer under way, wakes the thread and waits for it (kStopWaitMs).
    void StopOnlineDatabaseThread();

    int Run() override;

private:
    struct CRequest
    {
        CStation station;
        unsigned action = 0;
        bool showResult = false;
        bool async = false;
        win::HWND parent = nullptr;
    };
    // Shared with the run, which may outlive this object when it was given up.
    struct CShared
    {
        CAutoResetEvent wake;
        mutable std::mutex lock;
        std::deque<CRequest> requests;
        std::atomic<bool> stop{false};
        CClientAddressProvider clientAddress;
        QString address;
        QString reply;
        win::HWND notifyWindow = nullptr;
    };
    // Sends one request and tells its outcome; answers as AddRequest.
    static int ProcessRequest(CShared& shared, const CRequest& request, QString* reply);
    static void Notify(CShared& shared, const QString& text, bool error, const CRequest& request);

    std::shared_ptr<CShared> m_shared;
};
