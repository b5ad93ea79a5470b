// The sleep timer's settings: after how many hours and minutes which end action runs, and how the volume fades
// before it. Opens on a copy of the settings' timer and writes it back (and saves the settings) only on OK with a
// duration; a zero duration is refused with a tip at the cursor. A stored duration or fade length off the lists'
// steps is offered as an item of its own, so opening and closing the dialog never changes the timer.
#pragma once

#include "core/records/shutdown_timer.h"
#include "uiframework/base_dlg.h"

class CAppSettings;
class QComboBox;

class CShutdownTimerDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 361;
    static constexpr int kHoursId = 1347;
    static constexpr int kMinutesId = 1351;
    static constexpr int kActionId = 1493;
    static constexpr int kFadeKindId = 1494;
    static constexpr int kFadeMinutesId = 1355;
    static constexpr int kNoTimeTipMs = 2000;

    // `settings`: whose timer is shown and stored (the program's when null).
    explicit CShutdownTimerDlg(QWidget* parent = nullptr, CAppSettings* settings = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    virtual void Fill();
    virtual void Store();

    QComboBox* GetCombo(int controlId) const;
    CShutdownTimer m_timer;

private:
    void OnFadeKindChanged();

    CAppSettings* m_settings;
};
