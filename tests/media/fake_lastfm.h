// The two Last.fm services on loopback, as the log-in and the queue meet them: the radio handshake, the submission
// handshake (which checks a = md5(md5pw + t) and answers `m_status`), now playing, and submissions answered from
// `m_submitReplies` in turn, then `m_submitReply`. The settings' hosts point at it.
#pragma once

#include <deque>
#include <mutex>

#include <QtCore/QUrlQuery>

#include "core/settings/app_settings.h"
#include "media/md5_checksum.h"
#include "tests/support/local_http_server.h"

namespace kvtest {

inline const QString kLastFmPasswordMd5 = CMD5Checksum::Md5Hex("s3cret");

class CFakeLastFm
{
public:
    CFakeLastFm()
    {
        m_server.Route("/radio/handshake.php", [this](const CHttpRequestRecord&) {
            CHttpReply reply = CHttpReply::Text("session=RADIOKEY\nstream_url=x\n");
            reply.delayMs = m_radioDelayMs;
            return reply;
        });
        m_server.Route("/", [this](const CHttpRequestRecord& request) {
            const QUrlQuery query(QString::fromUtf8(request.target.mid(request.target.indexOf('?') + 1)));
            const QString token = CMD5Checksum::Md5Hex((kLastFmPasswordMd5 + query.queryItemValue("t")).toUtf8());
            if (query.queryItemValue("a") != token)
                return CHttpReply::Text("BADAUTH\n", "text/plain");
            return CHttpReply::Text(m_status + "\nSESSIONKEY\n" + m_server.Url("/np").toUtf8() + "\n" +
                                        m_server.Url("/submit").toUtf8() + "\n",
                                    "text/plain");
        });
        m_server.Route("/submit", [this](const CHttpRequestRecord&) {
            std::lock_guard lock(m_lock);
            if (m_submitReplies.empty())
                return CHttpReply::Text(m_submitReply, "text/plain");
            CHttpReply reply = m_submitReplies.front();
            m_submitReplies.pop_front();
            return reply;
        });
        m_server.Route("/np", CHttpReply::Text("OK\n", "text/plain"));
        m_settings.Load();
        m_settings.SetLastFMRadioHost(m_server.Url(""));
        m_settings.SetLastFMScrobbleHost(m_server.Url("/"));
    }

    // The submissions received, in order.
    std::vector<CHttpRequestRecord> Submissions() const
    {
        std::vector<CHttpRequestRecord> submissions;
        for (const auto& request : m_server.Requests()) {
            if (request.path == "/submit")
                submissions.push_back(request);
        }
        return submissions;
    }

    CLocalHttpServer m_server;
    CAppSettings m_settings;
    QByteArray m_status = "OK";
    QByteArray m_submitReply = "OK\n";
    std::mutex m_lock;
    std::deque<CHttpReply> m_submitReplies;
    int m_radioDelayMs = 0;
};

} // namespace kvtest
