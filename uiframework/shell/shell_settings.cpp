/*
 * Packs two profile values into the bits of the settings word and writes the same two values back.
 */
#include "uiframework/shell/shell_settings.h"

#include "uiframework/shell/shell_constants.h"
#include "uiframework/ui_profile.h"

namespace {

const QString kSection = QStringLiteral("Settings");

} // namespace

CShellSettings::CShellSettings() = default;
CShellSettings::~CShellSettings() = default;

// Replaces the whole word, so the starting 0x80 bit is gone afterwards. With the defaults 0 and 1
// the result is 0x20 | 0x2 = 0x22.
bool CShellSettings::Read()
{
    const bool hidden = CUIProfile::GetProfileInt(kSection, QString::fromLatin1(shellui::kShowHiddenFilesKey), 0) != 0;
    const bool extensions =
        CUIProfile::GetProfileInt(kSection, QString::fromLatin1(shellui::kShowExtensionsKey), 1) != 0;
    // Opening takes a double-click here, as in the desktop's file managers by default.
    m_word = kDoubleClickInWebView | (hidden ? kShowAllObjects : 0) | (extensions ? kShowExtensions : 0);
    return true;
}

// Writes to the profile alone: an object that was already read keeps its old word until Read is
// called again.
void CShellSettings::Store(bool showHidden, bool showExtensions)
{
    CUIProfile::WriteProfileInt(kSection, QString::fromLatin1(shellui::kShowHiddenFilesKey), showHidden ? 1 : 0);
    CUIProfile::WriteProfileInt(kSection, QString::fromLatin1(shellui::kShowExtensionsKey), showExtensions ? 1 : 0);
}
