#include "uiframework/resource_icons.h"

#include <algorithm>
#include <map>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtGui/QPixmap>

#include "core/settings/app_folders.h"

namespace {

// What each id shows. An id with a theme name follows the desktop; one without shows the program's own picture,
// as does an id whose names neither the desktop's theme nor the fallback theme has.
constexpr CResourcePicture kPictures[] = {
    {kProgramIconId, nullptr, nullptr},
    {135, "media-playback-pause", nullptr},
    {136, "media-playback-start", nullptr},      // a stream open, a new song
    {138, "audio-card", nullptr},                // sound plug-ins
    {139, "process-stop", nullptr},              // stop the recording under way
    {140, "media-record", nullptr},              // record, recording
    {144, "audio-x-generic", nullptr},           // a song on this computer
    {156, "audio-volume-high", nullptr},         // sound on
    {157, "audio-volume-muted", nullptr},        // sound off
    {165, "document-open-recent", nullptr},      // history
    {166, "preferences-system", nullptr},        // settings
    {171, "multimedia-volume-control", nullptr}, // sound: dynamic boost, mute
    {174, nullptr, nullptr},                     // a network (tile)
    {175, "network-offline", nullptr},           // timed out, off line
    {177, "folder-music", nullptr},              // recordings
    {179, nullptr, nullptr},                     // a folder (tile)
    {180, "help-browser", nullptr},
    {183, "x-office-calendar", nullptr},   // scheduled
    {185, nullptr, nullptr},               // a television screen (tile)
    {186, "text-x-generic", nullptr},      // a wish, a tag format
    {193, "list-add", nullptr},            // add a station
    {207, "radio", "audio-speakers"},      // a radio station
    {217, "application-x-addon", nullptr}, // plug-ins
    {221, "window-close", nullptr},        // close all streams
    {234, "dialog-error", nullptr},
    // 237: hot keys
    {237, "preferences-desktop-keyboard-shortcuts", "input-keyboard"},
    {238, "user-bookmarks", nullptr},                    // favourites
    {239, "emblem-default", nullptr},                    // recorded
    {253, "emblem-favorite", nullptr},                   // presets
    {269, "video-display", nullptr},                     // television
    {272, nullptr, nullptr},                             // WMA
    {273, nullptr, nullptr},                             // AAC
    {274, nullptr, nullptr},                             // MP3
    {276, "appointment-soon", nullptr},                  // sleep timer
    {281, nullptr, nullptr},                             // Real
    {283, "dialog-information", nullptr},                // status
    {284, nullptr, nullptr},                             // the default logo
    {285, "media-playlist-shuffle", nullptr},            // a station by chance
    {286, "view-media-playlist", "format-justify-left"}, // the playing list
    {288, "audio-input-microphone", "audio-card"},       // a recording device
    {289, "multimedia-player", nullptr},                 // currently playing
    {294, nullptr, nullptr},                             // the excluded tags list
    {295, nullptr, nullptr},                             // the recording watch list
    {298, nullptr, nullptr},                             // Ogg Vorbis
    {277, "edit-paste", nullptr},                        // paste a picture
    {299, "media-playback-stop", nullptr},
    {300, "media-playback-start", nullptr},
    {301, nullptr, nullptr},            // an album artist (tile)
    {303, "network-transmit", nullptr}, // songs sent to the scrobbling service
    {304, "media-skip-forward", nullptr},
    {307, "media-seek-forward", nullptr},  // skip to a song
    {308, "audio-volume-low", nullptr},    // dynamic boost, level 1
    {309, "audio-volume-high", nullptr},   // level 3
    {310, "audio-volume-medium", nullptr}, // level 2
    {311, "edit-find", nullptr},           // search
    {312, "media-playback-pause", nullptr},
    {318, "media-record", nullptr},
    {320, nullptr, nullptr},                                    // the equaliser
    {321, "view-media-equalizer", "multimedia-volume-control"}, // equaliser on
    {325, "network-server", nullptr},
    {327, "document-properties", nullptr}, // the station sends song titles
    {328, "dialog-password", nullptr},     // the station needs a log-in
    {329, "audio-x-generic", nullptr},     // a sub-genre
    {330, nullptr, nullptr},               // a genre (tile)
    {342, "image-x-generic", nullptr},     // image search
    {346, "folder", nullptr},
    {363, "audio-volume-overamplified", "audio-volume-high"}, // levels 4 to 6
    {368, nullptr, nullptr},                                  // spectrum bars
    {370, nullptr, nullptr},                                  // a song, a playlist
    {371, "emblem-documents", "text-x-generic"},              // tags
    {11008, nullptr, nullptr},                                // a list item without a picture of its own
    {11025, "window-close", nullptr},                         // closes a pane
    {12259, "text-html", nullptr},                            // an address typed into a history box
    {12266, "audio-speakers", nullptr},
    {12283, "web-browser", nullptr},
    {12316, nullptr, nullptr}, // a filtered column
    {12337, nullptr, nullptr}, // a region (globe)
};

std::vector<int>& WithoutPicture()
{
    static std::vector<int> ids;
    return ids;
}

void AddSearchPath(QStringList& paths, const QString& path)
{
    if (!path.isEmpty() && !paths.contains(path) && QFileInfo(path).isDir())
        paths.append(path);
}

// The program's picture of the id at every size it ships; null when it ships none.
QIcon OwnPicture(int iconId)
{
    QIcon icon;
    const QPixmap picture(GetResourceIconPath(iconId));
    if (!picture.isNull())
        icon.addPixmap(picture);
    const QString folder = GetProgramDataFolder() + QStringLiteral("images/icons/");
    for (const int size : kProgramIconSizes) {
        const QPixmap sized(folder + QStringLiteral("%1-%2.png").arg(iconId).arg(size));
        if (!sized.isNull())
            icon.addPixmap(sized);
    }
    return icon;
}

QIcon FindPicture(const CResourcePicture& picture)
{
    SetUpIconTheme();
    for (const char* name : {picture.themeName, picture.fallbackName}) {
        if (!name)
            continue;
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
        if (!themed.isNull())
            return themed;
    }
    return OwnPicture(picture.id);
}

} // namespace

std::span<const CResourcePicture> GetResourcePictures()
{
    return kPictures;
}

void SetUpIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Where no platform theme names the search paths (the offscreen platform has none), the XDG folders do.
    QStringList paths = QIcon::themeSearchPaths();
    AddSearchPath(paths, QDir::homePath() + QStringLiteral("/.icons"));
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        AddSearchPath(paths, folder + QStringLiteral("/icons"));
    AddSearchPath(paths, QStringLiteral("/usr/share/icons"));
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(QString::fromLatin1(kFallbackIconTheme));
    // Without a theme name Qt never reaches the fallback theme either.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QString::fromLatin1(kFallbackIconTheme));
}

QString GetResourceIconPath(int iconId)
{
    return GetProgramDataFolder() + QStringLiteral("images/icons/%1.png").arg(iconId);
}

QString GetResourceBitmapPath(int bitmapId)
{
    return GetProgramDataFolder() + QStringLiteral("images/bitmaps/%1.png").arg(bitmapId);
}

QString GetResourceCursorPath(int cursorId)
{
    return GetProgramDataFolder() + QStringLiteral("images/cursors/%1.png").arg(cursorId);
}

QPixmap LoadResourceBitmap(int bitmapId)
{
    return QPixmap(GetResourceBitmapPath(bitmapId));
}

QIcon LoadResourceIcon(int iconId)
{
    static std::map<int, QIcon> cache;
    const auto found = cache.find(iconId);
    if (found != cache.end())
        return found->second;
    QIcon icon;
    const auto entry = std::find_if(std::begin(kPictures), std::end(kPictures),
                                    [iconId](const CResourcePicture& picture) { return picture.id == iconId; });
    if (entry != std::end(kPictures))
        icon = FindPicture(*entry);
    else if (iconId != 0) // 0 asks for no picture
        WithoutPicture().push_back(iconId);
    cache.emplace(iconId, icon);
    return icon;
}

std::vector<int> GetResourceIconsWithoutPicture()
{
    return WithoutPicture();
}
