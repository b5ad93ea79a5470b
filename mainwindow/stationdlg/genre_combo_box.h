// The genre field of the station dialogs: a combo box whose drop-down is the two-level tree of the genre list, so
// that a genre or sub-genre is picked from the same hierarchy the navigation tree's Genres node shows. The tree is
// filled on the first drop-down; a node's user data is its kind (8 genre, 30 sub-genre, as the navigation tree's).
// UI thread only.
#pragma once

#include "uiframework/controls/tree_combo_box.h"

class CGenreFile;

class CGenreComboBox : public CTreeComboBox
{
    Q_OBJECT
public:
    static constexpr int kGenreIcon = 330;
    static constexpr int kSubGenreIcon = 329;
    static constexpr int kKindGenre = 8;
    static constexpr int kKindSubGenre = 30;

    // `genres`: the list the tree is made of; the program's genre list when null.
    explicit CGenreComboBox(QWidget* parent = nullptr, const CGenreFile* genres = nullptr);

    void FillDropDownTree(CDropDownTreeCtrl& tree) override;
    // Empties the tree and makes it again from the list; answers the number of lines of the list.
    int FillTree(CDropDownTreeCtrl& tree);

private:
    const CGenreFile* m_genres;
    int m_genreImage = -1;
    int m_subGenreImage = -1;
    bool m_loaded = false;
};
