/*
 * Recognises a server's reply as a playlist and pulls the stream addresses out of it.
 * LooksLikePlaylist goes by the content type first and the address's extension second, without
 * reading the text. PlaylistEntries then tells the format from the text itself, and whichever way
 * a candidate is found, it passes through AddEntry, which trims it and drops what is no network
 * address.
 */
#include "platform/audio/playlist_reply.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <strings.h>

namespace audio {

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsAddress(const std::string& text)
{
    const std::string lower = Lower(text);
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("mms://", 0) == 0 ||
        lower.rfind("mmsh://", 0) == 0;
}

std::string Trimmed(const std::string& text)
{
    // Double quotes are stripped with the white space; a text of nothing else becomes empty, which
    // IsAddress then turns down.
    const auto first = text.find_first_not_of(" \t\r\n\"");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n\"");
    return text.substr(first, last - first + 1);
}

void AddEntry(std::vector<std::string>& entries, const std::string& candidate)
{
    const std::string entry = Trimmed(candidate);
    // An address listed twice keeps its first place only.
    if (IsAddress(entry) && std::find(entries.begin(), entries.end(), entry) == entries.end())
        entries.push_back(entry);
}

// Every text between `open` and `close` (found without regard to case): element texts, attribute values.
void AddValues(std::vector<std::string>& entries, const std::string& text, const std::string& open,
               const std::string& close)
{
    // The search runs on the lower-case copy and the cut on the original, so the address keeps its
    // case; lowering byte by byte keeps both the same length, so offsets fit both.
    const std::string lower = Lower(text);
    std::size_t pos = 0;
    while ((pos = lower.find(open, pos)) != std::string::npos) {
        pos += open.size();
        const std::size_t end = lower.find(close, pos);
        if (end == std::string::npos)
            break;
        AddEntry(entries, text.substr(pos, end - pos));
        pos = end + close.size();
    }
}

} // namespace

bool LooksLikePlaylist(const std::string& url, const std::string& contentType)
{
    // Parameters are cut off first: "audio/x-scpls; charset=utf-8" is compared as "audio/x-scpls".
    const std::string type = Lower(contentType.substr(0, contentType.find(';')));
    for (const char* known : {"audio/x-scpls", "audio/scpls", "audio/x-mpegurl", "audio/mpegurl",
                              "application/xspf+xml", "video/x-ms-asx", "audio/x-ms-asx"}) {
        if (type == known)
            return true;
    }
    // Without the query, "/listen.pls?id=5" still ends in ".pls".
    std::string path = Lower(url.substr(0, url.find_first_of("?#")));
    for (const char* extension : {".pls", ".m3u", ".asx", ".xspf"}) {
        const std::string ext = extension;
        if (path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0)
            return true;
    }
    return false;
}

std::vector<std::string> PlaylistEntries(const std::string& text)
{
    std::vector<std::string> entries;
    const std::string lower = Lower(text);
    if (lower.find("<asx") != std::string::npos) {
        AddValues(entries, text, "href=\"", "\"");
        return entries;
    }
    if (lower.find("<playlist") != std::string::npos) {
        AddValues(entries, text, "<location>", "</location>");
        return entries;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == '[')
            continue;
        // PLS "FileN=address"; M3U: the address alone.
        const std::size_t equals = trimmed.find('=');
        if (strncasecmp(trimmed.c_str(), "file", 4) == 0 && equals != std::string::npos)
            AddEntry(entries, trimmed.substr(equals + 1));
        else
            AddEntry(entries, trimmed);
    }
    return entries;
}

} // namespace audio
