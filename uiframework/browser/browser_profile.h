// The embedded browser's process-wide set-up. RegisterBrowserSchemes must run before the QApplication exists
// (main and the tests' main call it): Chromium learns the program's private link schemes ("wexla:", "app:") only
// then. GetBrowserProfile is the one profile every browser view of the program uses: it keeps nothing on disk,
// and it answers every request for a private scheme with a failure itself, so such a link never reaches the
// network or another program even when no view turned it into a command.
#pragma once

class QWebEngineProfile;

void RegisterBrowserSchemes();

// Made on first use, on the UI thread, after the application object exists; lives as long as the application.
QWebEngineProfile* GetBrowserProfile();
