// A RealMedia station on the local HTTP server: thirty seconds of FFmpeg's RealAudio 1.0 (14.4k) speech codec
// titled "Speech Title", served as "/station.rm" and named by the list "/station.ram".
#pragma once

#include <QtCore/QFile>
#include <QtCore/QString>

#include "tests/support/local_http_server.h"
#include "tests/support/sound_file.h"

namespace kvtest {

inline const QString kRealMediaTitle = QStringLiteral("Speech Title");

// False (with the reason) when the file could not be written.
inline bool ServeRealMediaStation(CLocalHttpServer& server, const QString& folder, QString* error)
{
    CSoundFileSpec spec;
    spec.encoder = "real_144";
    spec.format = "rm";
    spec.rate = 8000;
    spec.channels = 1;
    spec.bitrate = 8000;
    spec.seconds = 30.0;
    spec.tags = {{"title", kRealMediaTitle}};
    const QString path = folder + QStringLiteral("/station.rm");
    QFile file(path);
    if (!WriteSoundFile(path, spec, error) || !file.open(QIODevice::ReadOnly))
        return false;
    CHttpReply rm;
    rm.headers = {{"Content-Type", "audio/x-pn-realaudio"}};
    rm.body = file.readAll();
    server.Route("/station.rm", rm);
    server.Route("/station.ram", CHttpReply::Text("# the station\r\n" + server.Url("/station.rm").toUtf8() + "\r\n",
                                                  "audio/x-pn-realaudio"));
    return true;
}

} // namespace kvtest
