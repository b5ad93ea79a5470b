// The update check the person asks for: the dialog shows "Checking for updates..." while the page is fetched on a
// worker thread (the dialog stays responsive and can be cancelled), then the outcome: a newer version (with Yes,
// which lets the caller fetch it, No, and "More Information...", which opens the maker's what's-new page), up to
// date (only the Cancel button, reading "OK"), or a failure. Ending it without OK remembers the latest version as
// VersionChecked.
#pragma once

#include <memory>

#include "media/update_check.h"
#include "uiframework/base_dlg.h"

class CAppSettings;
class CUpdatePageFetch;
class QLabel;
class QPushButton;

class CMyCheckForUpdatesDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 12333;
    static constexpr int kNoId = 12334;
    static constexpr int kMoreInfoId = 12281;
    static constexpr int kStatusId = 12336;
    static constexpr int kInfoId = 12335;
    static constexpr int kInfoIcon = 12337;

    CMyCheckForUpdatesDlg(CAppSettings& settings, QString makerSite = {}, QWidget* parent = nullptr);
    ~CMyCheckForUpdatesDlg() override;

    bool OnInitDialog() override;
    // Starts the fetch on a worker the dialog owns; the outcome arrives on this thread. Ending the dialog stops it.
    void CheckNow();
    bool IsChecking() const { return m_checking; }
    bool IsFetchRunning() const;
    bool HasNewerVersion() const { return m_result == CUpdateCheck::EResult::Newer; }
    CUpdateCheck::EResult GetResult() const { return m_result; }
    QString GetLatestVersion() const { return m_latest; }
    QString GetStatusText() const;
    void ShowWhatsNew();

    // The interactive check for CCheckUpdatesThread: runs the dialog; true for OK.
    static bool RunInteractive(CAppSettings& settings, const QString& makerSite);

protected:
    void done(int result) override;

private:
    void OnChecked(CUpdateCheck::EResult result, const QString& latest);

    CAppSettings& m_settings;
    QString m_makerSite;
    QLabel* m_status;
    QLabel* m_info;
    QPushButton* m_yes;
    QPushButton* m_no;
    QPushButton* m_cancel;
    QPushButton* m_moreInfo;
    bool m_checking = false;
    CUpdateCheck::EResult m_result = CUpdateCheck::EResult::Failed;
    QString m_latest;
    // Lets an answer posted before the dialog went be dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<CUpdatePageFetch> m_fetch;
};
