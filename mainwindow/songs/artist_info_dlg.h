// The cover search dialog: the artist and title to look a cover up for, and where: one of the music catalogue's
// six country sites (each shown with its country's flag) or the web image search. The caller sets the three
// values, runs the dialog and reads them back after OK.
//
// A country's flag is found by its shown (translated) name in the program's country list, so a language whose
// country names differ from the list's shows the countries without flags. A source that is not offered (0, 7)
// selects nothing, and OK without a choice keeps it. UI thread only.
#pragma once

#include <QtCore/QString>

#include "uiframework/base_dlg.h"

class CUIODComboBox;
class QLineEdit;

namespace COUNTRIES {
class CCountryCodesFile;
}

// The shown name of a cover source (translated for the six countries); empty for a source not offered.
QString GetAlbumCoverSourceName(int source);
// The fixed English name of a cover source; empty for a source not offered.
QString GetAlbumCoverSourceEnglishName(int source);

class CArtistInfoDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 197;
    static constexpr int kSourceComboId = 1151;
    static constexpr int kArtistId = 1066;
    static constexpr int kTitleId = 1067;
    static constexpr int kImageSearchSource = 8;
    static constexpr int kImageSearchIcon = 342;

    explicit CArtistInfoDlg(QWidget* parent = nullptr);
    ~CArtistInfoDlg() override;

    // The country list the flags come from; the application's by default.
    void SetCountries(COUNTRIES::CCountryCodesFile* countries) { m_countries = countries; }

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void OnOK();
    // The chosen entry's source, which becomes the source; without a choice the negative selection, and the
    // source stays.
    int GetSelectedSource();

    CUIODComboBox* GetCombo() const { return m_combo; }

    QString m_artist;
    QString m_title;
    int m_source = 1;

private:
    COUNTRIES::CCountryCodesFile* m_countries = nullptr;
    CUIODComboBox* m_combo;
    QLineEdit* m_artistEdit;
    QLineEdit* m_titleEdit;
};
