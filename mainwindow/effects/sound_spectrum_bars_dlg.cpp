/*
 * Lets a person change the spectrum's bar count and its three colours. The constructor copies the
 * count from the meter and the colours from the settings, and from then on the dialog works on its
 * copies. The colour buttons change a copy and repaint the swatches, while the count stays as text
 * in the edit field until accept reads it. Nothing here writes the values back to the settings.
 */
#include "mainwindow/effects/sound_spectrum_bars_dlg.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/text/number_text.h"
#include "mainwindow/effects/sound_spectrum_wnd.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

// The labels have ids so that ApplyLanguage can find them again; no member points to them.
constexpr int kBarsLabelId = 1443;
constexpr int kPlayingLabelId = 1446;
constexpr int kRecordingLabelId = 1447;
constexpr int kBackgroundLabelId = 1448;

QLabel* Swatch(QWidget* parent, int id)
{
    auto* swatch = new QLabel(parent);
    SetControlId(swatch, id);
    swatch->setMinimumSize(40, 18);
    swatch->setFrameShape(QFrame::Box);
    // Without this the label would not paint the Window colour that Paint puts in its palette.
    swatch->setAutoFillBackground(true);
    return swatch;
}

void Paint(QLabel* swatch, COLORREF colour)
{
    // Works on a copy because a widget's palette can only be changed by setting a whole one.
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, ColorRefToQColor(colour));
    swatch->setPalette(palette);
    swatch->update();
}

} // namespace

// The meter and the settings are only read here and not kept, so neither has to outlive the
// constructor. Null settings mean the program's own.
CSpectrumBarsDlg::CSpectrumBarsDlg(QWidget* parent, const CSpectrumWnd& spectrum, CAppSettings* settings)
    : CBaseDlg(kTemplateId, parent)
    , m_barCount(spectrum.GetBarCount())
{
    CAppSettings& source = settings ? *settings : streams::StreamSettings();
    const CPeakMeterSettings& meter = source.GetPeakMeterMain();
    m_background = meter.m_colorBack;
    m_playing = meter.m_colorNormal;
    m_recording = meter.m_colorRecording;
    // ChooseColor goes through this function; the colour dialog returns an invalid colour when it
    // is cancelled.
    m_chooseColor = [this](const QColor& current) { return QColorDialog::getColor(current, this); };

    setWindowTitle(QStringLiteral("Spectrum Bars"));
    auto* grid = new QGridLayout;
    auto* barsLabel = new QLabel(QStringLiteral("Bars:"), this);
    SetControlId(barsLabel, kBarsLabelId);
    m_barsEdit = new QLineEdit(QString::number(m_barCount), this);
    SetControlId(m_barsEdit, kBarsEditId);
    grid->addWidget(barsLabel, 0, 0);
    grid->addWidget(m_barsEdit, 0, 1);
    m_playingSwatch = Swatch(this, kPlayingSwatchId);
    m_recordingSwatch = Swatch(this, kRecordingSwatchId);
    m_backgroundSwatch = Swatch(this, kBackgroundSwatchId);
    // One colour line of the grid. `colour` points to the dialog member that the line's button
    // changes.
    struct Row
    {
        int labelId;
        const char* text;
        QLabel* swatch;
        int buttonId;
        COLORREF* colour;
    };
    const Row rows[] = {{kPlayingLabelId, "Playing", m_playingSwatch, kPlayingButtonId, &m_playing},
                        {kRecordingLabelId, "Recording", m_recordingSwatch, kRecordingButtonId, &m_recording},
                        {kBackgroundLabelId, "Background", m_backgroundSwatch, kBackgroundButtonId, &m_background}};
    int line = 1;
    for (const Row& row : rows) {
        auto* label = new QLabel(QString::fromLatin1(row.text), this);
        SetControlId(label, row.labelId);
        auto* button = new QPushButton(QStringLiteral("Color..."), this);
        SetControlId(button, row.buttonId);
        // The click handler copies this pointer and not the row: `rows` is gone when the
        // constructor ends, while the member it points to lives as long as the dialog.
        COLORREF* colour = row.colour;
        connect(button, &QPushButton::clicked, this, [this, colour] { ChooseColor(*colour); });
        grid->addWidget(label, line, 0);
        grid->addWidget(row.swatch, line, 1);
        grid->addWidget(button, line, 2);
        ++line;
    }
    auto* transparent = new QPushButton(QStringLiteral("Transparent"), this);
    SetControlId(transparent, kTransparentId);
    connect(transparent, &QPushButton::clicked, this, [this] {
        // Stores the button colour of the moment as an ordinary colour, so the background will not
        // follow a later change of palette.
        m_background = QColorToColorRef(QApplication::palette().color(QPalette::Button));
        ShowSwatches();
    });
    grid->addWidget(transparent, line - 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSpectrumBarsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

bool CSpectrumBarsDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // The swatches get their colours here; until then they have the default palette.
    ShowSwatches();
    return true;
}

void CSpectrumBarsDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetWindowText(lang, this, QStringLiteral("L_TITLE_SPECTRUM_BARS"));
    SetDlgItemText(lang, this, kBarsLabelId, QStringLiteral("L_TITLE_NUMBER_SPECTRUM_BARS"), true);
    SetDlgItemText(lang, this, kPlayingLabelId, QStringLiteral("L_MESS_PLAYING"), true);
    SetDlgItemText(lang, this, kRecordingLabelId, QStringLiteral("L_STATUS_SONG_RECORDING"), true);
    SetDlgItemText(lang, this, kBackgroundLabelId, QStringLiteral("IDC_STATIC_BACKGROUND"), true);
    // The three buttons share one text. Without a translation they keep the "Color..." given in
    // the constructor.
    if (lang.HasString(QStringLiteral("L_TITLE_COLOR"))) {
        const QString text = lang.GetStringEllipsis(QStringLiteral("L_TITLE_COLOR"));
        for (int id : {kPlayingButtonId, kRecordingButtonId, kBackgroundButtonId})
            SetControlText(GetDlgItem(this, id), text);
    }
}

void CSpectrumBarsDlg::ShowSwatches()
{
    Paint(m_playingSwatch, m_playing);
    Paint(m_recordingSwatch, m_recording);
    Paint(m_backgroundSwatch, m_background);
}

// `colour` is one of the three members, changed in place. A cancelled choice leaves it as it was.
void CSpectrumBarsDlg::ChooseColor(COLORREF& colour)
{
    const QColor chosen = m_chooseColor(ColorRefToQColor(colour));
    if (!chosen.isValid())
        return;
    colour = QColorToColorRef(chosen);
    ShowSwatches();
}

void CSpectrumBarsDlg::accept()
{
    // Read before the base class closes the dialog. Cancel does not come through here, so
    // m_barCount then keeps the count the meter had at the start.
    m_barCount = TextToInt32(m_barsEdit->text().trimmed());
    CBaseDlg::accept();
}
