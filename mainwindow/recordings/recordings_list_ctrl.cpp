/*
 * Lists recorded files as tiles whose songs live in a shared song map. ShowFolder and
 * FillFromFolder gather paths, FindOrMakeSong gets the song for each, and AddSong reads its tags,
 * builds the tile and makes the row. Playing, tooltips, dragging, tag editing and deleting all
 * find their song again through GetSong. InitControl has to come before the first row, because it
 * sets up the column, the tile size and the default picture that AddSong relies on.
 */
#include "mainwindow/recordings/recordings_list_ctrl.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QMimeData>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/shell_open.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/playlist/song_map.h"
#include "mainwindow/songs/media_tags_dlg.h"
#include "media/song.h"
#include "recording/recording_dir_walk.h"
#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/dragdrop/qk_clipboard_data.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_functions.h"

namespace {

constexpr char kDefaultPicture[] = "sound.png";
// The tooltip page; the values are escaped before they go in.
constexpr char kToolTipTemplate[] =
    "<html><body style=\"background-color: midnightblue; color: white; font-family: Verdana, Arial;"
    "font-size: 8pt\">%1</body></html>";

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// The picture fitted into a white square tile.
QPixmap Tile(const QPixmap& picture, int size)
{
    // A new pixmap has undefined content, so it is filled before drawing. A 300 x 150 picture at
    // size 96 is scaled to 96 x 48 and drawn at x 0, y 24, which leaves white bands of 24 pixels
    // above and below.
    QPixmap tile(size, size);
    tile.fill(Qt::white);
    const QPixmap fitted = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter(&tile).drawPixmap((size - fitted.width()) / 2, (size - fitted.height()) / 2, fitted);
    return tile;
}

void RegisterRecordingMenus()
{
    using C = CRecordingsListCtrl;
    // A plain flag is enough because the lists are used on the UI thread only; both the
    // constructor and RegisterMenus may come here.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The song history's recorded rows use menu 220 too; it is made here when that list has not made it.
    QMenu probe;
    if (!LoadMenuResource(C::kItemMenu, probe)) {
        RegisterMenuResource(C::kItemMenu, {{0, "Recorded", "", {
            {C::ID_FILE_PLAY, "Play ", ""},
            {C::ID_DELETE_RECORDING, "Delete", ""},
            {C::ID_EXPLORER, "Windows Explorer", ""},
            {C::ID_RECORDING_PROPERTIES, "Properties...", ""},
        }}});
    }
    RegisterMenuResource(C::kMultiItemMenu, {{0, "Recordings", "", {{C::ID_DELETE_RECORDING, "Delete", ""}}}});
    CLangManager& lang = GetLangManager();
    for (const auto& [id, key] : {std::pair{C::ID_RECORDING_PROPERTIES, "ID_RECORDING_PROPERTIES"},
                                  {C::ID_FILE_PLAY, "ID_FILE_PLAY"},
                                  {C::ID_DELETE_RECORDING, "ID_DELETE_RECORDING"},
                                  {C::ID_EXPLORER, "ID_ADD_PLAYLIST"}})
        lang.SetCommandKey(win::UINT(id), QString::fromLatin1(key));
}

} // namespace

// Without a map of its own the list uses the program's. The map is held by reference and owns the
// songs the rows point at, so it must outlive the list.
CRecordingsListCtrl::CRecordingsListCtrl(QWidget* parent, CSongMap* songs)
    : CStationCategoryListCtrl(parent)
    , m_songMap(songs ? *songs : GetSongMap())
{
    RegisterRecordingMenus();
}

CRecordingsListCtrl::~CRecordingsListCtrl() = default;

void CRecordingsListCtrl::RegisterMenus()
{
    RegisterRecordingMenus();
}

void CRecordingsListCtrl::InitControl()
{
    // A second call would otherwise build the column again and add the default tile to the image
    // list once more.
    if (IsInitialised())
        return;
    LoadIconResource(kIconAlbumArtist);
    CStationCategoryListCtrl::InitControl();
    UpdateLanguage();
    // Existing columns go first so that Name becomes column 0, the one AddSong writes to and the
    // tooltip is set for.
    DeleteAllColumns();
    // A fixed heading: the tiles show no header.
    AddColumn(QStringLiteral("Name"), lists::LVCFMT_LEFT, 200);
    SetThumbnailSize(kTileSize);
    SetMultiSelect(true);
    SetToolTipColumn(0);
    SetToolTipStyle(true);
    SetMenuOnSubItems(true);
    SetItemMenu(kItemMenu, 0);
    SetMultiItemMenu(kMultiItemMenu);
    m_defaultPicturePath = GetSkinFolder(QString::fromUtf16(kDefaultSkinName)) + QString::fromLatin1(kDefaultPicture);
    const QPixmap picture(m_defaultPicturePath);
    // When the picture cannot be loaded, m_defaultTile stays null and icon 370 becomes the default
    // image; AddSong then fetches that icon from the large image list.
    if (!picture.isNull())
        m_defaultTile = Tile(picture, kTileSize);
    m_defaultImage = picture.isNull() ? LoadIconResource(kIconDefaultSong) : AddBitmap(m_defaultTile);
}

void CRecordingsListCtrl::UpdateLanguage()
{
    SetDeleteConfirmText(Text("L_MESS_DELETE_ITEM"));
}

CSC_ItemData* CRecordingsListCtrl::GetCategoryData(int) const
{
    return nullptr;
}

CSong* CRecordingsListCtrl::GetSong(int row) const
{
    // Callers may pass the negative row that stands for no selection; they test the answer for
    // null instead of the row.
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    const auto* data = static_cast<const CRL_ItemData*>(GetItemUserData(row));
    return data ? data->m_song : nullptr;
}

CSong* CRecordingsListCtrl::FindOrMakeSong(const QString& path)
{
    // A song already in the map is returned as it stands, without looking at the file again; this
    // is what keeps one song per path.
    if (CSong* song = m_songMap.FindSong(path))
        return song;
    const QFileInfo info(path);
    QDateTime created = info.birthTime();
    // Some file systems record no creation time, and birthTime is then invalid; the time of the
    // last change stands in for it.
    if (!created.isValid())
        created = info.lastModified();
    auto song = std::make_unique<CSong>();
    song->SetDateText(QLocale().toString(created.toLocalTime().date(), QStringLiteral("dd MMMM yyyy")));
    song->SetFileSize(std::uint64_t(info.size()));
    song->SetFilePath(path);
    song->SetFileBacked(true);
    // Ownership moves into the map here, and the rows keep only the plain pointer that comes back.
    return m_songMap.SetSong(path, std::move(song));
}

void CRecordingsListCtrl::ShowFolder(const QString& name)
{
    // Rows are appended, so a caller who wants only this folder empties the list first, as Refresh
    // does. Redrawing is off while the rows are added.
    SetRedraw(false);
    const QString folder = streams::StreamSettings().GetRecordingPath() + u'/' + name;
    // QDir::System also lets broken symbolic links through, so they can be seen and deleted here;
    // CanDeleteItem has a test for them.
    QDirIterator it(folder, QDir::Files | QDir::System);
    QStringList paths;
    while (it.hasNext()) {
        it.next();
        const QFileInfo file = it.fileInfo();
        if (file.isHidden() || IsPictureFile(file.fileName()))
            continue;
        paths << file.absoluteFilePath();
    }
    // The directory iterator promises no order. All paths share one folder, so sorting them whole
    // sorts by file name.
    paths.sort(Qt::CaseInsensitive);
    for (const QString& path : std::as_const(paths))
        AddSong(FindOrMakeSong(path), -1);
    m_shownFolder = name;
    SetRedraw(true);
}

void CRecordingsListCtrl::FillFromFolder(const QString& filter)
{
    SetRedraw(false);
    // The filter is not remembered and m_shownFolder stays unchanged, so Refresh cannot repeat
    // this search.
    CRecordingDirWalk walk(filter);
    walk.Walk(streams::StreamSettings().GetRecordingPath(), QStringLiteral("*.*"), true);
    for (const QString& path : walk.GetFiles())
        AddSong(FindOrMakeSong(path), -1);
    SetRedraw(true);
}

int CRecordingsListCtrl::AddSong(CSong* song, int row)
{
    // Works for new and existing rows alike: it makes sure the tags are read, turns the cover into
    // a tile, then adds a row or changes the image of the given one. The answer is negative when
    // there is no song or no row could be added.
    if (!song)
        return -1;
    if (!song->AreTagsRead())
        m_tags.ReadTags(*song);
    QPixmap tile;
    // The picture is read from the file only when its bytes are not in memory already. If reading
    // or decoding fails, the tile stays null and the default image is used.
    if (song->HasPicture() && (song->HasEmbeddedPicture() || m_tags.ReadPicture(*song))) {
        const QPixmap cover = BitmapFromImageData(song->GetEmbeddedPicture());
        if (!cover.isNull())
            tile = Tile(cover, kTileSize);
        // The tile is all the list needs: thousands of recordings would otherwise keep their covers' bytes.
        song->ReleasePicture();
    }
    // Rows without a cover share the one default image instead of adding a copy each.
    const int image = tile.isNull() ? m_defaultImage : AddBitmap(tile);
    if (row < 0) {
        row = AddItem(image);
        if (row < 0)
            return row;
        SetItemUserData(row, new CRL_ItemData(song), true);
    } else {
        // The row keeps its old CRL_ItemData, so the song passed in must be the one it already
        // holds, as it is in EditTags.
        SetItemImage(row, image);
    }
    // The tile view shows the picture at tile size, not the scaled-down icon.
    if (CBaseUIListCtrlData* record = GetItemBaseRecord(row); record && IsThumbnailView() && GetThumbnailImageList()) {
        // The choice falls from the cover to the default tile, then to the icon in the large image
        // list, and to -1 when none of them gives a picture.
        QPixmap shown = tile.isNull() ? m_defaultTile : tile;
        if (shown.isNull() && GetLargeImageList())
            shown = GetLargeImageList()->GetImage(image);
        record->m_thumbnailImage = shown.isNull() ? -1 : GetThumbnailImageList()->Add(shown);
    }
    SetCellText(row, 0, song->GetFileTitle());
    return row;
}

bool CRecordingsListCtrl::GetCellToolTip(int item, int column, QString& text) const
{
    CSong* song = GetSong(item);
    // The tip describes the whole recording, so the column matters only for a row without a song,
    // which the base class answers.
    if (!song)
        return CStationCategoryListCtrl::GetCellToolTip(item, column, text);
    // An unknown bitrate is an empty text; the HTML branch then leaves out the unit too, so that
    // no lone "kbps" appears.
    const QString kbps = song->GetBitrateText();
    if (IsHtmlToolTips()) {
        const std::pair<const char*, QString> rows[] = {
            {"Artist:", song->GetArtist()},
            {"Song:", song->GetTitle()},
            {"Album:", song->GetAlbum()},
            {"Duration:", song->GetDurationText().trimmed()},
            {"Bitrate:", kbps.isEmpty() ? kbps : kbps + QStringLiteral(" kbps")},
            {"File Size:", song->GetFileSizeText()},
            {"File Date:", song->GetDateText()},
        };
        // A line for each row: the lists' HTML drawer lays out lines, not tables.
        QStringList lines;
        // Both places are filled by one arg call, which does not scan inserted text again: a title
        // containing "%2" comes out unchanged.
        for (const auto& [label, value] : rows)
            lines << QStringLiteral("%1 <b>%2</b>").arg(QString::fromLatin1(label), value.toHtmlEscaped());
        text = QString::fromLatin1(kToolTipTemplate).arg(lines.join(QStringLiteral("<br>")));
        return true;
    }
    // The twelve %s take the twelve texts in order, so a line added to the format needs its texts
    // at the same place in the list.
    text = FormatPrintfText(QStringLiteral("%s: %s\n%s: %s\n%s: %s\n%s: %s\n%s: %s kbps\n%s\n%s"),
                            {Text("COL_ARTIST"), song->GetArtist(), Text("COL_SONG_TITLE"), song->GetTitle(),
                             Text("COL_ALBUM"), song->GetAlbum(), Text("COL_DURATION"),
                             song->GetDurationText().trimmed(), Text("COL_BITRATE"), kbps, song->GetFileSizeText(),
                             song->GetDateText()});
    return true;
}

void CRecordingsListCtrl::OnItemActivate(int item)
{
    // The song goes out as a bare pointer and still belongs to the map, so the receiver must not
    // delete it.
    if (CSong* song = GetSong(item))
        SendToParent(UM_OPEN_WITH_CURRENT, reinterpret_cast<win::WPARAM>(song), 0, {});
}

// Does the deleting as well as the asking: true means that the file is gone and the row may
// follow, false keeps the row.
bool CRecordingsListCtrl::CanDeleteItem(int item)
{
    // Only a song's own file: a row's text is never taken for a path.
    const CSong* song = GetSong(item);
    if (!song)
        return false;
    const QString path = song->GetFilePath();
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is missing counts as absent; isSymLink keeps
    // such a link from being taken for a file already gone.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A song in the shared map can have a path anywhere on the disk. One outside the recording
    // folder is refused with a message, and its row stays.
    if (!IsInsideRecordingFolder(path)) {
        ShowUserMessageBox(QString(), FormatPrintfText(Text("L_MESS_FAILED_DELETE_FILE"), {path}),
                           EMessageBoxIcon::Error);
        return false;
    }
    return DeletePath(path);
}

bool CRecordingsListCtrl::OnCommand(int id)
{
    // Play, Properties and the folder command act on the first selected row only; Delete does not
    // use this row.
    const int row = GetFirstSelectedItem();
    switch (id) {
    case ID_FILE_PLAY:
        if (row >= 0)
            PostToParent(win::WM_COMMAND, win::WPARAM(ID_PLAY_BUTTON), 0);
        return true;
    // Posted rather than called, so the deletion starts after this handler has returned, through
    // the same message as the Delete key.
    case ID_DELETE_RECORDING: win::PostMessage(GetSafeHwnd(), lists::UM_KEY_DELETE, 0, 0); return true;
    case ID_RECORDING_PROPERTIES: EditTags(row); return true;
    case ID_EXPLORER:
        if (const CSong* song = GetSong(row))
            ShellOpenEx(QFileInfo(song->GetFilePath()).absolutePath(), QString(), QString(), 5);
        return true;
    default: return CStationCategoryListCtrl::OnCommand(id);
    }
}

bool CRecordingsListCtrl::RunTagEditor(CSong& song)
{
    CMediaTagsDlg dialog(song, this);
    return dialog.exec() == QDialog::Accepted;
}

void CRecordingsListCtrl::EditTags(int row)
{
    CSong* song = GetSong(row);
    if (!song)
        return;
    // The editor works on a copy: tags that cannot be saved leave the list's song as it was.
    CSong edited = *song;
    if (!RunTagEditor(edited))
        return;
    // The file is written before the list's song changes, so a failure leaves both the row and the
    // shared song with their old tags.
    if (!m_tags.WriteTags(edited)) {
        ShowUserMessageBox(QString(), FormatPrintfText(Text("L_MESS_FAILED_SAVE_TAGS"), {song->GetFilePath()}),
                           EMessageBoxIcon::Error);
        return;
    }
    *song = edited;
    // Clearing the flag and the picture makes AddSong read both from the file again, so the row
    // shows what was really stored. The song was assigned in place, so other lists that point at
    // it see the new tags too.
    song->SetTagsRead(false);
    song->ReleasePicture();
    AddSong(song, row);
}

void CRecordingsListCtrl::Refresh()
{
    // Emptied first because ShowFolder appends; without this each refresh would list the folder
    // once more.
    if (!m_shownFolder.isEmpty()) {
        DeleteAllItems();
        ShowFolder(m_shownFolder);
    }
    // The column filters hide what the folder's files do not pass.
    CStationCategoryListCtrl::Refresh();
}

win::DWORD CRecordingsListCtrl::CanBeginDrag(const int* items, QMimeData& data)
{
    CCF_HDROP files;
    // The row numbers end with a negative one: {3, 7, -1} drags the files of rows 3 and 7. A null
    // pointer counts as an empty list.
    for (; items && *items >= 0; ++items) {
        if (const CSong* song = GetSong(*items))
            files.AddFile(song->GetFilePath());
    }
    // With no file to offer the drag is refused; otherwise only copying is allowed, so a drop
    // target is not offered a move of the recording.
    if (files.GetCount() == 0)
        return dragdrop::DROPEFFECT_NONE;
    CacheClipboardObject(&data, files, dragdrop::CF_INDEX_HDROP);
    return dragdrop::DROPEFFECT_COPY;
}
