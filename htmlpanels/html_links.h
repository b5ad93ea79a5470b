// Reading the private links of the panels' pages ("wexla:cmd_...", "wexla:sel_...", "wexla://status_..."; the
// forms are in html_panel_constants.h). A form is recognised by its marker anywhere in the address, in any case,
// because pages and the browser may put other text before it (a base address, "wexla://" with the slashes the
// browser adds) and the browser may change the case of the part it takes for a host name.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace htmlpanels {

bool HasLinkMarker(const QString& url, QStringView marker);

// The text after the first occurrence of `marker` (any case), with repetitions of the marker directly after it
// skipped, up to `terminator` or the end (a null terminator: the end). Null when the marker is not there.
QString FindLinkArgument(const QString& url, QStringView marker, QChar terminator = QChar());

// The stream key that follows `id` (any case) and one "_" in the address, up to "/" or the end, upper-cased:
// keys are station IDs, which are upper case, and the browser may have lower-cased them. Empty when `id` is
// not there.
QString ReadStreamKey(const QString& url, QStringView id);

// The stream key of an element id ("idAlbumArt_KEY"): the text after its first run of "_", upper-cased.
QString StreamKeyOfElementId(const QString& elementId);

} // namespace htmlpanels
