// The spectrum's bar count and its three colours. Opens with the spectrum window's bar count and the colours of
// the settings' main meter; after OK the caller reads the results and applies them (a count above 0 to the
// window, the colours to the window and the settings). "Transparent" makes the background the button colour.
#pragma once

#include <functional>

#include "core/records/color_ref.h"
#include "uiframework/base_dlg.h"

class CAppSettings;
class CSpectrumWnd;
class QLabel;
class QLineEdit;

class CSpectrumBarsDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 343;
    static constexpr int kBarsEditId = 1842;
    static constexpr int kPlayingSwatchId = 1438;
    static constexpr int kRecordingSwatchId = 1444;
    static constexpr int kBackgroundSwatchId = 1440;
    static constexpr int kPlayingButtonId = 1439;
    static constexpr int kRecordingButtonId = 1442;
    static constexpr int kBackgroundButtonId = 1441;
    static constexpr int kTransparentId = 1449;

    CSpectrumBarsDlg(QWidget* parent, const CSpectrumWnd& spectrum, CAppSettings* settings = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    // What the colour buttons ask; a test sets its own answer. Answers an invalid colour for Cancel.
    std::function<QColor(const QColor& current)> m_chooseColor;

    QLineEdit* GetBarsEdit() const { return m_barsEdit; }

    int m_barCount = 0;
    COLORREF m_background = 0;
    COLORREF m_playing = 0;
    COLORREF m_recording = 0;

private:
    void ChooseColor(COLORREF& colour);
    void ShowSwatches();

    QLineEdit* m_barsEdit = nullptr;
    QLabel* m_playingSwatch = nullptr;
    QLabel* m_recordingSwatch = nullptr;
    QLabel* m_backgroundSwatch = nullptr;
};
