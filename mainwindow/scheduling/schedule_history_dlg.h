// The schedule log as a list. Clear empties the view only; OK with an empty view deletes every log line, Cancel
// changes nothing.
#pragma once

#include <QtCore/QList>

#include "stations/schedule_log.h"
#include "uiframework/base_dlg.h"

class QTreeWidget;

class CScheduleHistoryDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 260;
    static constexpr int kListId = 1222;
    static constexpr int kClearId = 1223;

    explicit CScheduleHistoryDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;
    void OnClear();

    QTreeWidget* GetList() const { return m_list; }
    QList<CScheduleLog> m_logs;

private:
    QTreeWidget* m_list;
};
