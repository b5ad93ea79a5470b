/*
 * Writes the ticked kinds of user data into a zip of zips and puts them back from one. Backup runs
 * straight through on the UI thread: BackupPart builds each inner archive in the staging folder
 * and adds it to the outer one. Restore is driven by messages: StartRestorePhase hands a plan to
 * the worker, WindowProc hears of its progress and its end, and OnRestorePhaseDone places the
 * results, then starts phase 2 or calls EndRestore. A non-zero m_phase marks a restore under way
 * and changes what OK and Cancel do; m_count and m_failedParts gather what Summarise reports.
 */
#include "mainwindow/stations/backup_dlg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QCursor>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/program_temp_folder.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "core/text/printf_text.h"
#include "mainwindow/stations/restore_worker.h"
#include "platform/components/zip.h"
#include "stations/database_backup.h"
#include "uiframework/file_edit_ctrl.h"
#include "uiframework/widget_ids.h"

namespace {

// These names are part of the backup format: BackupPart writes them and PlanRestore asks for them,
// so after a rename the matching part of an existing backup would no longer be found. The ".zip"
// ending matters too, as WindowProc uses it to keep the inner archives out of the file count.
const QString kWebsitesArchive = QStringLiteral("websites.zip");
const QString kLogosArchive = QStringLiteral("logos.zip");
const QString kDatabasesArchive = QStringLiteral("databases.zip");
const QString kSettingsArchive = QStringLiteral("settings.zip");

QString Text(const char* key, bool colon = false)
{
    return GetLangManager().GetString(QString::fromLatin1(key), colon);
}

// A key the language lacks leaves the widget's built-in English text in place. Check boxes are
// covered by the button case, since QCheckBox derives from QAbstractButton; a widget that is
// neither label nor button is left as it is.
void SetTextOf(QWidget* widget, const char* key, bool colon = false)
{
    const CLangManager& lang = GetLangManager();
    const QString name = QString::fromLatin1(key);
    if (!lang.HasString(name))
        return;
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(lang.GetString(name, colon));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(lang.GetString(name, colon));
}

} // namespace

// ---- The format dialog ----

CBackupFileFormatDlg::CBackupFileFormatDlg(const QString& pattern, QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Backup File Format"));
    m_label = new QLabel(QStringLiteral("File Format:"), this);
    m_pattern = new QLineEdit(pattern, this);
    SetControlId(m_label, kPatternLabelId);
    SetControlId(m_pattern, kPatternId);
    auto* buttons = AddOkCancelButtons();
    auto* row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(m_pattern, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

QString CBackupFileFormatDlg::GetPattern() const
{
    return m_pattern->text();
}

void CBackupFileFormatDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    // The same key labels the button that opens this dialog, so the title takes the form without
    // the ellipsis.
    if (lang.HasString(QStringLiteral("IDC_BUTT_BACKUP_APPLY_FILE_FORMAT")))
        setWindowTitle(lang.GetStringNoEllipsis(QStringLiteral("IDC_BUTT_BACKUP_APPLY_FILE_FORMAT")));
    SetTextOf(m_label, "IDC_STATIC_BACKUP_FILE_FORMAT", true);
}

// ---- The backup dialog ----

CBackupDlg::CBackupDlg(CAppSettings& settings, bool restore, QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_settings(settings)
    , m_restore(restore)
{
    setWindowTitle(QStringLiteral("Backup"));
    m_database = new QCheckBox(QStringLiteral("Database"), this);
    m_settingsBox = new QCheckBox(QStringLiteral("Settings"), this);
    m_logos = new QCheckBox(QStringLiteral("Logos"), this);
    m_websites = new QCheckBox(QStringLiteral("Websites"), this);
    for (QCheckBox* box : {m_database, m_settingsBox, m_logos, m_websites})
        box->setChecked(true);
    m_folderLabel = new QLabel(QStringLiteral("Folder:"), this);
    m_fileNameLabel = new QLabel(QStringLiteral("File Name:"), this);
    m_path = new CFileEditCtrl(this);
    // The path box has two meanings: the archive file in a restore, the target folder in a backup.
    // Code that reads it has to know which way the dialog runs.
    m_path->SetMode(restore ? CFileEditCtrl::kModeFileOpen : CFileEditCtrl::kModeFolder);
    m_fileName = new QLineEdit(this);
    m_changeFormat = new QPushButton(QStringLiteral("Change Format..."), this);
    m_progress = new QProgressBar(this);
    m_progress->hide();
    m_status = new QLabel(this);
    auto* buttons = AddOkCancelButtons();
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    SetControlId(m_database, kDatabaseId);
    SetControlId(m_settingsBox, kSettingsId);
    SetControlId(m_logos, kLogosId);
    SetControlId(m_websites, kWebsitesId);
    SetControlId(m_path, kPathId);
    SetControlId(m_fileName, kFileNameId);
    SetControlId(m_changeFormat, kChangeFormatId);
    SetControlId(m_progress, kProgressId);
    SetControlId(m_status, kStatusId);
    SetControlId(m_folderLabel, kFolderLabelId);
    SetControlId(m_fileNameLabel, kFileNameLabelId);
    connect(m_path, &CFileEditCtrl::PathChanged, this, &CBackupDlg::OnPathChanged);
    connect(m_changeFormat, &QPushButton::clicked, this, &CBackupDlg::OnChangeFormat);

    auto* boxes = new QHBoxLayout;
    for (QCheckBox* box : {m_database, m_settingsBox, m_logos, m_websites})
        boxes->addWidget(box);
    auto* grid = new QGridLayout;
    grid->addWidget(m_folderLabel, 0, 0);
    grid->addWidget(m_path, 0, 1, 1, 2);
    grid->addWidget(m_fileNameLabel, 1, 0);
    grid->addWidget(m_fileName, 1, 1);
    grid->addWidget(m_changeFormat, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(grid);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
}

CBackupDlg::~CBackupDlg()
{
    // The message target goes before the worker, so that a notice sent while the worker winds down
    // does not find a dialog already being taken apart.
    DestroyTarget();
    // A run still unpacking stops at its next piece; one that does not is given up and ends on its own.
    m_worker.reset();
}

// Matching is case-sensitive, which keeps "MM" (month) apart from "mm" (minute). Numbers are
// padded with zeros, so names of equal pattern sort evenly: on the 5th at 09:07, "DD_hhmm" becomes
// "05_hhmm", then "05_09mm", then "05_0907". Text that is no token passes through unchanged.
QString CBackupDlg::ApplyNamePattern(const QString& pattern, const QDateTime& when)
{
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    QString name = pattern;
    name.replace(QLatin1String("DD"), two(when.date().day()));
    name.replace(QLatin1String("MM"), two(when.date().month()));
    name.replace(QLatin1String("YYYY"), QStringLiteral("%1").arg(when.date().year(), 4, 10, QLatin1Char('0')));
    name.replace(QLatin1String("hh"), two(when.time().hour()));
    name.replace(QLatin1String("mm"), two(when.time().minute()));
    name.replace(QLatin1String("APPNAME"), QStringLiteral("DulvoRadio"));
    return name;
}

bool CBackupDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // A restore gets its file from the path box, so the name and format controls have nothing to
    // do.
    if (m_restore) {
        m_fileName->hide();
        m_fileNameLabel->hide();
        m_changeFormat->hide();
    } else {
        m_fileName->setText(ApplyNamePattern(m_settings.GetBackupFileFormat(), QDateTime::currentDateTime()) +
                            QStringLiteral(".zip"));
    }
    m_path->SetText(m_settings.GetBackupFolder());
    m_progress->hide();
    m_status->clear();
    return true;
}

void CBackupDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    const QString title = QString::fromLatin1(m_restore ? "ID_FILE_RESTORE" : "ID_FILE_BACKUP");
    if (lang.HasString(title))
        setWindowTitle(lang.GetStringNoEllipsis(title));
    SetTextOf(m_folderLabel, m_restore ? "IDC_STATIC_FILENAME" : "IDC_STATIC_FOLDER", true);
    SetTextOf(m_fileNameLabel, "IDC_STATIC_FILENAME", true);
    SetTextOf(m_changeFormat, "IDC_BUTT_BACKUP_APPLY_FILE_FORMAT");
    SetTextOf(m_database, "ID_SEARCH_LOCAL_DATABASE");
    SetTextOf(m_websites, "L_TITLE_NETWORK_WEBSITES");
    SetTextOf(m_settingsBox, "ID_SETTINGS");
    SetTextOf(m_logos, "IDC_CHECK_BACKUP_LOGOS");
}

// An id other than the four option boxes, such as kPathId, gives null, so callers passing a
// variable id must check the result.
QCheckBox* CBackupDlg::GetOptionBox(int id) const
{
    switch (id) {
    case kDatabaseId: return m_database;
    case kSettingsId: return m_settingsBox;
    case kLogosId: return m_logos;
    case kWebsitesId: return m_websites;
    default: return nullptr;
    }
}

QString CBackupDlg::GetStatusText() const
{
    return m_status->text();
}

win::LRESULT CBackupDlg::WindowProc(const win::Message& msg)
{
    if (msg.message == CZip::kMsgAdding || msg.message == CZip::kMsgExtracting) {
        // The pointer form of any_cast gives null when the message carries another type; such a
        // notice is ignored but still counts as handled.
        if (const auto* note = std::any_cast<CZip::CProgressNote>(&msg.data)) {
            m_status->setText(note->second);
            // Backup keeps the UI thread busy for its whole run, so the label is painted at once;
            // an ordinary update would wait for the event loop.
            m_status->repaint();
            // Added files count; the inner archives themselves do not.
            if (msg.message == CZip::kMsgAdding && !note->second.contains(QLatin1String(".zip")))
                ++m_count;
            // The worker tells how many entries the archive it unpacks holds.
            if (msg.message == CZip::kMsgExtracting && msg.lParam > 0 && m_phase != 0) {
                // The message values can be wider than the int QProgressBar takes, so both are
                // capped at INT_MAX. With lParam 40 and wParam 10 the range becomes 0 to 40 and
                // the bar stands at a quarter, which ends the busy display Restore began with.
                m_progress->setRange(0, int(std::min<win::LPARAM>(msg.lParam, INT_MAX)));
                m_progress->setValue(int(std::min<win::WPARAM>(msg.wParam, INT_MAX)));
            }
        }
        return 0;
    }
    if (msg.message == CRestoreWorker::kMsgDone) {
        // A done message that comes while no restore is under way is swallowed, so the results are
        // not placed a second time.
        if (m_phase != 0)
            OnRestorePhaseDone();
        return 0;
    }
    return CBaseDlg::WindowProc(msg);
}

void CBackupDlg::OnPathChanged(const QString& path)
{
    // Only an archive that is there is looked into: the path may be half typed.
    if (!m_restore || path.isEmpty() || !QFileInfo(path).isFile())
        return;
    CWaitCursor wait;
    CZip zip;
    // The limits are given before Open, so that they hold from the first look into the archive.
    zip.SetLimits(CRestoreWorker::OuterLimits());
    if (!zip.Open(path)) {
        ShowError(zip.GetLastErrorText());
        return;
    }
    // These boxes follow what the archive holds: one with only "databases.zip" and "logos.zip"
    // leaves Database and Logos ticked and clears Settings. An absent part can still be ticked by
    // hand; TakeRestoredPart then reports that nothing was found.
    m_database->setChecked(zip.Contains(kDatabasesArchive));
    m_settingsBox->setChecked(zip.Contains(kSettingsArchive));
    m_logos->setChecked(zip.Contains(kLogosArchive));
}

void CBackupDlg::OnChangeFormat()
{
    CBackupFileFormatDlg dialog(m_settings.GetBackupFileFormat(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Saved at once, so the new pattern lasts even when the person leaves without making a backup.
    m_settings.SetBackupFileFormat(dialog.GetPattern());
    m_settings.Save();
    m_fileName->setText(ApplyNamePattern(m_settings.GetBackupFileFormat(), QDateTime::currentDateTime()));
    m_fileName->setFocus();
}

// OK depends on the state: it is ignored while a restore runs, closes the dialog after a finished
// run, and otherwise checks the input and starts a run. The dialog thus stays open with its status
// text after a run until it is dismissed.
void CBackupDlg::accept()
{
    if (m_phase != 0)
        return;
    if (m_finished) {
        QDialog::accept();
        return;
    }
    const QString path = m_path->GetText().trimmed();
    if (path.isEmpty()) {
        ShowTipAtCursor(FormatPrintfText(QStringLiteral("%s %s"), {Text("L_MESS_MISSING"), Text("IDC_STATIC_FOLDER")}),
                        2000);
        return;
    }
    if (!m_restore && m_fileName->text().trimmed().isEmpty()) {
        ShowTipAtCursor(
            FormatPrintfText(QStringLiteral("%s %s"), {Text("L_MESS_MISSING"), Text("IDC_STATIC_FILENAME")}), 2000);
        return;
    }
    if (m_restore) {
        // The restore ends on its own time; EndRestore keeps the folder.
        Restore();
        return;
    }
    // False means no archive was made (folder declined or not creatable, no staging folder, or the
    // archive could not be created), and the next OK tries again. A backup with failed parts still
    // counts as finished, because Backup returns true once it has shown its summary.
    m_finished = Backup();
    m_settings.SetBackupFolder(path);
}

// During a restore the dialog cannot close at once, because the worker still uses the staging
// folder the dialog owns. The wish is noted instead, and EndRestore closes the dialog after the
// worker's done message has been handled.
void CBackupDlg::reject()
{
    if (m_phase == 0) {
        QDialog::reject();
        return;
    }
    m_closeWhenRestored = true;
    m_cancelled = true;
    m_cancel->setEnabled(false);
    // m_worker exists whenever m_phase is non-zero, since Restore creates it before the first
    // phase. A worker that has already ended needs no request: OnRestorePhaseDone looks at
    // m_closeWhenRestored as well.
    if (m_worker->IsRunning())
        m_worker->RequestStop();
}

void CBackupDlg::ShowError(const QString& text)
{
    ShowUserMessageBox(QStringLiteral("Error"), text, EMessageBoxIcon::Error);
}

bool CBackupDlg::MakeStagingFolder()
{
    // A fresh folder of a name nobody chose, inside the user's private folder: nothing there was planted.
    const QString folder = GetProgramTempFolder();
    // QTemporaryDir turns the XXXXXX into a unique ending and deletes the folder with its contents
    // when m_staging is reset. Whatever has to outlast the run must be moved out before that.
    m_staging = folder.isEmpty() ? nullptr : std::make_unique<QTemporaryDir>(folder + QStringLiteral("staging-XXXXXX"));
    if (m_staging && m_staging->isValid())
        return true;
    ShowError((folder.isEmpty() ? QDir::tempPath() : folder) + QStringLiteral("\nNo staging folder could be made."));
    m_staging.reset();
    return false;
}

// Callers treat the two refusals differently: No skips this one file and the restore goes on,
// while Cancel sets m_cancelled and ends it.
int CBackupDlg::AskOverwrite(const QString& path, bool withCancel)
{
    if (!QFileInfo::exists(path))
        return kAnswerYes;
    return AskUser(QString(), FormatPrintfText(QStringLiteral("%s %s"), {path, Text("L_MESS_FILE_EXISTS")}),
                   withCancel ? EQuestionButtons::YesNoCancel : EQuestionButtons::YesNo);
}

void CBackupDlg::Summarise(const char* doneKey)
{
    // With a count of 3 the status line reads "3" and the done text. The label is set before the
    // failed parts are appended, so those are named only in the box, which then also shows the
    // warning icon.
    QString text = FormatPrintfText(QStringLiteral("%d %s"), {QString::number(m_count), Text(doneKey)});
    m_status->setText(text);
    if (!m_failedParts.isEmpty())
        text += QStringLiteral("\n\n") + Text("L_MESS_NOT_DONE") + u'\n' + m_failedParts.join(u'\n');
    ShowUserMessageBox(QString(), text,
                       m_failedParts.isEmpty() ? EMessageBoxIcon::Information : EMessageBoxIcon::Warning);
}

// ---- Backup ----

bool CBackupDlg::Backup()
{
    const QString folder = m_path->GetText().trimmed();
    if (!QFileInfo(folder).isDir()) {
        if (AskUser(QString(), FormatPrintfText(Text("L_MESS_FOLDER_CREATE"), {folder}),
                    EQuestionButtons::YesNoCancel) != kAnswerYes)
            return false;
        if (!QDir().mkpath(folder)) {
            ShowError(folder + QStringLiteral("\nThe folder could not be created."));
            return false;
        }
    }
    const QString archivePath = QDir(folder).filePath(m_fileName->text().trimmed());
    CWaitCursor wait;
    m_count = 0;
    m_failedParts.clear();
    m_status->clear();
    if (!MakeStagingFolder())
        return false;
    // Both levels of archive get this window, so WindowProc hears of files going into the inner
    // archives, which it counts, and of the inner archives going into this one, which it does not.
    CZip outer(GetSafeHwnd());
    if (!outer.Create(archivePath)) {
        ShowError(outer.GetLastErrorText());
        m_staging.reset();
        return false;
    }
    if (m_websites->isChecked())
        BackupPart(outer, kWebsitesArchive, EKind::kWebsites);
    if (m_logos->isChecked())
        BackupPart(outer, kLogosArchive, EKind::kLogos);
    if (m_database->isChecked())
        BackupPart(outer, kDatabasesArchive, EKind::kDatabases);
    if (m_settingsBox->isChecked())
        BackupPart(outer, kSettingsArchive, EKind::kSettings);
    outer.Close();
    m_staging.reset();
    Summarise("L_MESS_BACKED_UP");
    return true;
}

// A part fails by itself: its error is shown, its name goes into m_failedParts, and Backup moves
// on to the next. What could be gathered is still stored, so if one of three databases cannot be
// copied, the archive holds the other two and the part is listed as failed. m_staging must be
// valid on entry.
void CBackupDlg::BackupPart(CZip& outer, const QString& innerName, EKind kind)
{
    const QString innerPath = QDir(m_staging->path()).filePath(innerName);
    CZip inner(GetSafeHwnd());
    if (!inner.Create(innerPath)) {
        ShowError(inner.GetLastErrorText());
        m_failedParts << innerName;
        return;
    }
    bool ok = true;
    switch (kind) {
    case EKind::kWebsites: ok = inner.AddFile(m_settings.GetWebsitesFilePath()); break;
    case EKind::kLogos: ok = inner.AddFolder(m_settings.GetImageFolder(2)); break;
    case EKind::kDatabases: {
        QStringList databases;
        m_settings.GetDatabasePaths(databases);
        const QString copies = QDir(m_staging->path()).filePath(QStringLiteral("databases"));
        QDir().mkpath(copies);
        for (const QString& database : databases) {
            // A listed database without a file is passed over and is not a failure.
            if (!QFileInfo(database).isFile())
                continue;
            // A database in use is copied whole through SQLite, never as the bytes of a file being written.
            const QString copy = QDir(copies).filePath(QFileInfo(database).fileName());
            QString error;
            if (!dbbackup::CopyDatabase(database, copy, &error)) {
                ShowError(error);
                ok = false;
                continue;
            }
            // AddFile stands to the left of &&, so it runs for this copy even when an earlier
            // database failed; the other order would skip it.
            ok = inner.AddFile(copy) && ok;
            if (inner.HasError())
                ShowError(inner.GetLastErrorText());
        }
        break;
    }
    case EKind::kSettings: ok = inner.AddFile(m_settings.GetSettingsFilePath()); break;
    }
    // Database errors have been shown one by one in the loop, so a second box is avoided here. For
    // the other kinds, a failure without an error text brings no box but still reaches the summary
    // by name.
    if (!ok && inner.HasError() && kind != EKind::kDatabases)
        ShowError(inner.GetLastErrorText());
    // A zip's directory stands at its end, so the inner archive has to be closed before it is
    // added; otherwise an unfinished file would be stored.
    inner.Close();
    if (!outer.AddFile(innerPath)) {
        ShowError(outer.GetLastErrorText());
        ok = false;
    }
    // Removed as soon as it has been handed over, so that the staging folder does not gather the
    // inner archives of all the parts.
    QFile::remove(innerPath);
    if (!ok)
        m_failedParts << innerName;
}

// ---- Restore ----

bool CBackupDlg::Restore()
{
    const QString path = m_path->GetText().trimmed();
    if (path.isEmpty())
        return false;
    if (!QFileInfo(path).isFile()) {
        ShowError(path + QStringLiteral("\nThe file does not exist."));
        return false;
    }
    if (!MakeStagingFolder())
        return false;
    // Phase 2 starts from a message, after this call has returned, and has to read the same
    // archive.
    m_archivePath = path;
    m_count = 0;
    m_failedParts.clear();
    m_cancelled = false;
    m_closeWhenRestored = false;
    // One time serves the whole run, so the dated copies of databases and settings are named from
    // the same moment however long a question stays open.
    m_runTime = QDateTime::currentDateTime();
    if (!m_worker)
        m_worker = std::make_unique<CRestoreWorker>();
    // PlanRestore reads the Logos and Websites boxes only when phase 2 begins. Were they left
    // enabled, a click during phase 1 would change a run already started.
    for (QWidget* control : std::initializer_list<QWidget*>{m_database, m_settingsBox, m_logos, m_websites, m_path})
        control->setEnabled(false);
    m_ok->setEnabled(false);
    m_status->clear();
    // An empty range makes the bar show plain activity until the worker's first notice with a
    // total arrives.
    m_progress->setRange(0, 0);
    m_progress->show();
    // The checked files go in place first; the logos and web sites follow only when no question was cancelled.
    if (StartRestorePhase(1))
        return true;
    // Nothing ticked is a run that restored nothing; a worker that would not start is none.
    EndRestore(m_phaseParts.empty());
    return false;
}

// m_phaseKinds is filled in step with the returned parts, so one index means the same part in
// m_phaseKinds, m_phaseParts and the worker's results. With only Settings ticked, phase 1 yields a
// single part, and index 0 is kSettings although that kind is second in `kinds`.
std::vector<CRestorePart> CBackupDlg::PlanRestore(std::initializer_list<EKind> kinds)
{
    std::vector<CRestorePart> parts;
    m_phaseKinds.clear();
    const QDir staging(m_staging->path());
    // Only the list file of the web sites: nothing else of that archive lands in the data folder.
    const QFileInfo websites(m_settings.GetWebsitesFilePath());
    for (const EKind kind : kinds) {
        switch (kind) {
        case EKind::kDatabases:
            if (m_database->isChecked())
                parts.push_back({kDatabasesArchive,
                                 staging.filePath(QStringLiteral("databases")),
                                 {},
                                 CRestoreWorker::DatabasesLimits()});
            break;
        case EKind::kSettings:
            if (m_settingsBox->isChecked())
                parts.push_back({kSettingsArchive,
                                 staging.filePath(QStringLiteral("settings")),
                                 {},
                                 CRestoreWorker::SettingsLimits()});
            break;
        // Logos and web sites have their final folder as target, while the two kinds above go to
        // the staging folder to be checked first. TakeRestoredPart has nothing left to move for
        // them.
        case EKind::kLogos:
            if (m_logos->isChecked())
                parts.push_back({kLogosArchive, m_settings.GetImageFolder(2), {}, CRestoreWorker::LogosLimits()});
            break;
        case EKind::kWebsites:
            if (m_websites->isChecked())
                parts.push_back(
                    {kWebsitesArchive, websites.absolutePath(), websites.fileName(), CRestoreWorker::WebsitesLimits()});
            break;
        }
        // The list has grown only if the box was ticked; noting the kind in just that case keeps
        // both lists equally long.
        if (parts.size() > m_phaseKinds.size())
            m_phaseKinds.push_back(kind);
    }
    return parts;
}

// False means that no worker is running, and the caller must then call EndRestore, because m_phase
// is already set. An empty phase 1 passes straight on to phase 2: with only Logos ticked, the call
// with 1 plans nothing, calls itself with 2 and starts the worker on one part. An empty phase 2
// ends the chain.
bool CBackupDlg::StartRestorePhase(int phase)
{
    m_phase = phase;
    m_phaseParts = phase == 1 ? PlanRestore({EKind::kDatabases, EKind::kSettings})
                              : PlanRestore({EKind::kLogos, EKind::kWebsites});
    if (m_phaseParts.empty())
        return phase == 1 && StartRestorePhase(2);
    return m_worker->Start(m_archivePath, m_staging->path(), m_phaseParts, GetSafeHwnd());
}

void CBackupDlg::OnRestorePhaseDone()
{
    // The run has ended: its results are complete.
    m_worker->Stop(CThreadImpl::kDestroyWaitMs);
    const std::shared_ptr<const CRestoreResults> results = m_worker->Results();
    if (!results->opened && !results->cancelled) {
        // Nothing was restored: the archive's error is all there is to say.
        ShowError(results->openError);
        EndRestore(false);
        return;
    }
    // The second test catches a Cancel pressed after the worker had finished but before its
    // message was handled: the results are then not marked as cancelled, yet staged files must
    // stay out of place. They go with the staging folder.
    if (results->cancelled || m_closeWhenRestored) {
        // The person stopped it: nothing more is put in place or asked; the logos unpacked so far stay and count.
        m_cancelled = true;
        for (size_t i = 0; i < results->parts.size() && i < m_phaseKinds.size(); ++i) {
            if (m_phaseKinds[i] == EKind::kLogos)
                m_count += int(results->parts[i].extracted.size());
        }
        EndRestore(true);
        return;
    }
    // The shorter list sets the bound, so results for fewer parts than planned are not read past
    // their end.
    for (size_t i = 0; i < results->parts.size() && i < m_phaseParts.size(); ++i) {
        const CRestorePart& part = m_phaseParts[i];
        if (!TakeRestoredPart(m_phaseKinds[i], part.innerName, part, results->parts[i]))
            m_failedParts << part.innerName;
        // Cancel at an overwrite question leaves the rest as it is.
        if (m_cancelled)
            break;
    }
    // This replaces m_phaseParts and m_phaseKinds, so it has to stay behind the loop that refers
    // into them. Once phase 2 runs, the staging folder must remain, and EndRestore is left to the
    // next done message.
    if (m_phase == 1 && !m_cancelled && StartRestorePhase(2))
        return;
    EndRestore(true);
}

// The return value says whether the part belongs in the list of failures, not whether anything was
// restored: a part the archive lacks gives true, and so does a file the person chose to keep.
bool CBackupDlg::TakeRestoredPart(EKind kind, const QString& innerName, const CRestorePart& part,
                                  const CRestorePartResult& result)
{
    if (!result.found) {
        // Told, but nothing failed: the archive holds no such part.
        ShowUserMessageBox(QString(), innerName + u'\n' + Text("L_MENU_NOTHING_FOUND"), EMessageBoxIcon::Information);
        return true;
    }
    // Every refused entry and the failure that ended the part, in one box.
    if (!result.error.isEmpty())
        ShowError(result.error);
    switch (kind) {
    case EKind::kDatabases:
    case EKind::kSettings: {
        QStringList staged;
        for (const QString& file : result.extracted) {
            if (QFileInfo(file).isFile())
                staged << file;
        }
        // Files are placed even when result.ok is false, so one refused entry does not hold back
        // the good ones; the return below still marks the part as failed.
        const bool placed =
            kind == EKind::kDatabases ? RestoreDatabases(staged, part.targetFolder) : RestoreSettings(staged);
        return placed && result.ok;
    }
    case EKind::kLogos: m_count += int(result.extracted.size()); return result.ok;
    case EKind::kWebsites:
        // A list that failed to unpack is neither counted nor loaded, so the one in memory stays
        // in use.
        if (!result.ok)
            return false;
        ++m_count;
        m_settings.LoadWebsites();
        return true;
    }
    return result.ok;
}

// The phase, the staging folder and the controls are put back before the summary box opens.
// Without a run, m_finished stays false and OK can start again; after one, OK closes the dialog.
// Closing calls QDialog::reject directly, since this class's own reject has already noted the
// wish.
void CBackupDlg::EndRestore(bool ran)
{
    m_phase = 0;
    m_staging.reset();
    m_progress->hide();
    for (QWidget* control : std::initializer_list<QWidget*>{m_database, m_settingsBox, m_logos, m_websites, m_path})
        control->setEnabled(true);
    m_ok->setEnabled(true);
    m_cancel->setEnabled(true);
    if (!ran) {
        if (m_closeWhenRestored)
            QDialog::reject();
        return;
    }
    Summarise("L_MESS_RESTORED");
    m_finished = true;
    // The settings just restored are the ones the program runs on: the dialog's own folder is not put over them.
    if (!m_settingsRestored)
        m_settings.SetBackupFolder(m_archivePath);
    if (m_closeWhenRestored)
        QDialog::reject();
}

bool CBackupDlg::RestoreDatabases(const QStringList& staged, const QString& stagingFolder)
{
    bool ok = true;
    const QString folder = m_settings.GetDataFilePath();
    for (const QString& file : staged) {
        // Databases lie side by side: an entry in a sub-folder is no database of the program's.
        if (QFileInfo(file).absolutePath() != QFileInfo(stagingFolder).absoluteFilePath()) {
            // The path relative to the staging folder shows where the entry lay: "old/a.db" is
            // refused and named so, while "a.db" passes.
            m_failedParts << QDir(stagingFolder).relativeFilePath(file);
            ok = false;
            continue;
        }
        // The file's own name picks the database it replaces. If the data folder has none of that
        // name, AskOverwrite answers Yes by itself and the file is put there as new.
        const QString live = QDir(folder).filePath(QFileInfo(file).fileName());
        const int answer = AskOverwrite(live, true);
        if (answer == kAnswerCancel) {
            // Databases already placed stay and count. `ok` is left alone, as a cancelled question
            // is no failure.
            m_cancelled = true;
            break;
        }
        if (answer != kAnswerYes)
            continue;
        QString error;
        if (!dbbackup::RestoreDatabase(file, live, dbbackup::DatedCopyPath(live, m_runTime), &error)) {
            ShowError(Text("L_MESS_DATABASE_NOT_RESTORED") + u'\n' + error);
            m_failedParts << QFileInfo(file).fileName();
            ok = false;
            continue;
        }
        ++m_count;
    }
    return ok;
}

bool CBackupDlg::RestoreSettings(const QStringList& staged)
{
    // One settings file: whatever host or user it was named for, it becomes this one's.
    QString incoming;
    // The first ".xml" file is taken, in whatever letter case, and further ones are ignored.
    // Without one, the part is reported as failed.
    for (const QString& file : staged) {
        if (file.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
            incoming = file;
            break;
        }
    }
    if (incoming.isEmpty())
        return false;
    QFile in(incoming);
    if (!in.open(QIODevice::ReadOnly)) {
        ShowError(incoming + u'\n' + in.errorString());
        return false;
    }
    const QByteArray bytes = in.readAll();
    QXmlStreamReader reader(bytes);
    // The document is read through only to learn whether it is well-formed, so a file cut off in
    // the middle is refused before the live settings are touched. Whether its contents suit the
    // program is not tested here.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        ShowError(Text("L_MESS_SETTINGS_NOT_RESTORED") + u'\n' + reader.errorString());
        return false;
    }
    const QString live = m_settings.GetSettingsFilePath();
    const int answer = AskOverwrite(live, true);
    // Cancel and No both return true below, since neither is a failure; the flag is what keeps
    // phase 2 from starting.
    if (answer == kAnswerCancel)
        m_cancelled = true;
    if (answer != kAnswerYes)
        return true;
    const QString dated = dbbackup::DatedCopyPath(live, m_runTime);
    // QFile::copy does not overwrite, so an existing file under the dated name makes it fail. The
    // restore then stops here, and the live settings remain as they were.
    if (QFileInfo::exists(live) && !QFile::copy(live, dated)) {
        ShowError(dated + QStringLiteral("\nThe settings could not be kept."));
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the live one at commit, so a short write
    // or a full disk leaves the old settings whole. The bytes written are the very ones that were
    // parsed.
    QSaveFile out(live);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        ShowError(live + u'\n' + out.errorString());
        return false;
    }
    // The program goes on with the restored settings; what it held before is not written over them.
    m_settings.Load();
    m_settings.SetModified(false);
    m_settingsRestored = true;
    ++m_count;
    return true;
}
