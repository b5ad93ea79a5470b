// A station database of the older program for the tests: the Jet file tests/support/make_old_database.py writes
// (no tool on Linux writes one). What it holds:
//   FavFolders  1 "Jazz & Blues", 2 "Café Русский"
//   Stations    OLD0001 "Café ©, Жанр" (folder 2, MP3, rating 4, 128 kbit/s, played 7, scheduled, added
//               2005-03-04 05:06:07), OLD0002 "Jazz Radio" (folder 1, OGG, no region), OLD0003 "Root Station"
//               (the root, -1, AAC, rating 2) and OLD0004 "Plain Station" (no favourite); addresses
//               http://127.0.0.1:1/cafe, /jazz, /root and /plain
//   RecWishList "<CR>Air" "Sexy Boy", "<YV>Björk" "Jóga"
#pragma once

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QString>

#include "kv_source_paths.h"

namespace kvtest {

inline bool MakeOldDatabase(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(KV_SOURCE_DATA_DIR "/../tests/support/make_old_database.py"), path});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
        QFileInfo(path).size() > 0;
}

} // namespace kvtest
