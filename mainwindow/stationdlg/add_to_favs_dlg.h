// Asks into which favourites folder a station goes, and can make a new folder on the way. After OK the chosen
// folder is its ID, or -1 for the root (no folder). Only a new folder is written to the catalogue here; the caller
// files the station. UI thread only.
#pragma once

#include "uiframework/base_dlg.h"

class QLabel;
class QLineEdit;
class QPushButton;
class CUIODComboBox;

class CAddToFavsDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 290;
    static constexpr int kStationId = 1043;
    static constexpr int kFolderId = 1330;
    static constexpr int kNewFolderId = 1352;
    static constexpr int kFolderLabelId = 1234;
    static constexpr int kStationLabelId = 1332;
    static constexpr int kRootFolder = -1;

    explicit CAddToFavsDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    // The folders again, the one of that ID selected (else the root).
    void FillFolders(int selectedID);
    void OnNewFolder();
    // Asks a new folder's name, again while the name is taken, and makes the folder: its ID, or 0 when the person
    // gave up or the folder could not be made. `name` takes the new folder's name.
    static int AskNewFolder(QWidget* parent, QString& name);
    CUIODComboBox* GetFolderBox() const { return m_folders; }

    QString m_stationName;
    int m_chosenFolder = kRootFolder;

private:
    QLineEdit* m_station = nullptr;
    CUIODComboBox* m_folders = nullptr;
    QLabel* m_stationLabel = nullptr;
    QLabel* m_folderLabel = nullptr;
    QPushButton* m_newFolder = nullptr;
    int m_folderImage = -1;
};
