// Points every outside web service the program knows (the cover catalogue's six sites and its key, the image
// search, the lyrics site, the maker's site, the artist pages, the station directory, the logo store and the
// top-ten page) at one local address, so that no test reaches a
// real host: these hosts are unreachable from the test machines and must never be asked anyway. The main of the
// window tests points them, for each test's own HOME, at a local server that answers 404 to everything; a test
// that wants pages routes them on a server of its own and points the services there.
#pragma once

#include <QtCore/QString>

namespace kvtest {

class CLocalHttpServer;

// Writes the settings into the current HOME; `base` is "http://127.0.0.1:<port>" (no path).
bool PointServiceHostsAt(const QString& base);
// Every service setting at the server's address.
bool PointServiceHostsAt(const CLocalHttpServer& server);

} // namespace kvtest
