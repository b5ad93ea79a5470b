/*
 * Turns the flat lines of the genre list into a two-level tree for the combo box's drop-down. A
 * line that starts with "-" becomes a child of the last genre line before it, so the order of the
 * lines decides the parents, although the tree itself is sorted.
 */
#include "mainwindow/stationdlg/genre_combo_box.h"

#include <cstdint>

#include "mainwindow/kv_streamer_app.h"
#include "stations/genre_file.h"

namespace {

// The kind is stored in the pointer value itself: nothing is allocated, and the result must not be
// dereferenced.
void* KindData(int kind)
{
    return reinterpret_cast<void*>(std::intptr_t(kind));
}

} // namespace

CGenreComboBox::CGenreComboBox(QWidget* parent, const CGenreFile* genres)
    : CTreeComboBox(parent)
    , m_genres(genres)
{
}

void CGenreComboBox::FillDropDownTree(CDropDownTreeCtrl& tree)
{
    FillTree(tree);
}

int CGenreComboBox::FillTree(CDropDownTreeCtrl& tree)
{
    while (HTREEITEM item = tree.GetRootItem())
        tree.DeleteItem(item);
    // The images are added once and their numbers kept, so refilling the same tree does not add
    // them again.
    if (!m_loaded) {
        m_genreImage = tree.AddIconResource(kGenreIcon);
        m_subGenreImage = tree.AddIconResource(kSubGenreIcon);
        m_loaded = true;
    }
    const CGenreFile* genres = m_genres;
    if (!genres) {
        CKvStreamerApp* app = GetKvStreamerApp();
        genres = app ? &app->m_genres : nullptr;
    }
    if (!genres)
        return 0;
    HTREEITEM genre = nullptr;
    for (const QString& line : genres->GetGenres()) {
        if (line.isEmpty())
            continue;
        if (!line.startsWith(u'-')) {
            genre = tree.InsertItem(TVI_ROOT, line, KindData(kKindGenre), TVI_SORT, m_genreImage, m_genreImage);
            continue;
        }
        // A dash with at most one character after it has no name to show.
        if (line.size() <= 2)
            continue;
        // "- Name": the sub-genre's label loses exactly two characters, whatever they are.
        tree.InsertItem(genre ? genre : TVI_ROOT, line.mid(2), KindData(kKindSubGenre), TVI_SORT, m_subGenreImage,
                        m_subGenreImage);
    }
    // Counts lines, not nodes: "Rock", "- Punk", an empty line and "Jazz" make three nodes but
    // return 4.
    return int(genres->GetGenres().size());
}
