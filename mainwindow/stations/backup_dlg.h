// Backup and restore of the user's data: one zip archive holding up to four inner archives, "websites.zip",
// "logos.zip", "databases.zip" and "settings.zip" (in that order, each when its box is ticked). The same dialog
// runs both ways; the archive's name follows the pattern of the setting "BackupFileFormat", which the format dialog
// edits.
//
// A backup copies each database through SQLite's online backup, so a database in use is copied whole. A failed
// part is shown as it fails and named again in the summary. A restore never puts an unchecked file in place: every
// entry is extracted below a folder of the program's temporary folder first (entries that would leave it are
// refused), a database must pass SQLite's integrity check and the settings file must parse as XML; the file it
// replaces stays beside it as a dated copy. The settings file restored is this user's and host's whatever its
// name in the archive, and the program reads it at once, so nothing of the old settings is saved over it. The
// web-site list restores only the list file. UI thread only.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include "uiframework/base_dlg.h"

class CAppSettings;
class CFileEditCtrl;
class CZip;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class CBackupFileFormatDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 365;
    static constexpr int kPatternId = 1847;
    static constexpr int kPatternLabelId = 1520;

    explicit CBackupFileFormatDlg(const QString& pattern, QWidget* parent = nullptr);
    QString GetPattern() const;
    QLineEdit* GetPatternEdit() const { return m_pattern; }
    void ApplyLanguage() override;

private:
    QLabel* m_label;
    QLineEdit* m_pattern;
};

class CBackupDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 341;
    static constexpr int kDatabaseId = 1822;
    static constexpr int kSettingsId = 1827;
    static constexpr int kLogosId = 1829;
    static constexpr int kWebsitesId = 1810;
    static constexpr int kPathId = 1152;
    static constexpr int kFileNameId = 1149;
    static constexpr int kChangeFormatId = 1521;
    static constexpr int kProgressId = 1000;
    static constexpr int kStatusId = 1042;
    static constexpr int kFolderLabelId = 1234;
    static constexpr int kFileNameLabelId = 1434;

    CBackupDlg(CAppSettings& settings, bool restore, QWidget* parent = nullptr);
    ~CBackupDlg() override;

    // The pattern with its tokens replaced in this order: "DD", "MM", "YYYY", "hh", "mm", "APPNAME".
    static QString ApplyNamePattern(const QString& pattern, const QDateTime& when);

    bool OnInitDialog() override;
    void ApplyLanguage() override;

    bool Backup();
    bool Restore();

    CFileEditCtrl* GetPathEdit() const { return m_path; }
    QLineEdit* GetFileNameEdit() const { return m_fileName; }
    QCheckBox* GetOptionBox(int id) const;
    QPushButton* GetOkButton() const { return m_ok; }
    QPushButton* GetChangeFormatButton() const { return m_changeFormat; }
    QString GetStatusText() const;
    int GetCount() const { return m_count; }
    bool IsFinished() const { return m_finished; }

public slots:
    void accept() override;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    enum class EKind { kDatabases, kSettings, kLogos, kWebsites };

    void OnPathChanged(const QString& path);
    void OnChangeFormat();
    void ShowError(const QString& text);
    void Summarise(const char* doneKey);
    // Builds one inner archive in the temporary folder and adds it to `outer`.
    void BackupPart(CZip& outer, const QString& innerName, EKind kind);
    bool RestoreArchive(CZip& outer, const QString& innerName, EKind kind);
    bool RestoreDatabases(const QStringList& staged, const QString& stagingFolder);
    bool RestoreSettings(const QStringList& staged);
    // The overwrite question for `path` (Yes/No/Cancel); Yes without a file there.
    int AskOverwrite(const QString& path, bool withCancel);
    QString TempFolder() const;

    CAppSettings& m_settings;
    bool m_restore;
    bool m_finished = false;
    bool m_cancelled = false;
    bool m_settingsRestored = false;
    int m_count = 0;
    QStringList m_failedParts;
    QDateTime m_runTime;
    QCheckBox* m_database;
    QCheckBox* m_settingsBox;
    QCheckBox* m_logos;
    QCheckBox* m_websites;
    QLabel* m_folderLabel;
    QLabel* m_fileNameLabel;
    CFileEditCtrl* m_path;
    QLineEdit* m_fileName;
    QPushButton* m_changeFormat;
    QPushButton* m_ok;
    QProgressBar* m_progress;
    QLabel* m_status;
};
