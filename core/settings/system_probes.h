// What the program asks of the desktop it runs on. On Windows these questions went to the registry (the visual
// style in use, the installed browser's version); here the answers are facts of this platform, kept in this one
// place so that every caller gets the same answer.
#pragma once

// Qt draws every window in the desktop's own style: the desktop is never the old unthemed one.
inline constexpr bool kClassicThemeDesktop = false;

// The browser control is QtWebEngine, a current engine. Callers that pick between pages written for an old and a
// newer browser by this major version (above 6 means newer) get the newer page.
inline constexpr int kBrowserMajorVersion = 11;

inline bool DetectClassicTheme()
{
    return kClassicThemeDesktop;
}

inline int ReadBrowserMajorVersion()
{
    return kBrowserMajorVersion;
}
