/*
 * Fills a one-column tile list with categories taken from recording folders, album artists, TV
 * station genres or genre files. InitControl must run before a Fill method, since it adds the
 * column and loads the images that the rows use. The Fill methods append through AddCategoryRow,
 * which gives each row a CSC_ItemData with its type and, for folders, its path. Activating a row
 * sends that type and the row's text to the parent. Deleting works only for recording folders:
 * ConfirmDelete notes how to delete, then CanDeleteItem checks the path and deletes.
 */
#include "mainwindow/recordings/station_category_list_ctrl.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/kv_streamer_app.h"
#include "media/albums_record_set.h"
#include "platform/dao/dao_exception.h"
#include "stations/genre_file.h"
#include "stations/tv_stations_record_set.h"
#include "uiframework/shell/shell_file_operations.h"
#include "uiframework/ui_functions.h"

namespace {

// Icons of the category list besides the folder, artist and genre ones, loaded for the derived lists' rows.
constexpr int kOtherIcons[] = {174, 12337, 185};
constexpr char kFolderPicture[] = "folder_sound.png";

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// A picture of the default skin scaled to a square tile; null when it does not load.
QPixmap SkinTile(const char* file, int size)
{
    const QPixmap picture(GetSkinFolder(QString::fromUtf16(kDefaultSkinName)) + QString::fromLatin1(file));
    return picture.isNull() ? picture : picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

CStationCategoryListCtrl::CStationCategoryListCtrl(QWidget* parent)
    : CBaseListCtrl(true, parent)
{
}

CStationCategoryListCtrl::~CStationCategoryListCtrl() = default;

void CStationCategoryListCtrl::InitControl()
{
    // A second call would load the icons and add the folder picture again.
    if (IsInitialised())
        return;
    CBaseListCtrl::InitControl();
    SetEditLabels(false);
    SetViewMenu(false);
    SetHeaderMenu(false);
    // The cell text goes into column 0, so there must be at least one column; a column that
    // already exists is kept.
    if (GetColumnCount() == 0)
        AddColumn(QString(), lists::LVCFMT_LEFT, 200);
    SetThumbnailSize(kTileSize);
    for (const int icon : kOtherIcons)
        LoadIconResource(icon);
    m_folderImage = LoadIconResource(kIconFolder);
    m_albumArtistImage = LoadIconResource(kIconAlbumArtist);
    m_genreImage = LoadIconResource(kIconGenre);
    // The icon index set above is the fallback; the skin picture replaces it only when it loads.
    if (const QPixmap folder = SkinTile(kFolderPicture, kTileSize); !folder.isNull())
        m_folderImage = AddBitmap(folder);
}

int CStationCategoryListCtrl::AddCategoryRow(const QString& text, int image, int type, const QString& path)
{
    const int row = AddItem(image);
    // When no row could be added, this returns before the item data is allocated, so nothing
    // leaks.
    if (row < 0)
        return row;
    SetCellText(row, 0, text);
    SetItemUserData(row, new CSC_ItemData(type, path), true);
    return row;
}

// A row out of range and a row without data both give null. The cast relies on rows storing
// nothing but CSC_ItemData, as AddCategoryRow does.
CSC_ItemData* CStationCategoryListCtrl::GetCategoryData(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return static_cast<CSC_ItemData*>(GetItemUserData(row));
}

// Rows here stand for categories, so there is no song to answer for any of them.
CSong* CStationCategoryListCtrl::GetSong(int) const
{
    return nullptr;
}

void CStationCategoryListCtrl::FillFolders(const QString& path)
{
    SetRedraw(false);
    const QFileInfo start(path);
    // Without the subdirectories flag only the direct subfolders are visited.
    QDirIterator it(start.absoluteFilePath(), QDir::Dirs | QDir::NoDotAndDotDot);
    QFileInfoList folders;
    while (it.hasNext()) {
        it.next();
        const QFileInfo folder = it.fileInfo();
        // The name test is case-sensitive and matches anywhere: "CoverArt" and "MyCoverArt2" are
        // left out, "coverart" is listed.
        if (folder.isHidden() || folder.fileName().contains(QStringLiteral("CoverArt"), Qt::CaseSensitive))
            continue;
        folders << folder;
    }
    // The iterator promises no order, so the folders are collected first and sorted by the rules
    // of the person's locale.
    std::sort(folders.begin(), folders.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return QString::localeAwareCompare(a.fileName(), b.fileName()) < 0;
    });
    // The absolute path is stored with the row because CanDeleteItem needs it later; the cell
    // shows only the folder name.
    for (const QFileInfo& folder : std::as_const(folders))
        AddCategoryRow(folder.fileName(), m_folderImage, kTypeRecordingFolder, folder.absoluteFilePath());
    SetRedraw(true);
}

void CStationCategoryListCtrl::FillRecordingFolders()
{
    FillFolders(streams::StreamSettings().GetRecordingPath());
}

void CStationCategoryListCtrl::FillAlbumArtists()
{
    SetRedraw(false);
    try {
        CAlbumsRecordSet set;
        set.Open();
        for (; !set.IsEOF(); set.MoveNext())
            AddCategoryRow(set.m_album.m_artist, m_albumArtistImage, kTypeAlbumArtist);
    } catch (const dao::CDaoException& error) {
        ReportDaoException(error, QString(), nullptr, true);
    }
    // Placed after the catch so that drawing is switched on again after a database error too. Rows
    // added before the error stay.
    SetRedraw(true);
}

void CStationCategoryListCtrl::FillTVStations()
{
    SetBusyCursor(true);
    SetRedraw(false);
    try {
        CTVStationsRecordSet set;
        // The mode is set before Open, so the set is opened for genres from the start.
        set.m_nSearchMode = CTVStationsRecordSet::kSearchGenres;
        set.Open();
        for (; !set.IsEOF(); set.MoveNext()) {
            const QString name = set.GetTVStation().m_genre;
            if (!name.isEmpty())
                AddCategoryRow(name, m_genreImage, kTypeTVStation);
        }
    } catch (const dao::CDaoException& error) {
        ReportDaoException(error, QString(), nullptr, true);
    }
    SetRedraw(true);
    SetBusyCursor(false);
}

void CStationCategoryListCtrl::FillSubGenres(const CGenreFile* genres)
{
    // Without a given list the application's own one is used. The early return comes before
    // SetRedraw(false), so drawing cannot stay switched off.
    if (!genres) {
        const CKvStreamerApp* app = GetKvStreamerApp();
        if (!app)
            return;
        genres = &app->m_genres;
    }
    SetRedraw(false);
    for (const QString& line : genres->GetGenres()) {
        // Subgenre lines start with a dash, and two characters are cut off: "- Acid Jazz" becomes
        // "Acid Jazz". A line of two characters or fewer has no name left and is skipped.
        if (line.startsWith(u'-') && line.size() > 2)
            AddCategoryRow(line.mid(2), m_genreImage, kTypeGenreName);
    }
    SetRedraw(true);
}

void CStationCategoryListCtrl::FillGenreNames(const CGenreFile* genres)
{
    if (!genres) {
        const CKvStreamerApp* app = GetKvStreamerApp();
        if (!app)
            return;
        genres = &app->m_popularGenres;
    }
    SetRedraw(false);
    // Here each line is a name as it stands; unlike in FillSubGenres no marker is looked for or
    // removed.
    for (const QString& line : genres->GetGenres()) {
        if (!line.isEmpty())
            AddCategoryRow(line, m_genreImage, kTypeGenreName);
    }
    SetRedraw(true);
}

void CStationCategoryListCtrl::SendToParent(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, std::any data)
{
    // A parent that is not a message target, or no parent at all, means that nothing is sent.
    if (auto* parent = dynamic_cast<win::CMessageTarget*>(parentWidget()))
        win::SendMessage(parent->GetSafeHwnd(), message, wParam, lParam, std::move(data));
}

void CStationCategoryListCtrl::OnItemActivate(int item)
{
    const CSC_ItemData* data = GetCategoryData(item);
    // Type 0 marks a row that opens no view. The type travels in lParam and the row's text as the
    // attached data.
    if (data && data->m_type != 0)
        SendToParent(UM_SHOW_VIEW, 0, win::LPARAM(data->m_type), GetItemText(item, 0));
}

bool CStationCategoryListCtrl::ConfirmDelete(int count)
{
    if (count <= 0)
        return false;
    // Shift is read before the question is shown, because the key may be released by the time it
    // is answered. DeletePath uses the result.
    m_deleteForGood = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    return AskUser(QString(), Text("L_MESS_DELETE_ITEM"), EQuestionButtons::YesNoCancel) == kAnswerYes;
}

bool CStationCategoryListCtrl::IsInsideRecordingFolder(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return false;
    // Compared without links and "..": a path that only spells itself inside is not.
    const QString root = QFileInfo(streams::StreamSettings().GetRecordingPath()).canonicalFilePath();
    const QFileInfo info(path);
    // The entry itself may be a link; its folder decides where it lies.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // A canonical path is empty when the folder does not exist, and two empty paths would
    // otherwise count as equal.
    if (root.isEmpty() || folder.isEmpty())
        return false;
    // The slash keeps siblings out: with the root "D:/Rec" the folder "D:/Records" does not match.
    // The recording folder itself is refused as well, since its parent lies outside.
    return folder == root || folder.startsWith(root + u'/');
}

bool CStationCategoryListCtrl::DeletePath(const QString& path)
{
    // Through the shell views' one delete, which asks before a delete for good and names the reason when the
    // file stays.
    return shellui::DeleteShellItems({path}, m_deleteForGood) == 1;
}

// More than a check: for a recording folder inside the recording path it deletes at once, and true
// means that the delete was carried out. ConfirmDelete has to run before it, as it sets
// m_deleteForGood.
bool CStationCategoryListCtrl::CanDeleteItem(int item)
{
    const CSC_ItemData* data = GetCategoryData(item);
    if (!data || data->m_type != kTypeRecordingFolder || !IsInsideRecordingFolder(data->m_text))
        return false;
    return DeletePath(data->m_text);
}
