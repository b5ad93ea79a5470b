// The radio part of the Last.fm stand-in (tests/media/fake_lastfm.h): "/radio/adjust.php" answering OK (or the
// queued replies in turn), "/radio/xspf.php" answering a playlist of three tracks ("Artist N" - "Song & N", with
// track authorisations "authN" and covers "/coverN.png") whose MP3s, two seconds each, and covers (a 2x2 PNG) the
// same server sends; tracks made broken answer 404. And a scripted station picker.
#pragma once

#include <deque>
#include <mutex>
#include <set>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include "audio/lastfm_station_picker.h"
#include "tests/support/local_http_server.h"
#include "tests/support/sound_file.h"

namespace kvtest {

// The constructor's routes capture `this` and m_server is a reference, so the server has to exist
// as long as this object is used, and no request may reach these routes once the object is gone.
// The setters and the route handlers meet in the members under m_lock, which lets a test change
// the answers between requests.
class CFakeLastFmRadio
{
public:
    static constexpr int kTracks = 3;

    explicit CFakeLastFmRadio(CLocalHttpServer& server)
        : m_server(server)
    {
        for (int i = 1; i <= kTracks; ++i) {
            CSoundFileSpec spec;
            spec.encoder = "libmp3lame";
            spec.format = "mp3";
            spec.seconds = 2.0;
            // The pitches come out as 400, 500 and 600 Hz, so the tracks can be told apart by
            // their sound.
            spec.hz = 300 + 100 * i;
            const QString path = m_dir.filePath(QStringLiteral("t%1.mp3").arg(i));
            QString error;
            EXPECT_TRUE(WriteSoundFile(path, spec, &error)) << error.toStdString();
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            // The MP3 bytes are read once and kept in the handler, so a request does not touch the
            // file. Whether the track is broken is looked up at each request, so SetBrokenTracks
            // also works after the routes are set.
            m_server.Route(TrackPath(i).toLatin1(), [this, i, sound = file.readAll()](const CHttpRequestRecord&) {
                std::lock_guard lock(m_lock);
                CHttpReply reply = CHttpReply::Text(sound, "audio/mpeg");
                if (m_brokenTracks.count(i)) {
                    reply = CHttpReply::Text("no such track", "text/plain");
                    reply.status = 404;
                }
                return reply;
            });
            m_server.Route(CoverPath(i).toLatin1(), CHttpReply::Text(CoverPng(), "image/png"));
        }
        // Each request uses up one queued reply; once the queue is empty, the answer is OK again.
        m_server.Route("/radio/adjust.php", [this](const CHttpRequestRecord&) {
            std::lock_guard lock(m_lock);
            QByteArray reply = "response=OK\nurl=x\n";
            if (!m_adjustReplies.empty()) {
                reply = m_adjustReplies.front();
                m_adjustReplies.pop_front();
            }
            return CHttpReply::Text(reply, "text/plain");
        });
        m_server.Route("/radio/xspf.php", [this](const CHttpRequestRecord&) {
            std::lock_guard lock(m_lock);
            CHttpReply reply =
                CHttpReply::Text(m_emptyPlaylist ? QByteArray("<playlist></playlist>") : Playlist(), "text/xml");
            // The delay travels with the reply instead of being slept here, where it would hold
            // m_lock and block the setters.
            reply.delayMs = m_playlistDelayMs;
            return reply;
        });
    }

    static QString TrackPath(int number) { return QStringLiteral("/t%1.mp3").arg(number); }
    static QString CoverPath(int number) { return QStringLiteral("/cover%1.png").arg(number); }
    static QByteArray CoverPng() { return CHttpReply::Png().body; }

    // Replaces what is still queued rather than adding to it; an empty queue brings back the OK
    // answer.
    void QueueAdjustReplies(std::deque<QByteArray> replies)
    {
        std::lock_guard lock(m_lock);
        m_adjustReplies = std::move(replies);
    }
    void SetEmptyPlaylist(bool on)
    {
        std::lock_guard lock(m_lock);
        m_emptyPlaylist = on;
    }
    // The tracks (1 to kTracks) whose MP3 answers 404.
    void SetBrokenTracks(std::set<int> tracks)
    {
        // The new set takes the place of the old one, so an empty set mends all tracks.
        std::lock_guard lock(m_lock);
        m_brokenTracks = std::move(tracks);
    }
    void SetPlaylistDelay(int ms)
    {
        std::lock_guard lock(m_lock);
        m_playlistDelayMs = ms;
    }

    // The query of each request to `path`, in order.
    std::vector<QUrlQuery> Queries(const QByteArray& path) const
    {
        std::vector<QUrlQuery> queries;
        for (const auto& request : m_server.Requests()) {
            // Everything after the question mark is parsed as the query. Without one, indexOf
            // gives -1 and mid(0) hands over the whole target.
            if (request.path == path)
                queries.emplace_back(QString::fromUtf8(request.target.mid(request.target.indexOf('?') + 1)));
        }
        return queries;
    }

private:
    // Called by the playlist route with m_lock already held; the mutex is not recursive, so
    // locking it here would deadlock. The title is written with "&amp;" so that a client has to
    // decode the XML to get "Song & 1", and the duration of 2000 ms must stay in step with the 2.0
    // seconds of the sound files.
    QByteArray Playlist() const
    {
        QByteArray text = "<playlist><trackList>";
        for (int i = 1; i <= kTracks; ++i) {
            const QByteArray n = QByteArray::number(i);
            text += "<track><location>" + m_server.Url(TrackPath(i)).toUtf8() + "</location><creator>Artist " + n +
                "</creator><title>Song &amp; " + n + "</title><lastfm:trackauth>auth" + n +
                "</lastfm:trackauth><image>" + m_server.Url(CoverPath(i)).toUtf8() +
                "</image><duration>2000</duration></track>";
        }
        return text + "</trackList></playlist>";
    }

    CLocalHttpServer& m_server;
    QTemporaryDir m_dir;
    std::mutex m_lock;
    std::deque<QByteArray> m_adjustReplies;
    std::set<int> m_brokenTracks;
    bool m_emptyPlaylist = false;
    int m_playlistDelayMs = 0;
};

// Answers every station question with `m_answer` (or Cancel), noting what it was asked.
class CScriptedStationPicker : public ILastFmStationPicker
{
public:
    // `value` comes in as the preset and goes out as the answer, so it is noted before it is
    // overwritten. Cancelled questions are noted too, and leave `value` as it was.
    bool PickLastFmStation(ELastFmStationKind kind, const QString& title, QString& value) override
    {
        m_kinds.push_back(kind);
        m_titles << title;
        m_presets << value;
        if (m_cancel)
            return false;
        value = m_answer;
        return true;
    }
    QString m_answer;
    bool m_cancel = false;
    std::vector<ELastFmStationKind> m_kinds;
    QStringList m_titles;
    QStringList m_presets;
};

} // namespace kvtest
