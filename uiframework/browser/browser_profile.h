// The embedded browser's graphics set-up. The browser's pages share one graphics context with the application's
// windows, and Qt wants that said before the application object exists: ReserveBrowserGraphics runs before it (main
// and the tests' main call it) and keeps the context's place, so that nothing makes it at start; the context is
// made when the browser module is loaded with the first page.
#pragma once

void ReserveBrowserGraphics();

// The browser's shared graphics context, made when the first page needs it rather than at start; loading the
// browser module calls it. Idempotent; on the UI thread, after the application object exists.
void PrepareBrowserGraphics();

// Whether that context draws in software (no graphics processor: Mesa's llvmpipe, softpipe or swrast, as on a
// virtual display). Known once PrepareBrowserGraphics ran; false when no context could be made at all.
bool BrowserGraphicsInSoftware();
