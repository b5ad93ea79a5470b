// The maker's and the station directory's pages that the frame's Help commands and the about box open. Each is a
// setting of the program's "Services" key with one https default (media/service_hosts.h), so that tests and users
// can point them elsewhere; the language file's own web site ("L_HELP_WEBSITE") is read from the language file.
#pragma once

#include "media/service_hosts.h"

namespace frame {

inline constexpr media::CServiceSetting kForumPage = {u"ForumPage", u"https://www.wexlasoft.com/forum.aspx"};
inline constexpr media::CServiceSetting kDownloadsPage = {u"DownloadsPage",
                                                          u"https://www.wexlasoft.com/downloads.aspx"};
inline constexpr media::CServiceSetting kOnlineHelpPage = {u"OnlineHelpPage",
                                                           u"https://www.wexlasoft.com/help/introduction.html"};
inline constexpr media::CServiceSetting kDirectoryPage = {u"DirectoryPage",
                                                          u"https://www.wexlasoft.com/stationlist.aspx"};
inline constexpr media::CServiceSetting kAboutLink = {u"AboutLink", u"https://www.wexlasoft.com"};

} // namespace frame
