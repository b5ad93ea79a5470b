// The session dialogs. Open Session (344): the sessions in a combo box (1341), the chosen one's stations in a list
// (1445) with a tick each; OK hands over the session with the unticked stations' items left out. Save Session (the
// same window): the name is typed or chosen in the combo box, the list shows the stations to save, all ticked; a
// name that is taken is asked about first, and OK leaves the unticked stations out. UI thread only.
#pragma once

#include "stations/station_session.h"
#include "uiframework/base_dlg.h"

class QComboBox;
class QLabel;
class QListWidget;

class COpenSessionDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 344;
    static constexpr int kSessionsId = 1341;
    static constexpr int kStationsId = 1445;
    static constexpr int kSessionsLabelId = 1444;

    // `sessions` stays the caller's; the registry key and folder are where the sessions' items are read from.
    COpenSessionDlg(CStationSessions& sessions, QString registryKey, QString folder, QWidget* parent = nullptr);
    ~COpenSessionDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    // After OK: the chosen session.
    CStationSession* GetResult() const { return m_result; }
    QComboBox* GetSessionsBox() const { return m_sessionsBox; }
    QListWidget* GetStationsList() const { return m_list; }

protected:
    void FillList(const CBaseStations<CStation>& stations);
    void OnSessionChosen(int index);

    CStationSessions& m_sessions;
    QString m_registryKey;
    QString m_folder;
    CStationSession* m_result = nullptr;
    QLabel* m_label;
    QComboBox* m_sessionsBox;
    QListWidget* m_list;
};

class CSaveSessionDlg : public COpenSessionDlg
{
    Q_OBJECT
public:
    CSaveSessionDlg(CStationSessions& sessions, CStationSession& toSave, QString registryKey, QString folder,
                    QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

private:
    CStationSession& m_toSave;
};
