/*
 * Builds one small dialog, a label over an editable combo box with OK and Cancel, and reuses it
 * for three kinds of name. The derived classes only pass another label key and history name to the
 * protected constructor. m_value carries the text both ways: OnInitDialog puts it into the combo
 * box and accept reads it back.
 */
#include "mainwindow/lastfm/artist_dlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/lists/ui_od_combo_box.h"
#include "uiframework/widget_ids.h"

using namespace lastfmui;

namespace {
// Entries a picker's history keeps.
constexpr int kHistoryCount = 20;
} // namespace

CArtistDlg::CArtistDlg(QWidget* parent)
    : CArtistDlg(L_COL_ARTIST, kArtistHistory, parent)
{
}

CArtistDlg::CArtistDlg(const char* labelKey, const char* historyName, QWidget* parent)
    : CBaseDlg(IDD_ARTIST, parent)
    , m_labelKey(labelKey)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(this);
    SetControlId(label, IDC_STATIC_PICKER_LABEL);
    m_combo = new CUIODComboBox(this);
    m_combo->setEditable(true);
    // The history name is what keeps the artist, tag and user entries apart.
    m_combo->SetProfileSection(QString::fromLatin1(historyName));
    SetControlId(m_combo, IDC_COMBO_PICKER);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    connect(buttons, &QDialogButtonBox::accepted, this, &CArtistDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CArtistDlg::reject);
    layout->addWidget(label);
    layout->addWidget(m_combo);
    layout->addWidget(buttons);
}

CArtistDlg::~CArtistDlg() = default;

bool CArtistDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_combo->InitControl();
    m_combo->LoadHistory(kHistoryCount);
    // Set after the history is loaded, so the caller's text is what stands in the field. An empty
    // value leaves the combo box as loading left it.
    if (!m_value.isEmpty())
        m_combo->setEditText(m_value);
    return true;
}

void CArtistDlg::ApplyLanguage()
{
    setWindowTitle(m_title.isEmpty() ? QString::fromLatin1(kPickerDefaultTitle) : m_title);
    SetDlgItemText(GetLangManager(), this, IDC_STATIC_PICKER_LABEL, QString::fromLatin1(m_labelKey), true);
}

void CArtistDlg::accept()
{
    // Written only on OK, so after Cancel m_value still holds what the caller put in. An empty
    // text is accepted too, but is kept out of the history.
    m_value = m_combo->currentText();
    if (!m_value.isEmpty()) {
        m_combo->AddToHistory(m_value);
        m_combo->SaveHistory(kHistoryCount);
    }
    CBaseDlg::accept();
}

CTagDlg::CTagDlg(QWidget* parent)
    : CArtistDlg(L_COL_TAG, kTagHistory, parent)
{
}

CUserDlg::CUserDlg(QWidget* parent)
    : CArtistDlg(L_COL_USER, kUserHistory, parent)
{
}
