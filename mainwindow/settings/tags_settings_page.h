// The "Tags" page of the settings dialog: whether album covers and lyrics of recorded songs are saved as files,
// where (beside the recorded tracks, or in a folder of their own), and whether only when they cannot go into the
// tags. A folder that does not exist is offered for creation (one level) when the dialog is confirmed; a folder
// that cannot be made is reported with the system's reason and its path stays in the settings.
#pragma once

#include "uiframework/base_settings_page.h"

class CFileEditCtrl;
class QCheckBox;
class QComboBox;

class CTagsSettingsPage : public CBaseSettingsPage
{
    Q_OBJECT
public:
    explicit CTagsSettingsPage(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    bool UpdateData(bool saveAndValidate) override;
    void OnOK() override;

    // The list selects its folder item (data 2): the edit shows the folder and takes input; else it is emptied
    // and greyed.
    static void UpdateDestination(QComboBox* list, CFileEditCtrl* edit, const QString& folder);
    QString CoverFolder() const;
    QString LyricsFolder() const;

private:
    // The check box of a destination was clicked.
    void Switch(QComboBox* list, CFileEditCtrl* edit, bool ticked, const QString& folder);
    // Offers to make a folder that does not exist; false when making it failed.
    static bool OfferFolder(const QString& path);

    QCheckBox* m_coverCheck;
    QComboBox* m_coverList;
    CFileEditCtrl* m_coverEdit;
    QCheckBox* m_lyricsCheck;
    QComboBox* m_lyricsList;
    CFileEditCtrl* m_lyricsEdit;
    bool m_saveLyrics = false;
};
