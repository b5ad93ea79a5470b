// The proxy every web request of the program goes through: the one the person set on the network page. The
// settings hand it over at start and after each change; each HTTP exchange made after that takes it (a running one
// keeps what it started with), and so does Qt's own networking, the web view included. Any thread may read it.
// The user name and password travel beside the address, never inside it, so they never reach a text or a log.
#pragma once

#include "core/net/inet_request.h"

class CAppSettings;

// An empty server clears it: requests then follow the system's settings (the proxy variables of the environment).
void SetProgramProxy(const CInetProxy& proxy);
// The proxy of the network page's four fields.
void SetProgramProxy(const CAppSettings& settings);
CInetProxy ProgramProxy();
// "server:port" as libcurl takes it (no port added when the server names one); empty without a server.
QString ProxyAddress(const CInetProxy& proxy);
