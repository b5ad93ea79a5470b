// The choice of the sound card a recording comes from (device mode) or of the input of the card that is open
// (input mode). With an error reporter the dialog opens what was chosen itself on OK and stays open, showing the
// engine's reason through the reporter, when that fails, so that another choice can be made; without one OK only
// keeps the choice. The chosen value is -1 until a choice was made; with no input listed OK tries -1 (the device
// as a whole). A machine without any recording device is told so in the dialog, and OK reports it.
#pragma once

#include "uiframework/base_dlg.h"

namespace BASS {
class CBass;
}
class QComboBox;
class QLabel;

class CRecDevicesDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 367;
    static constexpr int kChoiceId = 1355;
    static constexpr int kLabelId = 1525;

    explicit CRecDevicesDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;
    void FillInputs();
    void FillDevices();

    QComboBox* GetChoiceBox() const { return m_choice; }

    bool m_inputMode = false;
    int m_chosen = -1;
    BASS::CBass* m_reporter = nullptr; // not owned; may be null

private:
    QComboBox* m_choice = nullptr;
    QLabel* m_label = nullptr;
};
