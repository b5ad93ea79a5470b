// Playlists that a server answers instead of audio (PLS, M3U, ASX, XSPF): what the engine follows when
// CONFIG_NET_PLAYLIST asks it to. Only absolute network addresses are taken, in the playlist's order.
#pragma once

#include <string>
#include <vector>

namespace audio {

// The reply is a playlist by its content type or by the address's file extension.
bool LooksLikePlaylist(const std::string& url, const std::string& contentType);
std::vector<std::string> PlaylistEntries(const std::string& text);

} // namespace audio
