// The connect log: one row per line of the application's connect log, the entry and its time in two columns (the
// time sorting as a date). A line is "entry|time", split at the first "|" (a "|" inside the entry would cut it
// there); a line without one is all entry. Read-only; FillLog is what a derived log dialog replaces.
#pragma once

#include <QtCore/QStringList>

#include "uiframework/base_dlg.h"

class CUIODListCtrl;
class QPushButton;

class CLogDlg : public CBaseDlg
{
    Q_OBJECT
public:
    explicit CLogDlg(QWidget* parent = nullptr);
    ~CLogDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    virtual void FillLog();
    CUIODListCtrl* GetList() const { return m_list; }

    // The application's connect log, read when the dialog fills (none outside the program: empty).
    static QStringList ApplicationConnectLog();
    // The frame's "Connect Log" command: the dialog over the application's log, modal.
    static void ShowConnectLog(QWidget* parent);

protected:
    // Adds one row for a log line.
    void AddLine(const QString& line);
    void SelectFirstRow();

    int m_entryColumn = -1;
    int m_timeColumn = -1;

private:
    CUIODListCtrl* m_list = nullptr;
    QPushButton* m_closeButton = nullptr;
};
