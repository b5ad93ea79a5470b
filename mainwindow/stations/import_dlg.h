// The Import window of the station files that ship with the program ("stations.txt" with "url.txt" beside it, or
// "presets.xml"): it shows itself, then imports the file into the radio database with a progress bar, the name of
// the station being read, the count found and one line per failed row, and ends with the summary of the stations
// added and failed. Cancel while it imports stops after the current row (the rows written so far stay); once idle
// it closes the window. A data file that cannot be read is told and the window closes. UI thread only.
#pragma once

#include "stations/station_files_import.h"
#include "uiframework/base_dlg.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class CImportDlg : public CBaseDlg, public IStationFilesImportView
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 130;
    static constexpr int kProgressId = 1000;
    static constexpr int kCountId = 1001;
    static constexpr int kNameId = 1002;
    static constexpr int kFailedId = 1030;
    static constexpr unsigned kMsgImport = 0x8001;

    explicit CImportDlg(const QString& path, QWidget* parent = nullptr);
    ~CImportDlg() override;

    bool OnInitDialog() override;

    bool IsBusy() const { return m_busy; }
    int GetAdded() const { return m_added; }
    int GetFailed() const { return m_failed; }
    QListWidget* GetFailedList() const { return m_failedList; }
    QPushButton* GetCancelButton() const { return m_cancel; }

    // IStationFilesImportView
    void SetProgressRange(int lower, int upper) override;
    void SetProgressPos(int position) override;
    void SetCountText(const QString& text) override;
    void SetStationName(const QString& name) override;
    void AddFailedRow(const QString& line) override;
    bool TakeCancelRequest() override;

public slots:
    void reject() override;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    void Import();

    QString m_path;
    bool m_cancelRequested = false;
    bool m_busy = false;
    int m_added = 0;
    int m_failed = 0;
    QProgressBar* m_progress;
    QLabel* m_name;
    QLabel* m_count;
    QListWidget* m_failedList;
    QPushButton* m_cancel;
};
