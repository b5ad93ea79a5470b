// Backup and restore of the user's data: one zip archive holding up to four inner archives, "websites.zip",
// "logos.zip", "databases.zip" and "settings.zip" (in that order, each when its box is ticked). The same dialog
// runs both ways; the archive's name follows the pattern of the setting "BackupFileFormat", which the format dialog
// edits.
//
// A backup copies each database through SQLite's online backup, so a database in use is copied whole. A failed
// part is shown as it fails and named again in the summary. Backups and restores stage their files in a fresh
// folder of the program's private temporary folder, removed when they end.
//
// A restore unpacks on a worker (CRestoreWorker) with a progress bar, and Cancel stops it at the next piece: first
// the databases and the settings into the staging folder, then, on the UI thread, each is checked and put in place
// after the overwrite question (a database must pass SQLite's integrity check, the settings file must parse as
// XML; the file it replaces stays beside it as a dated copy), and only then the logos and the web-site list are
// unpacked where they belong, so a Cancel at a question leaves them as they were. What an archive may unpack to is
// bounded per kind (entries, each entry's size, all of them); refused entries are all named in the message. The
// settings file restored is this user's and host's whatever its name in the archive, and the program reads it at
// once, so nothing of the old settings is saved over it. The web-site list restores only the list file. The
// dialog lives on the UI thread.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include "uiframework/base_dlg.h"

class CAppSettings;
class CFileEditCtrl;
class CRestoreWorker;
class CZip;
class QTemporaryDir;
struct CRestorePart;
struct CRestorePartResult;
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
    // Starts a restore; it goes on on the worker and ends in the dialog's own time (IsFinished, or the summary).
    // False when nothing started.
    bool Restore();
    bool IsRestoring() const { return m_phase != 0; }

    CFileEditCtrl* GetPathEdit() const { return m_path; }
    QLineEdit* GetFileNameEdit() const { return m_fileName; }
    QCheckBox* GetOptionBox(int id) const;
    QPushButton* GetOkButton() const { return m_ok; }
    QPushButton* GetCancelButton() const { return m_cancel; }
    QProgressBar* GetProgressBar() const { return m_progress; }
    QPushButton* GetChangeFormatButton() const { return m_changeFormat; }
    QString GetStatusText() const;
    int GetCount() const { return m_count; }
    bool IsFinished() const { return m_finished; }

public slots:
    void accept() override;
    // While a restore unpacks: stops it, and the dialog closes once the worker ended.
    void reject() override;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    enum class EKind { kDatabases, kSettings, kLogos, kWebsites };

    void OnPathChanged(const QString& path);
    void OnChangeFormat();
    void ShowError(const QString& text);
    void Summarise(const char* doneKey);
    // Builds one inner archive in the staging folder and adds it to `outer`.
    void BackupPart(CZip& outer, const QString& innerName, EKind kind);
    // A fresh staging folder in the program's private temporary folder; false (after the box) without one.
    bool MakeStagingFolder();
    // The worker's plan for the ticked kinds among `kinds`, in that order.
    std::vector<CRestorePart> PlanRestore(std::initializer_list<EKind> kinds);
    bool StartRestorePhase(int phase);
    void OnRestorePhaseDone();
    // Puts what the worker unpacked in place (databases and settings) or counts it (logos, websites).
    bool TakeRestoredPart(EKind kind, const QString& innerName, const CRestorePart& part,
                          const CRestorePartResult& result);
    // Gives the dialog back to the person; after a run (`ran`) with the summary, and closes it when Cancel asked.
    void EndRestore(bool ran);
    bool RestoreDatabases(const QStringList& staged, const QString& stagingFolder);
    bool RestoreSettings(const QStringList& staged);
    // The overwrite question for `path` (Yes/No/Cancel); Yes without a file there.
    int AskOverwrite(const QString& path, bool withCancel);

    CAppSettings& m_settings;
    bool m_restore;
    bool m_finished = false;
    bool m_cancelled = false;
    bool m_settingsRestored = false;
    bool m_closeWhenRestored = false; // Cancel was pressed while the worker ran
    int m_phase = 0;                  // 0 idle, 1 databases and settings, 2 logos and web sites
    QString m_archivePath;
    std::vector<EKind> m_phaseKinds;
    std::vector<CRestorePart> m_phaseParts;
    std::unique_ptr<QTemporaryDir> m_staging;
    std::unique_ptr<CRestoreWorker> m_worker;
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
    QPushButton* m_cancel;
    QProgressBar* m_progress;
    QLabel* m_status;
};
