// The address box of the top panel and of the open-address dialog: an owner-drawn combo box whose history (at most
// 50 entries, the profile section "CUIODComboBox\cbURL", shared by every address box) shows each address with the
// picture of its kind, and whose Enter is reported to the parent (UM_COMBO_ENTER). UI thread only.
#pragma once

#include "uiframework/lists/ui_od_combo_box.h"

class CURLComboBox : public CUIODComboBox
{
public:
    static constexpr int kHistoryCount = 50;
    static constexpr char kHistoryName[] = "cbURL";
    // The pictures of the four kinds.
    static constexpr int kIconDefault = 207;
    static constexpr int kIconWebSite = 12283;
    static constexpr int kIconPlaylist = 370;
    static constexpr int kIconFolder = 346;

    enum class EKind { Default, WebSite, Playlist, Folder };

    explicit CURLComboBox(QWidget* parent = nullptr);

    // What an address looks like, case-blind: a web page ("www.", ".php", ".html", ".htm", ".aspx"), else a
    // playlist (".m3u", or ".wpl" without "://"), else a folder of this computer, else anything else.
    static EKind KindOf(const QString& text);
    static bool LooksLikeWebPage(const QString& text);

    void InitControl() override;
    // The entry takes the picture of its text's kind, whatever picture is asked for.
    void AddToHistory(const QString& text, int image = 0, bool select = false) override;
    // Adds the text and stores the history at once, so the other address boxes find it when they reload.
    void AddAddress(const QString& text);
    // The edit text cleared and the stored history loaded again.
    void Reset();
    // The picture index of the entry's kind (-1 before InitControl).
    int ImageOf(const QString& text) const;
    int GetItemImage(int index) const;

private:
    int m_images[4] = {-1, -1, -1, -1};
};
