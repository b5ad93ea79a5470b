// The album choice dialog: the candidates of a cover search as a page of covers (one per row with captions when
// the first candidate has artist and title, four per row otherwise); a click on a cover closes the dialog with that
// candidate chosen.
//
// Every text and address of the candidates comes from a web service: the page escapes them all, so a candidate
// cannot add markup or links of its own to a page whose "wexla:" links drive the program.
#pragma once

#include <vector>

#include "media/album_info.h"
#include "uiframework/base_dlg.h"

class CHtmlAlbumsCtrl;

class CAlbumsDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 220;
    static constexpr int kPlaceholderId = 1437;
    static constexpr int kDefaultCoverSize = 120;
    static constexpr int kCoversPerRow = 4;
    static constexpr char16_t kPageFileName[] = u"dv_albums.html";

    // `candidates` stays the caller's; `current` is the index of the given choice (-1: none).
    CAlbumsDlg(const std::vector<AlbumInfo>& candidates, int current, QWidget* parent = nullptr);
    ~CAlbumsDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    // The choice after OK: the clicked candidate, or -1 when none was clicked. Cancel keeps the given choice.
    int GetCurrentChoice() const { return m_current; }
    void OnOK();

    // The page for the candidates; `fallbackImage` stands for a candidate without an image address.
    static QString BuildPage(const std::vector<AlbumInfo>& candidates, int current, int coverSize,
                             const QString& fallbackImage);
    // Where the page is written: in the user's data folder.
    static QString PagePath();
    CHtmlAlbumsCtrl* GetHtmlCtrl() const { return m_html; }

private:
    const std::vector<AlbumInfo>& m_candidates;
    int m_current;
    CHtmlAlbumsCtrl* m_html = nullptr;
};
