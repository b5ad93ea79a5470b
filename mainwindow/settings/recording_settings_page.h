// The "Recording" page of the settings dialog: the recordings folder, the sub-folder made per recording (by station
// or by artist, with its length), the file-name pattern and date format (with a help box and a test of the format),
// fading, overwriting, the record buffer, native-format recording, the split interval of continuous recordings,
// the smallest recording kept and the track list written during continuous recordings.
//
// The split interval is stored as the language's "%d mins" text; the page selects the item by its number of
// minutes, so a text written under another language selects the same interval.
#pragma once

#include "uiframework/base_settings_page.h"

class CAppCheckBox;
class CFileEditCtrl;
class QComboBox;
class QLineEdit;

class CRecordingSettingsPage : public CBaseSettingsPage
{
    Q_OBJECT
public:
    explicit CRecordingSettingsPage(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void OnOK() override;

    // "Format Help": the help box, then the focus on the date-format edit.
    void OnDateFormatHelp();
    // "Test": the current time in the typed format, in a box; nothing for an empty format.
    void OnDateFormatTest();

private:
    void OnFolderNameChanged();

    CFileEditCtrl* m_folderEdit;
    QComboBox* m_folderNameList;
    QLineEdit* m_maxCharsEdit;
    QComboBox* m_fileFormatList;
    QComboBox* m_splitList;
    QComboBox* m_metadataList;
    CAppCheckBox* m_nativeCheck;
    CAppCheckBox* m_bufferCheck;
    CAppCheckBox* m_quickOnlyCheck;
};
