// The embedded browser's process-wide set-up. RegisterBrowserSchemes must run before the QApplication exists
// (main and the tests' main call it): Chromium learns the program's private link schemes ("wexla:", "app:") only
// then, and the browser's graphics context is put off until a page is made. GetBrowserProfile is the one profile
// every browser view of the program uses: it keeps nothing on disk, and it answers every request for a private
// scheme with a failure itself, so such a link never reaches the network or another program even when no view
// turned it into a command.
#pragma once

class QWebEngineProfile;

void RegisterBrowserSchemes();

// The browser's shared graphics context, made when the first page needs it rather than at start; GetBrowserProfile
// calls it. Idempotent; on the UI thread, after the application object exists.
void PrepareBrowserGraphics();

// Made on first use, on the UI thread, after the application object exists; lives as long as the application.
QWebEngineProfile* GetBrowserProfile();
