// KvStreamer's entry point. The application object and its windows are not in place yet: until they are, the
// program says so and ends instead of showing an empty window.
#include <cstdio>

#include <QtCore/QCoreApplication>

#include "uiframework/browser/browser_profile.h"

int main(int argc, char** argv)
{
    // The browser's private link schemes are known to it only when registered before the application exists.
    RegisterBrowserSchemes();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("KvStreamer");
    std::fprintf(stderr, "KvStreamer: the main window is not built yet; nothing to show.\n");
    return 0;
}
